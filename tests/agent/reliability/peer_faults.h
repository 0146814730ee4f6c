// The faults of a reply or push that the reliability tests put on the
// simulator's messages.
#pragma once
#include "simulator.h"

inline agentsim::Faults HangUpAfter(int bytes) {
  agentsim::Faults faults;
  faults.hangUpAfter = bytes;
  return faults;
}

inline agentsim::Faults FalseLength(int32_t length) {
  agentsim::Faults faults;
  faults.falseLength = true;
  faults.length = length;
  return faults;
}

// What a peer that is no Server Agent (a web server on that port) answers.
inline agentsim::Faults Garbage() {
  agentsim::Faults faults;
  faults.replacement = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
  return faults;
}

// The fuzzer's corpus: valid messages of the simulator's models (every reply
// and push that a target parses), each with whether its texts carry tags.
#pragma once
#include <map>
#include <string>
#include <vector>

struct Sample {
  std::string message;  // a whole message, header and payload
  bool tags;
};

// The models' messages by the name of the fuzz target that parses them.
std::map<std::string, std::vector<Sample>> ModelMessages();

// What the fleet benchmark reads of its own process: the number of open
// handles and the private bytes.
#pragma once

struct ProcessUsage {
  long handles = -1;         // -1: could not be read
  double privateMBytes = 0;  // committed memory of the process alone
};

// Handles are counted in the system's handle table (GetProcessHandleCount
// answers 0 under Wine); private bytes are the commit charge (PagefileUsage:
// Wine reports PrivateUsage as 0).
ProcessUsage MeasureProcessUsage();

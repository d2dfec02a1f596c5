#pragma once
// What the tests' job module keeps of the calls it receives.

#include <string>
#include <vector>

#include "driver/gfx/JobModule.h"

struct TestJobLog {
  std::vector<std::string> events;
  std::vector<std::vector<BYTE>> writes;  // every block, as given
  std::vector<BYTE> stream;               // the blocks taken, joined
  int jobsOpened = 0;
  bool refuseJob = false;
  bool refusePageEnd = false;
  long failWritesAfter = -1;  // fail every write after this many

  void Clear() { *this = TestJobLog(); }
};

using PFN_TestJobModuleLog = TestJobLog* (*)();

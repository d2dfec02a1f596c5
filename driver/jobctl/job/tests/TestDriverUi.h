#pragma once
// What the tests' stand-in for the driver UI's job-record exports keeps and
// is told: the sheet the output library is to receive, the output library
// path of CreateStruct type 20, and counts of what is still held.

#include <string>

#include "modules/pravout/OutputApi.h"

struct TestDriverUiState {
  OutputPageRecord page{};
  std::u16string outputPath;  // empty: no type-20 path
  int infosHeld = 0;
  int structsHeld = 0;
  int infosMade = 0;
};

using PFN_TestDriverUiState = TestDriverUiState* (*)();

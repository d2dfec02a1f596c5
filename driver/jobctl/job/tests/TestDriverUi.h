#pragma once
// What the tests' stand-in for the driver UI's job-record exports keeps and
// is told: the sheet the output library is to receive, the output library
// path of CreateStruct type 20, counts of what is still held, and the
// paper geometry its job-data exports report.

#include <string>

#include "platform/base/types/WinTypes.h"

// The sheet the output library is told of: its size in device pixels, its
// resolution and colour (1 monochrome, 2 colour), and the page it lies on:
// a page with margins is larger than the sheet, and the main record's
// printable extent is then the whole page (0: the sheet itself).
struct TestSheet {
  DWORD width = 0;
  DWORD height = 0;
  DWORD resolutionX = 0;
  DWORD resolutionY = 0;
  WORD colorMode = 2;
  DWORD pageWidth = 0;
  DWORD pageHeight = 0;
};

struct TestDriverUiState {
  TestSheet page{};
  std::u16string outputPath;  // empty: no type-20 path
  // Non-empty: CreateStruct makes no main record and tells this as the
  // thread's last error, as the driver UI tells a model file it could not
  // read.
  std::string refusal;
  int infosHeld = 0;
  int structsHeld = 0;
  int infosMade = 0;
  // DRVUIGetUIData2: the printable area (1/360 inch) and length overrides.
  bool answersUiData = false;
  LONG uiMargins[4] = {0, 0, 0, 0};
  WORD uiOverrides = 0;
  LONG uiWidth = 0;
  LONG uiLength = 0;
  // DRVUIGetJobDataEx2: paper margins and their additions (device pixels)
  // and the paper length.
  bool answersJobData = false;
  LONG jobMargins[4] = {0, 0, 0, 0};
  LONG jobAdditions[4] = {0, 0, 0, 0};
  LONG jobLength = 0;
};

using PFN_TestDriverUiState = TestDriverUiState* (*)();

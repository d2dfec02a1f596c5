#pragma once
// A dialog template with one control of each kind, for the tests that run a
// whole dialog (headless and on GTK).

#include <vector>

#include "platform/ui/window/WinUser.h"

namespace uitest {

enum : int {
  kName = 1000,
  kCount,
  kCheck,
  kRadio1,
  kRadio2,
  kCombo,
  kList,
  kScroll,
  kApply,
  kOwnerDraw,
  kEditable,
  kSpin,
  kSlider,
  kProgress,
  kListView,
  kTree,
  kTab,
  kRich,
};

std::vector<BYTE> AllControlsTemplate();

}  // namespace uitest

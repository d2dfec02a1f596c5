#pragma once
// What the parts container does to disc-label text parts it loads from a
// document of the older product: the reserved words of the format are
// cleared, the envelope gets its full strength, and fills the older product
// allowed but this one does not edit become plain (a hatch or a picture
// black, a gradation one of the presets). The wide-character part adds its
// own conversion of narrow parts.

#include "app/drawlib/VwPartLoadConversion.h"

class CRodurevTextLoadConversion : public CVwPartLoadConversion {
 public:
  void ConvertOlderProduct(CVwParts* part) const override;
  // Registers the one conversion (once); called when the text part's class
  // is linked.
  static bool RegisterOnce();
};

#pragma once
// What the parts container does to disc-label text parts it loads from a
// document of the older product: the reserved words of the format are
// cleared, the envelope gets its full strength, and fills the older product
// allowed but this one does not edit become plain (a hatch or a picture
// black, a gradation one of the presets). Narrow text parts of documents of
// version 768 or older become wide-character text parts.

#include "app/drawlib/container/VwPartLoadConversion.h"

class CRodurevTextLoadConversion : public CVwPartLoadConversion {
 public:
  void ConvertOlderProduct(CVwParts* part) const override;
  // A part of class CRodurevTextParts itself (a wide part is derived from it
  // and stays as it is) from a document of version 768 or older, unless a
  // test print is under way: a CCDWTextParts converted from it.
  CVwParts* Replace(CVwParts* part, const PART_LOAD_CONTEXT& context) const override;
  // Registers the one conversion (once); called when the text part's class
  // is linked.
  static bool RegisterOnce();
};

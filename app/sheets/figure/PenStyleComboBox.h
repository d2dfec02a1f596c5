#pragma once
// CPenStyleComboBox: the owner-drawn list of the six line types of the
// Lines page, each shown as a sample line (type 0, no line, as the word
// "Transparency"). Every item is 16 pixels high.

#include "platform/ui/controlclasses/ComboBox.h"

class CPenStyleComboBox : public CComboBox {
 public:
  static constexpr int kItemHeight = 16;

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
};

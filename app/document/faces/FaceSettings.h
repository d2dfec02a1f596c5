#pragma once
// The print values that belong to a face and travel with it between the
// face and the document's working form: which labels are printed, the
// print-position offsets, and the printed header and footer.

#include <vector>

#include "platform/framework/types/String.h"

// Header and footer placement.
namespace header_align {
constexpr LONG kNone = 0;
constexpr LONG kLeft = 1;
constexpr LONG kCentre = 2;
constexpr LONG kRight = 3;
}  // namespace header_align

struct FACE_SETTINGS {
  // One entry per label of the sheet; 1 = the label is printed.
  std::vector<DWORD> labelPrintFlags;
  // Non-zero: only labels whose flag is 1 are drawn in full and printed.
  LONG selectLabels = 0;
  // Print-position offsets in tenths of a millimetre.
  LONG printOffsetX = 0;
  LONG printOffsetY = 0;
  LONG headerAlign = header_align::kNone;
  // Distance from the top (header) or bottom (footer) of the printable
  // page, tenths of a millimetre.
  LONG headerOffset = 150;
  CString headerText;
  LONG footerAlign = header_align::kNone;
  LONG footerOffset = 150;
  CString footerText;
  CString headerFaceName;
  COLORREF headerColor = 0;
  // Tenths of a point.
  LONG headerPointSize = 120;

  // Every label printed, as after a load or a rebuild.
  void ResetPrintFlags(int labelCount) { labelPrintFlags.assign(static_cast<std::size_t>(labelCount), 1); }
  // Whether label `index` of a layout of labels is printed: every one,
  // unless labels are chosen; then those whose flag is set.
  bool PrintsLabel(int index) const {
    return !selectLabels || (index >= 0 && index < static_cast<int>(labelPrintFlags.size()) &&
                             labelPrintFlags[static_cast<std::size_t>(index)] != 0);
  }
};

// The face name of header and footer of a new face.
CString DefaultHeaderFaceName();

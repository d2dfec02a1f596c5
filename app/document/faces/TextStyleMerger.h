#pragma once
// Which text style values the selected disc-label texts of a label have in
// common: the font bar shows a face, a size or a colour only when every
// selected text (locked ones left out) agrees on it.

#include "app/text/disclabel/TextBlocks.h"
#include "platform/base/types/WinTypes.h"

class CVwEventDefine;
class CVwPartsContainer;

class CTextStyleMerger {
 public:
  CTextStyleMerger(CVwEventDefine* sink, CVwPartsContainer* container);

  // Every value counts as common again.
  void Reset();
  // The first selected text's style into style; the flags cleared for what
  // the selected texts do not share. Without a text the style is untouched.
  void Collect(TEXTSTYLE& style);
  // A fill's colour: its own, or for a gradation that of its stop at 0
  // (-1 when it has none there).
  static COLORREF ColourOf(const TEXTFILL& fill);

  BOOL commonFace = TRUE;
  BOOL commonSize = TRUE;
  BOOL commonColour = TRUE;

 private:
  CVwPartsContainer* m_container;
};

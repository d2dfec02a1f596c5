#pragma once
// What job control draws around a page's content, each through records it
// makes itself: the watermark, the border of an N-up cell, the guide lines,
// the page notification to the output module, the white fill of the margins
// beyond a page, and a poster's cut lines and registration marks.

#include "platform/base/types/WinTypes.h"

struct JcPageContext;
class JcPageDecorations;

// The decorations every job draws (the object has no state of its own).
JcPageDecorations& JcSheetDecorations();

// Each answers 1, or 0 with error bit 0x1 when a record cannot be made.
int JcDrawCellBorder(JcPageContext* page);
int JcDrawGuideLines(JcPageContext* page);
int JcNotifyOutputPage(JcPageContext* page, int turn);
int JcFillMargins(JcPageContext* page);
int JcDrawPosterCutLines(JcPageContext* page);
int JcDrawRegistrationMarks(JcPageContext* page);

#pragma once
// What the background sheet of the browser takes from the attribute
// sheets: the colour and gradation pages that edit a background in place,
// and the two dialogs its "Background Options" and "Image Adjustment"
// buttons open. The attribute sheets register them at start-up; a part
// that is not registered leaves its page out of the sheet, or its button
// disabled.

#include "platform/base/types/WinTypes.h"

class CDIB;
class CPropertyPage;
class CRODurevBackGround;
class CWnd;
struct IMAGE_ATTR;

struct BackgroundSheetParts {
  // New colour and gradation pages, owned by the sheet that asked.
  CPropertyPage* (*newColorPage)() = nullptr;
  CPropertyPage* (*newGradationPage)() = nullptr;
  // Runs the "Background Options" sheet modally on the background.
  void (*runOptions)(CWnd* parent, CRODurevBackGround* background) = nullptr;
  // Runs the "Image Adjustment" sheet modally on the picture with the
  // adjustment block, which it edits; TRUE after OK.
  BOOL (*runImageAdjustment)(CWnd* parent, CDIB* picture, IMAGE_ATTR* adjust) = nullptr;
};

// Installs the parts (a copy is kept); answers the previous ones.
BackgroundSheetParts SetBackgroundSheetParts(const BackgroundSheetParts& parts);
const BackgroundSheetParts& GetBackgroundSheetParts();

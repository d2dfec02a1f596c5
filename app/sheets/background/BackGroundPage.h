#pragma once
// CBackGroundPage: what the background colour and gradation pages share.
// They run in the picture browser's sheet (CBackGroundPageHost, their
// parent window), edit its background part as the user works, show the
// fill in a small preview and send the framework's help request to the
// sheet.

#include "platform/ui/dialogs/PropertyPage.h"

class CBackGroundPageHost;
class CRODurevBackGround;

class CBackGroundPage : public CPropertyPage {
 public:
  explicit CBackGroundPage(UINT templateId);

 protected:
  // The sheet and its background part; null outside such a sheet.
  CBackGroundPageHost* Host() const;
  CRODurevBackGround* BackGround() const;
  // Tells the sheet that this page is active.
  void UpdateHostButtons();
  // The frame 1075 inset by a pixel, then by a tenth of its width and
  // height: where the preview shows the fill.
  CRect SwatchRect() const;

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnHelpInfo(HELPINFO* info);

  DECLARE_MESSAGE_MAP()
};

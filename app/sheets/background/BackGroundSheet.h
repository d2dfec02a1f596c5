#pragma once
// CBackGroundSheet: "Background Options", the sheet whose only page edits
// the frame, tiling and expansion of a label's background. The caller sets
// the background part before the sheet runs; the page writes into it as
// the user works, and Cancel puts back what it found.

#include "app/sheets/background/BackGroundOptionPage.h"
#include "app/sheets/shared/PSheet.h"

class CRODurevBackGround;

class CBackGroundSheet : public CPSheet {
 public:
  explicit CBackGroundSheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CBackGroundSheet() override;

  BOOL OnInitDialog() override;

  CRODurevBackGround* m_pBackGround = nullptr;
  CBackGroundOptionPage m_optionPage;
};

#pragma once
// CBackGroundOptionPage: the " Options " page (template 656) of the
// background sheet: a frame along the label's edge (colour and width),
// tiling a gradation or picture (size, alternate rows) and the expansion of
// a jacket's background beyond its edge. It writes into the background as
// the user works and puts back what it found on Cancel.

#include "app/drawlib/background/BackgroundBlocks.h"
#include "app/sheets/palette/ColorButton.h"
#include "platform/ui/dialogs/PropertyPage.h"

class CRODurevBackGround;

class CBackGroundOptionPage : public CPropertyPage {
 public:
  CBackGroundOptionPage();

  BOOL OnKillActive() override;
  void OnCancel() override;

  int m_bFrame = 0;
  float m_fWidth = 0.1f;
  int m_bTile = 0;
  int m_bAlternate = 0;
  int m_nTileSize = -1;
  int m_bExpansion = 0;
  CColorButton m_colorButton;
  CRODurevBackGround* m_pBackGround = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnAddFrame();
  void OnColor();
  void OnWidthChange();
  void OnWidthSpin(NMHDR* header, LRESULT* result);
  void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  void OnTile();
  void OnTileSize();
  void OnAlternate();
  void OnExpansion();
  void OnPaint();
  // Add frame, its solid kind and colour into the background.
  void StoreFrame();
  void UpdateControlStates();
  // The width in tenths must be 0.1-30.0 mm; FALSE after the message.
  BOOL ValidateWidth();
  void RefreshPreview();

  // What the background held when the page opened, for Cancel: the whole
  // frame, since storing the frame's colour makes it a solid one.
  struct Saved {
    DWORD addFrame = 0;
    BG_FRAME frame;
    DWORD tile = 0;
    DWORD tileSize = 0;
    DWORD alternate = 0;
    WORD expansion = 0;
  } m_saved;

  DECLARE_MESSAGE_MAP()
};

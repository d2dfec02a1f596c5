#pragma once
// CShadowPosDialog: "Shadow Position" (dialog 668), nine picture buttons
// in a 3 x 3 grid (position = row x 3 + column) that place the shadow of
// the text: up, level or down and left, level or right of the letters by
// the page's distance, the centre switching it off. It drops down below
// the page's "Shadow Position" button (above it when there is no room), and
// every click goes straight to the shadow page, so the preview follows;
// Cancel puts the opening position back.

#include "app/sheets/text/TextSheetBlocks.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/ui/dialogs/Dialog.h"

class CFontShadowPage;

class CShadowPosDialog : public CDialog {
 public:
  static constexpr int kCentre = 4;

  // `button` is the screen rectangle of the page's "Shadow Position".
  CShadowPosDialog(const CRect& button, int distance, const TEXT_SHADOW_BLOCK& shadow, CFontShadowPage* page,
                   CWnd* parent = nullptr);

  int GetPosition() const { return m_nPosition; }
  const TEXT_SHADOW_BLOCK& Shadow() const { return m_shadow; }

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void PositionClicked(int position);
  // The offsets, and on/off, of a position, handed to the page.
  void Apply();
  void ShowPicture(int position, bool chosen);

  CRect m_button;
  int m_nDistance;
  TEXT_SHADOW_BLOCK m_shadow;
  CFontShadowPage* m_pPage;
  int m_nPosition = -1;
  int m_nOpening = -1;
  CBitmap m_normal[9];
  CBitmap m_chosen[9];
};

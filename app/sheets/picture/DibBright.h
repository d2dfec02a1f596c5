#pragma once
// CDibBright: the " Image Adjustment " page (template 657): brightness,
// contrast, gamma, blur, a spot colour effect and a mosaic, each written
// into the block as it changes, with a preview of the adjusted picture.

#include "app/drawlib/bitmaps/Dib.h"
#include "app/sheets/palette/ColorButton.h"
#include "app/sheets/picture/DibPage.h"

class CDibBright : public CDibPage {
 public:
  CDibBright();

  BOOL OnKillActive() override;

  CString m_strContrast;
  CString m_strBrightness;
  int m_nBlur = 0;
  int m_nSpotColor = 0;
  // 0 off, 1-5 for 4, 8, 16, 24 and 32 pixels.
  int m_nMosaic = 0;
  double m_dGamma = 1.0;
  int m_bMosaic = 0;
  int m_nMosaicRadio = -1;
  CColorButton m_spotButton;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  void OnBrightnessChange();
  void OnContrastChange();
  void OnGammaChange();
  void OnGammaSpin(NMHDR* header, LRESULT* result);
  void OnBlur();
  void OnSpotColor();
  void OnSpotColorButton();
  void OnMosaic();
  void OnMosaicRadio(UINT id);
  void OnResetButton();
  void OnPaint();

  // A typed brightness or contrast, taken when it is a whole number of
  // -100..100 other than the slider's.
  void TakeTypedLevel(int edit, int slider, LONG* level);
  void SetLevel(int slider, int spin, int edit, int value);
  void MoveGamma(double gamma);
  void ShowSpotButton();
  // The members pushed to the controls.
  void WriteControls();
  void ApplyMosaic();
  void Refresh();
  // Refuses to leave after the message, with the focus on the control.
  BOOL Refuse(UINT message, const char* fallback, int control);

  CDIB m_working;
  // Set while the page itself writes its edits: the change notices that
  // follow are not the user typing, and pulling the controls then would
  // take back the radios and checks the page is about to write.
  bool m_bWriting = false;

  DECLARE_MESSAGE_MAP()
};

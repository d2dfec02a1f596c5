#pragma once
// CFigPaintPage: the " Fill Color " page (template 670) of the figure
// sheet: a plain colour, no fill ("Transparency") or a gradation from a
// start to an end colour in one of the preset patterns, with a preview of
// a rectangle (an ellipse for ellipses) drawn with the Lines page's pen and
// the fill. A field the
// selected parts disagree on starts undefined and is not written back.
// With "Gradation" chosen the presets' box is a tab stop whose arrows, Home
// and End choose as a click does.

#include "app/sheets/palette/ColorButton.h"
#include "app/sheets/figure/FigAttrMerger.h"
#include "app/sheets/palette/GradationPresetGrid.h"
#include "platform/ui/dialogs/ChoiceFrame.h"
#include "platform/ui/dialogs/PropertyPage.h"

class CFigPaintPage : public CPropertyPage {
 public:
  // The fill types, in the order of the radio buttons.
  enum Type { kUndefined = -1, kSetColor = 0, kTransparency = 1, kGradation = 2 };
  static constexpr int kMaxMiddleStops = 6;

  CFigPaintPage();

  // Delivers the fill; never refuses.
  BOOL GetFill(FIG_DEFINED* defined, FIG_FILL* fill);
  // The Lines page's pen, for the preview.
  void SetPen(int type, const CString& width, COLORREF colour);

  int m_nType = kUndefined;
  // The colours are the buttons' (-1 undefined).
  CColorButton m_startButton;
  CColorButton m_endButton;
  // The gradation: shape (-1 undefined), angle and centre as texts (empty:
  // undefined), the stops between the start and the end (count -1:
  // undefined).
  int m_nGradShape = -1;
  CString m_strAngle;
  CString m_strCentreX;
  CString m_strCentreY;
  int m_nMiddleStops = -1;
  // Whether a pattern of the grid was chosen, which alone changes the angle
  // and the centre.
  bool m_bPatternChosen = false;
  int m_middlePos[kMaxMiddleStops] = {};
  COLORREF m_middleColor[kMaxMiddleStops] = {};
  // Bit 1 colour, 2 hatch, 4 gradation fills among the parts; explicit
  // arrow values seen (carried along).
  int m_nModesSeen = 0;
  int m_nExplicitSeen = 0;
  // The sample is drawn as an ellipse when the figures are ellipses, else
  // as a rectangle.
  bool m_bEllipseSample = false;

  BOOL OnKillActive() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnSetColorOrTransparency();
  void OnGradation();
  void OnStartColor();
  void OnEndColor();
  void OnLButtonDown(UINT flags, CPoint point);
  // The preset of a cell becomes the gradation, with "Gradation" chosen
  // only; false when nothing was chosen (no cell, -1).
  bool ChoosePreset(int cell);
  void OnPaint();
  void UpdateControls();
  void Refresh(BOOL patterns);
  // Shape, stop count and both colours defined, the angle 0-360 and the
  // centre 0-100.
  bool GradationComplete() const;
  bool ShowsGradation() const;
  // The page's stops: the start colour at 0, the middle stops, the end
  // colour at 100.
  FIG_GRAD Stops() const;

  int m_nPenType = -1;
  CString m_strPenWidth;
  COLORREF m_crPen = 0xFFFFFFFF;
  CGradationPresetGrid m_grid;
  // The presets' box, which has the keyboard for them.
  CChoiceFrame m_gridFrame;

  DECLARE_MESSAGE_MAP()
};

/*
 * Moves values between the sheet's records and its pages. OnInitDialog copies the fields marked as
 * defined into the page members, leaving the others at their undefined defaults. On OK, OnCommand
 * collects both pages into copies and replaces the records only when neither page refuses. The
 * owner must therefore have set the records and the state before the dialog starts.
 */
#include "app/sheets/figure/FigureSheet.h"

#include "app/sheets/shared/SheetNumbers.h"

CFigureSheet::CFigureSheet(UINT captionId, CWnd* parent, UINT selectPage) : CPSheet(captionId, parent, selectPage) {}

CFigureSheet::CFigureSheet(LPCTSTR caption, CWnd* parent, UINT selectPage) : CPSheet(caption, parent, selectPage) {}

void CFigureSheet::AddLinePage() {
  // The paint page is a member of the sheet, so the pointer stays valid whether or not that page
  // is added.
  m_linePage.m_pHandOver = &m_paintPage;
  AddPage(&m_linePage);
}

void CFigureSheet::AddPaintPage() { AddPage(&m_paintPage); }

BOOL CFigureSheet::OnInitDialog() {
  const FIG_DEFINED& d = m_state.defined;
  if (d.penStyle) m_linePage.m_nType = m_pen.style;
  if (d.penColor) m_linePage.m_colorButton.m_color = m_pen.color;
  // The record counts tenths of a millimetre, so a width of 12 is shown as "1.2".
  if (d.penWidth) m_linePage.m_strWidth = Formatted("%.1f", m_pen.width / 10.0);
  m_linePage.m_strWidthGiven = m_linePage.m_strWidth;
  m_paintPage.SetPen(m_linePage.m_nType, m_linePage.m_strWidth, m_linePage.m_colorButton.m_color);

  CFigPaintPage& paint = m_paintPage;
  if (d.fillMode) {
    paint.m_nType = m_fill.mode == 0   ? CFigPaintPage::kTransparency
                    : m_fill.mode == 3 ? CFigPaintPage::kGradation
                                       : CFigPaintPage::kSetColor;
  }
  paint.m_nModesSeen = m_state.fillModesSeen;
  // A gradation looks different in an ellipse: ellipses are shown as one.
  paint.m_bEllipseSample = m_nKinds == CFigAttrMerger::kEllipse;
  paint.m_nExplicitSeen = m_state.explicitSeen;
  if (d.faceColor) paint.m_startButton.m_color = m_fill.faceColor;
  if (d.backColor) paint.m_endButton.m_color = m_fill.backColor;
  if (d.gradShape) paint.m_nGradShape = m_fill.grad.shape;
  if (d.gradAngle) paint.m_strAngle = Formatted("%d", static_cast<int>(m_fill.grad.angle));
  if (d.gradCentreX) paint.m_strCentreX = Formatted("%d", static_cast<int>(m_fill.grad.offsetX));
  if (d.gradCentreY) paint.m_strCentreY = Formatted("%d", static_cast<int>(m_fill.grad.offsetY));
  if (d.gradStops) {
    // The start and end stops belong to the colour buttons, so only those in between are copied.
    // Stops at 0, 50, 100 and 100 first give a count of 2, but just one is stored and the count
    // drops to 1. A record with fewer than two stops gives a negative count, which the page treats
    // as undefined.
    paint.m_nMiddleStops = m_fill.grad.stopCount - 2;
    int middle = 0;
    for (int i = 0; i < m_fill.grad.stopCount && i < kFigGradStops; ++i) {
      const int position = m_fill.grad.stopPos[i];
      if (position == 0 || position == 100 || middle == CFigPaintPage::kMaxMiddleStops) continue;
      paint.m_middlePos[middle] = position;
      paint.m_middleColor[middle] = m_fill.grad.stopColor[i];
      ++middle;
    }
    if (paint.m_nMiddleStops > middle) paint.m_nMiddleStops = middle;
  }
  // The base call comes last so that the page members already hold their values when it runs.
  return CPSheet::OnInitDialog();
}

BOOL CFigureSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != IDOK) return CPSheet::OnCommand(wParam, lParam);
  FIG_PEN pen = m_pen;
  FIG_FILL fill = m_fill;
  FIG_MERGE_STATE state = FreshMergeState();
  // Returning TRUE without the base call ends the command here, so the sheet stays open. Whatever
  // a page has already written went into the local copies, and the sheet's records are untouched.
  if (!m_linePage.GetPen(&state.defined, &pen) || !m_paintPage.GetFill(&state.defined, &fill)) return TRUE;
  m_state = state;
  m_pen = pen;
  m_fill = fill;
  return CPSheet::OnCommand(wParam, lParam);
}

#pragma once
// CFontSheetPage: what the six pages of the text sheet share. Each page
// shows the sheet's preview of the text in the frame 1075 of its template,
// with two scroll bars and a size box around it and a "Display at 100%"
// check box (1682). The preview is always drawn from the current values of
// all six pages, and the 100 % setting and the scroll offsets carry over
// from page to page through the sheet.
//
// A page keeps its values in members, so that they survive while the page
// is hidden and reach the sheet even from a page that was never shown; it
// acts on its controls' notifications only while it is visible.

#include "platform/ui/dialogs/PropertyPage.h"
#include "platform/ui/controlclasses/ScrollBar.h"

class CFontSheet;
class CDC;

class CFontSheetPage : public CPropertyPage {
 public:
  CFontSheetPage(UINT templateId, CFontSheet* sheet);

  // The window was created and set up (the user showed the page).
  BOOL IsInitialised() const { return m_bInitialised; }
  const CRect& PreviewBox() const { return m_previewBox; }
  BOOL ShowsActualSize() const { return m_bShowActualSize; }
  CScrollBar& HorizontalBar() { return m_hBar; }
  CScrollBar& VerticalBar() { return m_vBar; }
  void InvalidatePreview();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  // After the base initialisation: the bars round the preview frame, the
  // sheet's 100 % setting in the check box, the bars in step with it.
  void SetUpPreview();
  // On activation: the 100 % setting and the bars again; every page but the
  // text page also asks the text box to put its caret at the end when it
  // next gets the focus.
  void ActivatePreview(bool caretToEnd);
  // The page's own drawing after the preview (the pattern chooser, the
  // shape grid).
  virtual void PaintPage(CDC* dc);
  // Scroll messages of the page's other bars and sliders.
  virtual void OnPageScroll(UINT message, UINT code, int position, CScrollBar* bar);

  void OnPaint();
  void OnShowActualSize();
  void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  void OnVScroll(UINT code, UINT position, CScrollBar* bar);

  CFontSheet* m_pSheet;
  BOOL m_bShowActualSize = FALSE;
  BOOL m_bInitialised = FALSE;
  CRect m_previewBox;
  CScrollBar m_sizeBox;
  CScrollBar m_hBar;
  CScrollBar m_vBar;

  DECLARE_MESSAGE_MAP()

 private:
  bool HandlePreviewScroll(UINT code, int position, CScrollBar* bar);
};

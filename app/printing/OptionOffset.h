#pragma once
// COptionOffset: " Adjust Print Position " (dialog 695): the horizontal and
// vertical offset of the printed disc label for one printer model, in
// tenths of a millimetre (positive: right and down), by scroll bars, by
// dragging the disc in the preview, or by typing two distances in
// millimetres ("Enter Values"). The caller gives the offsets and their
// range (the same for both directions) and takes the offsets after IDOK.
//
// The typed distances mirror the offsets: width = 25 - horizontal / 10,
// height = vertical / 10 + 25, so offsets of 0 show 25.0 in both fields.

#include "platform/gdi/api/GdiObject.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/controlclasses/ScrollBar.h"
#include "platform/ui/controlclasses/SpinButtonCtrl.h"

class COptionOffset : public CDialog {
 public:
  explicit COptionOffset(CWnd* parent = nullptr);

  // Truncates a millimetre value to 0.1 mm and brings it into the range;
  // TRUE when it was in the range and in whole tenths already.
  BOOL ClampEntry(double* value) const;
  // The nearer integer, halves away from zero (after a nudge of 1e-6 away
  // from zero).
  static int RoundToInt(double value);
  void SyncValues();
  void EnableEntry();
  void UpdateHorizontalLabel();
  void UpdateVerticalLabel();

  int m_nHorizontal = 0;
  int m_nVertical = 0;
  int m_nLowest = -50;
  int m_nHighest = 50;

  CSpinButtonCtrl m_heightSpin;  // beside the height field
  CSpinButtonCtrl m_widthSpin;   // beside the width field
  CScrollBar m_verticalBar;
  CScrollBar m_horizontalBar;
  CString m_strHorizontal;
  CString m_strVertical;
  BOOL m_bEnterValues = FALSE;
  double m_dWidth = 0.0;
  double m_dHeight = 0.0;
  // The preview in dialog client coordinates.
  CRect m_preview;
  CPoint m_dragStart;
  int m_nDragHorizontal = 0;
  int m_nDragVertical = 0;
  CBitmap m_picture;
  CSize m_pictureSize;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  void OnEnterValues();
  void OnReset();
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnWidthKillFocus();
  void OnHeightKillFocus();
  void OnWidthSpin(NMHDR* header, LRESULT* result);
  void OnHeightSpin(NMHDR* header, LRESULT* result);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnPaint();

  // An offset moved by a bar: stored, shown and mirrored in the fields.
  void ScrollTo(CScrollBar* bar, int* offset, int target, bool horizontal);
  // A typed field left: corrected into the range with the notice.
  void LeaveField(double* value, int id);
  // A field's value moved by a step of its up-down control.
  void Spin(int id, double* value, int delta);
  // OK and Cancel close only when both fields hold values in the range.
  void CloseWith(int result);
  CRect DragArea() const;
  void InvalidatePreview();

  DECLARE_MESSAGE_MAP()
};

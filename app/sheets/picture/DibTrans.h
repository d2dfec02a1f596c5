#pragma once
// CDibTrans: the " Transparency  " page (template 661): up to four colours
// of the picture picked with the mouse on the preview, made transparent
// when the part draws, and the whiten option.

#include "app/sheets/picture/DibPage.h"

class CDibTrans : public CDibPage {
 public:
  static constexpr int kSlots = 4;

  CDibTrans();

  BOOL OnKillActive() override;

  int m_bWhiten = 0;
  int GetSelectedSlot() const { return m_nSelected; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnSpecify();
  void OnRemove();
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnPaint();
  void ShowSwatches();
  void InvalidateSwatch(int slot);

  CRect m_image;
  CRect m_swatches[kSlots];
  int m_nSelected = 0;

  DECLARE_MESSAGE_MAP()
};

#include "app/sheets/background/BackGroundSheet.h"

#include "app/drawlib/background/RODurevBackGround.h"

CBackGroundSheet::CBackGroundSheet(UINT captionId, CWnd* parent, UINT selectPage) : CPSheet(captionId, parent, selectPage) {
  AddPage(&m_optionPage);
}

CBackGroundSheet::~CBackGroundSheet() { m_pBackGround = nullptr; }

BOOL CBackGroundSheet::OnInitDialog() {
  m_optionPage.m_pBackGround = m_pBackGround;
  // The preview draws the background itself, not a cached picture of it.
  if (m_pBackGround != nullptr) m_pBackGround->m_bDirectDraw = 0;
  return CPSheet::OnInitDialog();
}

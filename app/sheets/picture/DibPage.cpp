/*
 * Fits the previewed picture into the page's preview area and has that area repainted on request.
 */
#include "app/sheets/picture/DibPage.h"

#include "app/drawlib/bitmaps/Dib.h"
#include "app/res/resource.h"
#include "app/sheets/shared/PageSupport.h"

bool CDibPage::HasPicture() const { return m_pDib != nullptr && !m_pDib->IsEmpty(); }

CRect CDibPage::ImageRect() const {
  CRect area = PreviewRect(this);
  area.DeflateRect(10, 10);
  // Without a picture there is no size to keep in proportion.
  if (!HasPicture()) return area;
  return FitPicture(area, m_pDib->GetWidth(), m_pDib->GetHeight());
}

void CDibPage::RefreshPreview() const { InvalidateControl(const_cast<CDibPage*>(this), IDC_PREVIEW_AREA, FALSE); }

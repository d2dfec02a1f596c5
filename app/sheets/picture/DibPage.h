#pragma once
// CDibPage: what the pages of the picture adjustment sheet share: the
// picture they preview (the sheet's reduced copy, or the source itself)
// and the IMAGE_ADJUST block they all edit, both set by the sheet before
// the page is created.

#include "app/drawlib/bitmaps/ImageAttr.h"
#include "platform/ui/dialogs/PropertyPage.h"

class CDIB;

class CDibPage : public CPropertyPage {
 public:
  explicit CDibPage(UINT templateId) : CPropertyPage(templateId) {}

  void SetPicture(CDIB* picture) { m_pDib = picture; }
  void SetAdjust(IMAGE_ATTR* adjust) { m_pAdjust = adjust; }

 protected:
  // Where the picture goes in the preview: fitted into the preview area
  // inset by 10 pixels (the whole inset area without a picture).
  CRect ImageRect() const;
  bool HasPicture() const;
  void RefreshPreview() const;

  CDIB* m_pDib = nullptr;
  IMAGE_ATTR* m_pAdjust = nullptr;
};

#pragma once
// CDibPage: what the pages of the picture adjustment sheet share: the
// picture they preview (the sheet's reduced copy, or the source itself)
// with the size of the source it stands for, and the IMAGE_ADJUST block
// they all edit, all set by the sheet before the page is created.

#include "app/drawlib/bitmaps/ImageAttr.h"
#include "platform/ui/dialogs/PropertyPage.h"

class CDIB;

class CDibPage : public CPropertyPage {
 public:
  explicit CDibPage(UINT templateId) : CPropertyPage(templateId) {}

  void SetPicture(CDIB* picture, SIZE source) {
    m_pDib = picture;
    m_sizeSource = source;
  }
  void SetAdjust(IMAGE_ATTR* adjust) { m_pAdjust = adjust; }

 protected:
  // Where the picture goes in the preview: fitted into the preview area
  // inset by 10 pixels (the whole inset area without a picture).
  CRect ImageRect() const;
  bool HasPicture() const;
  void RefreshPreview() const;

  CDIB* m_pDib = nullptr;
  // The source's size in pixels: effects whose sizes count in pixels
  // (the blur's reach, the mosaic's blocks) are previewed at the
  // source's scale.
  SIZE m_sizeSource{0, 0};
  IMAGE_ATTR* m_pAdjust = nullptr;
};

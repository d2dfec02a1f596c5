#pragma once
// The picture part: a rectangle part with a picture (CVwImageItem), its
// 104-byte IMAGE_ATTR and a processed copy of the picture in which the
// adjustments (brightness, contrast, gamma, wash-out, blur, colorize, mosaic)
// are already applied, so that they run once and not at every repaint.
//
// Archive record: the rectangle part's record, the IMAGE_ATTR (64 bytes of
// the older layout in documents of version 256), then the item's record.

#include "app/drawlib/ImageAttr.h"
#include "app/drawlib/VwImageItem.h"
#include "app/drawlib/VwRectParts.h"

class CVwImageParts : public CVwRectParts {
  DECLARE_SERIAL(CVwImageParts)
 public:
  static constexpr int kAttrImage = 60;

  CVwImageParts() = default;
  CVwImageParts(const CVwImageParts& src);
  ~CVwImageParts() override;

  void Serialize(CArchive& ar) override;
  void Rotate(double degrees, const DPOINT* centre) override;
  void RestoreStandardRatio() override;
  void FitToContent(const DPOINT* limit) override;
  int ShouldDiscard() override { return m_pItem ? 0 : 1; }
  void Draw(CDC* dc, CVwEventDefine* sink) override;
  void GetDrawFrame(DPOINT out[4], double margin) override;
  CVwParts* Clone(int flag) override;
  // Attribute 60: the 104-byte IMAGE_ATTR block.
  int GetAttribute(int id, void* out, int extra) override;
  int SetAttribute(int id, INT_PTR value, int extra) override;

  void ReleaseImage();
  BOOL SetDib(HGLOBAL hDib);
  BOOL LoadFile(LPCSTR path, const int* resolution, const int* option);
  // Rebuilds the processed picture after a change of picture or attributes.
  void UpdateProcessedImage();
  CDIB* GetWorkingDib() const { return m_pItem ? m_pItem->GetWorkingDib() : nullptr; }

  CVwImageItem* GetItem() const { return m_pItem; }
  CDIB* GetProcessedDib() const { return m_pProcessed; }
  const IMAGE_ATTR& GetImageAttr() const { return m_attr; }

 private:
  CVwImageItem* m_pItem = nullptr;
  IMAGE_ATTR m_attr;
  // The attributes with the transparent colours adjusted like the processed
  // picture; used for drawing when a processed picture exists.
  IMAGE_ATTR m_drawAttr;
  CDIB* m_pProcessed = nullptr;
};

// The transparent colours of `attr` mapped through the adjustments, as the
// processed picture maps its pixels.
void AdjustTransparentColors(IMAGE_ATTR* attr, const CDIB& dib);
// The processed copy of `source` for the adjustments of `attr`, count 1, or
// null when it cannot be made. Shared with the face background.
CDIB* MakeProcessedDib(const CDIB& source, const IMAGE_ATTR& attr);

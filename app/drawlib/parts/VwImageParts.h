#pragma once
// The picture part: a rectangle part with a picture (CVwImageItem), its
// 104-byte IMAGE_ATTR and a processed copy of the picture in which the
// adjustments (brightness, contrast, gamma, wash-out, blur, colorize, mosaic)
// are already applied, so that they run once and not at every repaint.
//
// Archive record: the rectangle part's record, the IMAGE_ATTR (64 bytes of
// the older layout in documents of version 256), then the item's record.

#include "app/drawlib/bitmaps/ImageAttr.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/drawlib/parts/VwRectParts.h"

class CVwImageParts : public CVwRectParts {
  DECLARE_SERIAL(CVwImageParts)
 public:
  static constexpr int kAttrImage = 60;

  CVwImageParts() = default;
  CVwImageParts(const CVwImageParts& src);
  ~CVwImageParts() override;

  void Serialize(CArchive& ar) override;
  // Locked: nothing; otherwise as the rectangle part scales.
  void Scale(CVwEventDefine* sink, double sx, double sy, double ax, double ay) override;
  // Locked: nothing. A drag of handle index (0..7) of the mirrored picture:
  // the handle scale of the mirrored content, then the frame shifted back by
  // the drag along each mirrored axis, so the dragged edge follows the mouse.
  void MovePoint(CVwEventDefine* sink, int index, double dx, double dy) override;
  // With exactly one mirror flag the turn runs the other way.
  void Rotate(double degrees, const DPOINT* centre) override;
  void RestoreStandardRatio() override;
  void FitToContent(const DPOINT* limit) override;
  int ShouldDiscard() override { return m_pItem ? 0 : 1; }
  // The drawn area (frame line included) grown by the handles, in device
  // pixels of the sink's view; outside the detail mode its upright box.
  void Invalidate(CVwEventDefine* sink, int flag) override;
  // The frame as MovePoint would leave it; Rotate's turn.
  void DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) override;
  void DrawRotateFeedback(CVwEventDefine* sink, double degrees) override;
  void Draw(CDC* dc, CVwEventDefine* sink) override;
  // The frame grown by margin, turned about its centre by the angle of the
  // mirrored content: mirrored in x the angle a becomes 180 - a, then
  // mirrored in y 360 - a, so the corners follow the picture as drawn.
  void GetFrame(DPOINT out[4], double margin) override;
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
  // Scales the rotated points for a drag of handle index by offset with the
  // mirror flags honoured (offset is turned into the content's drag in
  // place) and writes them back; false for a handle outside 0..7.
  bool ScaleByHandle(int index, DPOINT* offset);
  // Exactly one mirror flag set: the content is turned the other way.
  bool MirroredOnce() const;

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

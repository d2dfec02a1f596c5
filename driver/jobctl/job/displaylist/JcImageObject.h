#pragma once
// Image records (0x41 with 16-bit, 0x42 with 32-bit rectangles): raster
// operations, a destination rectangle and optionally a source part (a
// packed bitmap in the record or in a file it names) and a mask part. Each
// band draws the image cut to the page and, for large images, to the band.

#include "driver/jobctl/job/displaylist/JcImageData.h"
#include "driver/jobctl/job/displaylist/JcPageObject.h"

struct JcPhotoGroup;

class JcImageObject : public JcPageObject {
 public:
  JcImageObject(JcJobContext* job, const JcRecordRef& ref);
  ~JcImageObject() override;
  int Prepare() override;
  int Render() override;
  // Makes the payload of the part at `at` in the record (size as recorded);
  // answers the bytes the part takes.
  std::uint64_t LoadImagePart(std::uint64_t at, DWORD size, JcImageData* out);

  // Geometry for photo correction.
  void SourceSize(LONG size[2]) const;
  void DestinationSize(LONG size[2]) const;
  void SourceOrigin(LONG origin[2]) const;
  // The destination's top-left corner as the record holds it now.
  void DestinationOrigin(LONG origin[2]) const;
  void Magnification(LONG scale[2]) const;
  BYTE SecondRasterOperation() const;
  void GetOrigin(LONG origin[2]) const { origin[0] = m_origin[0], origin[1] = m_origin[1]; }
  void SetOrigin(const LONG origin[2]) { m_origin[0] = origin[0], m_origin[1] = origin[1]; }
  DWORD PayloadExtraWord() const;
  const JcImageData* Payload() const { return m_hasImage ? &m_image : nullptr; }
  // Makes the payload's palette or grey pixels 24-bit ones, for photo
  // correction; false when it cannot, or the image is drawn through a mask
  // part (which photo correction leaves as it is).
  bool ExpandPalette();
  // What the corrector keeps on the object: its photograph's number (0 not
  // grouped, positive while grouped, negated once handled), the fed and
  // registered marks, whether it enrolled, and its photograph.
  LONG photoGroup = 0;
  DWORD imageFlags = 0;
  bool enrolled = false;
  JcPhotoGroup* photo = nullptr;

 private:
  struct Geometry {
    LONG sx, sy, dx, dy, sw, sh, dw, dh;
  };
  bool Wide() const { return m_wide; }
  Geometry ReadGeometry(const BYTE* record) const;
  void WriteGeometry(BYTE* record, const Geometry& g) const;
  // The source rectangle lies in the bitmap and its pixels in its palette.
  bool BitmapHoldsSource(const BYTE* record) const;
  bool CropToPage(Geometry& g, const LONG scale[2]) const;
  void CropToBand(Geometry& g, const LONG scale[2], LONG minimum);

  bool m_wide = false;
  bool m_hasImage = false;
  bool m_hasMask = false;
  bool m_hasSource = false;
  JcImageData m_image;
  JcImageData m_mask;
  std::uint64_t m_maskHead = 0;
  LONG m_origin[2] = {0, 0};
  LONG m_bandCut[4] = {0, 0, 0, 0};
};

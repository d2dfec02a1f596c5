/*
 * Shows a picture inside a rectangle part, with colour adjustments, effects, transparency and an
 * optional frame line. The item m_pItem holds the picture as loaded, and m_pProcessed an altered
 * bitmap that exists only while the attributes call for one. A change of picture or attributes
 * must be followed by UpdateProcessedImage, which brings m_pProcessed and m_drawAttr back in line;
 * Draw then picks the matching pair. Both pictures are reference counted, as clones may share
 * them.
 */
#include "app/drawlib/parts/VwImageParts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/SharedObject.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/dc/VwFDC.h"
#include "platform/framework/archive/Archive.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/devicecontext/DC.h"

IMPLEMENT_SERIAL(CVwImageParts, CVwRectParts, VERSIONABLE_SCHEMA)

namespace {

constexpr size_t kOlderAttrSize = 64;

// Truncation toward zero; values outside the 32-bit range become its
// smallest value, as the frame conversion of the drawing code has it.
int TruncateFrame(double v) {
  // The limits lie one beyond the int range because truncation pulls values back in: 2147483647.9
  // still gives 2147483647. The test is negated so that a NaN, which fails every comparison, also
  // ends up here.
  if (!(v > static_cast<double>(INT_MIN) - 1 && v < static_cast<double>(INT_MAX) + 1)) return INT_MIN;
  return static_cast<int>(v);
}

// The attribute block of documents of version 256.
IMAGE_ATTR ReadOlderAttr(const BYTE* p) {
  IMAGE_ATTR a;
  // The block starts zeroed, so the fields an older record does not have are read as 0.
  BYTE block[IMAGE_ATTR::kSize] = {};
  std::memcpy(block, p, 16);           // frame line on, colour, width, transparent on
  std::memcpy(block + 16, p + 16, 4);  // the one transparent colour
  std::memcpy(block + 32, p + 20, 20); // shape, reserved, width, height, offsets
  std::memcpy(block + 64, p + 40, 16); // brightness, contrast, gamma
  std::memcpy(block + 80, p + 56, 4);  // wash-out
  a.Read(block);
  // The older record knew one transparent colour. The other three are set to the value that
  // AdjustTransparentColors passes over; left at 0 they would make black transparent.
  a.transparent[1] = a.transparent[2] = a.transparent[3] = 0xFFFFFFFF;
  return a;
}

}  // namespace

// The transparent colours have to go through the same adjustment as the pixels, or they would no
// longer match them in the processed picture.
void AdjustTransparentColors(IMAGE_ATTR* attr, const CDIB& dib) {
  if (!attr->transparentOn) return;
  for (COLORREF& t : attr->transparent)
    if (t != 0xFFFFFFFF) t = dib.AdjustColor(attr->contrast, attr->brightness, attr->gamma, attr->washOut, t);
}

// The steps run in a fixed order, each on the result of the one before, so swapping them changes
// the picture. The source stays as it is. The result carries one reference, which belongs to the
// caller; null means that the copy failed.
CDIB* MakeProcessedDib(const CDIB& source, const IMAGE_ATTR& attr) {
  auto* dib = new CDIB;
  if (!dib->Copy(source)) {
    delete dib;
    return nullptr;
  }
  dib->ApplyAdjustment(attr.contrast, attr.brightness, attr.gamma, attr.washOut);
  if (const double strength = attr.BlurStrength(); strength > 0) dib->GaussianBlur(strength);
  if (attr.colorize)
    dib->Colorize(GetRValue(attr.colorizeColor), GetGValue(attr.colorizeColor), GetBValue(attr.colorizeColor));
  if (attr.mosaic > 0) dib->Mosaic(attr.mosaic);
  dib->m_nRefCount = 1;
  return dib;
}

// The pictures are not taken over here; Clone decides whether they are shared or duplicated.
CVwImageParts::CVwImageParts(const CVwImageParts& src)
    : CVwRectParts(src), m_attr(src.m_attr), m_drawAttr(src.m_drawAttr) {}

CVwImageParts::~CVwImageParts() { ReleaseImage(); }

void CVwImageParts::ReleaseImage() {
  ReleaseShared(m_pProcessed);
  ReleaseShared(m_pItem);
}

// A null handle leaves the present picture in place; past that check the old one is released
// before the new one is attached.
BOOL CVwImageParts::SetDib(HGLOBAL hDib) {
  if (!hDib) return FALSE;
  ReleaseImage();
  m_pItem = new CVwImageItem;
  m_pItem->m_nRefCount = 1;
  if (!m_pItem->SetDib(hDib)) return FALSE;
  UpdateProcessedImage();
  return TRUE;
}

// The old picture is released before the file is read, so a failed load does not bring it back.
BOOL CVwImageParts::LoadFile(LPCSTR path, const int* resolution, const int* option) {
  ReleaseImage();
  m_pItem = new CVwImageItem;
  m_pItem->m_nRefCount = 1;
  if (!m_pItem->LoadFile(path, resolution, option)) return FALSE;
  UpdateProcessedImage();
  return TRUE;
}

void CVwImageParts::UpdateProcessedImage() {
  if (!m_pItem) return;
  // Neutral attributes need no second bitmap, and Draw falls back to the item's own picture.
  if (m_attr.IsNeutral()) {
    ReleaseShared(m_pProcessed);
    return;
  }
  // At this point m_drawAttr still holds the attributes of the last build, so the comparison must
  // come before it is overwritten below. When the adjustments are the same, the existing bitmap is
  // kept and the costly rebuild is skipped.
  if (m_pProcessed && !m_drawAttr.SameAdjustment(m_attr)) ReleaseShared(m_pProcessed);
  CDIB* source = m_pItem->GetWorkingDib();
  // Starting again from m_attr keeps the transparent colours from being adjusted twice, and m_attr
  // itself keeps the colours as they were set.
  m_drawAttr = m_attr;
  if (source) AdjustTransparentColors(&m_drawAttr, *source);
  if (m_pProcessed || !source) return;
  m_pProcessed = MakeProcessedDib(*source, m_attr);
}

// No size is passed, so the caller's buffer must have room for a whole attribute block.
int CVwImageParts::GetAttribute(int id, void* out, int) {
  if (id != kAttrImage || !out) return 0;
  m_attr.Write(static_cast<BYTE*>(out));
  return 1;
}

int CVwImageParts::SetAttribute(int id, INT_PTR value, int) {
  if (id != kAttrImage || !value) return 0;
  m_attr.Read(reinterpret_cast<const BYTE*>(value));
  UpdateProcessedImage();
  return 1;
}

CVwParts* CVwImageParts::Clone(int share) {
  auto* copy = new CVwImageParts(*this);
  // Sharing adds one reference for the copy to each picture, so either part can release its own
  // first. Otherwise the copy gets pictures of its own, each with a count of one.
  if (share) {
    copy->m_pItem = m_pItem;
    copy->m_pProcessed = m_pProcessed;
    if (m_pItem) ++m_pItem->m_nRefCount;
    if (m_pProcessed) ++m_pProcessed->m_nRefCount;
    return copy;
  }
  if (m_pItem) {
    copy->m_pItem = m_pItem->Clone();
    copy->m_pItem->m_nRefCount = 1;
  }
  if (m_pProcessed) {
    copy->m_pProcessed = new CDIB;
    copy->m_pProcessed->Copy(*m_pProcessed);
    copy->m_pProcessed->m_nRefCount = 1;
  }
  return copy;
}

void CVwImageParts::Serialize(CArchive& ar) {
  CVwRectParts::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_attr;
    // An empty item is written when there is no picture, because loading reads an item in every
    // case.
    if (m_pItem)
      m_pItem->Serialize(ar);
    else
      CVwImageItem().Serialize(ar);
    return;
  }
  // The older attribute block has a different length, so the version must be known before reading;
  // a wrong choice would misplace everything that follows in the archive.
  if (CLbxApp::GetCurrent()->m_nDocVersion == CLbxApp::kVersion256) {
    BYTE older[kOlderAttrSize];
    ar.ReadExact(older, sizeof older);
    m_attr = ReadOlderAttr(older);
  } else {
    ar >> m_attr;
  }
  if (m_attr.cutOutShape == 0) m_attr.SetCutOutDefaults();
  ReleaseImage();
  m_pItem = new CVwImageItem;
  m_pItem->m_nRefCount = 1;
  m_pItem->Serialize(ar);
  // The processed bitmap is not part of the record and is built again from the item and the
  // attributes.
  UpdateProcessedImage();
}

// Mirroring in both axes equals a half turn and keeps the sense of rotation. Only a mirror in
// exactly one axis reverses it, which is why Rotate and Draw ask for this case.
bool CVwImageParts::MirroredOnce() const {
  const WORD bits = m_wMirror & (kMirrorX | kMirrorY);
  return bits == kMirrorX || bits == kMirrorY;
}

void CVwImageParts::Scale(CVwEventDefine* sink, double sx, double sy, double ax, double ay) {
  if (m_bLocked) return;
  CVwRectParts::Scale(sink, sx, sy, ax, ay);
}

// Needs a handle from 0 to 7 and exactly two points, and changes nothing otherwise. The offset is
// passed by pointer because MovePoint uses it again after the scaling.
bool CVwImageParts::ScaleByHandle(int index, DPOINT* offset) {
  if (index < 0 || index > 7 || m_nPoints != 2) return false;
  DPOINT factors{1, 1};
  DPOINT anchor{};
  ComputeHandleScale(&factors, index, offset, &anchor);
  ScaleAlongAxes(GetPoints(), anchor, factors.x, factors.y, m_dAngle);
  ApplyTransformedPoints(1);
  return true;
}

void CVwImageParts::MovePoint(CVwEventDefine*, int index, double dx, double dy) {
  if (m_bLocked) return;
  DPOINT offset{dx, dy};
  if (!ScaleByHandle(index, &offset)) return;
  // The handle scale worked on the mirrored content's drag; along each
  // mirrored axis the frame is shifted back by that drag (for a picture
  // mirrored in x or y this keeps the dragged corner or edge under the mouse).
  const DPOINT shift{(m_wMirror & kMirrorX) ? -offset.x : 0, (m_wMirror & kMirrorY) ? -offset.y : 0};
  DPOINT* pts = GetPoints();
  for (int i = 0; i < m_nPoints; ++i) {
    pts[i].x += shift.x;
    pts[i].y += shift.y;
  }
  // The points were shifted after ScaleByHandle had applied them, so they have to be applied once
  // more.
  ApplyTransformedPoints(1);
}

void CVwImageParts::Rotate(double degrees, const DPOINT* centre) {
  if (m_bLocked) return;
  const WORD bits = m_wMirror & (kMirrorX | kMirrorY);
  CVwRectParts::Rotate(MirroredOnce() ? -degrees : degrees, centre);
  // A half turn and a mirror in both axes cancel each other out, so the same picture is kept in
  // its simpler form, with no mirror bits and an angle of 0.
  if (m_dAngle == 180 && bits == (kMirrorX | kMirrorY)) {
    m_wMirror &= static_cast<WORD>(~(kMirrorX | kMirrorY));
    SetAngle(0);
  }
}

// Shortens the side that is too long for the picture, to no less than 1. For a picture of 200 by
// 100 in a frame of 300 by 100 the aspect is 0.5; the height of 100 is not above 300 * 0.5, so the
// width becomes 100 / 0.5 = 200.
void CVwImageParts::RestoreStandardRatio() {
  CDIB* dib = GetWorkingDib();
  if (!dib || dib->GetWidth() <= 0 || m_nPoints != 2) return;
  DPOINT before[4];
  GetFrame(before, 0);
  DRECT oldBox;
  BoundingDRect(&oldBox, before, 4);
  const double aspect = static_cast<double>(dib->GetHeight()) / dib->GetWidth();
  DPOINT& a = m_pPoints[0];
  DPOINT& b = m_pPoints[1];
  const double w = b.x - a.x, h = b.y - a.y;
  if (h > w * aspect)
    b.y = a.y + std::max(1.0, w * aspect);
  else
    b.x = a.x + std::max(1.0, h / aspect);
  UpdateTransformedPoints();
  DPOINT after[4];
  GetFrame(after, 0);
  DRECT newBox;
  BoundingDRect(&newBox, after, 4);
  // Moving one corner of a turned frame also shifts its surrounding box, so the part is moved
  // until the left-top of that box is back where it was.
  Move(oldBox.left - newBox.left, oldBox.top - newBox.top);
}

// A limit only shrinks, with one factor for both sides: 400 by 200 within 100 by 100 takes
// min(0.25, 0.5) and becomes 100 by 50. The minimum of 10 is applied afterwards to each side by
// itself, so a very narrow picture may lose its proportions.
void CVwImageParts::FitToContent(const DPOINT* limit) {
  CDIB* dib = GetWorkingDib();
  if (!dib || m_nPoints != 2) return;
  double w = dib->GetWidth(), h = dib->GetHeight();
  if (limit && (w > limit->x || h > limit->y) && w > 0 && h > 0) {
    const double f = std::min(limit->x / w, limit->y / h);
    w *= f;
    h *= f;
  }
  m_pPoints[1].x = m_pPoints[0].x + std::max(10.0, w);
  m_pPoints[1].y = m_pPoints[0].y + std::max(10.0, h);
  UpdateTransformedPoints();
}

void CVwImageParts::GetFrame(DPOINT out[4], double margin) { GetMirroredContentFrame(out, margin); }

void CVwImageParts::GetDrawFrame(DPOINT out[4], double margin) {
  // The frame line is centred on the edge and reaches outside it, so a width of 10 needs a margin
  // of at least 6.
  if (m_attr.frameLine) margin = std::max(margin, 0.6 * m_attr.frameWidth);
  GetFrame(out, margin);
}

void CVwImageParts::Draw(CDC* dc, CVwEventDefine* sink) {
  if (!m_pItem || m_nPoints != 2) return;
  const int left = TruncateFrame(m_pPoints[0].x), top = TruncateFrame(m_pPoints[0].y);
  const int right = TruncateFrame(m_pPoints[1].x), bottom = TruncateFrame(m_pPoints[1].y);
  int angle = TruncateFrame(m_dAngle);
  const WORD bits = m_wMirror & (kMirrorX | kMirrorY);
  // Worked as 32-bit arithmetic wraps: an angle of no int is the smallest
  // one (TruncateFrame), which the mirroring must not overflow.
  if (MirroredOnce()) angle = static_cast<int>(360u - static_cast<unsigned>(angle));
  // The remainder keeps its sign: 750 becomes 30, and -30 stays -30.
  angle %= 360;
  CDIB* picture = m_pProcessed ? m_pProcessed : m_pItem->GetWorkingDib();
  if (!picture) return;
  const BOOL printing = dc->IsPrinting();
  // Declared out here because picture may point to it until the drawing call below is done.
  CDIB reduced;
  HGLOBAL small = ReduceDibToArea(picture->GetHandle(), right - left, bottom - top, picture->GetWidth(),
                                  picture->GetHeight(), 0, printing);
  // Once attached, the reduced bitmap belongs to the local object. If attaching fails, its memory
  // is freed here and the full picture is drawn instead.
  if (small && reduced.Attach(small) == 0) picture = &reduced;
  else if (small) GlobalFree(small);
  const BOOL xorMethod = sink ? static_cast<BOOL>(sink->m_nState) : FALSE;
  // The attributes must match the bitmap: m_drawAttr has the adjusted transparent colours for the
  // processed picture, m_attr the plain ones for the picture as loaded.
  picture->DrawWithAttributes(dc, left, top, right, bottom, m_pProcessed ? &m_drawAttr : &m_attr, bits, angle,
                              printing, TRUE, xorMethod, FALSE);
  if (!m_attr.frameLine) return;
  COLORREF colour = m_attr.frameColor;
  if (printing) colour = GammaCorrectColor(CLbxApp::GetCurrent()->m_dPrintGamma, colour);
  const FIG_PEN pen{CFDC::kLineSolid, static_cast<double>(m_attr.frameWidth), colour};
  CVwFDC fdc(dc->m_hDC);
  fdc.SetAttributes(&pen, nullptr, nullptr, nullptr);
  const DPOINT& a = m_pPoints[0];
  const DPOINT& b = m_pPoints[1];
  // The frame line takes the points untruncated, and turns about their centre by the same angle as
  // the picture.
  fdc.Rectangle(a.x, a.y, b.x, b.y, angle, (a.x + b.x) / 2, (a.y + b.y) / 2);
}

/*
 * Draws and stores the background of a label face: a solid, hatched, gradation or picture fill,
 * optionally tiled, with a frame around it. Loading or setting a picture ends in
 * RefreshAdjustedImage, which keeps a processed copy beside the original; drawing refreshes it
 * again and prefers that copy. DrawBackground and DrawPreview both go through DrawArea, the
 * preview with its own square and a temporary expansion. The fill picture, frame picture and
 * processed copy are reference counted, so that clones can share them. Serialize also reads older
 * document versions and fills in what their records lack.
 */
#include "app/drawlib/background/RODurevBackGround.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/parts/SharedObject.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/types/MulDiv.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/core/SimpleExceptions.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/imaging/PackedDib.h"

IMPLEMENT_SERIAL(CRODurevBackGround, CVwRectParts, VERSIONABLE_SCHEMA)

namespace {

constexpr WORD kKindSolid = 0;
constexpr WORD kKindHatch = 1;
constexpr WORD kKindGradation = 2;
constexpr WORD kKindPicture = 3;
// The most device pixel data, in bytes, that one band of a tiled picture is meant to take;
// DrawImageTiles derives the number of bands from it.
constexpr DWORD kBandBytes = 5242880;
constexpr DWORD kMaxFrameWidth = 10000;
// The smallest box (percent of the reference box) a picture is shown in.
constexpr LONG kSmallestBox = 10;

// A box of 100 percent on both sides is the tile itself, so the picture is neither enlarged nor
// shifted.
IMAGE_ADJUST ResetAdjust() {
  IMAGE_ADJUST a;
  a.frameWidth = 0;
  a.cutOutShape = 0;
  a.cutOutWidth = a.cutOutHeight = 100;
  return a;
}

bool IsRound(int shape) { return shape == 0 || shape == 4; }

CVwImageItem* NewItem() {
  auto* item = new CVwImageItem;
  // The count of 1 is the background's own reference, given up later through ReleaseShared.
  item->m_nRefCount = 1;
  return item;
}

void ToFigFill(const BG_PAINT& p, FIG_FILL& out, int flags) {
  // Cleared first, so that fields the kind does not use hold their defaults and not those of an
  // earlier fill.
  out = FIG_FILL{};
  switch (p.kind) {
    case kKindSolid:
      out.mode = 1;
      out.faceColor = p.color;
      break;
    case kKindHatch:
      out.mode = 2;
      // Windows has six hatch styles, 0 to 5; a larger number from a file becomes style 0.
      out.hatch = p.hatch >= 6 ? 0 : static_cast<int>(p.hatch);
      out.faceColor = p.color;
      out.backColor = p.backColor;
      break;
    case kKindGradation:
      out.mode = 3;
      out.grad.shape = static_cast<int>(p.gradKind);
      out.grad.dibSize = flags;
      // The drawing record takes the angle with the opposite sign: a stored 30 is drawn as -30.
      out.grad.angle = -p.angle;
      out.grad.offsetX = p.centreX;
      out.grad.offsetY = p.centreY;
      out.grad.stopCount = p.stopCount;
      for (int i = 0; i < kFigGradStops; ++i) {
        out.grad.stopPos[i] = p.stopPos[i];
        out.grad.stopColor[i] = p.stopColor[i];
      }
      break;
    default: out.mode = 4;
  }
}

}  // namespace

CRODurevBackGround::CRODurevBackGround() {
  ResetAttributes(TRUE);
  m_adjustUsed = m_adjust;
}

// The three pictures are left out on purpose: whether they are shared or duplicated is decided in
// Clone, which sets them afterwards.
CRODurevBackGround::CRODurevBackGround(const CRODurevBackGround& src)
    : CVwRectParts(src),
      m_fill(src.m_fill),
      m_adjust(src.m_adjust),
      m_frame(src.m_frame),
      m_bAddFrame(src.m_bAddFrame),
      m_wSourcePage(src.m_wSourcePage),
      m_wExpansion(src.m_wExpansion),
      m_adjustUsed(src.m_adjustUsed) {}

CRODurevBackGround::~CRODurevBackGround() { ReleaseImages(TRUE); }

// With share set, the copy points at the same pictures and each one present gains a reference.
// Without it, each picture is duplicated with a count of 1, so changes to one background do not
// reach the other.
CVwParts* CRODurevBackGround::Clone(int share) {
  auto* copy = new CRODurevBackGround(*this);
  if (share) {
    copy->m_pFillImage = m_pFillImage;
    copy->m_pFrameImage = m_pFrameImage;
    copy->m_pAdjusted = m_pAdjusted;
    for (int* count : {m_pFillImage ? &m_pFillImage->m_nRefCount : nullptr,
                       m_pFrameImage ? &m_pFrameImage->m_nRefCount : nullptr,
                       m_pAdjusted ? &m_pAdjusted->m_nRefCount : nullptr})
      if (count) ++*count;
    return copy;
  }
  if (m_pFillImage) (copy->m_pFillImage = m_pFillImage->Clone())->m_nRefCount = 1;
  if (m_pFrameImage) (copy->m_pFrameImage = m_pFrameImage->Clone())->m_nRefCount = 1;
  if (m_pAdjusted) {
    copy->m_pAdjusted = new CDIB;
    copy->m_pAdjusted->Copy(*m_pAdjusted);
    copy->m_pAdjusted->m_nRefCount = 1;
  }
  return copy;
}

// With all FALSE just the picture adjustments are reset; fill, frame, source page and expansion
// stay. That is what replacing a picture needs, while loading a record or a new file starts from
// nothing.
void CRODurevBackGround::ResetAttributes(BOOL all) {
  if (all) m_fill = BG_FILL{};
  m_adjust = ResetAdjust();
  if (!all) return;
  m_frame = BG_FRAME{};
  m_bAddFrame = 0;
  m_wSourcePage = 0xFFFF;
  m_wExpansion = 20;
}

// The processed copy is derived from the fill picture, so the two go together. The frame's picture
// stays unless all is set.
void CRODurevBackGround::ReleaseImages(BOOL all) {
  if (all) ReleaseShared(m_pFrameImage);
  ReleaseShared(m_pFillImage);
  ReleaseShared(m_pAdjusted);
}

void CRODurevBackGround::SetFrameRect(const DRECT* r) { SetFrameDRect(r); }

// Takes over the caller's reference in either case: on success the item becomes the fill picture,
// on failure it is released here. Callers drop the old pictures first, so a failed load does not
// bring the former one back.
BOOL CRODurevBackGround::TakeNewItem(CVwImageItem* item, BOOL loaded) {
  if (!loaded) {
    ReleaseShared(item);
    return FALSE;
  }
  m_pFillImage = item;
  m_fill.paint.kind = kKindPicture;
  RefreshAdjustedImage();
  return TRUE;
}

BOOL CRODurevBackGround::SetImageFile(LPCSTR path) {
  ReleaseImages(FALSE);
  ResetAttributes(FALSE);
  CVwImageItem* item = NewItem();
  return TakeNewItem(item, item->LoadFile(path, nullptr, nullptr));
}

BOOL CRODurevBackGround::SetImage(HGLOBAL hDib) {
  ReleaseImages(FALSE);
  ResetAttributes(FALSE);
  // No handle means taking the picture away, which counts as success.
  if (!hDib) return TRUE;
  CVwImageItem* item = NewItem();
  return TakeNewItem(item, item->SetDib(hDib));
}

BOOL CRODurevBackGround::LoadImageFile(LPCSTR path, int* resolution, int* colour) {
  ReleaseImages(TRUE);
  ResetAttributes(TRUE);
  CVwImageItem* item = NewItem();
  return TakeNewItem(item, item->LoadFile(path, resolution, colour));
}

// How far the fill reaches past the label on every side. A preview value of 0 or more wins while
// DrawPreview runs, -1 means none is set; discs get 0 and other labels the stored value.
int CRODurevBackGround::GetExpansion() const {
  if (m_nPreviewExpansion >= 0) return m_nPreviewExpansion;
  return CLbxApp::GetCurrent()->m_nLabelKind == CLbxApp::kLabelDisc ? 0 : m_wExpansion;
}

void CRODurevBackGround::GetFillRecord(FIG_FILL& out, int flags) const { ToFigFill(m_fill.paint, out, flags); }

void CRODurevBackGround::GetFrameFillRecord(FIG_FILL& out, int flags) const { ToFigFill(m_frame.paint, out, flags); }

void CRODurevBackGround::RefreshAdjustedImage() {
  if (!m_pFillImage) return;
  // With nothing to adjust the original is drawn directly, so a leftover copy must go or
  // DrawImageTiles would still prefer it.
  if (m_adjust.IsNeutral()) {
    ReleaseShared(m_pAdjusted);
    return;
  }
  // A copy made with the same adjustments is kept, which makes calling this at every repaint
  // cheap. The rebuild below relies on the release clearing the pointer.
  if (m_pAdjusted && !m_adjustUsed.SameAdjustment(m_adjust)) ReleaseShared(m_pAdjusted);
  CDIB* source = m_pFillImage->GetWorkingDib();
  if (!source) return;
  // The settings kept for drawing get their transparent colours mapped like the pixels of the
  // processed copy; m_adjust keeps the stored ones. If no copy can be made, drawing falls back to
  // the original picture with m_adjust.
  m_adjustUsed = m_adjust;
  AdjustTransparentColors(&m_adjustUsed, *source);
  if (!m_pAdjusted) m_pAdjusted = MakeProcessedDib(*source, m_adjust);
}

void CRODurevBackGround::Serialize(CArchive& ar) {
  CVwRectParts::Serialize(ar);
  if (ar.IsStoring()) {
    // The order is the file format: fill block, adjustments, fill picture, frame block, frame
    // picture, then the three closing fields. A picture's record follows just when the kind before
    // it says picture.
    ar << m_fill << m_adjust;
    if (m_fill.paint.kind == kKindPicture && m_pFillImage) m_pFillImage->Serialize(ar);
    ar << m_frame;
    if (m_frame.paint.kind == kKindPicture && m_pFrameImage) m_pFrameImage->Serialize(ar);
    ar << m_bAddFrame << m_wSourcePage << m_wExpansion;
    return;
  }
  // The object may already be in use, so its pictures are released and its fields reset before
  // reading; fields an older record lacks then keep these defaults.
  ReleaseImages(TRUE);
  ResetAttributes(TRUE);
  const int version = CLbxApp::GetCurrent()->m_nDocVersion;
  // This version has 64 bytes that are skipped and then the picture; there is no kind to read, so
  // it is set to picture here.
  if (version == CLbxApp::kVersion256) {
    BYTE ignored[64];
    ar.ReadExact(ignored, sizeof ignored);
    m_fill.paint.kind = kKindPicture;
    m_pFillImage = NewItem();
    m_pFillImage->Serialize(ar);
  } else {
    ar >> m_fill >> m_adjust;
    if (m_fill.paint.kind == kKindPicture) {
      m_pFillImage = NewItem();
      m_pFillImage->Serialize(ar);
    }
    ar >> m_frame;
    if (m_frame.paint.kind == kKindPicture) {
      m_pFrameImage = NewItem();
      m_pFrameImage->Serialize(ar);
    }
    ar >> m_bAddFrame;
    if (version <= CLbxApp::kVersion1024) {
      // Up to this version neither the source page nor the expansion is stored: the page follows
      // from the fill's kind and the expansion stays at the 20 set by the reset.
      m_wSourcePage = m_fill.paint.kind == kKindPicture ? 1 : 0;
      // These versions showed no box below 10 percent.
      m_adjust.cutOutWidth = std::max<LONG>(m_adjust.cutOutWidth, kSmallestBox);
      m_adjust.cutOutHeight = std::max<LONG>(m_adjust.cutOutHeight, kSmallestBox);
    } else {
      ar >> m_wSourcePage >> m_wExpansion;
    }
    // The picture's box divides its tile: whatever the version, a box of
    // no size is the smallest one; any other size is kept as stored.
    for (LONG* side : {&m_adjust.cutOutWidth, &m_adjust.cutOutHeight}) {
      if (*side <= 0) *side = kSmallestBox;
    }
  }
  // Comes last, because the processed copy is made from the picture and the adjustments just read
  // and corrected.
  RefreshAdjustedImage();
}

void CRODurevBackGround::DrawBackground(CDC* dc, const int* context, int shape) {
  DrawArea(dc, context, nullptr, shape);
}

void CRODurevBackGround::FillWith(CDC* dc, const FIG_FILL& fill, CVwImageItem* image, const DRECT& area, bool printing,
                                  DWORD flags) {
  CVwFDC fdc(dc->m_hDC);
  fdc.SetDrawFlags(flags);
  // Gamma is applied for the printer alone; on the screen 1.0 leaves the colours as they are.
  fdc.m_dGamma = printing ? CLbxApp::GetCurrent()->m_dPrintGamma : 1.0;
  fdc.SetAttributes(nullptr, nullptr, &fill, image ? image->GetDibHandle() : nullptr);
  fdc.Rectangle(area.left, area.top, area.right, area.bottom, 0, (area.left + area.right) / 2,
                (area.top + area.bottom) / 2);
}

void CRODurevBackGround::DrawArea(CDC* dc, const int* context, const RECT* preview, int shape) {
  RefreshAdjustedImage();
  const bool printing = !preview && dc->IsPrinting();
  // Tiles per side, not in total: untiled is 1, size 1 is 4, size 2 is 6 and any other size is 2,
  // so the default shows 2 x 2 tiles.
  const int tiles = !m_fill.tile ? 1 : m_fill.tileSize == 1 ? 4 : m_fill.tileSize == 2 ? 6 : 2;
  DRECT area = preview ? DRECT{double(preview->left), double(preview->top), double(preview->right),
                               double(preview->bottom)}
                       : PointBounds();
  const int expansion = GetExpansion();
  area.left -= expansion, area.top -= expansion, area.right += expansion, area.bottom += expansion;
  const RECT whole{TruncateToInt(area.left), TruncateToInt(area.top), TruncateToInt(area.right), TruncateToInt(area.bottom)};
  dc->SaveDC();
  if (preview) {
    RECT device = whole;
    // Clip regions are measured in device units, so the logical rectangle is converted before the
    // region is made.
    dc->LPtoDP(&device);
    CRgn clip;
    if (shape == 4)
      clip.CreateEllipticRgn(device.left, device.top, device.right + 1, device.bottom + 1);
    else
      clip.CreateRectRgnIndirect(&device);
    dc->SelectClipRgn(&clip);
  }
  const DWORD flags = preview ? 0x20 : printing ? 0x100 : 0x40;
  FIG_FILL fill;
  GetFillRecord(fill, static_cast<int>(flags));
  if (m_fill.paint.kind == kKindPicture) {
    DrawImageTiles(dc, whole, tiles, printing, preview ? 0 : printing ? 2 : 1);
  } else if (m_fill.paint.kind == kKindGradation) {
    // Rounds up, so that the tiles reach the far edge: a width of 101 in two tiles gives 50.5 +
    // 0.99, cut to 51, while 100 gives 50.99, cut to 50.
    const int tw = static_cast<int>((whole.right - whole.left) / static_cast<double>(tiles) + 0.99);
    const int th = static_cast<int>((whole.bottom - whole.top) / static_cast<double>(tiles) + 0.99);
    for (int r = 0; r < tiles; ++r) {
      // Every second row starts half a tile to the left and gets one tile more to fill the gap at
      // its right end. Two tiles of 50 then start at -25, 25 and 75.
      const bool shifted = m_fill.alternate && (r % 2) == 1;
      for (int c = 0; c < tiles + (shifted ? 1 : 0); ++c) {
        const double left = whole.left - (shifted ? tw / 2 : 0) + c * tw;
        const double top = whole.top + r * th;
        // One unit more to the right and below, so that tiles leave no seam.
        FillWith(dc, fill, m_pFillImage, DRECT{left, top, left + tw + 1, top + th + 1}, printing, flags);
      }
    }
  } else {
    FillWith(dc, fill, nullptr, DRECT{double(whole.left), double(whole.top), double(whole.right), double(whole.bottom)},
             printing, flags);
  }
  if (preview) dc->SelectClipRgn(nullptr);
  dc->RestoreDC(-1);

  if (!m_bAddFrame) return;
  dc->SaveDC();
  // The frame's width as read: no wider than the label is far (a metre), so
  // that the frame's edges stay ints.
  const int stored = static_cast<int>(std::min<DWORD>(m_frame.width, kMaxFrameWidth));
  // The preview works at a tenth of the size, rounded up so that a thin frame does not vanish: 25
  // becomes 3, and 1 stays 1.
  const int width = preview ? (stored + 9) / 10 : stored;
  // On the printer the frame is an outline drawn with a solid pen in the frame's colour, whatever
  // its kind; elsewhere the frame's own fill is painted through a ring-shaped clip region.
  if (printing) {
    LOGBRUSH brush{BS_SOLID, ApplyPrintGamma(m_frame.paint.color), 0};
    CPen pen;
    pen.CreatePen(PS_GEOMETRIC | PS_JOIN_MITER | PS_INSIDEFRAME, width + expansion, &brush);
    CPen* oldPen = dc->SelectObject(&pen);
    // The null brush keeps the outline from painting over the fill just drawn.
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    if (IsRound(shape))
      dc->Ellipse(whole.left - 3, whole.top - 3, whole.right + 3, whole.bottom + 3);
    else
      dc->Rectangle(whole.left - 1, whole.top - 1, whole.right + 1, whole.bottom + 1);
    // The old objects go back in before the pen is destroyed, since GDI does not delete a pen that
    // is still selected.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  } else {
    DRECT inner = area;
    // Takes the expansion off again, because BuildFrameRegion adds it to the outer edge itself. A
    // label from 0 to 100 with expansion 20 and width 5 gets a ring between -20..120 and 5..95.
    inner.left += expansion, inner.top += expansion, inner.right -= expansion, inner.bottom -= expansion;
    if (context && (*context & 1)) {
      inner.left -= 2, inner.top -= 2, inner.right += 2, inner.bottom += 2;
    }
    CRgn ring;
    if (BuildFrameRegion(dc, &ring, inner, width, shape, preview != nullptr)) {
      dc->SelectClipRgn(&ring);
      FIG_FILL frameFill;
      GetFrameFillRecord(frameFill, static_cast<int>(flags));
      const DRECT box{inner.left - expansion, inner.top - expansion, inner.right + expansion, inner.bottom + expansion};
      FillWith(dc, frameFill, m_pFrameImage, box, false, flags);
      dc->SelectClipRgn(nullptr);
    }
  }
  dc->RestoreDC(-1);
}

// Makes the ring as the difference of an outer and an inner shape. Returns false when the result
// is not a complex region, for instance when it is empty, and the caller then draws no frame.
bool CRODurevBackGround::BuildFrameRegion(CDC* dc, CRgn* ring, const DRECT& area, int width, int shape, bool) {
  const int e = GetExpansion();
  RECT outer{TruncateToInt(area.left) - e, TruncateToInt(area.top) - e, TruncateToInt(area.right) + e, TruncateToInt(area.bottom) + e};
  RECT inner{TruncateToInt(area.left) + width, TruncateToInt(area.top) + width, TruncateToInt(area.right) - width,
             TruncateToInt(area.bottom) - width};
  dc->LPtoDP(&outer);
  dc->LPtoDP(&inner);
  CRgn a, b;
  if (IsRound(shape)) {
    a.CreateEllipticRgnIndirect(&outer);
    b.CreateEllipticRgnIndirect(&inner);
  } else if (shape == 7) {
    // The corner ellipse is a fifth of each side: a box 100 units wide gets corners 20 wide.
    a.CreateRoundRectRgn(outer.left, outer.top, outer.right, outer.bottom, (outer.right - outer.left) / 5,
                         (outer.bottom - outer.top) / 5);
    b.CreateRoundRectRgn(inner.left, inner.top, inner.right, inner.bottom, (inner.right - inner.left) / 5,
                         (inner.bottom - inner.top) / 5);
  } else {
    a.CreateRectRgnIndirect(&outer);
    b.CreateRectRgnIndirect(&inner);
  }
  // CombineRgn needs a destination region that already exists, so an empty one is created first.
  ring->CreateRectRgn(0, 0, 0, 0);
  return ring->CombineRgn(&a, &b, RGN_XOR) == COMPLEXREGION;
}

void CRODurevBackGround::DrawTiles(CDC* dc, const CDIB& picture, const IMAGE_ADJUST& adjust, const RECT& area,
                                   int tiles, bool printing) {
  const int tw = static_cast<int>((area.right - area.left) / static_cast<double>(tiles) + 0.99);
  const int th = static_cast<int>((area.bottom - area.top) / static_cast<double>(tiles) + 0.99);
  // A shown size of 0 percent read from a file counts as 1 percent.
  int boxW = MulDiv(tw, 100, std::max<LONG>(1, adjust.cutOutWidth));
  int boxH = MulDiv(th, 100, std::max<LONG>(1, adjust.cutOutHeight));
  const double aspect = static_cast<double>(picture.GetWidth()) / std::max(1, picture.GetHeight());
  // The shown sizes and offsets come from the file as they are: the places
  // are worked in 64 bits and held within +-2^30, so that the drawing calls
  // can add two of them.
  int W = boxW, H = boxH;
  // The picture keeps its proportions and covers the box, so one side may stick out. A square
  // picture in a box of 200 x 100 becomes 200 x 200; one twice as wide as high in a box of 100 x
  // 100 becomes 200 x 100.
  if (boxH > 0 && static_cast<double>(boxW) / boxH <= aspect)
    W = TruncateToInt(boxH * aspect);
  else
    H = TruncateToInt(boxW / aspect);
  const auto place = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -(1LL << 30), 1LL << 30)); };
  // Centres the picture in the tile, then shifts it by a percentage of its own size. A picture 200
  // wide in a tile of 100 starts at -50, and with an offset of 10 at -70.
  const long long x = (static_cast<long long>(tw) - W) / 2 - static_cast<long long>(W) * adjust.cutOutOffsetX / 100;
  const long long y = (static_cast<long long>(th) - H) / 2 - static_cast<long long>(H) * adjust.cutOutOffsetY / 100;
  // Reduced to less than one turn before the conversion, so a huge stored angle still fits an int.
  const int rotation = TruncateToInt(std::fmod(adjust.rotation, 360.0));
  CDIB& drawn = const_cast<CDIB&>(picture);
  for (int r = 0; r < tiles; ++r) {
    const long long top = area.top + static_cast<long long>(r) * th;
    const bool shifted = m_fill.alternate && (r % 2) == 1;
    const long long left0 = area.left - (shifted ? tw / 2 : 0);
    for (int c = 0; c < tiles + (shifted ? 1 : 0); ++c) {
      const long long left = left0 + static_cast<long long>(c) * tw;
      // Saved and restored around each tile: the clip can only shrink, so the next tile would
      // otherwise be cut by this one's.
      dc->SaveDC();
      dc->IntersectClipRect(place(left), place(top), place(left + tw), place(top + th));
      drawn.DrawWithAttributes(dc, place(left + x), place(top + y), place(left + x + W), place(top + y + H), &adjust, 0,
                               rotation, printing, TRUE, FALSE, FALSE);
      dc->RestoreDC(-1);
    }
  }
}

void CRODurevBackGround::DrawImageTiles(CDC* dc, const RECT& area, int tiles, bool printing, int mode) {
  CDIB* picture = m_pAdjusted;
  // The settings must match the picture: the processed copy goes with the mapped transparent
  // colours, the original with the stored ones.
  const IMAGE_ADJUST& adjust = m_pAdjusted ? m_adjustUsed : m_adjust;
  if (!picture && m_pFillImage) picture = m_pFillImage->GetWorkingDib();
  if (!picture || picture->IsEmpty()) return;
  const int tw = static_cast<int>((area.right - area.left) / static_cast<double>(tiles) + 0.99);
  const int th = static_cast<int>((area.bottom - area.top) / static_cast<double>(tiles) + 0.99);
  // Declared out here because picture may point at it until the end of the function.
  CDIB reduced;
  HGLOBAL small = ReduceDibToArea(picture->GetHandle(), MulDiv(tw, 100, std::max<LONG>(1, adjust.cutOutWidth)),
                                  MulDiv(th, 100, std::max<LONG>(1, adjust.cutOutHeight)), picture->GetWidth(),
                                  picture->GetHeight(), mode, printing);
  if (small) {
    // Once attached, the block belongs to reduced; if attaching fails, it is still ours and has to
    // be freed.
    if (reduced.Attach(small) == 0)
      picture = &reduced;
    else
      GlobalFree(small);
  }
  if (m_bDirectDraw || tiles == 1) {
    DrawTiles(dc, *picture, adjust, area, tiles, printing);
    return;
  }
  // Banded: each band is drawn into a bitmap of the band's device size and
  // put onto the target, so memory stays bounded whatever the area.
  const int w = area.right - area.left;
  const int h = area.bottom - area.top;
  RECT device = area;
  dc->LPtoDP(&device);
  // The mapping may run an axis backwards, so the size is taken without its sign.
  const int wDev = std::abs(device.right - device.left);
  const int hDev = std::abs(device.bottom - device.top);
  if (wDev <= 0 || hDev <= 0) return;
  const int bytes = (dc->GetDeviceCaps(BITSPIXEL) + 7) / 8;
  // Multiplied in 64 bits, as a large page overflows an int. For example 2000 x 3000 pixels of 4
  // bytes are 24,000,000 bytes, which gives 4 + 1 = 5 bands of 600 lines.
  const int bands = static_cast<int>(static_cast<long long>(wDev) * hDev * bytes / kBandBytes + 1);
  const int bandH = static_cast<int>(h / static_cast<double>(bands) + 0.99999);
  const int bandHDev = static_cast<int>(hDev / static_cast<double>(bands) + 0.99999);
  for (int b = 0; b < bands; ++b) {
    const int top = area.top + b * bandH;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(dc, wDev, bandHDev)) return;
    CBitmap* old = memory.SelectObject(&bitmap);
    const RECT pixels{0, 0, wDev, bandHDev};
    // Filled while the bitmap still counts in pixels, before the mapping below is set, so that
    // places the picture leaves free come out white.
    memory.FillSolidRect(&pixels, RGB(255, 255, 255));
    memory.SetMapMode(MM_ANISOTROPIC);
    // The window starts at the band's top, so the tiles are drawn at their usual coordinates for
    // every band and the bitmap cuts out its own strip.
    memory.SetWindowOrg(area.left, top);
    memory.SetWindowExt(w, bandH);
    memory.SetViewportOrg(0, 0);
    memory.SetViewportExt(wDev, bandHDev);
    DrawTiles(&memory, *picture, adjust, area, tiles, printing);
    memory.SetMapMode(MM_TEXT);
    memory.SetWindowOrg(0, 0);
    // GetDIBits needs the bitmap not to be selected in a device context, so this has to precede
    // CreateDIBFromBitmap.
    memory.SelectObject(old);
    CDIB band;
    HGLOBAL block = CreateDIBFromBitmap(&memory, &bitmap, wDev, bandHDev);
    if (block && band.Attach(block) == 0) {
      const RECT target{area.left, top, area.right, top + bandH};
      band.Draw(dc, &target, FALSE, TRUE);
    } else if (block) {
      GlobalFree(block);
    }
  }
}

void CRODurevBackGround::DrawPreview(CDC* dc, RECT rect, int shape) {
  dc->SaveDC();
  dc->FillSolidRect(&rect, RGB(255, 255, 255));
  // Leaves a twentieth free on each side and centres the largest square in the rest: 200 x 100
  // shrinks to 180 x 90 and gives a square of 90 from (55, 5) to (145, 95).
  const int dx = (rect.right - rect.left) / 20, dy = (rect.bottom - rect.top) / 20;
  rect.left += dx, rect.right -= dx, rect.top += dy, rect.bottom -= dy;
  const int side = std::min(rect.right - rect.left, rect.bottom - rect.top);
  const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
  const RECT square{cx - side / 2, cy - side / 2, cx - side / 2 + side, cy - side / 2 + side};
  // Scaled to a tenth like the preview's frame width, so 20 becomes 2. Set before DrawArea, which
  // reads it through GetExpansion, and put back to -1 afterwards, or later drawing would use the
  // preview's value.
  m_nPreviewExpansion = (CLbxApp::GetCurrent()->m_nLabelKind == CLbxApp::kLabelDisc ? 0 : m_wExpansion) / 10;
  const int e = m_nPreviewExpansion;
  dc->IntersectClipRect(square.left - e, square.top - e, square.right + e, square.bottom + e);
  DrawArea(dc, nullptr, &square, shape);
  m_nPreviewExpansion = -1;
  dc->RestoreDC(-1);
}

// Copies a bitmap into a new packed block of header, colour table and pixels, which the caller
// then owns. The depth is rounded to one of 1, 4, 8 or 24 bits, so 16 and 32 bit devices both give
// 24.
HGLOBAL CreateDIBFromBitmap(CDC* dc, CBitmap* bitmap, int width, int lines) {
  const int depth = dc->GetDeviceCaps(BITSPIXEL) * dc->GetDeviceCaps(PLANES);
  const WORD bitCount = depth >= 9 ? 24 : depth >= 5 ? 8 : depth >= 2 ? 4 : 1;
  HGLOBAL block = NewPackedDib(width, lines, bitCount);
  if (!block) return nullptr;
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  const int copied = GetDIBits(dc->m_hDC, static_cast<HBITMAP>(bitmap->GetSafeHandle()), 0, lines,
                               p + kDibHeaderSize + 4 * DibFullTableLength(bitCount),
                               reinterpret_cast<BITMAPINFO*>(p), DIB_RGB_COLORS);
  GlobalUnlock(block);
  // A partial copy counts as a failure: the block is freed and the caller gets null.
  if (copied < lines) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

// Labels with a soft edge: the banded rendering into the off-screen picture,
// drawing it into a label, and the cached background pictures.

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/label/LbxDrawSink.h"
#include "app/document/label/Screen.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

// The whole picture of a soft-edged label stays within 32 MiB, and it is
// rendered in bands of about 5 MiB; drawn out again in bands of 5 MiB.
constexpr long long kMaxPictureBytes = 0x2000000;
constexpr long long kRenderBandBytes = 5242880;
constexpr long long kDrawBandBytes = 0x500000;

// Rounds up, so that parts pieces of the result cover the value: 1000 in 3 parts is 333.33 +
// 0.99999, cut to 334. An exact 900 in 3 stays 300, because the added fraction is just below one.
int CeilDiv(double value, int parts) { return static_cast<int>(value / parts + 0.99999); }

// Rounds the bits up to whole bytes: 24 bits on one plane give 31 / 8 = 3, and a single bit gives
// 1.
int BytesPerPixel(CDC* dc) { return std::max(1, (dc->GetDeviceCaps(BITSPIXEL) * dc->GetDeviceCaps(PLANES) + 7) / 8); }

// A context like the screen's, unprepared: one pixel per logical unit
// unless mapped otherwise.
class ReferenceDC {
 public:
  ReferenceDC() { m_dc.CreateCompatibleDC(nullptr); }
  CDC* operator->() { return &m_dc; }
  CDC* Get() { return &m_dc; }

 private:
  CDC m_dc;
};

// A memory context of the target's kind with a bitmap, mapped so that the
// logical rectangle fills the bitmap.
class BandCanvas {
 public:
  // On failure the constructor returns with m_ok false and nothing selected, so callers have to
  // test Ok() before they draw.
  BandCanvas(CDC* target, int width, int height, const DRECT& logical) {
    if (!m_dc.CreateCompatibleDC(target) || !m_bitmap.CreateCompatibleBitmap(target, width, height)) return;
    // Drawing code asks the context whether it is printing, so a band has to answer as its target
    // does.
    m_dc.m_bPrinting = target->IsPrinting();
    m_previous = m_dc.SelectObject(&m_bitmap);
    // The mode is set before the extents, which the fixed mapping modes ignore. A logical range of
    // -100 to 100 on 50 pixels then puts -100 at pixel 0 and 100 at pixel 50.
    m_dc.SetMapMode(MM_ANISOTROPIC);
    m_dc.SetWindowOrg(static_cast<int>(logical.left), static_cast<int>(logical.top));
    // An extent of zero is not valid, so a band thinner than one unit still gets one.
    m_dc.SetWindowExt(std::max(1, static_cast<int>(logical.right - logical.left)),
                      std::max(1, static_cast<int>(logical.bottom - logical.top)));
    m_dc.SetViewportOrg(0, 0);
    m_dc.SetViewportExt(width, height);
    m_width = width;
    m_height = height;
    m_ok = true;
  }
  ~BandCanvas() {
    // Members are destroyed in reverse order, the bitmap before the context, and a bitmap cannot
    // be deleted while it is selected.
    if (m_previous != nullptr) m_dc.SelectObject(m_previous);
  }
  BandCanvas(const BandCanvas&) = delete;
  BandCanvas& operator=(const BandCanvas&) = delete;

  bool Ok() const { return m_ok; }
  CDC* Dc() { return &m_dc; }
  // Fills the whole bitmap whatever the mapping: all of it, or what the
  // clip lets through.
  void Fill(COLORREF color, bool throughClip = false) {
    // Saves mapping and clip together, so the fill leaves both as they were. The clip is kept in
    // device units and still fits after the switch to pixels.
    const int saved = m_dc.SaveDC();
    if (!throughClip) m_dc.SelectClipRgn(nullptr);
    m_dc.SetMapMode(MM_TEXT);
    m_dc.SetWindowOrg(0, 0);
    m_dc.SetViewportOrg(0, 0);
    const RECT all{0, 0, m_width, m_height};
    m_dc.FillSolidRect(&all, color);
    m_dc.RestoreDC(saved);
  }
  // The bitmap, released from the context (for reading its pixels).
  CBitmap* Release() {
    // Reading a bitmap's pixels requires that it is not selected into a context. After this call,
    // drawing through Dc() no longer reaches the bitmap.
    if (m_previous != nullptr) m_dc.SelectObject(m_previous);
    m_previous = nullptr;
    return &m_bitmap;
  }

 private:
  CDC m_dc;
  CBitmap m_bitmap;
  // Non-null exactly while m_bitmap is selected, which lets Release and the destructor follow each
  // other.
  CBitmap* m_previous = nullptr;
  int m_width = 0;
  int m_height = 0;
  bool m_ok = false;
};

}  // namespace

// Fills the screen object band by band and then softens the edge of the whole. FALSE means there
// is no usable picture: no soft edge, no size, or a surface that could not be made. Callers must
// not draw the screen object then.
BOOL CLbxDoc::RenderBlurred(CDC* dc, CVwPartsContainer* container, CLbxDrawSink* sink, CScreen* screen,
                            const DRECT& rect, BOOL partsFlag) {
  if (!HasSoftEdge(container)) return FALSE;
  const FACE_BLUR& blur = container->GetBlur();
  RECT device{static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
              static_cast<int>(rect.bottom)};
  dc->LPtoDP(&device);
  int width = std::abs(device.right - device.left);
  int height = std::abs(device.bottom - device.top);
  // Both sides are halved together to keep the proportions. 8192 by 4096 at four bytes is 128 MiB,
  // and one halving gives 4096 by 2048, exactly 32 MiB, which is allowed.
  while (static_cast<long long>(width) * height * 4 > kMaxPictureBytes) {
    width /= 2;
    height /= 2;
  }
  // Tested after the halving, which can bring a very thin picture down to zero on one side.
  if (width <= 0 || height <= 0) return FALSE;
  // 2000 by 2000 pixels at four bytes are 16,000,000 bytes, which gives 3 + 1 = 4 bands of 500
  // rows. The wide type keeps the product from overflowing.
  const int bands = static_cast<int>(BytesPerPixel(dc) * static_cast<long long>(width) * height / kRenderBandBytes + 1);
  const double logicalHeight = rect.bottom - rect.top;
  const int bandLogical = CeilDiv(logicalHeight, bands);
  const int bandPixels = CeilDiv(height, bands);
  if (!screen->Create(width, height, width, bandPixels)) return FALSE;

  // With target 2 the parts become part of the softened picture. With target 1 the callers draw
  // them sharp on top afterwards.
  const bool withParts = blur.target == 2 && !partsFlag;
  for (int b = 0; b < bands; ++b) {
    const int offset = b * bandPixels;
    // Rounding up can use up the rows early: 9 rows in 4 bands are 3 rows each, and the fourth
    // band would start at row 9.
    if (offset >= height) break;
    const int pixels = std::min(bandPixels, height - offset);
    const double top = rect.top + static_cast<double>(b) * bandLogical;
    // The last band ends at the rectangle itself. A height of 100 in 3 bands is 34 each, and the
    // third band runs from 68 to 100 instead of 102.
    const double bottom = b == bands - 1 || offset + pixels >= height ? rect.bottom : top + bandLogical;
    const DRECT band{rect.left, top, rect.right, bottom};
    // Inside the label both passes draw the same content over white. Outside it the first pass is
    // white and the second black, so the second one also shows where the label ends.
    for (int pass = 0; pass < 2; ++pass) {
      BandCanvas canvas(dc, width, pixels, band);
      if (!canvas.Ok()) return FALSE;
      canvas.Fill(pass == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0));
      ClipToLabel(canvas.Dc(), container, static_cast<int>(blur.position));
      // Fills through the clip just set, which leaves black only outside the label.
      if (pass == 1) canvas.Fill(RGB(255, 255, 255), true);
      DrawBackgroundPart(canvas.Dc(), container);
      if (withParts) DrawPartsInClip(canvas.Dc(), container, sink);
      CDC* reader = canvas.Dc();
      // The bitmap has to leave its context before Capture reads it.
      CBitmap* bitmap = canvas.Release();
      if (!screen->Capture(reader, bitmap, pass == 1, static_cast<int>(blur.opacity), offset)) return FALSE;
    }
  }
  // On sheets other than discs, a blur at position 0 keeps the picture as captured, and the result
  // still counts as rendered.
  if (CLbxApp::GetCurrent()->m_nLabelKind == CLbxApp::kLabelDisc || blur.position != 0) {
    screen->Soften(static_cast<int>(blur.strength), static_cast<int>(blur.position));
  }
  return TRUE;
}

namespace {

// The label rectangle centred on the origin, grown by the margin and the
// background's extension.
DRECT GrownLabelRect(const LabelRecord& record, const CVwPartsContainer* container) {
  double grow = static_cast<double>(record.margin / 100);
  if (const CRODurevBackGround* background = container->GetBackground()) grow += background->GetExpansion();
  // Width 200 and height 100 grown by 5 give -105, -55, 105, 55.
  return DRECT{-record.width / 2 - grow, -record.height / 2 - grow, record.width / 2 + grow, record.height / 2 + grow};
}

// The rectangle a label's picture is rendered for: the grown label
// rectangle in whole units.
RECT RenderedLabelRect(const LabelRecord& record, const CVwPartsContainer* container) {
  // Used both for rendering the cached picture and for placing it when there is no background, so
  // the two cannot drift apart.
  const DRECT rect = GrownLabelRect(record, container);
  return RECT{RoundHalfAway(rect.left), RoundHalfAway(rect.top), RoundHalfAway(rect.right), RoundHalfAway(rect.bottom)};
}

}  // namespace

// Renders the complete soft-edged picture first and then carries it to the target in bands, adding
// the parts to each band when only the background is softened. If the rendering fails, nothing is
// drawn.
void CLbxDoc::DrawBlurredLabel(CDC* dc, CVwPartsContainer* container, const LabelRecord& record,
                              CLbxDrawSink* sink) {
  const DRECT rect = GrownLabelRect(record, container);
  CScreen screen;
  ReferenceDC reference;
  // The picture is rendered at one pixel per logical unit, or at the
  // target's scale when that shows fewer pixels (a thumbnail): the edge is
  // softened relative to the picture's size either way, and a small target
  // needs no large picture.
  RECT shown{static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
             static_cast<int>(rect.bottom)};
  dc->LPtoDP(&shown);
  const int logicalWidth = std::max(1, static_cast<int>(rect.right - rect.left));
  const int logicalHeight = std::max(1, static_cast<int>(rect.bottom - rect.top));
  const int shownWidth = std::abs(shown.right - shown.left);
  const int shownHeight = std::abs(shown.bottom - shown.top);
  // A label of 1000 by 500 units shown on 100 by 50 pixels maps the reference context to that
  // scale, and RenderBlurred, which measures in its context's pixels, then makes a picture of 100
  // by 50.
  if (shownWidth > 0 && shownHeight > 0 && shownWidth < logicalWidth && shownHeight < logicalHeight) {
    reference->SetMapMode(MM_ANISOTROPIC);
    reference->SetWindowExt(logicalWidth, logicalHeight);
    reference->SetViewportExt(shownWidth, shownHeight);
  }
  if (!RenderBlurred(reference.Get(), container, sink, &screen, rect, FALSE)) return;

  const int width = screen.Width();
  const int height = screen.Height();
  const int bands = static_cast<int>(3LL * width * height / kDrawBandBytes + 1);
  const int bandLogical = CeilDiv(rect.bottom - rect.top, bands);
  const int bandPixels = CeilDiv(height, bands);
  // With target 2 the parts are already in the picture and would appear twice.
  const bool partsOnTop = container->GetBlur().target == 1;

  const int saved = dc->SaveDC();
  const POINT origin = dc->GetWindowOrg();
  // Puts the logical origin at the label's centre, which the bands and the clip are measured from.
  SetLabelOrigin(dc, origin, GetSheetRect(), record.position, DPOINT{record.width, record.height});
  ClipToLabel(dc, container, 2);
  for (int b = 0; b < bands; ++b) {
    const int offset = b * bandPixels;
    if (offset >= height) break;
    const int pixels = std::min(bandPixels, height - offset);
    const double top = rect.top + static_cast<double>(b) * bandLogical;
    const double bottom = b == bands - 1 || offset + pixels >= height ? rect.bottom : top + bandLogical;
    const DRECT band{rect.left, top, rect.right, bottom};
    BandCanvas canvas(reference.Get(), width, pixels, band);
    if (!canvas.Ok()) break;
    CDC* memory = canvas.Dc();
    // The band of the picture, then (background-only blur) the parts.
    const int mapping = memory->SaveDC();
    // The picture is placed in pixels, so the band's logical mapping is set aside for the copy.
    memory->SetMapMode(MM_TEXT);
    memory->SetWindowOrg(0, 0);
    // Shifted up by the rows already drawn: at offset 500, row 500 of the picture lands on the
    // first row of the band.
    screen.Draw(memory, 0, -offset, width, height, 0, 0, DIB_RGB_COLORS, SRCCOPY);
    // The parts are in label units and need the band's mapping back.
    memory->RestoreDC(mapping);
    if (partsOnTop) DrawPartsInClip(memory, container, sink);
    CBitmap* bitmap = canvas.Release();
    HGLOBAL block = CreateDIBFromBitmap(memory, bitmap, width, pixels);
    if (block == nullptr) continue;
    scratchBitmap = std::make_unique<CDIB>();
    // Attach returns 0 when the picture has taken over the block. Otherwise the block still
    // belongs to this function and has to be freed here.
    if (scratchBitmap->Attach(block) != 0) {
      GlobalFree(block);
      continue;
    }
    // One band's bottom and the next one's top are the same value cut the same way, so the bands
    // meet without a gap.
    const RECT target{static_cast<int>(band.left), static_cast<int>(band.top), static_cast<int>(band.right),
                      static_cast<int>(band.bottom)};
    scratchBitmap->Draw(dc, &target, FALSE, TRUE);
  }
  scratchBitmap.reset();
  dc->SetWindowOrg(origin.x, origin.y);
  dc->RestoreDC(saved);
}

// The caller owns the returned block. The result is null when the label has no record, no size in
// pixels, or no canvas. With blur target 2 the parts are in the picture even when backgroundOnly
// is set, because RenderBlurred puts them there.
HGLOBAL CLbxDoc::RenderBackgroundDIB(CDC* dc, CVwPartsContainer* container, BOOL backgroundOnly) {
  const std::optional<LabelRecord> record = GetLabelRecord(container);
  if (!record) return nullptr;
  const RECT whole = RenderedLabelRect(*record, container);
  const DRECT rect{static_cast<double>(whole.left), static_cast<double>(whole.top), static_cast<double>(whole.right),
                   static_cast<double>(whole.bottom)};
  RECT device = whole;
  dc->LPtoDP(&device);
  const int width = std::abs(device.right - device.left);
  const int height = std::abs(device.bottom - device.top);
  if (width <= 0 || height <= 0) return nullptr;
  BandCanvas canvas(dc, width, height, rect);
  if (!canvas.Ok()) return nullptr;
  CDC* memory = canvas.Dc();
  const COLORREF back = CLbxApp::GetCurrent()->m_crViewBack;
  // Whatever lies outside the label's clip keeps the view's background colour.
  canvas.Fill(back);
  ClipToLabel(memory, container, 2);
  if (HasSoftEdge(container)) {
    CScreen screen;
    if (RenderBlurred(dc, container, nullptr, &screen, rect, FALSE)) {
      const int mapping = memory->SaveDC();
      memory->SetMapMode(MM_TEXT);
      memory->SetWindowOrg(0, 0);
      screen.Draw(memory, 0, 0, width, height, 0, 0, DIB_RGB_COLORS, SRCCOPY);
      memory->RestoreDC(mapping);
    }
    if (!backgroundOnly && container->GetBlur().target == 1) DrawPartsInClip(memory, container, nullptr);
  } else {
    // Goes through the clip, so the label turns white and its surroundings keep the view colour.
    canvas.Fill(RGB(255, 255, 255), true);
    DrawBackgroundPart(memory, container);
    if (!backgroundOnly) DrawPartsInClip(memory, container, nullptr);
  }
  CBitmap* bitmap = canvas.Release();
  return CreateDIBFromBitmap(memory, bitmap, width, height);
}

// A null container refreshes all labels, any other value just the matching one. A label whose
// picture cannot be made ends up with no cached picture, not with its previous one.
void CLbxDoc::RefreshBackgroundCache(CVwPartsContainer* container) {
  ReferenceDC reference;
  for (const auto& each : containers) {
    if (container != nullptr && each.get() != container) continue;
    HGLOBAL block = RenderBackgroundDIB(reference.Get(), each.get(), TRUE);
    auto image = std::make_unique<CDIB>();
    if (block != nullptr && image->Attach(block) == 0) {
      each->SetCachedImage(std::move(image));
    } else {
      if (block != nullptr) GlobalFree(block);
      each->SetCachedImage(nullptr);
    }
  }
}

// A soft-edged label is shown from its cached picture, made here on first need; any other label
// draws its background directly.
void CLbxDoc::DrawLabelBackground(CDC* dc, CVwPartsContainer* container, CLbxDrawSink* /*sink*/) {
  CRODurevBackGround* background = container->GetBackground();
  const bool withParts = PrintsPartsSoftened(container);
  // A label without a background still has something to show when its parts are softened into the
  // picture.
  if (background == nullptr && !withParts) return;
  const int saved = dc->SaveDC();
  const int shape = ClipToLabelShape(dc, container);
  if (HasSoftEdge(container)) {
    if (container->GetCachedImage() == nullptr) RefreshBackgroundCache(container);
    if (CDIB* cached = container->GetCachedImage()) {
      // Over the background's frame grown by its extension; a label of
      // parts alone over the rectangle its picture was rendered for.
      std::optional<RECT> frame;
      if (background != nullptr) {
        const int grow = background->GetExpansion();
        const DPOINT* points = background->GetPointArray();
        if (background->GetPointCount() >= 2) {
          // The two points may be any opposite corners. (50, 40) and (-50, -40) with an extension
          // of 5 give -55, -45, 55, 45.
          frame = RECT{static_cast<int>(std::min(points[0].x, points[1].x)) - grow,
                       static_cast<int>(std::min(points[0].y, points[1].y)) - grow,
                       static_cast<int>(std::max(points[0].x, points[1].x)) + grow,
                       static_cast<int>(std::max(points[0].y, points[1].y)) + grow};
        }
      } else if (const std::optional<LabelRecord> record = GetLabelRecord(container)) {
        frame = RenderedLabelRect(*record, container);
      }
      if (frame) cached->Draw(dc, &*frame, FALSE, TRUE);
    }
  } else {
    // The background cannot be null here: without one, the early return lets only softened parts
    // through, and those imply a soft edge.
    background->DrawBackground(dc, nullptr, shape);
  }
  dc->RestoreDC(saved);
}

// Pictures that contain parts are dropped on each call, whatever the flag's value, and
// DrawLabelBackground makes them anew when it next needs them. Pictures of the background alone
// stay, so a changed background needs RefreshBackgroundCache.
void CLbxDoc::SetModifiedFlag(BOOL bModified) {
  CDocument::SetModifiedFlag(bModified);
  for (const auto& container : containers) {
    if (SoftEdgeTakesParts(container.get())) container->SetCachedImage(nullptr);
  }
}

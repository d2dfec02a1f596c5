// Small pictures of a face: one label, or the whole sheet, at the screen's
// resolution; the document stores one as the preview of its file.

#include <algorithm>
#include <cmath>

#include "app/document/label/LbxDoc.h"
#include "app/document/label/LbxDrawSink.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

// Used with 254 logical units to the inch, that is, tenths of a millimetre.
constexpr int kScreenDpi = 96;

// The pixels of a memory context of the screen's kind: the logical
// rectangle of w x h units centred on the origin fills a bitmap of cx x cy.
class ThumbnailCanvas {
 public:
  // A failure is not reported here; m_ok just stays false, and callers must ask Ok() before
  // drawing.
  ThumbnailCanvas(int cx, int cy, int w, int h) : m_cx(cx), m_cy(cy) {
    if (cx <= 0 || cy <= 0 || w <= 0 || h <= 0) return;
    if (!m_dc.CreateCompatibleDC(nullptr) || !m_bitmap.CreateCompatibleBitmap(&m_screen.dc, cx, cy)) return;
    m_previous = m_dc.SelectObject(&m_bitmap);
    // The mode comes first because GDI ignores extents set in a fixed mapping mode.
    m_dc.SetMapMode(MM_ANISOTROPIC);
    m_dc.SetViewportExt(cx, cy);
    // Puts logical (0, 0) in the middle of the bitmap, where the label drawing expects its centre.
    m_dc.SetViewportOrg(cx / 2, cy / 2);
    m_dc.SetWindowExt(w, h);
    m_dc.SetWindowOrg(0, 0);
    m_ok = true;
  }
  ~ThumbnailCanvas() {
    // GDI does not delete a bitmap that is still selected, so it is taken out before the members
    // are destroyed.
    if (m_previous != nullptr) m_dc.SelectObject(m_previous);
  }
  ThumbnailCanvas(const ThumbnailCanvas&) = delete;
  ThumbnailCanvas& operator=(const ThumbnailCanvas&) = delete;

  bool Ok() const { return m_ok; }
  CDC* Dc() { return &m_dc; }
  // Ends the drawing and may be called once: the bitmap leaves the context before its bits are
  // read, and clearing m_previous keeps the destructor from selecting it again.
  std::unique_ptr<CDIB> Picture() {
    m_dc.SetMapMode(MM_TEXT);
    m_dc.SetWindowOrg(0, 0);
    m_dc.SetViewportOrg(0, 0);
    m_dc.SelectObject(m_previous);
    m_previous = nullptr;
    HGLOBAL block = CreateDIBFromBitmap(&m_dc, &m_bitmap, m_cx, m_cy);
    if (block == nullptr) return nullptr;
    auto picture = std::make_unique<CDIB>();
    if (picture->Attach(block) != 0) {
      GlobalFree(block);
      return nullptr;
    }
    return picture;
  }

 private:
  struct ScreenReference {
    ScreenReference() { dc.CreateCompatibleDC(nullptr); }
    CDC dc;
  };
  ScreenReference m_screen;
  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_previous = nullptr;
  int m_cx;
  int m_cy;
  bool m_ok = false;
};

// The sink's thumbnail flag for the life of the object.
class ThumbnailFlag {
 public:
  // The old value is kept rather than assuming 0, so flags can nest. A null sink is allowed and
  // does nothing.
  ThumbnailFlag(CLbxDrawSink* sink, int mode) : m_sink(sink) {
    if (m_sink != nullptr) {
      m_saved = m_sink->m_bOffScreen;
      m_sink->m_bOffScreen = mode;
    }
  }
  ~ThumbnailFlag() {
    if (m_sink != nullptr) m_sink->m_bOffScreen = m_saved;
  }
  ThumbnailFlag(const ThumbnailFlag&) = delete;
  ThumbnailFlag& operator=(const ThumbnailFlag&) = delete;

 private:
  CLbxDrawSink* m_sink;
  int m_saved = 0;
};

}  // namespace

// Draws the face at its full screen size first and then resizes the picture to fit, whereas
// RenderSheetThumbnail draws straight at the final size.
std::unique_ptr<CDIB> CLbxDoc::RenderFaceThumbnail(CVwPartsContainer* container, int maxWidth, int maxHeight,
                                                   CLbxDrawSink* sink) {
  if (container == nullptr || maxWidth <= 0 || maxHeight <= 0) return nullptr;
  const DPOINT size = GetLabelSize(container);
  const int w = static_cast<int>(size.x);
  const int h = static_cast<int>(size.y);
  // A width of 1200 units gives 453.5, so 454 pixels.
  const int cx = RoundHalfAway(w * static_cast<double>(kScreenDpi) / 254.0);
  const int cy = RoundHalfAway(h * static_cast<double>(kScreenDpi) / 254.0);
  ThumbnailCanvas canvas(cx, cy, w, h);
  if (!canvas.Ok()) return nullptr;
  CDC* dc = canvas.Dc();
  // Subtracting the half keeps odd sizes whole: a width of 5 runs from -2 to 3.
  const RECT label{-w / 2, -h / 2, w - w / 2, h - h / 2};
  dc->FillSolidRect(&label, RGB(255, 255, 255));
  {
    ThumbnailFlag flag(sink, 1);
    FillLabelArea(dc, container, TRUE);
    DrawLabelBackground(dc, container, sink);
    DrawLabelContents(dc, container, 3, sink, nullptr, nullptr, 0);
  }
  std::unique_ptr<CDIB> picture = canvas.Picture();
  if (!picture) return nullptr;
  // The larger ratio makes both sides fit and keeps the proportions: 454 by 227 pixels in a limit
  // of 100 by 100 gives 4.54, so 100 by 50. A ratio below 1 enlarges the picture.
  const double scale = std::max(static_cast<double>(cx) / maxWidth, static_cast<double>(cy) / maxHeight);
  if (!picture->Resize(std::max(1, RoundHalfAway(cx / scale)), std::max(1, RoundHalfAway(cy / scale)), 1)) {
    return nullptr;
  }
  return picture;
}

std::unique_ptr<CDIB> CLbxDoc::RenderSheetThumbnail(int maxWidth, int maxHeight, int mode, CLbxDrawSink* sink) {
  if (maxWidth <= 0 || maxHeight <= 0) return nullptr;
  const DRECT sheetRect = GetSheetRect();
  const double w = sheetRect.right - sheetRect.left;
  const double h = sheetRect.bottom - sheetRect.top;
  const double px = RoundHalfAway(kScreenDpi * w / 254.0);
  const double py = RoundHalfAway(kScreenDpi * h / 254.0);
  const double scale = std::max(px / maxWidth, py / maxHeight);
  // A sheet without extent gives 0 here, which would be divided by below; written this way the
  // test also stops a NaN.
  if (!(scale > 0.0)) return nullptr;
  int cx = RoundHalfAway(px / scale);
  int cy = RoundHalfAway(py / scale);
  // Even sizes let the canvas put its origin exactly in the middle. The result may pass the limit
  // by one pixel: 75 becomes 76.
  if (cx % 2 != 0) ++cx;
  if (cy % 2 != 0) ++cy;
  ThumbnailCanvas canvas(cx, cy, static_cast<int>(w), static_cast<int>(h));
  if (!canvas.Ok()) return nullptr;
  CDC* dc = canvas.Dc();
  CGdiObject* pen = dc->SelectStockObject(BLACK_PEN);
  CGdiObject* brush = dc->SelectStockObject(WHITE_BRUSH);
  dc->Rectangle(static_cast<int>(sheetRect.left), static_cast<int>(sheetRect.top), static_cast<int>(sheetRect.right),
                static_cast<int>(sheetRect.bottom));
  // The stock objects are taken out before DrawSheet, so it starts with the context's own pen and
  // brush.
  dc->SelectObject(pen);
  dc->SelectObject(brush);
  {
    // With this class's WantsLabelGuides, a mode other than 0 leaves out the fold guides.
    ThumbnailFlag flag(sink, mode);
    DrawSheet(dc, nullptr, TRUE, sink);
  }
  return canvas.Picture();
}

/*
 * Draws the sheet of a label document, or one label of it, into a cairo image surface that can be
 * read pixel by pixel or saved as PNG. Render must succeed first: it replaces the surface the
 * object owns, and Width, Height, Pixel and WritePng work from that surface. PictureView is the
 * view DrawSheet is given for the time of one drawing.
 */
#include "app/document/FacePicture.h"

#include <cairo.h>

#include <cmath>

#include "app/document/LbxDoc.h"
#include "app/document/LbxDrawSink.h"
#include "app/document/LbxViewLink.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/DcFactory.h"
#include "platform/gdi/PngWriter.h"
#include "platform/system/AtomicFile.h"

namespace {

// The view of a picture: every label in full, no label chosen, no counters.
class PictureView : public CLbxViewLink {
 public:
  explicit PictureView(const FacePictureOptions& options) {
    m_sink.m_bPrintCutoffLine = options.cutOffLines ? 1 : 0;
    m_sink.m_bPrintFoldLine = options.foldLines ? 1 : 0;
  }
  CLbxDrawSink* GetDrawSink() override { return &m_sink; }
  CVwPartsContainer* GetCurrentContainer() override { return nullptr; }
  void SetCurrentContainer(CVwPartsContainer*) override {}
  BOOL ShowsOutlinesOnly() override { return FALSE; }
  int GetHighlightedLabel() override { return -1; }
  void ResetDrawCounter(CDC*) override {}
  void CountDrawnLabel(CDC*, BOOL) override {}
  void ClearUndoRedo() override {}
  void InvalidateView() override {}

 private:
  CLbxDrawSink m_sink;
};

// 254 tenths of a millimetre make an inch, so 1200 units at 300 dpi give 1417 pixels. The lower
// limit of 1 keeps a very thin area from asking for a surface without pixels.
int Pixels(double units, int dpi) { return std::max(1, static_cast<int>(std::lround(units * dpi / 254.0))); }

}  // namespace

CFacePicture::~CFacePicture() {
  if (m_surface != nullptr) cairo_surface_destroy(m_surface);
}

BOOL CFacePicture::Render(CLbxDoc& doc, const FacePictureOptions& options) {
  const DRECT sheet = doc.GetSheetRect();
  DRECT area = sheet;
  if (options.label >= 0) {
    DRECT label{};
    // The label's rectangle is relative to the sheet's corner, so the corner is added below. An
    // unknown label ends here, before the earlier picture is given up.
    if (!doc.sheet.definition.GetLabelRect(options.label, &label)) return FALSE;
    area = DRECT{sheet.left + label.left, sheet.top + label.top, sheet.left + label.right, sheet.top + label.bottom};
  }
  const double w = area.right - area.left;
  const double h = area.bottom - area.top;
  const int width = Pixels(w, options.dpi);
  const int height = Pixels(h, options.dpi);
  if (m_surface != nullptr) cairo_surface_destroy(m_surface);
  m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // cairo reports a failed creation through the status of the surface, not through a null pointer.
  if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) return FALSE;

  CDC dc;
  dc.Attach(CreateImageDC(m_surface, options.dpi));
  dc.m_bPrinting = options.printing;
  const RECT all{0, 0, width, height};
  // The rectangle is in pixels, so the white ground is laid before the mapping below changes what
  // coordinates mean.
  dc.FillSolidRect(&all, RGB(255, 255, 255));
  dc.SetMapMode(MM_ANISOTROPIC);
  // Drawing keeps using sheet coordinates; the window origin brings the area's top left corner to
  // pixel 0,0.
  dc.SetWindowOrg(static_cast<int>(std::floor(area.left)), static_cast<int>(std::floor(area.top)));
  dc.SetWindowExt(static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
  dc.SetViewportOrg(0, 0);
  dc.SetViewportExt(width, height);
  PictureView view(options);
  doc.DrawSheet(&dc, &view, TRUE);
  dc.DeleteDC();
  // Pending drawing must reach the image memory before Pixel reads it directly.
  cairo_surface_flush(m_surface);
  return TRUE;
}

int CFacePicture::Width() const { return m_surface != nullptr ? cairo_image_surface_get_width(m_surface) : 0; }

int CFacePicture::Height() const { return m_surface != nullptr ? cairo_image_surface_get_height(m_surface) : 0; }

COLORREF CFacePicture::Pixel(int x, int y) const {
  if (m_surface == nullptr || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  const auto* row = cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
  const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
  // The surface keeps red in bits 16 to 23, a COLORREF in the lowest byte: 0x00FF8000 comes back
  // as RGB(255, 128, 0).
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

BOOL CFacePicture::WritePng(const std::string& path) const {
  if (m_surface == nullptr) return FALSE;
  FileReplacement replacement;
  if (replacement.Begin(path) != 0) return FALSE;
  // The picture goes to the temporary path, and a failed encoding returns before Commit.
  if (!WriteSurfacePng(m_surface, replacement.TemporaryPath())) return FALSE;
  return replacement.Commit() == 0;
}

/*
 * Draws the working face of a document into a device context, or into a cairo image that can be
 * read by pixel or saved as PNG. FaceArea and DrawFace both start from DrawnArea, so size and
 * drawing agree for the same options. CFacePicture owns its surface: Render replaces it, and the
 * pixel and PNG calls have nothing to give until it has run.
 */
#include "app/document/faces/FacePicture.h"

#include <cairo.h>

#include <cerrno>
#include <cmath>

#include "app/document/label/LbxDoc.h"
#include "app/document/label/LbxDrawSink.h"
#include "app/document/label/LbxViewLink.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/bitmaps/PngWriter.h"
#include "platform/system/files/AtomicFile.h"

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

// There are 254 tenths of a millimetre to the inch, so 1160 units at 300 dpi give 1370 pixels. The
// minimum of 1 keeps a very thin area from having no pixels.
int Pixels(double units, int dpi) { return std::max(1, static_cast<int>(std::lround(units * dpi / 254.0))); }

}  // namespace

CFacePicture::~CFacePicture() {
  if (m_surface != nullptr) cairo_surface_destroy(m_surface);
}

namespace {

// The document area the options draw, in document units.
BOOL DrawnArea(CLbxDoc& doc, const FacePictureOptions& options, DRECT* area) {
  const DRECT sheet = doc.GetSheetRect();
  *area = sheet;
  if (options.label < 0) return TRUE;
  DRECT label{};
  // The label's rectangle is relative to the sheet, so the sheet's left and top are added to it
  // below.
  if (!doc.sheet.definition.GetLabelRect(options.label, &label)) return FALSE;
  *area = DRECT{sheet.left + label.left, sheet.top + label.top, sheet.left + label.right, sheet.top + label.bottom};
  return TRUE;
}

}  // namespace

BOOL FaceArea(CLbxDoc& doc, const FacePictureOptions& options, SIZE* pixels) {
  DRECT area{};
  if (!DrawnArea(doc, options, &area)) return FALSE;
  *pixels = SIZE{Pixels(area.right - area.left, options.dpi),
                 Pixels(area.bottom - area.top, options.dpiY > 0 ? options.dpiY : options.dpi)};
  return TRUE;
}

// DrawSheet is not told which label is wanted; the mapping alone brings the chosen area to the
// origin. When printing, the window origin moves against the offsets, so an offset of 10 shifts
// the drawing 1 mm right or down.
BOOL DrawFace(CLbxDoc& doc, CDC* dc, const FacePictureOptions& options, POINT origin) {
  DRECT area{};
  SIZE pixels{};
  if (!DrawnArea(doc, options, &area) || !FaceArea(doc, options, &pixels)) return FALSE;
  dc->m_bPrinting = options.printing;
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowOrg(static_cast<int>(std::floor(area.left)), static_cast<int>(std::floor(area.top)));
  dc->SetWindowExt(static_cast<int>(std::lround(area.right - area.left)), static_cast<int>(std::lround(area.bottom - area.top)));
  dc->SetViewportOrg(origin.x, origin.y);
  dc->SetViewportExt(pixels.cx, pixels.cy);
  // As printed, the label moves by the print-position offsets its print was
  // given (a disc label's, for the printer's model), as the designer's print
  // moves it; a document as it was read has none.
  if (options.printing) dc->OffsetWindowOrg(-doc.settings.printOffsetX, -doc.settings.printOffsetY);
  PictureView view(options);
  doc.DrawSheet(dc, &view, TRUE);
  return TRUE;
}

BOOL CFacePicture::Render(CLbxDoc& doc, const FacePictureOptions& options) {
  SIZE pixels{};
  // Measured before the old surface is destroyed, so asking for a label that does not exist leaves
  // the previous picture in place.
  if (!FaceArea(doc, options, &pixels)) return FALSE;
  if (m_surface != nullptr) cairo_surface_destroy(m_surface);
  m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.cx, pixels.cy);
  // On failure cairo returns an error surface rather than null, so the status has to be tested.
  if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) return FALSE;

  CDC dc;
  dc.Attach(CreateImageDC(m_surface, options.dpi));
  const RECT all{0, 0, pixels.cx, pixels.cy};
  // A new image surface starts out as zeros, which is black here, so the white paper is painted
  // first.
  dc.FillSolidRect(&all, RGB(255, 255, 255));
  DrawFace(doc, &dc, options, POINT{0, 0});
  dc.DeleteDC();
  // Cairo needs a flush before the pixel memory is read directly, as Pixel does.
  cairo_surface_flush(m_surface);
  return TRUE;
}

int CFacePicture::Width() const { return m_surface != nullptr ? cairo_image_surface_get_width(m_surface) : 0; }

int CFacePicture::Height() const { return m_surface != nullptr ? cairo_image_surface_get_height(m_surface) : 0; }

COLORREF CFacePicture::Pixel(int x, int y) const {
  if (m_surface == nullptr || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  const auto* row = cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
  const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
  // The surface keeps red in bits 16 to 23 and COLORREF keeps it in the lowest byte, so 0x00FF8000
  // becomes 0x000080FF.
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

BOOL CFacePicture::WritePng(const std::string& path, int* reason) const {
  const auto fail = [reason](int error) {
    if (reason != nullptr) *reason = error;
    return FALSE;
  };
  if (m_surface == nullptr) return fail(EINVAL);
  FileReplacement replacement;
  if (replacement.Begin(path) != 0) return fail(replacement.LastErrno());
  // Cleared so that an errno left by an earlier call is not reported; EIO stands in when the
  // writer fails without setting one.
  errno = 0;
  // Why the PNG writer's file calls failed, as they left it.
  if (!WriteSurfacePng(m_surface, replacement.TemporaryPath())) return fail(errno != 0 ? errno : EIO);
  if (replacement.Commit() != 0) return fail(replacement.LastErrno());
  return TRUE;
}

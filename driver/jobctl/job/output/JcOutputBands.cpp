// The hand-over of rendered rows: to the output library when printing, into
// the caller's buffer in the preview.

#include <cstring>
#include <new>

#include "driver/jobctl/job/output/JcColourAdjustment.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/output/JcOutputDraw.h"
#include "platform/base/types/ByteOrder.h"

namespace {

bool Ok(WORD code) { return code == kImgOk; }

// The imaging module's kinds of unit go to the output library as they are.
static_assert(kImgBandDrawn == kOutBandDrawn && kImgBandBlank == kOutBandBlank);

// Rows of 32-bit pixels are padded to a multiple of 8 bytes: a width of 3 needs 12 and takes 16, a
// width of 4 takes 16 exactly.
DWORD RowBytes(DWORD width) { return (width * 4 + 7) / 8 * 8; }

}  // namespace

// Called for each rendered unit of rows. Units are numbered down the sheet in steps of 64 rows, so
// unit 3 covers rows 192 up to 256.
WORD JcBandOut(WORD kind, WORD unit, BYTE* pixels, DWORD rows, void* context, const ImgRect* changed) {
  auto* job = static_cast<JcJobContext*>(context);
  JcOutputModule* m = job ? job->outputModule : nullptr;
  if (!m || !m->outputContext) return kImgBandOutFailed;
  const DWORD width = m->width + 2 * m->margin;
  const OutputBandHeader header{unit, kind, rows, m->margin};
  const LONG top = static_cast<LONG>(unit) * 64;
  const OutputRect band{0, top, static_cast<LONG>(width), top + 64};
  // The imaging rectangle includes its right and bottom edges while the output rectangle excludes
  // them, hence the 1 added: columns 0 to 99 become 0 to 100. Without a changed area the drawn
  // rectangle is empty.
  const OutputRect drawn = changed ? OutputRect{changed->left, changed->top, changed->right + 1, changed->bottom + 1}
                                   : OutputRect{0, 0, 0, 0};
  const BYTE* handed = pixels;
  // Adjustment works on rows counted from the unit's own top, so sheet row 200 in unit 3 is row 8.
  // The result is a copy, which leaves the rendered pixels unadjusted.
  if (m->colours && kind != kImgBandBlank && changed) {
    handed = m->colours->AdjustUnit(pixels, RowBytes(width), rows, drawn.left, drawn.top - top, drawn.right,
                                    drawn.bottom - top);
    if (!handed) return kImgBandOutFailed;
  }
  const OutputPixelBlock block{RowBytes(width), handed};
  LONG result = 0;
  // The extended entry is preferred when the library has both. A blank unit is marked by its kind
  // and by a null in place of the second band rectangle.
  if (m->out.bandEx) {
    result = m->out.bandEx(m->outputContext, &drawn, &block, nullptr, &band, &header,
                           kind == kImgBandBlank ? nullptr : &band, nullptr);
  } else if (m->out.band) {
    result = m->out.band(m->outputContext, &drawn, &block, 0, &band, &header);
  }
  // Only a negative result is a failure; positive ones count as success.
  return result < 0 ? kImgBandOutFailed : kImgOk;
}

// Copies one unit into the caller's preview buffer, whose rows follow the header without padding.
// It answers kImgOk even when there is nowhere to copy to, so a missing target does not stop the
// rendering.
WORD JcPreviewBandOut(WORD, WORD unit, BYTE* pixels, DWORD rows, void* context, const ImgRect*) {
  auto* job = static_cast<JcJobContext*>(context);
  JcOutputModule* m = job ? job->outputModule : nullptr;
  if (!m || !m->preview) return kImgOk;
  JcPreviewTarget* target = m->preview;
  const DWORD width = LoadLE32(target->buffer + 4);
  if (width == 0) return kImgOk;
  const DWORD sourceWidth = m->previewWidth;
  // The buffer may be one column wider than the rendered page, see JcPreviewPageStart; the extra
  // column is not written here.
  const DWORD copy = std::min(width, sourceWidth);
  const CByteFields s = JcSettings(job);
  const bool colour = s.U16(jcs::kColorMode) == 2 && !(s.U8(jcs::kMarginFlags) & 0x20);
  const bool mirror = s.U16(jcs::kLayoutFlags) & 0x2000;
  for (DWORD r = 0; r < rows; ++r) {
    const std::uint64_t row = std::uint64_t{unit} * 64 + r;
    const std::uint64_t end = kPreviewHeaderBytes + (row + 1) * width * 4;
    // Rows that would run past the buffer are skipped whole; the 64-bit arithmetic keeps this test
    // from wrapping.
    if (end > target->bufferBytes) continue;
    BYTE* to = target->buffer + kPreviewHeaderBytes + row * width * 4;
    const BYTE* from = pixels + std::uint64_t{RowBytes(sourceWidth)} * r;
    for (DWORD x = 0; x < copy; ++x) {
      // Mirroring reads the row backwards: with 100 columns, column 0 takes its pixel from column
      // 99.
      const BYTE* p = from + 4 * (mirror ? copy - 1 - x : x);
      BYTE* q = to + 4 * x;
      if (colour) {
        std::memcpy(q, p, 4);
        continue;
      }
      const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
      const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
      // The weights add up to 100, so grey stays within a byte; pure red gives 255 * 30 / 100 =
      // 76.
      const BYTE grey = black ? 0 : white ? 255 : static_cast<BYTE>((p[0] * 30 + p[1] * 59 + p[2] * 11) / 100);
      q[0] = q[1] = q[2] = grey;
      q[3] = p[3];
    }
  }
  return kImgOk;
}

// Success means the module exists, not that imaging entries were found; JcPreviewPageStart checks
// for the open entry before using it.
int JcCreatePreviewModule(JcJobContext* job) {
  auto* m = new (std::nothrow) JcOutputModule{};
  if (!m) return 0;
  JcInitModuleGeometry(job, m);
  const CByteFields s = JcSettings(job);
  m->width = s.U32(jcs::kSheetWidth);
  m->height = s.U32(jcs::kSheetHeight);
  m->margin = 1;
  m->bandCount = 1;
  m->pageMode = 3;
  m->capabilities = 63;
  m->imagingLibrary = nullptr;  // the page-analysis handle's, not the module's own
  job->outputModule = m;
  HMODULE library = job->previewImagingModule;
  if (library) {
    // Bound through the same table as a printing module's.
    m->imagingLibrary = library;
    JcBindImagingEntries(m);
    m->imagingLibrary = nullptr;
  }
  return 1;
}

int JcPreviewPageStart(JcJobContext* job, JcPreviewTarget* target) {
  JcOutputModule* m = job->outputModule;
  if (!m || !target || !target->buffer || target->bufferBytes < kPreviewHeaderBytes) return 0;
  DWORD width = LoadLE32(target->buffer + 4);
  if (width == 0) return 0;
  // The height is not passed but follows from the buffer size: 40000 bytes after the header at
  // width 100 make 100 rows.
  const DWORD height = static_cast<DWORD>((target->bufferBytes - kPreviewHeaderBytes) / (4 * std::uint64_t{width}));
  // At full scale an even width is rendered one column narrower, 600 as 599.
  if (target->scale == 1.0f && width % 2 == 0) width -= 1;
  // An imaging context left open is reused with the size it was opened for; JcPreviewPageEnd
  // closes it, so the next page opens one for its own size.
  if (!m->imaging) {
    ImgOpenParams params{};
    params.bandOut = &JcPreviewBandOut;
    params.context = job;
    params.version = 4;
    params.capabilities = 0x4003F;
    params.resolutionX = m->resolutionX;
    const ImgPageSize size{width, height, 64};
    m->imaging = m->img.open ? m->img.open(&params, &size) : nullptr;
    m->previewWidth = width;
    if (!m->imaging) {
      // This deletes the module m points to, so nothing may use m afterwards.
      JcFreePreviewModule(job);
      return 0;
    }
  }
  if (!Ok(m->img.pageStart(3, m->imaging))) return 0;
  m->stateWord |= kOutputPageOpen;
  // The view's offset is scaled and negated to bring its corner to the origin: x 100 at scale 0.5
  // moves the page by -50. Fractions are dropped.
  const ImgTransform t{1, 0, 0, 1, static_cast<LONG>(-static_cast<float>(target->x) * target->scale),
                       static_cast<LONG>(-static_cast<float>(target->y) * target->scale)};
  if (!Ok(m->img.setTransform(&t, m->imaging)) || !Ok(m->img.scale(target->scale, m->imaging))) return 0;
  m->transform = t;
  m->origin[0] = m->origin[1] = 0;
  m->bandDirection = 1;
  m->bandState = 1;
  m->preview = target;
  m->previewScale = target->scale;
  JcForgetImagingCache(&m->state);
  JcResetDrawingState(&m->state);
  return 1;
}

int JcPreviewPageEnd(JcJobContext* job, JcPreviewTarget* target) {
  JcOutputModule* m = job->outputModule;
  if (!m || !target) return 0;
  // Clips still saved are unwound before the page ends; if one cannot be restored, the page stays
  // open and the call fails.
  for (; m->state.outstandingClips > 0; --m->state.outstandingClips) {
    if (!Ok(m->img.restoreClip(m->imaging))) return 0;
  }
  // The white ground must be laid before pageEnd: rows JcPreviewBandOut delivers from then on land
  // on it, whereas filling afterwards would erase them.
  for (std::uint64_t at = kPreviewHeaderBytes; at + 4 <= target->bufferBytes; at += 4) {
    StoreLE32(target->buffer + at, 0x00FFFFFF);
  }
  const bool ended = Ok(m->img.pageEnd(m->imaging));
  m->stateWord &= ~kOutputPageOpen;
  // Closing is tried even when ending the page failed, so that the context is given up either way.
  const bool closed = Ok(m->img.close(m->imaging));
  m->imaging = nullptr;
  JcForgetImagingCache(&m->state);
  return ended && closed ? 1 : 0;
}

void JcFreePreviewModule(JcJobContext* job) {
  JcOutputModule* m = job->outputModule;
  if (!m) return;
  // The buffers hang on the module's state, so they go before the module itself.
  JcFreeDrawingBuffers(&m->state);
  delete m;
  job->outputModule = nullptr;
}

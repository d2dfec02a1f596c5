/*
 * Creates the output module of a job, leads it through pages and bands, and takes it down again.
 * JcCreateOutputModule loads the libraries, binds their entries by ordinal and opens the output;
 * the imaging handle is opened later, by the first page start. A page start sets the transform and
 * the band direction, band starts then walk over the sheet, and the page end closes the page in
 * the imaging module first and in the output second. All of them share the JcOutputModule held by
 * the job, whose outstanding clips are undone before a band, an origin or a page changes.
 */
#include "driver/jobctl/job/output/JcOutputModule.h"

#include <cstring>
#include <new>

#include "driver/gfx/stream/OutputStream.h"
#include "driver/jobctl/job/output/JcColourAdjustment.h"
#include "driver/jobctl/job/displaylist/JcGlyphCache.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/helpers/JcModuleKeys.h"
#include "driver/jobctl/job/output/JcOutputDraw.h"
#include "driver/jobctl/job/helpers/JobInfoRequest.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

constexpr DWORD kBandBytes = 1398101;  // 0x155555: the most a band may hold, in 4-byte pixels
constexpr WORD kBandUnit = 64;

// GetProcAddress answers null for an ordinal the library lacks, and that null is passed on. The
// cast is not checked, so Fn must match the real signature of the entry.
template <class Fn>
Fn Ordinal(HMODULE module, WORD ordinal) {
  return reinterpret_cast<Fn>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
}

LPCWSTR DataFile(const JcJobContext* job) { return reinterpret_cast<LPCWSTR>(job->settings + jcs::kDataFilePath); }
LPCWSTR PrinterName(const JcJobContext* job) { return reinterpret_cast<LPCWSTR>(job->settings + jcs::kPrinterName); }

// Answers null when no path is found or the library does not load. The reference gained here is
// given back by FreeModule.
HMODULE LoadModule(const JcJobContext* job, WORD id) {
  WCHAR path[260] = {};
  if (!JcGetModulePath(nullptr, id, path, DataFile(job)) || path[0] == u'\0') return nullptr;
  return LoadLibraryW(path);
}

}  // namespace

// Needs imagingLibrary to be loaded already. An absent ordinal leaves a null entry and is not
// reported here; open, pageOptions, pageAbandon and restoreClip are tested where they are used.
void JcBindImagingEntries(JcOutputModule* m) {
  HMODULE h = m->imagingLibrary;
  JcImagingEntries& e = m->img;
  e.open = Ordinal<ImgOpenFn>(h, kImgOpen);
  e.close = Ordinal<ImgHandleFn>(h, kImgClose);
  e.pageStart = Ordinal<ImgValueFn>(h, kImgPageStart);
  e.pageEnd = Ordinal<ImgHandleFn>(h, kImgPageEnd);
  e.pageAbandon = Ordinal<ImgHandleFn>(h, kImgPageAbandon);
  e.bandStart = Ordinal<ImgValueFn>(h, kImgBandStart);
  e.pageOptions = Ordinal<ImgValueFn>(h, kImgPageOptions);
  e.discardPath = Ordinal<ImgHandleFn>(h, kImgDiscardPath);
  e.moveTo32 = Ordinal<ImgTwoValuesFn>(h, kImgMoveTo32);
  e.lineTo32 = Ordinal<ImgPoints32Fn>(h, kImgLineTo32);
  e.bezierTo32 = Ordinal<ImgBeziers32Fn>(h, kImgBezierTo32);
  e.arcValues = Ordinal<ImgValuesFn>(h, kImgArcValues);
  e.closeFigure = Ordinal<ImgHandleFn>(h, kImgCloseFigure);
  e.rectangle = Ordinal<ImgRectFn>(h, kImgRectangle);
  e.roundRect = Ordinal<ImgRoundRectFn>(h, kImgRoundRect);
  e.ellipseValues = Ordinal<ImgValuesFn>(h, kImgEllipseValues);
  e.arcTo23 = Ordinal<ImgValuesFn>(h, kImgArcTo23);
  e.arcTo39 = Ordinal<ImgValuesFn>(h, kImgArcTo39);
  e.spans32 = Ordinal<ImgSpans32Fn>(h, kImgSpans32);
  e.keepPath = Ordinal<ImgHandleFn>(h, kImgKeepPath);
  e.penWidth = Ordinal<ImgValueFn>(h, kImgPenWidth);
  e.penHeight = Ordinal<ImgValueFn>(h, kImgPenHeight);
  e.pageResolution = Ordinal<ImgTwoValuesFn>(h, kImgPageResolution);
  e.dashes = Ordinal<ImgDashFn>(h, kImgDashes);
  e.endCap = Ordinal<ImgValueFn>(h, kImgEndCap);
  e.join = Ordinal<ImgValueFn>(h, kImgJoin);
  e.miterLimit = Ordinal<ImgValueFn>(h, kImgMiterLimit);
  e.colour = Ordinal<ImgColourFn>(h, kImgColour);
  e.pattern = Ordinal<ImgPatternFn>(h, kImgPattern);
  e.rasterCode = Ordinal<ImgValueFn>(h, kImgRasterCode);
  e.setTransform = Ordinal<ImgTransformFn>(h, kImgSetTransform);
  e.moveOrigin = Ordinal<ImgTwoValuesFn>(h, kImgMoveOrigin);
  e.scale = Ordinal<ImgScaleFn>(h, kImgScale);
  e.clipPath = Ordinal<ImgTwoValuesFn>(h, kImgClipPath);
  e.saveClip = Ordinal<ImgHandleFn>(h, kImgSaveClip);
  e.restoreClip = Ordinal<ImgHandleFn>(h, kImgRestoreClip);
  e.stroke = Ordinal<ImgHandleFn>(h, kImgStroke);
  e.fill = Ordinal<ImgValueFn>(h, kImgFill);
  e.pixel = Ordinal<ImgTwoValuesFn>(h, kImgPixel);
  e.image = Ordinal<ImgImageFn>(h, kImgImage);
  e.glyph = Ordinal<ImgGlyphFn>(h, kImgGlyph);
  e.palette = Ordinal<ImgPaletteFn>(h, kImgPalette);
}

namespace {

// Packs the scattered option flags into the low bits of the request: 0x4801 becomes 0x51, from 1,
// 0x10 and 0x40. Bits 0x20 and 0x80 are given only while the module is being created.
DWORD OptionBits(DWORD flags, bool creation) {
  DWORD bits = flags & 0xF;
  if (flags & 0x800) bits |= 0x10;
  if (creation && (flags & 0x1000)) bits |= 0x20;
  if (flags & 0x4000) bits |= 0x40;
  if (creation && (flags & 0x10000)) bits |= 0x80;
  if (flags & 0x20000) bits |= 0x100;
  return bits;
}

// The request points to options and to data of the job and copies neither, so the caller must keep
// options alive as long as the request is used. The stream's write entry is passed only at
// creation.
JobInfoRequest MakeRequest(const JcJobContext* job, JobInfoOptions* options, bool creation) {
  options->stream = job->outputStream;
  options->options = OptionBits(job->optionFlags, creation);
  INT_PTR writer = 0;
  if (creation && job->outputStream) writer = reinterpret_cast<INT_PTR>(job->outputStream->entries.write);
  return JobInfoRequest{job->devMode, options, job->jobIdentity ? job->jobIdentity + 1048 : nullptr,
                        job->jobIdentity ? job->jobIdentity + 1568 : nullptr, writer, PrinterName(job)};
}

void ComputeBands(JcOutputModule* m) {
  // The pixel limit is shared out over the width and rounded down to whole units of 64 lines, but
  // never below one unit. A width of 4960 allows 281 lines, which become 256; a zero width also
  // gets 64.
  DWORD lines = m->width ? kBandBytes / m->width : kBandUnit;
  lines = lines > kBandUnit ? lines / kBandUnit * kBandUnit : kBandUnit;
  m->bandLines = lines;
  // One more than the number of full bands, so that a rest has its own: height 7016 at 256 lines
  // gives 28. The count does not drop for a height that divides evenly: 512 gives 3.
  m->bandCount = static_cast<WORD>((lines + m->height) / lines);
}

// The cleanups keep the thread's last error: they follow a step that
// failed (a module that did not load, a record the driver's interface could
// not make for want of its model data), whose reason the job's caller hears.
void FreeModule(JcJobContext* job) {
  JcOutputModule* m = job->outputModule;
  if (!m) return;
  const CKeptLastError kept;
  // The cache and the libraries may be absent when creation stopped halfway, so each is tested.
  if (m->glyphCache) JcGlyphLruFree(m->glyphCache);
  if (m->imagingLibrary) FreeLibrary(m->imagingLibrary);
  if (m->outputLibrary) FreeLibrary(m->outputLibrary);
  if (m->driverUiLibrary) FreeLibrary(m->driverUiLibrary);
  delete m->colours;
  delete m;
  // With the pointer cleared, a later destroy or close finds no module and answers 0 instead of
  // freeing it twice.
  job->outputModule = nullptr;
}

void GiveBackStruct(JcOutputModule* m, QuibInfo* info, int type, void* structure) {
  m->ui.destroyStruct(type, structure, reinterpret_cast<int*>(info));
}

// Null records are skipped, which lets a half-finished creation use this too. info goes last
// because each record is given back together with it.
void GiveBackStructs(JcOutputModule* m, QuibInfo* info, void* job, void* printer, void* path) {
  const CKeptLastError kept;
  if (job) GiveBackStruct(m, info, kStructJob, job);
  if (printer) GiveBackStruct(m, info, kStructPrinter, printer);
  if (path) GiveBackStruct(m, info, kStructOutputPath, path);
  m->ui.destroyQuibInfo(info);
}

QuibInfo* AskQuibInfo(JcOutputModule* m, const JobInfoRequest& request) {
  // The request is handed over under another type name, so the layout of JobInfoRequest must stay
  // the same as that of QuibRequest.
  return m->ui.createQuibInfo(reinterpret_cast<const QuibRequest*>(&request));
}

int UndoClips(JcOutputModule* m) {
  // The count goes down only after a restore has succeeded, so after a failure it still tells how
  // many clips are left, and a later call goes on from there.
  for (; m->state.outstandingClips > 0; --m->state.outstandingClips) {
    if (!m->img.restoreClip || m->img.restoreClip(m->imaging) != kImgOk) return 0;
  }
  return 1;
}

// Takes the module down from the inside out: page, imaging handle, buffers, output, and the
// libraries last, since the closing calls run code in them. If the imaging module refuses a step,
// the answer is 0 and the module stays with the job, so the call can be repeated.
int Destroy(JcJobContext* job, bool abandon) {
  JcOutputModule* m = job ? job->outputModule : nullptr;
  if (!m) return 0;
  if (abandon && (m->stateWord & kOutputPageOpen)) {
    if (m->img.pageAbandon && m->img.pageAbandon(m->imaging) != kImgOk) return 0;
    m->stateWord &= ~kOutputPageOpen;
  }
  if (m->imaging) {
    if (m->img.close(m->imaging) != kImgOk) return 0;
    // Cleared so that neither a second attempt nor a later page start uses the closed handle.
    m->imaging = nullptr;
  }
  JcFreeDrawingBuffers(&m->state);
  if (m->out.close && m->outputContext) m->out.close(m->outputContext);
  FreeModule(job);
  return 1;
}

int OpDestroy(JcJobContext* job) { return Destroy(job, false); }
int OpClose(JcJobContext* job) { return Destroy(job, true); }

int OpenImaging(JcJobContext* job, JcOutputModule* m) {
  // The handle outlives the page: later pages find it open and use it again.
  if (m->imaging) return 1;
  ImgOpenParams params{};
  params.bandOut = &JcBandOut;
  params.context = job;
  params.version = 4;
  params.capabilities = m->capabilities | 0x40000;
  params.resolutionX = m->resolutionX;
  // The margin is added on both sides: a width of 4960 with margin 8 opens a page 4976 wide.
  const ImgPageSize size{m->width + 2 * m->margin, m->height + 2 * m->margin, kBandUnit};
  m->imaging = m->img.open ? m->img.open(&params, &size) : nullptr;
  return m->imaging ? 1 : 0;
}

// Answers the number of bands, or 0 on failure; layout receives the rows in a unit and the units
// in a band. The module must have been created first.
DWORD OpPageStart(JcJobContext* job, DWORD layout[2]) {
  JcOutputModule* m = job->outputModule;
  if (!m) return 0;
  if (!OpenImaging(job, m)) {
    // After this the job has no output module, so the other operations answer 0.
    FreeModule(job);
    return 0;
  }
  JobInfoOptions options{};
  const JobInfoRequest request = MakeRequest(job, &options, false);
  QuibInfo* info = AskQuibInfo(m, request);
  if (!info) return 0;
  auto* page = reinterpret_cast<void*>(m->ui.createStruct(kStructPage, info));
  bool ok = page != nullptr;
  if (ok) {
    m->pageMode = JcHasJobFlag(job, kJobBanding) ? 2 : 3;
    // Computed again for each page, because the end of this function replaces bandLines with the
    // size of the bands to be walked, while the output wants the limit taken from the width.
    ComputeBands(m);
    ok = m->out.pageStart(m->outputContext, static_cast<const JobStructMedia*>(page), m->bandLines) >= 0;
  }
  // The page record is needed only for the output's page start, so it goes back before the result
  // is looked at and no path leaks it.
  if (page) GiveBackStruct(m, info, kStructPage, page);
  m->ui.destroyQuibInfo(info);
  if (!ok) return 0;
  if (m->img.pageStart(m->pageMode, m->imaging) != kImgOk) return 0;
  // Set as soon as the imaging page is open: if a later step fails, OpClose still knows that there
  // is a page to abandon.
  m->stateWord |= kOutputPageOpen;
  if (m->img.pageOptions && m->img.pageOptions(0, m->imaging) != kImgOk) return 0;
  const CByteFields s = JcSettings(job);
  if ((s.U32(jcs::kSheetFlags) & 0x800000) && s.U16(jcs::kOrientation) != 2) {
    m->flip = (job->optionFlags & kOptionTurn) ? 1 : 0;
  }
  const LONG W = static_cast<LONG>(m->width), H = static_cast<LONG>(m->height), g = static_cast<LONG>(m->margin);
  const bool portrait = m->orientation == 1;
  const bool rotate = m->rotate != 0;
  // The quarter turn and half turn of the page on the device.
  ImgTransform t{};
  WORD direction = 1;
  // Portrait without rotation and landscape with rotation both need no quarter turn.
  const bool upright = rotate ? !portrait : portrait;
  if (upright) {
    // The half turn mirrors both axes inside the margins: with W 100 and g 8, x 0 lands on 107 and
    // x 99 on 8. Without it the page is only moved in by the margin.
    t = m->flip ? ImgTransform{-1, 0, 0, -1, W + g - 1, H + g - 1} : ImgTransform{1, 0, 0, 1, g, g};
    direction = m->flip ? 2 : 1;
  } else {
    const bool turnLeft = rotate ? m->flip : !m->flip;
    // A quarter turn exchanges the axes. With turnLeft the device row is H + g - 1 - x, so the
    // right edge of the sheet comes out first; otherwise it is x + g and the left edge does. The
    // band direction has to follow this, or bands and device rows would run against each other.
    t = turnLeft ? ImgTransform{0, -1, 1, 0, g, H + g - 1} : ImgTransform{0, 1, -1, 0, W + g - 1, g};
    direction = turnLeft ? 4 : 3;
  }
  if (m->img.setTransform(&t, m->imaging) != kImgOk) return 0;
  m->transform = t;
  m->bandDirection = direction;
  // OpObjectBand sends only differences from this origin, so it must start at zero with the new
  // transform.
  m->origin[0] = m->origin[1] = 0;
  JcForgetImagingCache(&m->state);
  JcResetDrawingState(&m->state);
  m->bandState = 1;
  // The bands run along the height in directions 1 and 2 and along the width in 3 and 4. A height
  // of 7016 with margin 8 over 28 bands gives 250, rounded up to 256 lines or 4 units.
  const DWORD across = (direction <= 2 ? s.U32(jcs::kSheetHeight) : s.U32(jcs::kSheetWidth)) + m->margin;
  DWORD size = across / std::max<DWORD>(m->bandCount, 1);
  DWORD units = 1;
  if (size < kBandUnit) {
    size = kBandUnit;
  } else {
    size = (size + kBandUnit - 1) / kBandUnit * kBandUnit;
    units = size / kBandUnit;
  }
  m->bandLines = size;
  layout[0] = kBandUnit;
  layout[1] = units;
  return m->bandCount;
}

// The page counts as closed once the imaging module has ended it, even if the output then reports
// an error. A cancelled page is made known only to an output that has pageEndStatus; the plain
// pageEnd takes no such word.
int OpPageEnd(JcJobContext* job, int cancelled) {
  JcOutputModule* m = job->outputModule;
  if (!m) return 0;
  if (!UndoClips(m)) return 0;
  if (m->img.pageEnd(m->imaging) != kImgOk) return 0;
  m->stateWord &= ~kOutputPageOpen;
  LONG result = 0;
  if (m->out.pageEndStatus) {
    const OutputPageEndStatus status{1, cancelled ? 1u : 0u};
    result = m->out.pageEndStatus(m->outputContext, &status);
  } else {
    result = m->out.pageEnd(m->outputContext);
  }
  JcResetDrawingState(&m->state);
  JcFreeDrawingBuffers(&m->state);
  return result >= 0 ? 1 : 0;
}

// Gives the next band in sheet coordinates and answers 2 when it reaches the far edge, 1 otherwise
// and 0 on failure. The position comes from the band kept by the previous call, so bands can only
// be taken in order.
int OpBandStart(JcJobContext* job, JcRect* band, DWORD units) {
  JcOutputModule* m = job->outputModule;
  if (!m || !band) return 0;
  if (!UndoClips(m)) return 0;
  const CByteFields s = JcSettings(job);
  const LONG W = static_cast<LONG>(s.U32(jcs::kSheetWidth)), H = static_cast<LONG>(s.U32(jcs::kSheetHeight));
  const LONG g = static_cast<LONG>(m->margin);
  // A caller may ask for a height in units of 64 lines; zero takes the size set at page start.
  const LONG extent = units ? static_cast<LONG>(units * kBandUnit) : static_cast<LONG>(m->bandLines);
  JcRect r = m->band;
  bool last = false;
  DWORD bandUnits = 0;
  // Cuts the moving edge at the sheet's border and marks the last band. Meeting the border exactly
  // counts too, so no empty band follows.
  auto clipEdge = [&](LONG& edge, LONG limit, bool grows) {
    if (grows ? edge >= limit : edge <= limit) {
      edge = limit;
      last = true;
    }
  };
  // The last band has already been given, so a further call starts an empty band of zero units.
  if (m->bandState == 3) {
    r = JcRect{};
  } else {
    if (m->bandState == 1) {
      switch (m->bandDirection) {
        // The first band is shorter by the margin, since the transform has moved the sheet in by
        // that much: 256 lines with margin 8 hold sheet rows 0 to 248, and the next band goes on
        // from 248 to 504.
        case 1: r = JcRect{0, 0, W, extent - g}; clipEdge(r.bottom, H, true); break;
        case 2: r = JcRect{0, g + H - extent, W, H}; clipEdge(r.top, 0, false); break;
        case 3: r = JcRect{0, 0, extent - g, H}; clipEdge(r.right, W, true); break;
        default: r = JcRect{g + W - extent, 0, W, H}; clipEdge(r.left, 0, false); break;
      }
      bandUnits = static_cast<DWORD>((extent + 63) / 64);
    } else {
      switch (m->bandDirection) {
        case 1: r = JcRect{0, r.bottom, W, r.bottom + extent}; clipEdge(r.bottom, H, true); break;
        case 2: r = JcRect{0, r.top - extent, W, r.top}; clipEdge(r.top, 0, false); break;
        case 3: r = JcRect{r.right, 0, r.right + extent, H}; clipEdge(r.right, W, true); break;
        default: r = JcRect{r.left - extent, 0, r.left, H}; clipEdge(r.left, 0, false); break;
      }
      // Later bands count their units after the cut: 152 lines left at the end are 3 units. The
      // first band counts its full extent, which includes the margin.
      const LONG size = m->bandDirection <= 2 ? r.bottom - r.top : r.right - r.left;
      bandUnits = static_cast<DWORD>((std::max<LONG>(size, 0) + 63) / 64);
    }
    m->bandState = last ? 3 : 2;
  }
  if (m->img.bandStart(static_cast<LONG>(bandUnits), m->imaging) != kImgOk) return 0;
  // Values held before the band start are no longer relied on, so the next drawing sends its own
  // again.
  JcForgetImagingCache(&m->state);
  m->band = r;
  *band = r;
  return last ? 2 : 1;
}

// Moves the origin to an offset given in sheet coordinates. The offset goes through the turning
// part of the transform, and what has already been moved is taken off, so asking for the same
// offset again moves by zero.
int OpObjectBand(JcJobContext* job, const LONG offset[2]) {
  JcOutputModule* m = job->outputModule;
  if (!m) return 0;
  if (!UndoClips(m)) return 0;
  const ImgTransform& t = m->transform;
  // With the matrix 0, -1, 1, 0 an offset of 10, 20 becomes 20 across and -10 down.
  const LONG dx = t.a * offset[0] + t.c * offset[1] - m->origin[0];
  const LONG dy = t.b * offset[0] + t.d * offset[1] - m->origin[1];
  LONG sx = dx, sy = dy;
  // Only the distance sent is scaled for the preview. The origin is kept unscaled, so the next
  // difference is taken in the same measure.
  if (m->preview) {
    sx = static_cast<LONG>(static_cast<float>(dx) * m->previewScale);
    sy = static_cast<LONG>(static_cast<float>(dy) * m->previewScale);
  }
  if (m->img.moveOrigin(sx, sy, m->imaging) != kImgOk) return 0;
  m->origin[0] += dx;
  m->origin[1] += dy;
  JcResetDrawingState(&m->state);
  JcForgetImagingCache(&m->state);
  JcFreeDrawingBuffers(&m->state);
  return 1;
}

// Nothing is kept here for an evicted entry, so there is only the job pointer to check.
int OpCacheEvicted(JcJobContext* job, DWORD, JcOutputModule*) { return job ? 1 : 0; }
int OpNotify(JcJobContext*, int) { return 1; }

JcOutputOps MakeOps() {
  // Starts with null in each entry, so an operation that is not filled in below can be told from
  // one that is.
  JcOutputOps ops{};
  ops.create = &JcCreateOutputModule;
  ops.destroy = &OpDestroy;
  ops.close = &OpClose;
  ops.pageStart = &OpPageStart;
  ops.pageEnd = &OpPageEnd;
  ops.bandStart = &OpBandStart;
  ops.objectBand = &OpObjectBand;
  ops.cacheEvicted = &OpCacheEvicted;
  ops.notify = &OpNotify;
  JcFillDrawingOps(&ops);
  return ops;
}

}  // namespace

const JcOutputOps& JcOutputOperations() {
  // Built on first use and once only, which the language guarantees even when threads arrive
  // together. Modules take a copy in JcInitModuleGeometry.
  static const JcOutputOps ops = MakeOps();
  return ops;
}

void JcInitModuleGeometry(JcJobContext* job, JcOutputModule* m) {
  const CByteFields s = JcSettings(job);
  m->ops = JcOutputOperations();
  m->glyphCacheEntries = 500;
  m->glyphCacheBytes = 0x500000;
  m->glyphMaxSize = 248;
  m->rotate = s.U16(jcs::kRotate);
  const bool portrait = s.U16(jcs::kOrientation) == 1;
  // Width and height are those of the device, not of the sheet: a landscape sheet of 7016 by 4960
  // gives width 4960 and height 7016. A rotation exchanges them once more, in step with the
  // quarter turn chosen in OpPageStart.
  m->width = portrait ? s.U32(jcs::kSheetWidth) : s.U32(jcs::kSheetHeight);
  m->height = portrait ? s.U32(jcs::kSheetHeight) : s.U32(jcs::kSheetWidth);
  if (m->rotate) std::swap(m->width, m->height);
  m->margin = 8;
  m->resolutionX = s.U16(jcs::kResolutionX);
  m->resolutionY = s.U16(jcs::kResolutionY);
  m->bandUnit = kBandUnit;
  m->reserved500 = 500;
  m->pageMode = JcHasJobFlag(job, kJobBanding) ? 2 : 3;
  m->capabilities = (s.U8(jcs::kMarginFlags) & 0x4) ? 1087 : 63;
  JcForgetImagingCache(&m->state);
  JcResetDrawingState(&m->state);
}

// Answers 1 with a module whose output is open, or 0 with everything undone.
int JcCreateOutputModule(JcJobContext* job) {
  if (!job || !(JcSettings(job).U16(jcs::kFirstWord) & 0x4000)) return 0;
  auto* m = new (std::nothrow) JcOutputModule{};
  if (!m) return 0;
  // Attached to the job at once, because FreeModule finds the module through the job when a later
  // step fails.
  job->outputModule = m;
  JcInitModuleGeometry(job, m);
  if (JcColourAdjustment colours(job->devMode); colours.Active()) {
    // Kept only when there is something to adjust, so a null colours means that colours pass
    // unchanged.
    m->colours = new (std::nothrow) JcColourAdjustment(std::move(colours));
    if (!m->colours) {
      FreeModule(job);
      return 0;
    }
  }
  m->imagingLibrary = LoadModule(job, kModuleImaging);
  m->driverUiLibrary = LoadModule(job, kModuleDriverUi);
  if (!m->imagingLibrary || !m->driverUiLibrary) {
    FreeModule(job);
    return 0;
  }
  JcBindImagingEntries(m);
  // Needs the width set by JcInitModuleGeometry.
  ComputeBands(m);
  m->ui.createStruct = Ordinal<decltype(m->ui.createStruct)>(m->driverUiLibrary, 100);
  m->ui.destroyStruct = Ordinal<decltype(m->ui.destroyStruct)>(m->driverUiLibrary, 101);
  m->ui.createQuibInfo = Ordinal<decltype(m->ui.createQuibInfo)>(m->driverUiLibrary, 102);
  m->ui.destroyQuibInfo = Ordinal<decltype(m->ui.destroyQuibInfo)>(m->driverUiLibrary, 103);
  if (!m->ui.createStruct || !m->ui.destroyStruct || !m->ui.createQuibInfo || !m->ui.destroyQuibInfo) {
    FreeModule(job);
    return 0;
  }
  JobInfoOptions options{};
  const JobInfoRequest request = MakeRequest(job, &options, true);
  QuibInfo* info = AskQuibInfo(m, request);
  if (!info) {
    FreeModule(job);
    return 0;
  }
  auto* jobRecord = reinterpret_cast<void*>(m->ui.createStruct(kStructJob, info));
  // Not asked for when the job record failed; GiveBackStructs skips the null.
  auto* printerRecord = jobRecord ? reinterpret_cast<void*>(m->ui.createStruct(kStructPrinter, info)) : nullptr;
  if (!jobRecord || !printerRecord) {
    GiveBackStructs(m, info, jobRecord, printerRecord, nullptr);
    FreeModule(job);
    return 0;
  }
  // For this kind the answer is a number and not a pointer, so nothing is given back: 0x00120034
  // splits into 0x12 and 0x34.
  const auto model = static_cast<DWORD>(m->ui.createStruct(kStructModel, info));
  m->modelHigh = static_cast<WORD>(model >> 16);
  m->modelLow = static_cast<WORD>(model);
  auto* pathRecord = reinterpret_cast<void*>(m->ui.createStruct(kStructOutputPath, info));
  // A path named by the driver's interface comes first; the output module from the data file is
  // used when there is none.
  if (pathRecord && static_cast<const WCHAR*>(pathRecord)[0] != u'\0') {
    m->outputLibrary = LoadLibraryW(static_cast<LPCWSTR>(pathRecord));
  } else {
    m->outputLibrary = LoadModule(job, kModuleOutput);
  }
  JcOutputEntries& out = m->out;
  if (m->outputLibrary) {
    out.open = Ordinal<OutputOpenFn>(m->outputLibrary, kOutOpen);
    out.close = Ordinal<OutputCloseFn>(m->outputLibrary, kOutClose);
    out.pageStart = Ordinal<OutputPageStartFn>(m->outputLibrary, kOutPageStart);
    out.pageEnd = Ordinal<OutputPageEndFn>(m->outputLibrary, kOutPageEnd);
    out.pageEndStatus = Ordinal<OutputPageEndStatusFn>(m->outputLibrary, kOutPageEndStatus);
    // The band entries are looked up only for an output with pageEndStatus, and then the check
    // below asks for at least one of them.
    if (out.pageEndStatus) {
      out.bandEx = Ordinal<OutputBandExFn>(m->outputLibrary, kOutBandEx);
      out.band = Ordinal<OutputBandFn>(m->outputLibrary, kOutBand);
    }
  }
  const bool bound = m->outputLibrary && out.open && out.close && out.pageStart && out.pageEnd &&
                     (!out.pageEndStatus || out.band || out.bandEx);
  const bool opened = bound && out.open(&m->outputContext, static_cast<const JobStructMain*>(jobRecord),
                                        static_cast<const JobStructPaths*>(printerRecord)) >= 0;
  // Done on success and failure alike, and before FreeModule, which unloads the library whose code
  // takes the records back.
  GiveBackStructs(m, info, jobRecord, printerRecord, pathRecord);
  if (!opened) {
    FreeModule(job);
    return 0;
  }
  m->preview = nullptr;
  // The kept copies hold the values of creation, since OpPageStart may change flip for a page.
  m->keptOrientation = m->orientation = JcSettings(job).U16(jcs::kOrientation);
  m->keptFlip = m->flip = (JcSettings(job).U16(jcs::kLayoutFlags) & kLayoutFlip) ? 1 : 0;
  m->gutterAxis = JcSettings(job).U16(jcs::kGutterAxis);
  return 1;
}

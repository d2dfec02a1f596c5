/*
 * Turns the drawing layer's calls on a printer context into calls of the printer's graphics
 * driver, and its document calls into a job of the print system. CreatePrinterDC opens the
 * printer, Create settles the DEVMODE and starts the driver, and TakeCaps reads the measures the
 * driver reports. DrawFigure, Blt and PaintMask build short-lived engine objects and hand them to
 * m_engine with the clip from ClipFor. A document runs from StartDoc through pairs of StartPage
 * and EndPage to EndDoc or AbortDoc, with m_inDocument telling whether one is open; driver and
 * print system are moved along together at each step.
 */
#include "platform/print/dc/PrinterDevice.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <string>

#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/gdi/devices/PenRasterizer.h"
#include "platform/gdi/devices/PixelOps.h"
#include "platform/print/PrintJobs.h"
#include "platform/print/WinSpool.h"
#include "platform/print/engine/EngServices.h"

namespace {

// Device coordinates become 28.4 fixed point, rounded to the nearest sixteenth: 1.5 gives 24, and
// 2.03 gives 32.
FIX Fix(double v) { return static_cast<FIX>(std::lround(v * 16)); }

// A figure list as an engine path.
EngPath PathOf(const DeviceFigures& figures, bool closeAll) {
  EngPath path{};
  for (const DeviceFigure& figure : figures) {
    if (figure.points.empty()) continue;
    path.MoveTo(POINTFIX{Fix(figure.points[0].x), Fix(figure.points[0].y)});
    std::vector<POINTFIX> rest;
    for (std::size_t i = 1; i < figure.points.size(); ++i) {
      rest.push_back(POINTFIX{Fix(figure.points[i].x), Fix(figure.points[i].y)});
    }
    path.LineTo(rest);
    path.EndFigure(closeAll || figure.closed);
  }
  return path;
}

// A MIX carries the foreground operation in its low byte and the background operation in the next.
// Both get the same one here, so R2_COPYPEN (13) becomes 0x0D0D.
MIX MixOf(int rop2) { return static_cast<MIX>(rop2 | (rop2 << 8)); }

// How often the application is asked whether to go on while its job waits
// for the printer's port.
constexpr std::chrono::milliseconds kAskEvery{50};

// The answer of a job call that failed: a job the user or the print system
// cancelled is the user's abort, anything else an error. The last error
// stays as the failure left it.
int JobFailure() {
  const DWORD error = GetLastError();
  return error == ERROR_CANCELLED || error == ERROR_PRINT_CANCELLED ? SP_USERABORT : SP_ERROR;
}

// The dash lengths of the pen's style in device pixels (across the page):
// a thin pen's in pixels, a wide pen's as long as the screen draws them,
// in multiples of its width.
std::vector<FLOAT_LONG> StyleOf(const PenSpec& pen) {
  std::vector<FLOAT_LONG> style;
  if (pen.geometric) {
    for (double length : WidePenDashes(pen)) {
      FLOAT_LONG entry{};
      entry.e = static_cast<FLOATL>(length);
      style.push_back(entry);
    }
    return style;
  }
  std::vector<LONG> lengths;
  switch (pen.style) {
    case PS_DASH: lengths = {18, 6}; break;
    case PS_DOT: lengths = {3, 3}; break;
    case PS_DASHDOT: lengths = {9, 6, 3, 6}; break;
    case PS_DASHDOTDOT: lengths = {9, 3, 3, 3, 3, 3}; break;
    case PS_USERSTYLE: lengths.assign(pen.userStyle.begin(), pen.userStyle.end()); break;
    default: break;
  }
  for (LONG length : lengths) {
    FLOAT_LONG entry{};
    entry.l = length;
    style.push_back(entry);
  }
  return style;
}

// A pattern paint as an engine bitmap of device colours.
std::unique_ptr<EngBrush> BrushOf(CEngDevice& engine, const PaintSource& paint) {
  if (paint.kind == PaintSource::Kind::Solid) return engine.SolidBrush(paint.color);
  if (paint.kind != PaintSource::Kind::Pattern || !paint.pixels || paint.width <= 0 || paint.height <= 0) {
    return nullptr;
  }
  auto pattern = MakeEngBitmap(SIZEL{paint.width, paint.height}, BMF_24BPP);
  for (int y = 0; y < paint.height; ++y) {
    for (int x = 0; x < paint.width; ++x) {
      const uint32_t pixel = (*paint.pixels)[static_cast<std::size_t>(y) * paint.width + x];
      BYTE* at = static_cast<BYTE*>(pattern->pvScan0) + y * pattern->lDelta + 3 * x;
      // The low byte goes first, so the pixel 0x112233 is stored as 33 22 11, the blue-first order
      // that PAL_BGR declares. The top byte is dropped.
      at[0] = static_cast<BYTE>(pixel);
      at[1] = static_cast<BYTE>(pixel >> 8);
      at[2] = static_cast<BYTE>(pixel >> 16);
    }
  }
  auto xlate = std::make_shared<EngXlate>();
  xlate->flXlate = XO_TRIVIAL;
  xlate->iSrcType = PAL_BGR;
  xlate->iDstType = PAL_BGR;
  return engine.PatternBrush(std::move(pattern), std::move(xlate));
}

}  // namespace

// The DEVMODE comes from the caller, else from the printer's settings, else from the driver's
// default, and the driver's user interface may still change or refuse it. On failure the printer
// handle stays open for the caller, since m_ownsPrinter is still false.
std::unique_ptr<PrinterDevice> PrinterDevice::Create(HANDLE printer, const std::vector<BYTE>& devMode) {
  DWORD needed = 0;
  // A first call without a buffer only asks for the size; the second fetches the record. The
  // strings the record points to lie inside the same buffer, so it has to live until the driver
  // has been opened.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  std::vector<BYTE> driver(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, driver.data(), needed, &needed)) return nullptr;
  // Cleared so that a failed size query is seen as zero rather than as the driver record's size
  // left over from above.
  needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed == 0 || !GetPrinterW(printer, 2, info.data(), needed, &needed)) return nullptr;
  const auto* printerInfo = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  std::unique_ptr<PrinterDevice> device(new PrinterDevice);
  device->m_printer = printer;
  device->m_driverUi = CDriverUiModule::ForPrinter(printer);
  std::vector<BYTE> record = devMode;
  if (record.empty() && printerInfo->pDevMode) record = DevModeBytes(printerInfo->pDevMode);
  if (record.empty()) record = device->m_driverUi.DefaultDevMode(printerInfo->pPrinterName);
  bool refused = false;
  record = device->ValidatedDevMode(DOCUMENTEVENT_CREATEDCPRE, record, &refused);
  if (refused) return nullptr;
  const WCHAR* driverPath = reinterpret_cast<DRIVER_INFO_2W*>(driver.data())->pDriverPath;
  if (!driverPath || !device->m_engine.Open(driverPath, printer, record, printerInfo->pPrinterName)) {
    // Why the driver did not start outlives the device's end.
    const CKeptLastError kept;
    // Ended here by hand, while the kept error is still in scope. Left to the function's end, the
    // device would go after the error was restored, and its clean-up calls could overwrite it.
    device.reset();
    return nullptr;
  }
  // Only possible now: the GDIINFO is filled while the driver enables its device.
  device->TakeCaps();
  return device;
}

std::vector<BYTE> PrinterDevice::ValidatedDevMode(int event, const std::vector<BYTE>& devMode, bool* refused) {
  *refused = false;
  auto* given = devMode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(devMode.data()));
  DOCEVENT_CREATEDCPRE create{nullptr, nullptr, given, FALSE};
  // The two events take different input: the creation event a record that holds the DEVMODE
  // pointer, the reset event the address of the pointer itself.
  void* in = event == DOCUMENTEVENT_CREATEDCPRE ? static_cast<void*>(&create) : static_cast<void*>(&given);
  void* copy = nullptr;
  const int answer = m_driverUi.DocumentEvent(m_printer, nullptr, event, 0, in, sizeof copy, &copy);
  if (answer == DOCUMENTEVENT_FAILURE) {
    *refused = true;
    return {};
  }
  // The driver's copy is duplicated before the closing event below, because the driver may free it
  // there. Without a copy the given record stands.
  std::vector<BYTE> validated = copy ? DevModeBytes(static_cast<const DEVMODEW*>(copy)) : devMode;
  // Each of the two events is followed in number by its closing event (CREATEDCPRE 1 and
  // CREATEDCPOST 2, RESETDCPRE 3 and RESETDCPOST 4), which hands the copy back to the driver.
  if (answer == DOCUMENTEVENT_SUCCESS)
    m_driverUi.DocumentEvent(m_printer, nullptr, event + 1, sizeof copy, &copy, 0, nullptr);
  return validated;
}

// An open document is aborted first, while driver and printer handle still work. The handle is
// closed last, since the driver was given it and may use it while closing.
PrinterDevice::~PrinterDevice() {
  if (m_inDocument) AbortDoc();
  m_engine.Close();  // the driver lets go of the printer's job first
  if (m_ownsPrinter) ClosePrinter(m_printer);
}

// Runs after the driver has started and again after each successful reset, because a new DEVMODE
// can change resolution and paper size. Bounds, and through it the clipping, follow these values.
void PrinterDevice::TakeCaps() {
  const GDIINFO& gdi = m_engine.GdiInfo();
  m_caps = DeviceCaps{};
  m_caps.technology = DT_RASPRINTER;
  m_caps.logPixelsX = static_cast<int>(gdi.ulLogPixelsX);
  m_caps.logPixelsY = static_cast<int>(gdi.ulLogPixelsY);
  m_caps.horzRes = static_cast<int>(gdi.ulHorzRes);
  m_caps.vertRes = static_cast<int>(gdi.ulVertRes);
  m_caps.horzSizeMm = static_cast<int>(gdi.ulHorzSize);
  m_caps.vertSizeMm = static_cast<int>(gdi.ulVertSize);
  m_caps.physicalWidth = gdi.szlPhysSize.cx;
  m_caps.physicalHeight = gdi.szlPhysSize.cy;
  m_caps.physicalOffsetX = gdi.ptlPhysOffset.x;
  m_caps.physicalOffsetY = gdi.ptlPhysOffset.y;
  m_caps.bitsPixel = static_cast<int>(gdi.cBitsPixel);
  m_caps.planes = static_cast<int>(gdi.cPlanes);
  m_caps.printing = true;
}

RECT PrinterDevice::Bounds() const { return RECT{0, 0, m_caps.horzRes, m_caps.vertRes}; }

// Null means no clipping is needed: no region was given, or its single rectangle is the whole
// surface. Otherwise the result is the device's one clip object, which the next call may refill,
// so it serves only the drawing call at hand.
EngClip* PrinterDevice::ClipFor(const Region* clip) {
  const RECTL surface = Bounds();
  std::vector<RECT> rects = clip ? clip->Rects() : std::vector<RECT>{surface};
  const bool whole = !clip || (rects.size() == 1 && std::memcmp(&rects[0], &surface, sizeof(RECT)) == 0);
  if (whole) return nullptr;
  // Compared by content, not by the region's address: the same rectangles in another Region object
  // keep the stamp, while a changed list raises it, so that equal stamps stand for equal clips.
  if (rects.size() != m_clipRects.size() ||
      (!rects.empty() && std::memcmp(rects.data(), m_clipRects.data(), rects.size() * sizeof(RECT)) != 0)) {
    m_clipRects = rects;
    ++m_clipStamp;
    m_clip.Set(std::vector<RECTL>(rects.begin(), rects.end()), surface, m_clipStamp);
  }
  return &m_clip;
}

// The fill goes first and the outline over it. Each part has its own path, and either is left out
// when its paint or its figures are missing.
void PrinterDevice::DrawFigure(const FigureDraw& figure, const Region* clip) {
  EngClip* engineClip = ClipFor(clip);
  const MIX mix = MixOf(figure.rop2);
  if (figure.brush.kind != PaintSource::Kind::None && !figure.fill.empty()) {
    auto brush = BrushOf(m_engine, figure.brush);
    EngPath path = PathOf(figure.fill, true);
    POINTL origin{figure.brush.originX, figure.brush.originY};
    if (brush) {
      m_engine.FillPath(&path, engineClip, brush.get(), &origin, mix,
                        figure.fillMode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE);
    }
  }
  if (figure.pen.visible && !figure.outline.empty()) {
    auto brush = m_engine.SolidBrush(figure.pen.color);
    EngPath path = PathOf(figure.outline, false);
    LINEATTRS line{};
    // The line attributes point into this vector, so it must stay alive and unchanged until
    // StrokePath returns.
    std::vector<FLOAT_LONG> style = StyleOf(figure.pen);
    if (figure.pen.geometric) {
      line.fl = LA_GEOMETRIC;
      line.elWidth.e = static_cast<FLOATL>(figure.pen.width);
      line.iJoin = figure.pen.join == PS_JOIN_BEVEL ? JOIN_BEVEL : figure.pen.join == PS_JOIN_MITER ? JOIN_MITER
                                                                                                      : JOIN_ROUND;
      line.iEndCap = figure.pen.endCap == PS_ENDCAP_SQUARE ? ENDCAP_SQUARE
                     : figure.pen.endCap == PS_ENDCAP_FLAT ? ENDCAP_BUTT
                                                           : ENDCAP_ROUND;
      line.eMiterLimit = static_cast<FLOATL>(figure.pen.miterLimit);
    } else {
      // A cosmetic line is measured in whole pixels and never thinner than one: a width of 0 or
      // 0.4 becomes 1.
      line.elWidth.l = std::max(1, static_cast<int>(std::lround(figure.pen.width)));
    }
    if (!style.empty()) {
      line.fl |= LA_STYLED;
      line.cstyle = static_cast<ULONG>(style.size());
      line.pstyle = style.data();
    }
    m_engine.StrokePath(&path, engineClip, nullptr, brush.get(), &line, mix);
  }
}

void PrinterDevice::Blt(const BltDraw& blt, const Region* clip) {
  EngClip* engineClip = ClipFor(clip);
  RECTL dest{blt.dstX, blt.dstY, blt.dstX + blt.dstW, blt.dstY + blt.dstH};
  // The third byte of a raster operation code is its ROP3 index. SRCCOPY (0x00CC0020) gives 0xCC,
  // and the same index for foreground and background makes the ROP4 0xCCCC.
  const ROP4 rop3 = (blt.rop >> 16) & 0xFF;
  const ROP4 rop4 = rop3 | (rop3 << 8);
  std::unique_ptr<EngBrush> brush;
  if (blt.brush.kind != PaintSource::Kind::None) brush = BrushOf(m_engine, blt.brush);
  POINTL brushOrigin{blt.brush.originX, blt.brush.originY};
  // Without source pixels only brush and destination take part, as in a pattern fill. Indexed
  // sources must therefore have data set as well, although their rows are read from view.indexed.
  if (!blt.source.data) {
    m_engine.BitBlt(nullptr, nullptr, engineClip, nullptr, &dest, nullptr, nullptr, brush.get(), &brushOrigin, rop4);
    return;
  }
  // The source in device colours: 32-bit words, a 1-bit bitmap whose bits
  // take the text and background colours, or a DIB's own rows of 1, 4 or 8
  // bits with its colour table.
  const PixelView& view = blt.source;
  const bool indexed = view.indexed && !view.monochrome;
  ULONG format = view.monochrome ? BMF_1BPP : BMF_32BPP;
  if (indexed) format = view.indexBits == 1 ? BMF_1BPP : view.indexBits == 4 ? BMF_4BPP : BMF_8BPP;
  std::shared_ptr<EngSurface> source = MakeEngBitmap(SIZEL{view.width, view.height}, format);
  EngXlate xlate{};
  xlate.flXlate = XO_TRIVIAL;
  xlate.iSrcType = PAL_BGR;
  xlate.iDstType = PAL_BGR;
  // Bytes that hold one row, rounded up: 10 pixels of 4 bits are 40 bits, so 5 bytes; 10 pixels of
  // 1 bit take 2. Row padding is not copied, as the strides of the two bitmaps may differ.
  const std::size_t indexedBytes = (static_cast<std::size_t>(view.width) * view.indexBits + 7) / 8;
  for (int y = 0; y < view.height; ++y) {
    BYTE* row = static_cast<BYTE*>(source->pvScan0) + y * source->lDelta;
    if (indexed) {
      std::memcpy(row, view.indexed + y * view.indexStride, indexedBytes);
      continue;
    }
    for (int x = 0; x < view.width; ++x) {
      const uint32_t pixel = view.data[static_cast<std::size_t>(y) * view.stride + x];
      if (view.monochrome) {
        // A pixel with colour in it sets its bit, leftmost pixel in the highest bit: x = 10 sets
        // 0x20 in byte 1. Bits are only set, never cleared, so the bitmap has to start out zeroed.
        if (pixel & 0xFFFFFF) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      } else {
        std::memcpy(row + 4 * x, &pixel, 4);
      }
    }
  }
  if (view.monochrome) {
    // Entry 0 colours the clear bits (black pixels) with the text colour, entry 1 the set bits
    // with the background colour.
    xlate.table = {DeviceColor(blt.textColor), DeviceColor(blt.bkColor)};
  } else if (indexed) {
    // Reads a colour for every value the bits can take, 256 for 8 bits, so the view's table must
    // have that many entries even when the picture uses fewer.
    for (int i = 0; i < (1 << view.indexBits); ++i) {
      xlate.table.push_back(DeviceColor(ColorRefFromPixel(view.indexColours[i])));
    }
  }
  if (view.monochrome || indexed) {
    xlate.flXlate = XO_TABLE;
    xlate.iSrcType = PAL_INDEXED;
    xlate.cEntries = static_cast<ULONG>(xlate.table.size());
    // Set only after the table is complete, since adding entries could move its storage and leave
    // this pointer behind.
    xlate.pulXlate = xlate.table.data();
  }
  RECTL sourceRect{blt.srcX, blt.srcY, blt.srcX + blt.srcW, blt.srcY + blt.srcH};
  // Equal sizes need no scaling and go through the plain transfer, where the source is given by
  // its corner alone.
  if (blt.srcW == blt.dstW && blt.srcH == blt.dstH) {
    POINTL from{blt.srcX, blt.srcY};
    m_engine.BitBlt(source.get(), nullptr, engineClip, &xlate, &dest, &from, nullptr, brush.get(), &brushOrigin, rop4);
  } else {
    m_engine.StretchBlt(source.get(), engineClip, &xlate, &dest, &sourceRect, COLORONCOLOR, brush.get(), rop4);
  }
}

void PrinterDevice::PaintMask(int x, int y, const BYTE* coverage, int width, int height, int stride, COLORREF color,
                              int rop2, const Region* clip) {
  if (width <= 0 || height <= 0) return;
  // The mask as one glyph of the driver's text call.
  const int rowBytes = (width + 7) / 8;
  std::vector<BYTE> bits(static_cast<std::size_t>(rowBytes) * height, 0);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // The driver's glyph has one bit per pixel, so coverage is cut at half: 127 leaves a pixel
      // out, 128 paints it fully.
      if (coverage[static_cast<std::size_t>(row) * stride + column] >= 128) {
        bits[static_cast<std::size_t>(row) * rowBytes + column / 8] |= static_cast<BYTE>(0x80 >> (column % 8));
      }
    }
  }
  EngFont font{};
  // The glyph is handed out by a callback that refers to this call's local variables, so the font
  // must not be used once PaintMask has returned.
  font.source.bitmap = [&](HGLYPH, POINTL* origin, SIZEL* size, std::vector<BYTE>* out) {
    *origin = POINTL{0, 0};
    *size = SIZEL{width, height};
    *out = bits;
    return true;
  };
  EngString string{};
  string.glyphs = {GLYPHPOS{1, nullptr, POINTL{x, y}}};
  string.cGlyphs = 1;
  string.pgp = string.glyphs.data();
  string.rclBkGround = RECTL{x, y, x + width, y + height};
  EngClip* engineClip = ClipFor(clip);
  // Where ClipFor answers null, the text call still gets a clip object, one that says nothing is
  // clipped.
  EngClip none{};
  none.iDComplexity = DC_TRIVIAL;
  auto brush = m_engine.SolidBrush(color);
  m_engine.TextOut(&string, &font, engineClip ? engineClip : &none, nullptr, nullptr, brush.get(), nullptr,
                   MixOf(rop2));
}

// Tells the driver's user interface, then opens the print system's job, then the driver's
// document, which needs the job's number. A refusal at the first step leaves no job behind; a
// failure at the last one aborts the job just opened.
int PrinterDevice::StartDoc(const std::string& name) {
  const WString document = Utf8ToUtf16(name);
  DOC_INFO_1W info{const_cast<LPWSTR>(document.c_str()), nullptr, nullptr};
  if (m_driverUi.DocumentEvent(m_printer, nullptr, DOCUMENTEVENT_STARTDOC, sizeof info, &info, 0, nullptr) ==
      DOCUMENTEVENT_FAILURE) {
    return SP_ERROR;
  }
  DWORD job = StartDocPrinterW(m_printer, 1, reinterpret_cast<BYTE*>(&info));
  if (job == 0) return SP_ERROR;
  m_job = job;
  if (!m_engine.StartDoc(document, job)) {
    AbortPrinter(m_printer);
    return SP_ERROR;
  }
  // Set only once driver and print system both have the document, so after a failed start neither
  // the destructor nor AbortDoc aborts it a second time.
  m_inDocument = true;
  m_driverUi.DocumentEvent(m_printer, nullptr, DOCUMENTEVENT_STARTDOCPOST, sizeof job, &job, 0, nullptr);
  return static_cast<int>(job);
}

int PrinterDevice::StartPage() {
  if (!m_inDocument) return SP_ERROR;
  // The driver first: a job it has given up on says why (its job in the
  // print system is gone by then, which would only say "cancelled").
  if (!m_engine.StartPage() || !StartPagePrinter(m_printer)) return JobFailure();
  return 1;
}

int PrinterDevice::EndPage() {
  if (!m_inDocument) return SP_ERROR;
  if (!m_engine.SendPage()) {
    // The driver's failure is the one to tell; the spooler's page still ends.
    const DWORD error = GetLastError();
    const std::string place = GetLastErrorPlace();
    EndPagePrinter(m_printer);
    SetLastErrorAt(error, place);
    return JobFailure();
  }
  return EndPagePrinter(m_printer) ? 1 : JobFailure();
}

int PrinterDevice::EndDoc() {
  if (!m_inDocument) return SP_ERROR;
  // Cleared before anything can fail: whatever the outcome, the document is over, and the
  // destructor must not abort it again.
  m_inDocument = false;
  m_driverUi.DocumentEvent(m_printer, nullptr, DOCUMENTEVENT_ENDDOC, 0, nullptr, 0, nullptr);
  // Cleared so that an error left from earlier work is not taken for the driver's reason; a driver
  // that fails without giving one is reported as ERROR_GEN_FAILURE.
  SetLastError(ERROR_SUCCESS);
  if (!m_engine.EndDoc()) {
    // The driver could not finish the job (its data was cut by a failed
    // write, or the job was cancelled): a cut job never reaches the port,
    // so the spooler's job goes rather than being sent.
    const DWORD error = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_GEN_FAILURE;
    const std::string place = GetLastErrorPlace();
    AbortPrinter(m_printer);
    SetLastErrorAt(error, place);
    return JobFailure();
  }
  return SendJob() ? 1 : JobFailure();
}

bool PrinterDevice::SendJob() {
  if (!m_keepPrinting) return EndDocPrinter(m_printer) != FALSE;
  // The job may wait for its port as long as the port keeps it waiting: the
  // print system sends it on a thread of its own, while this one asks the
  // application now and then whether to go on (its abort procedure, which
  // keeps its windows answering meanwhile). A job the application no
  // longer wants is cancelled in the print system, which ends its sending.
  struct Outcome {
    BOOL sent;
    DWORD error;
    std::string place;
  };
  // The thread gets a copy of the handle and returns its last error with the result, because the
  // last error belongs to a thread and would otherwise be lost here.
  std::future<Outcome> sending = std::async(std::launch::async, [printer = m_printer] {
    const BOOL sent = EndDocPrinter(printer);
    return Outcome{sent, GetLastError(), GetLastErrorPlace()};
  });
  bool cancelled = false;
  while (sending.wait_for(kAskEvery) != std::future_status::ready) {
    // The application goes on being asked after it has said no, which keeps its windows answering,
    // but the cancel is sent only once. The loop still waits for EndDocPrinter to return.
    if (!m_keepPrinting() && !cancelled) {
      cancelled = true;
      SetJobW(m_printer, m_job, 0, nullptr, JOB_CONTROL_CANCEL);
    }
  }
  const Outcome outcome = sending.get();
  SetLastErrorAt(outcome.error, outcome.place);
  return outcome.sent != FALSE;
}

int PrinterDevice::AbortDoc() {
  if (!m_inDocument) return SP_ERROR;
  m_inDocument = false;
  // The driver's answer is ignored, as the job is dropped either way; the driver goes first, while
  // the job still exists.
  m_engine.EndDoc();
  return AbortPrinter(m_printer) ? 1 : SP_ERROR;
}

// A refused DEVMODE returns before the engine is touched. The engine itself carries an open
// document over to the new settings, and the measures are read again only when that worked.
bool PrinterDevice::Reset(const std::vector<BYTE>& devMode) {
  bool refused = false;
  const std::vector<BYTE> validated = ValidatedDevMode(DOCUMENTEVENT_RESETDCPRE, devMode, &refused);
  if (refused || !m_engine.Reset(validated)) return false;
  TakeCaps();
  return true;
}

HDC CreatePrinterDC(const WCHAR* printerName, const DEVMODEW* devMode) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, nullptr)) return nullptr;
  std::unique_ptr<PrinterDevice> device =
      PrinterDevice::Create(printer, devMode ? DevModeBytes(devMode) : std::vector<BYTE>());
  if (!device) {
    const CKeptLastError kept;
    ClosePrinter(printer);
    return nullptr;
  }
  // Ownership changes hands only here. Until Create has succeeded this function closes the handle
  // itself; from now on the device does, so closing it here as well would close it twice.
  device->OwnPrinter();
  HDC dc = CreateDeviceDC(std::move(device));
  // Settings that leave colour management to the system turn it on.
  if (dc && devMode && (devMode->dmFields & DM_ICMMETHOD) && devMode->dmICMMethod == DMICMMETHOD_SYSTEM) {
    SetICMMode(dc, ICM_ON);
  }
  return dc;
}

/*
 * Loads a printer's graphics driver, keeps its entry points in m_entries and calls them with the
 * surface the driver made. Open loads the module, OpenDriver fills the table and enables first the
 * device (PDEV), then its surface; Close undoes this in reverse, and Reset swaps in a new device
 * without reloading the driver. Drawing calls ask Hooked whether the driver wants them. Fills and
 * transfers fall back on the engine's own drawing, whereas strokes and text fail with
 * ERROR_NOT_SUPPORTED.
 */
#include "platform/print/engine/EngDevice.h"

#include <algorithm>

#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/print/engine/EngServices.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

// Gives a table entry its real signature. A null entry stays null, so callers can test the result.
template <class Fn>
Fn As(PFN entry) {
  return reinterpret_cast<Fn>(entry);
}

// The 8 x 8 monochrome pattern of a hatch style: 0 bits are the hatch
// lines, 1 bits the background.
std::shared_ptr<EngSurface> HatchPattern(ULONG hatch) {
  static const BYTE kRows[6][8] = {
      {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF},  // horizontal
      {0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7},  // vertical
      {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE},  // forward diagonal
      {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F},  // backward diagonal
      {0xF7, 0xF7, 0xF7, 0xF7, 0x00, 0xF7, 0xF7, 0xF7},  // cross
      {0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E},  // diagonal cross
  };
  auto pattern = MakeEngBitmap(SIZEL{8, 8}, BMF_1BPP);
  // Only the first byte of each scanline is used, as 8 pixels of 1 bit fill just one; lDelta steps
  // over the padding. An index past the table wraps, so 7 gives the vertical lines of 1.
  for (LONG y = 0; y < 8; ++y) static_cast<BYTE*>(pattern->pvScan0)[y * pattern->lDelta] = kRows[hatch % 6][y];
  return pattern;
}

}  // namespace

CEngDevice::~CEngDevice() { Close(); }

// The hook flags belong to the surface, so without one nothing counts as hooked.
bool CEngDevice::Hooked(FLONG hook) const { return m_surface && (ToEngSurface(m_surface)->hooks & hook); }

// Writes its results only to the caller's variables, which lets Reset build a second device while
// the first is still in use. The driver is told the engine's handle only after its own device
// exists.
bool CEngDevice::EnablePdev(const std::vector<BYTE>& devMode, DHPDEV* pdev, GDIINFO* gdi, DEVINFO* devInfo) {
  auto enable = As<PFN_DrvEnablePDEV>(Entry(INDEX_DrvEnablePDEV));
  auto complete = As<PFN_DrvCompletePDEV>(Entry(INDEX_DrvCompletePDEV));
  if (!enable || !complete) return false;
  // The driver's entry takes a writable DEVMODE, so it gets a copy that lasts for this call; an
  // empty record is passed as null.
  std::vector<BYTE> record = devMode;
  *pdev = enable(record.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(record.data()), nullptr, 0, nullptr,
                 sizeof(GDIINFO), gdi, sizeof(DEVINFO), devInfo, Handle(), m_deviceName.data(), m_printer);
  if (!*pdev) return false;
  complete(*pdev, Handle());
  return true;
}

// The driver answers with a handle, which is turned back into the engine's surface object. Device
// and engine handle are written into it so that a call given only the surface can find both.
// m_surface changes only on success.
bool CEngDevice::EnableSurface() {
  auto enable = As<PFN_DrvEnableSurface>(Entry(INDEX_DrvEnableSurface));
  HSURF surface = enable ? enable(m_pdev) : nullptr;
  EngSurface* found = surface ? SurfaceFromHandle(surface) : nullptr;
  if (!found) return false;
  found->dhpdev = m_pdev;
  found->hdev = Handle();
  m_surface = found;
  return true;
}

bool CEngDevice::Open(const WString& driverPath, HANDLE printer, const std::vector<BYTE>& devMode,
                      const WString& deviceName) {
  // An object can be opened again: whatever driver it held is shut down first.
  Close();
  m_module = LoadLibraryW(driverPath.c_str());
  auto enableDriver = m_module ? reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(m_module, "DrvEnableDriver"))
                               : nullptr;
  if (!enableDriver) {
    // Why the driver could not be loaded is what its caller hears.
    const CKeptLastError kept;
    Close();
    return false;
  }
  return OpenDriver(enableDriver, printer, devMode, deviceName);
}

bool CEngDevice::OpenDriver(PFN_DrvEnableDriver enableDriver, HANDLE printer, const std::vector<BYTE>& devMode,
                            const WString& deviceName) {
  m_printer = printer;
  m_deviceName = deviceName;
  // Cleared so that the check after a failed start can tell a reason the driver gave from an error
  // that was there before.
  SetLastError(ERROR_SUCCESS);
  DRVENABLEDATA data{};
  if (!enableDriver(ENGINE_VERSION, sizeof(data), &data)) {
    const CKeptLastError kept;
    Close();
    return false;
  }
  for (ULONG i = 0; i < data.c; ++i) {
    // The driver lists its functions in any order, each with its index. Indexes beyond the table
    // are passed over, as storing them would write outside m_entries.
    if (data.pdrvfn[i].iFunc <= INDEX_LAST) m_entries[data.pdrvfn[i].iFunc] = data.pdrvfn[i].pfn;
  }
  if (!EnablePdev(devMode, &m_pdev, &m_gdiInfo, &m_devInfo) || !EnableSurface()) {
    // The driver's reason, and where it happened (a module of its own that
    // could not be loaded), outlive the driver's close.
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_PARAMETER);
    const CKeptLastError kept;
    Close();
    return false;
  }
  return true;
}

// Goes backwards through what opening did: surface, device, driver, module. Each part is skipped
// when it is not there and set to null when done, so the method also cleans up a half-finished
// start and can run twice. The printer handle is left to its owner.
void CEngDevice::Close() {
  if (m_surface) {
    if (auto disable = As<PFN_DrvDisableSurface>(Entry(INDEX_DrvDisableSurface))) disable(m_pdev);
    m_surface = nullptr;
  }
  if (m_pdev) {
    if (auto disable = As<PFN_DrvDisablePDEV>(Entry(INDEX_DrvDisablePDEV))) disable(m_pdev);
    m_pdev = nullptr;
  }
  if (m_module) {
    if (auto disable = reinterpret_cast<PFN_DrvDisableDriver>(GetProcAddress(m_module, "DrvDisableDriver"))) disable();
    FreeLibrary(m_module);
    m_module = nullptr;
  }
  // Emptied last, because the disable calls above are looked up in this table; afterwards the
  // entries would point into an unloaded module.
  m_entries.fill(nullptr);
  m_inDocument = false;
}

// Until the new device has been built and DrvResetPDEV has accepted it, a failure leaves the old
// one in place. After that the old surface and device are gone, and a failure can no longer go
// back to them.
bool CEngDevice::Reset(const std::vector<BYTE>& devMode) {
  DHPDEV fresh = nullptr;
  GDIINFO gdi{};
  DEVINFO devInfo{};
  if (!EnablePdev(devMode, &fresh, &gdi, &devInfo)) return false;
  auto reset = As<PFN_DrvResetPDEV>(Entry(INDEX_DrvResetPDEV));
  // Lets the driver carry state from the old device to the new one, so both must be alive here. If
  // it refuses, only the new one is ended.
  if (reset && !reset(m_pdev, fresh)) {
    As<PFN_DrvDisablePDEV>(Entry(INDEX_DrvDisablePDEV))(fresh);
    return false;
  }
  As<PFN_DrvDisableSurface>(Entry(INDEX_DrvDisableSurface))(m_pdev);
  As<PFN_DrvDisablePDEV>(Entry(INDEX_DrvDisablePDEV))(m_pdev);
  m_surface = nullptr;
  m_pdev = fresh;
  m_gdiInfo = gdi;
  m_devInfo = devInfo;
  // The surface is made from m_pdev, which is why the new device is stored first.
  if (!EnableSurface()) return false;
  // The document goes on in the new device.
  return !m_inDocument || StartDoc(m_document, m_jobId);
}

BOOL CEngDevice::StartDoc(const WString& name, DWORD jobId) {
  auto start = As<PFN_DrvStartDoc>(Entry(INDEX_DrvStartDoc));
  if (!m_surface || !start) return FALSE;
  // Name and job number are remembered so that Reset can start the same document again on a new
  // device.
  m_document = name;
  m_jobId = jobId;
  // The driver takes a writable string; the copy keeps the caller's name and m_document from being
  // changed.
  WString copy = name;
  const BOOL started = start(m_surface, copy.data(), jobId);
  m_inDocument = started != FALSE;
  return started;
}

BOOL CEngDevice::StartPage() {
  auto start = As<PFN_DrvStartPage>(Entry(INDEX_DrvStartPage));
  return m_surface && start ? start(m_surface) : FALSE;
}

BOOL CEngDevice::SendPage() {
  auto send = As<PFN_DrvSendPage>(Entry(INDEX_DrvSendPage));
  return m_surface && send ? send(m_surface) : FALSE;
}

BOOL CEngDevice::EndDoc() {
  auto end = As<PFN_DrvEndDoc>(Entry(INDEX_DrvEndDoc));
  // Cleared whatever the driver answers, so a later Reset does not start the finished document
  // again.
  m_inDocument = false;
  return m_surface && end ? end(m_surface, 0) : FALSE;
}

// Answers 0, which for an escape means not supported, when there is no surface or the driver has
// no such entry.
ULONG CEngDevice::Escape(ULONG escape, ULONG inputBytes, void* input, ULONG outputBytes, void* output) {
  auto call = As<PFN_DrvEscape>(Entry(INDEX_DrvEscape));
  return m_surface && call ? call(m_surface, escape, inputBytes, input, outputBytes, output) : 0;
}

BOOL CEngDevice::FillPath(EngPath* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix,
                          FLONG options) {
  if (Hooked(HOOK_FILLPATH)) {
    auto fill = As<PFN_DrvFillPath>(Entry(INDEX_DrvFillPath));
    // Sets the path's enumeration back to its first point, since the driver reads the path step by
    // step.
    PATHOBJ_vEnumStart(path);
    // A driver that answers FALSE has not taken the path, so the fill goes on below as if the call
    // were not hooked.
    if (fill(m_surface, path, clip, brush, brushOrigin, mix, options)) return TRUE;
  }
  // Broken down into the rectangles of the path's region, each filled
  // with the brush through the mix's raster operation.
  const std::vector<RECTL> region = PathRegion(*path, (options & FP_WINDINGMODE) != 0);
  if (region.empty()) return TRUE;
  EngClip area{};
  std::vector<RECTL> visible;
  for (const RECTL& r : region) {
    if (!clip || clip->iDComplexity == DC_TRIVIAL) {
      visible.push_back(r);
      continue;
    }
    // A clip of one rectangle is described by its bounds; a complex one keeps a list, which can be
    // read only because the clip is the engine's own type.
    const std::vector<RECTL> limits =
        clip->iDComplexity == DC_RECT ? std::vector<RECTL>{clip->rclBounds} : ToEngClip(clip)->rects;
    for (const RECTL& c : limits) {
      // The overlap of the two rectangles: 0 to 10 cut with 5 to 20 leaves 5 to 10. When they do
      // not meet, left is not below right (or top not below bottom) and the piece is dropped.
      RECTL cut{std::max(r.left, c.left), std::max(r.top, c.top), std::min(r.right, c.right),
                std::min(r.bottom, c.bottom)};
      if (cut.left < cut.right && cut.top < cut.bottom) visible.push_back(cut);
    }
  }
  area.Set(visible, RECTL{0, 0, m_surface->sizlBitmap.cx, m_surface->sizlBitmap.cy}, 0);
  // A path wholly outside the clip is a success with nothing to draw.
  if (area.rects.empty()) return TRUE;
  RECTL bounds = area.rclBounds;
  // The mix's foreground binary raster operation as a ROP3 of the pattern.
  static const BYTE kRop3OfMix[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                      0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
  // Mixes count from 1, the table from 0: R2_COPYPEN (13) takes entry 12, 0xF0, which copies the
  // pattern, and R2_WHITE (16) takes entry 15, 0xFF.
  const ULONG rop3 = kRop3OfMix[((mix & 0xFF) - 1) & 0xF];
  // The shape is carried by the clip, already cut to the caller's, while the destination is just
  // its bounding box. No source is passed, as these operations combine only pattern and
  // destination.
  return BitBlt(nullptr, nullptr, &area, nullptr, &bounds, nullptr, nullptr, brush, brushOrigin, rop3 | (rop3 << 8));
}

BOOL CEngDevice::StrokePath(EngPath* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush, LINEATTRS* line,
                            MIX mix) {
  if (!Hooked(HOOK_STROKEPATH)) {
    EngSetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  PATHOBJ_vEnumStart(path);
  POINTL origin{0, 0};
  return As<PFN_DrvStrokePath>(Entry(INDEX_DrvStrokePath))(m_surface, path, clip, xform, brush, &origin, line, mix);
}

BOOL CEngDevice::BitBlt(SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dest,
                        POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4) {
  if (Hooked(HOOK_BITBLT)) {
    return As<PFN_DrvBitBlt>(Entry(INDEX_DrvBitBlt))(m_surface, source, mask, clip, xlate, dest, sourcePoint,
                                                      maskPoint, brush, brushOrigin, rop4);
  }
  return EngBitBlt(m_surface, source, mask, clip, xlate, dest, sourcePoint, maskPoint, brush, brushOrigin, rop4);
}

BOOL CEngDevice::StretchBlt(SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dest, RECTL* sourceRect,
                            ULONG mode, BRUSHOBJ* brush, ROP4 rop4) {
  POINTL halftone{0, 0};
  // DrvStretchBlt has no parameter for a raster operation or a brush, so it serves only the plain
  // source copy, 0xCCCC.
  if (rop4 == 0xCCCC && Hooked(HOOK_STRETCHBLT)) {
    return As<PFN_DrvStretchBlt>(Entry(INDEX_DrvStretchBlt))(m_surface, source, nullptr, clip, xlate, nullptr,
                                                              &halftone, dest, sourceRect, nullptr, mode);
  }
  // Any other operation needs the call that carries it; a plain stretch
  // would copy the source over what the operation was to combine it with.
  if (rop4 != 0xCCCC && Hooked(HOOK_STRETCHBLTROP)) {
    return As<PFN_DrvStretchBltROP>(Entry(INDEX_DrvStretchBltROP))(m_surface, source, nullptr, clip, xlate, nullptr,
                                                                    &halftone, dest, sourceRect, nullptr, mode,
                                                                    brush, rop4);
  }
  // Reached by a plain copy without HOOK_STRETCHBLT, even if the driver hooks the ROP call, and by
  // other operations without HOOK_STRETCHBLTROP.
  return EngStretchBltROP(m_surface, source, nullptr, clip, xlate, nullptr, &halftone, dest, sourceRect, nullptr,
                          mode, brush, rop4);
}

BOOL CEngDevice::TextOut(STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra, RECTL* opaque,
                         BRUSHOBJ* foreground, BRUSHOBJ* background, MIX mix) {
  if (!Hooked(HOOK_TEXTOUT)) {
    EngSetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  POINTL origin{0, 0};
  // Sets the glyph enumeration back to the start, so the driver gets the string from its first
  // glyph.
  STROBJ_vEnumStart(string);
  return As<PFN_DrvTextOut>(Entry(INDEX_DrvTextOut))(m_surface, string, font, clip, extra, opaque, foreground,
                                                      background, &origin, mix);
}

// The brush points to this device and its present surface without owning them, so it must not be
// used after a Close or Reset. It has no pattern, so RealizeBrush answers false for it.
std::unique_ptr<EngBrush> CEngDevice::SolidBrush(COLORREF color) {
  auto brush = std::make_unique<EngBrush>();
  brush->iSolidColor = DeviceColor(color);
  brush->device = this;
  brush->target = m_surface;
  return brush;
}

std::unique_ptr<EngBrush> CEngDevice::HatchBrush(ULONG hatch, COLORREF color, COLORREF background) {
  auto brush = std::make_unique<EngBrush>();
  // This value marks a brush that is not a solid colour and that the driver has to realize before
  // painting with it.
  brush->iSolidColor = 0xFFFFFFFF;
  brush->device = this;
  brush->target = m_surface;
  // The hatch is given both as a number, for a driver with hatches of its own, and as a pattern,
  // for one that draws from the bits.
  brush->hatch = static_cast<LONG>(hatch);
  brush->pattern = HatchPattern(hatch);
  brush->xlate = std::make_shared<EngXlate>();
  // Entry 0 paints the hatch lines, entry 1 the background; the entries
  // keep the caller's red-first order, as the source palette says.
  brush->xlate->table = {color & 0xFFFFFF, background & 0xFFFFFF};
  brush->xlate->flXlate = XO_TABLE;
  brush->xlate->iSrcType = PAL_RGB;
  brush->xlate->iDstType = PAL_BGR;
  brush->xlate->cEntries = 2;
  brush->xlate->pulXlate = brush->xlate->table.data();
  return brush;
}

std::unique_ptr<EngBrush> CEngDevice::PatternBrush(std::shared_ptr<EngSurface> pattern,
                                                   std::shared_ptr<EngXlate> xlate) {
  auto brush = std::make_unique<EngBrush>();
  brush->iSolidColor = 0xFFFFFFFF;
  brush->device = this;
  brush->target = m_surface;
  // The first number past the predefined hatches, which tells the driver to go by the pattern.
  brush->hatch = HS_DDI_MAX;
  brush->pattern = std::move(pattern);
  brush->xlate = std::move(xlate);
  return brush;
}

bool CEngDevice::RealizeBrush(EngBrush* brush) {
  auto realize = As<PFN_DrvRealizeBrush>(Entry(INDEX_DrvRealizeBrush));
  if (!realize || !brush->pattern) return false;
  // The engine's own rendering of a hatch translates it to device colours.
  std::shared_ptr<EngXlate> xlate = brush->xlate;
  // The driver's TRUE is not enough: it must also have left its realized form in pvRbrush, which
  // is what it later paints with. A brush made for no particular surface is realized for the
  // device's own.
  return realize(brush, brush->target ? brush->target : m_surface, brush->pattern.get(), nullptr, xlate.get(),
                 static_cast<ULONG>(brush->hatch)) != FALSE &&
         brush->pvRbrush != nullptr;
}

// Calls the driver's copy entry on surfaces the caller chooses, without asking for a hook. The
// colour translation changes nothing, so both surfaces must already hold the same kind of pixels.
BOOL CEngDevice::CopyBitsToDevice(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, RECTL* dest, POINTL* sourcePoint) {
  auto copy = As<PFN_DrvCopyBits>(Entry(INDEX_DrvCopyBits));
  if (!copy) return FALSE;
  EngXlate identity{};
  identity.flXlate = XO_TRIVIAL;
  identity.iSrcType = PAL_BGR;
  identity.iDstType = PAL_BGR;
  return copy(target, source, clip, &identity, dest, sourcePoint);
}

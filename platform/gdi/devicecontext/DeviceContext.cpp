/*
 * Keeps the drawing state behind an HDC and turns it into what a device needs: resolved pens,
 * brushes, colours and a clip. Selected objects sit in m_state as handles, and their slots change
 * through SelectInto, which keeps the selection counts in step. Attribute setters write plain
 * values to m_state, and those that report the change do so through RecordCall, which does nothing
 * unless the device records. Pens, brushes and colours are resolved when drawing asks for them, so
 * they follow the state of that moment. SaveDC copies the whole state, while RestoreDC brings the
 * object slots back by selecting them again.
 */
#include "platform/gdi/devicecontext/DeviceContext.h"

#include <cmath>

#include "platform/gdi/api/GdiObjectTable.h"
#include "platform/gdi/devices/PixelOps.h"

namespace {

HGDIOBJ StockOf(int index) { return GdiObjectTable::Instance().Stock(index); }

// The 8 x 8 hatch patterns, one byte per row, bit 7 the leftmost pixel.
const BYTE kHatchRows[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

}  // namespace

// The slots start out null and are filled with stock objects. A memory context also needs a bitmap
// at once, since that is the surface it draws on, so the stock bitmap goes both into the slot and
// to the device. Its selectedInto is not set, because many contexts may hold the stock bitmap at
// the same time.
DeviceContext::DeviceContext(std::unique_ptr<DcDevice> device, bool memory)
    : GdiObject(memory ? OBJ_MEMDC : OBJ_DC), m_device(std::move(device)) {
  SelectInto(reinterpret_cast<HGDIOBJ&>(m_state.pen), StockOf(BLACK_PEN));
  SelectInto(reinterpret_cast<HGDIOBJ&>(m_state.brush), StockOf(WHITE_BRUSH));
  SelectInto(reinterpret_cast<HGDIOBJ&>(m_state.font), StockOf(SYSTEM_FONT));
  SelectInto(reinterpret_cast<HGDIOBJ&>(m_state.palette), StockOf(DEFAULT_PALETTE));
  if (memory) {
    HBITMAP stock = GdiObjectTable::Instance().StockBitmap();
    SelectInto(reinterpret_cast<HGDIOBJ&>(m_state.bitmap), stock);
    m_device->SelectBitmap(GdiFind<BitmapObject>(stock));
  }
}

DeviceContext::~DeviceContext() {
  SelectInto(reinterpret_cast<HGDIOBJ&>(m_state.pen), nullptr);
  SelectInto(reinterpret_cast<HGDIOBJ&>(m_state.brush), nullptr);
  SelectInto(reinterpret_cast<HGDIOBJ&>(m_state.font), nullptr);
  SelectInto(reinterpret_cast<HGDIOBJ&>(m_state.palette), nullptr);
  // SelectedBitmap finds the bitmap through the slot, so the back pointer has to be cleared before
  // the slot is emptied. Otherwise the bitmap would go on naming a context that no longer exists,
  // and Select in other contexts would refuse it.
  if (BitmapObject* bitmap = SelectedBitmap()) bitmap->selectedInto = nullptr;
  SelectInto(reinterpret_cast<HGDIOBJ&>(m_state.bitmap), nullptr);
}

HDC DeviceContext::Handle() const { return static_cast<HDC>(GdiObjectTable::Instance().HandleOf(this)); }

DeviceContext* DcFromHandle(HDC hdc) { return GdiFind<DeviceContext>(hdc); }

BitmapObject* DeviceContext::SelectedBitmap() const { return GdiFind<BitmapObject>(m_state.bitmap); }

// Swaps the object in a slot. The old object is looked up while the slot still names it, and the
// new one is counted before the old one is released. When both are the same object with a count of
// 1, the count is 2 by the time of the release, so reselecting cannot drop the last selection.
void DeviceContext::SelectInto(HGDIOBJ& slot, HGDIOBJ object) {
  GdiObject* previous = GdiObjectTable::Instance().Find(slot);
  if (GdiObject* next = GdiObjectTable::Instance().Find(object)) ++next->selectCount;
  slot = object;
  GdiReleaseSelection(previous);
}

// Answers the handle that was in the slot for this kind of object, or null when nothing was
// changed. Palettes end in the default case and are refused; they go through SelectPalette.
HGDIOBJ DeviceContext::Select(HGDIOBJ object) {
  GdiObject* obj = GdiObjectTable::Instance().Find(object);
  if (!obj) return nullptr;
  HGDIOBJ previous = nullptr;
  switch (obj->Type()) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
      previous = m_state.pen;
      SelectInto(reinterpret_cast<HGDIOBJ&>(m_state.pen), object);
      break;
    case OBJ_BRUSH:
      previous = m_state.brush;
      SelectInto(reinterpret_cast<HGDIOBJ&>(m_state.brush), object);
      break;
    case OBJ_FONT:
      previous = m_state.font;
      SelectInto(reinterpret_cast<HGDIOBJ&>(m_state.font), object);
      break;
    case OBJ_BITMAP: {
      auto* bitmap = static_cast<BitmapObject*>(obj);
      if (!IsMemory()) return nullptr;
      // A bitmap can be selected into one memory context at a time. Reselecting it into the same
      // context passes, and so does the stock bitmap, which is shared.
      if (bitmap->selectedInto && bitmap->selectedInto != this && !bitmap->IsStock()) return nullptr;
      previous = m_state.bitmap;
      // The old mark is cleared before the new one is set. When the bitmap being selected is
      // already the current one, this order leaves selectedInto pointing here; the reverse would
      // clear it.
      if (BitmapObject* old = SelectedBitmap()) old->selectedInto = nullptr;
      SelectInto(reinterpret_cast<HGDIOBJ&>(m_state.bitmap), object);
      if (!bitmap->IsStock()) bitmap->selectedInto = this;
      m_device->SelectBitmap(bitmap);
      break;
    }
    case OBJ_REGION:
      // For a region the result is the int from SelectClipRgn cast to a handle, not a previous
      // object. It must not be selected back or deleted.
      return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(SelectClipRgn(static_cast<HRGN>(object))));
    default:
      return nullptr;
  }
  // The detail text is built only for a recording device. A solid red pen one unit wide reads "pen
  // 0 1 0000FF": COLORREF keeps red in the low byte, so the hex digits run blue, green, red.
  if (m_device->Records()) {
    std::string detail;
    if (auto* pen = dynamic_cast<PenObject*>(obj)) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "pen %lu %ld %06lX", static_cast<unsigned long>(pen->style),
                    static_cast<long>(pen->width), static_cast<unsigned long>(pen->color));
      detail = buf;
    } else if (auto* brush = dynamic_cast<BrushObject*>(obj)) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "brush %u %06lX %lu", brush->style, static_cast<unsigned long>(brush->color),
                    static_cast<unsigned long>(brush->hatch));
      detail = buf;
    } else if (obj->Type() == OBJ_FONT) {
      detail = "font";
    } else if (obj->Type() == OBJ_BITMAP) {
      detail = "bitmap";
    }
    // This comes after the switch, so the state stored with the call already holds the new object.
    RecordCall("SelectObject", {}, {}, detail);
  }
  return previous;
}

HGDIOBJ DeviceContext::CurrentObject(UINT type) const {
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return m_state.pen;
    case OBJ_BRUSH: return m_state.brush;
    case OBJ_FONT: return m_state.font;
    case OBJ_BITMAP: return m_state.bitmap;
    case OBJ_PAL: return m_state.palette;
    default: return nullptr;
  }
}

HPALETTE DeviceContext::SelectPalette(HPALETTE palette) {
  // The lookup by type rejects a deleted handle or one of another kind before the slot is touched,
  // so a failed call leaves the current palette selected.
  if (!GdiFind<PaletteObject>(palette)) return nullptr;
  HPALETTE previous = m_state.palette;
  SelectInto(reinterpret_cast<HGDIOBJ&>(m_state.palette), palette);
  return previous;
}

int DeviceContext::SaveDC() {
  // The copy holds bare handles and does not raise any selection count, so an object may be
  // deleted while a saved state still names it. RestoreDC checks for that. The result is the new
  // depth, 1 for the first save, and can be passed to RestoreDC as it is.
  m_saved.push_back(m_state);
  RecordCall("SaveDC", {}, {});
  return static_cast<int>(m_saved.size());
}

BOOL DeviceContext::RestoreDC(int level) {
  int count = static_cast<int>(m_saved.size());
  // A positive level counts from the oldest save and a negative one back from the newest. With
  // three saved states, 3 and -1 both give index 2, and 1 and -3 both give index 0.
  int target = level < 0 ? count + level : level - 1;
  if (level == 0 || target < 0 || target >= count) return FALSE;
  // Recorded before m_state is replaced, so the call carries the state that was in force up to the
  // restore.
  RecordCall("RestoreDC", {level}, {});
  // The state is moved out first because the resize drops this entry along with the saves made
  // after it.
  DcState next = std::move(m_saved[static_cast<size_t>(target)]);
  m_saved.resize(static_cast<size_t>(target));
  DcState current = m_state;
  m_state = std::move(next);
  // Object slots go through Select so that selection counts stay right; an
  // object deleted since the save falls back to the stock default.
  HGDIOBJ wanted[5] = {m_state.pen, m_state.brush, m_state.font, m_state.palette, m_state.bitmap};
  // The slots get back the handles that are really selected and counted now. Select then releases
  // those and counts the wanted ones; with the wanted handles left in place it would release
  // objects this context had not counted.
  m_state.pen = current.pen;
  m_state.brush = current.brush;
  m_state.font = current.font;
  m_state.palette = current.palette;
  m_state.bitmap = current.bitmap;
  auto restore = [&](HGDIOBJ handle, HGDIOBJ fallback) {
    if (!GdiObjectTable::Instance().Find(handle)) handle = fallback;
    if (handle) Select(handle);
  };
  restore(wanted[0], StockOf(BLACK_PEN));
  restore(wanted[1], StockOf(WHITE_BRUSH));
  restore(wanted[2], StockOf(SYSTEM_FONT));
  // The palette is handled apart from the others because Select does not accept palettes.
  if (!GdiObjectTable::Instance().Find(wanted[3])) wanted[3] = StockOf(DEFAULT_PALETTE);
  SelectPalette(static_cast<HPALETTE>(wanted[3]));
  // Select refuses bitmaps outside memory contexts, so other contexts skip this step.
  if (IsMemory()) restore(wanted[4], GdiObjectTable::Instance().StockBitmap());
  return TRUE;
}

COLORREF DeviceContext::SetTextColor(COLORREF c) {
  COLORREF old = m_state.textColor;
  // The colour is stored as given, palette index forms included. ResolveColor translates it at
  // each use, so a palette selected later changes what it means.
  m_state.textColor = c;
  RecordCall("SetTextColor", {static_cast<LONG>(c)}, {});
  return old;
}

COLORREF DeviceContext::SetBkColor(COLORREF c) {
  COLORREF old = m_state.bkColor;
  m_state.bkColor = c;
  RecordCall("SetBkColor", {static_cast<LONG>(c)}, {});
  return old;
}

int DeviceContext::SetBkMode(int mode) {
  // Zero reports a rejected mode and leaves the state alone. The valid modes start at 1, so it
  // cannot be confused with a previous value; the ROP2, fill, stretch and arc setters below work
  // the same way.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  int old = m_state.bkMode;
  m_state.bkMode = mode;
  RecordCall("SetBkMode", {mode}, {});
  return old;
}

int DeviceContext::SetROP2(int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  int old = m_state.rop2;
  m_state.rop2 = rop2;
  RecordCall("SetROP2", {rop2}, {});
  return old;
}

int DeviceContext::SetPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  int old = m_state.polyFillMode;
  m_state.polyFillMode = mode;
  RecordCall("SetPolyFillMode", {mode}, {});
  return old;
}

int DeviceContext::SetStretchBltMode(int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int old = m_state.stretchMode;
  m_state.stretchMode = mode;
  RecordCall("SetStretchBltMode", {mode}, {});
  return old;
}

// Unlike the neighbouring setters, this answers 1 for success instead of the previous mode. A
// caller who wants to put the old mode back has to ask for it first with ICM_QUERY.
int DeviceContext::SetICMMode(int mode) {
  if (mode == ICM_QUERY) return m_state.icmMode;
  if (mode != ICM_ON && mode != ICM_OFF) return 0;
  m_state.icmMode = mode;
  return 1;
}

POINT DeviceContext::SetBrushOrg(POINT org) {
  POINT old = m_state.brushOrg;
  m_state.brushOrg = org;
  return old;
}

UINT DeviceContext::SetTextAlign(UINT align) {
  UINT old = m_state.textAlign;
  m_state.textAlign = align;
  return old;
}

int DeviceContext::SetTextCharacterExtra(int extra) {
  int old = m_state.charExtra;
  m_state.charExtra = extra;
  return old;
}

int DeviceContext::SetArcDirection(int direction) {
  if (direction != AD_CLOCKWISE && direction != AD_COUNTERCLOCKWISE) return 0;
  int old = m_state.arcDirection;
  m_state.arcDirection = direction;
  return old;
}

float DeviceContext::SetMiterLimit(float limit) {
  float old = m_state.miterLimit;
  // A miter is never shorter than the line is wide, so a ratio below 1 has no meaning and is
  // ignored. The result is the old limit in either case and does not show whether the new one was
  // taken.
  if (limit >= 1.0f) m_state.miterLimit = limit;
  return old;
}

COLORREF DeviceContext::SetDCPenColor(COLORREF c) {
  // This colour matters only while the stock DC_PEN is selected; CurrentPenSpec otherwise uses the
  // pen's own colour. SetDCBrushColor pairs with DC_BRUSH and BrushSource in the same way.
  COLORREF old = m_state.dcPenColor;
  m_state.dcPenColor = c;
  return old;
}

COLORREF DeviceContext::SetDCBrushColor(COLORREF c) {
  COLORREF old = m_state.dcBrushColor;
  m_state.dcBrushColor = c;
  return old;
}

int DeviceContext::GetDeviceCaps(int index) const {
  const DeviceCaps& caps = m_device->Caps();
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return caps.technology;
    case HORZSIZE: return caps.horzSizeMm;
    case VERTSIZE: return caps.vertSizeMm;
    case HORZRES: return caps.horzRes;
    case VERTRES: return caps.vertRes;
    case BITSPIXEL: return caps.bitsPixel;
    case PLANES: return caps.planes;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMCOLORS: return caps.numColors;
    case RASTERCAPS: return caps.rasterCaps;
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of the 36 by 36 aspect above: the square root of 2592 is about 50.9. The three
    // values have to change together.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return caps.logPixelsX;
    case LOGPIXELSY: return caps.logPixelsY;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case PHYSICALWIDTH: return caps.physicalWidth;
    case PHYSICALHEIGHT: return caps.physicalHeight;
    case PHYSICALOFFSETX: return caps.physicalOffsetX;
    case PHYSICALOFFSETY: return caps.physicalOffsetY;
    case SCALINGFACTORX:
    case SCALINGFACTORY: return 0;
    default: return 0;
  }
}

COLORREF DeviceContext::ResolveColor(COLORREF c) const {
  // The high byte of a COLORREF tells its form. 0x01000003 means entry 3 of the selected palette,
  // and an index past the end gives black. Any other form just loses its high byte, so 0x02FF8000
  // becomes 0x00FF8000.
  if ((c >> 24) == 0x01) {
    // PALETTEINDEX: an entry of the selected palette.
    const PaletteObject* palette = GdiFind<PaletteObject>(m_state.palette);
    WORD index = static_cast<WORD>(c & 0xFFFF);
    if (palette && index < palette->entries.size()) {
      const PALETTEENTRY& e = palette->entries[index];
      return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    return 0;
  }
  return c & 0x00FFFFFFu;
}

// Turns the selected pen into device pixels under the current mapping. The result is a snapshot: a
// change of mapping, background or pen calls for a new one.
PenSpec DeviceContext::CurrentPenSpec() const {
  PenSpec spec;
  const PenObject* pen = GdiFind<PenObject>(m_state.pen);
  if (!pen || (pen->style & PS_STYLE_MASK) == PS_NULL) {
    spec.visible = false;
    return spec;
  }
  spec.style = pen->style & PS_STYLE_MASK;
  // The DC pen is recognised by its handle, since its colour lives in the context and not in the
  // pen object.
  bool dcPen = m_state.pen == StockOf(DC_PEN);
  spec.color = ResolveColor(dcPen ? m_state.dcPenColor : pen->color);
  spec.opaqueGaps = m_state.bkMode == OPAQUE;
  spec.gapColor = ResolveColor(m_state.bkColor);
  spec.miterLimit = m_state.miterLimit;
  bool geometric = (pen->style & PS_TYPE_MASK) == PS_GEOMETRIC;
  double width = pen->width * std::fabs(ScaleX());
  // A pen is round in logical units, so on a device whose resolution down
  // differs from its resolution across (1440 x 720 dpi) it is an ellipse
  // in device pixels; either axis is at least one pixel.
  double height = pen->width * std::fabs(ScaleY());
  // An extended pen that is not geometric is cosmetic: its width does not follow the mapping and
  // is one pixel here.
  if (pen->extended && !geometric) width = height = 1.0;
  // A pen of at most one pixel on both axes takes the thin path and keeps its dash style, with
  // user dashes left unscaled. For example, width 3 at a scale of 0.25 gives 0.75 and is drawn one
  // pixel wide.
  if (std::max(width, height) <= 1.0 || pen->width == 0) {
    spec.width = 1.0;
    spec.userStyle = pen->userStyle;
    return spec;
  }
  spec.geometric = true;
  spec.width = std::max(width, 1.0);
  height = std::max(height, 1.0);
  // The height is set only when it really differs from the width. The relative tolerance stops
  // rounding noise in the two scales from turning a round pen into an ellipse. Width 2 at scales 2
  // and 1 gives 4 by 2.
  if (std::fabs(height - spec.width) > spec.width * 1e-9) spec.height = height;
  if (pen->extended) {
    spec.endCap = pen->style & PS_ENDCAP_MASK;
    spec.join = pen->style & PS_JOIN_MASK;
    // Dash lengths are in logical units and use the horizontal scale whatever the direction of the
    // line: 10 units at 1.5 pixels per unit become 15.
    for (DWORD d : pen->userStyle) spec.userStyle.push_back(static_cast<DWORD>(std::lround(d * std::fabs(ScaleX()))));
  } else if (spec.style != PS_INSIDEFRAME) {
    // Wide pens made by CreatePen draw solid whatever their style.
    spec.style = PS_SOLID;
  }
  return spec;
}

// Resolves a brush against the context's current colours, background mode and brush origin. A
// handle that is not a brush, or a style without a case, gives a source whose kind was never set
// here.
PaintSource DeviceContext::BrushSource(HBRUSH handle) const {
  PaintSource source;
  const BrushObject* brush = GdiFind<BrushObject>(handle);
  if (!brush) return source;
  source.originX = m_state.brushOrg.x;
  source.originY = m_state.brushOrg.y;
  switch (brush->style) {
    case BS_SOLID:
      source.kind = PaintSource::Kind::Solid;
      source.color = ResolveColor(handle == StockOf(DC_BRUSH) ? m_state.dcBrushColor : brush->color);
      return source;
    case BS_HATCHED: {
      // A hatch number past the last table row falls back to row 0, the horizontal lines, so the
      // lookup stays inside kHatchRows.
      int hatch = brush->hatch <= static_cast<ULONG_PTR>(HS_DIAGCROSS) ? static_cast<int>(brush->hatch) : 0;
      auto pixels = std::make_shared<std::vector<uint32_t>>(64);
      auto opaque = std::make_shared<std::vector<uint8_t>>(64);
      uint32_t fore = PixelFromColorRef(ResolveColor(brush->color));
      uint32_t back = PixelFromColorRef(ResolveColor(m_state.bkColor));
      // In OPAQUE mode the gaps between the lines count as painted in the background colour. In
      // TRANSPARENT mode they are marked 0 in the mask and only the lines are opaque.
      bool opaqueBack = m_state.bkMode == OPAQUE;
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          // Column 0 is bit 7. A row of 0x08 has bit 3 set, so its line pixel is at x = 4.
          bool line = (kHatchRows[hatch][y] >> (7 - x)) & 1;
          (*pixels)[y * 8 + x] = line ? fore : back;
          (*opaque)[y * 8 + x] = line || opaqueBack;
        }
      }
      source.kind = PaintSource::Kind::Pattern;
      source.width = source.height = 8;
      source.pixels = pixels;
      source.opaque = opaque;
      return source;
    }
    case BS_PATTERN:
    case BS_PATTERN8X8:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
    case BS_DIBPATTERN8X8: {
      if (brush->tileWidth <= 0 || brush->tileHeight <= 0) return source;
      // The tile is copied because the recolouring below must not write into the brush, which
      // other contexts may be using with different colours.
      auto pixels = std::make_shared<std::vector<uint32_t>>(brush->tile);
      if (brush->monochromeTile) {
        uint32_t text = PixelFromColorRef(ResolveColor(m_state.textColor));
        uint32_t back = PixelFromColorRef(ResolveColor(m_state.bkColor));
        // In a monochrome tile, black pixels take the text colour and all others the background
        // colour, both read at the time of drawing.
        for (uint32_t& p : *pixels) p = (p & kPixelColorBits) ? back : text;
      }
      source.kind = PaintSource::Kind::Pattern;
      source.width = brush->tileWidth;
      source.height = brush->tileHeight;
      source.pixels = pixels;
      return source;
    }
    default: return source;
  }
}

// Answers the clip to draw with, or null for the whole surface. The pointer leads into this
// object: m_combined is rebuilt by each call that needs it, so use the result at once and don't
// keep it across another call or a change of clip.
const Region* DeviceContext::ClipPointer() const {
  if (!m_visible) return m_state.clip ? &*m_state.clip : nullptr;
  if (!m_state.clip) return &*m_visible;
  m_combined = *m_visible;
  m_combined->Intersect(*m_state.clip);
  return &*m_combined;
}

void DeviceContext::Draw(FigureDraw& figure, int rop2) {
  // Raster operation codes start at 1, which leaves 0 free to mean the context's own.
  figure.rop2 = rop2 ? rop2 : m_state.rop2;
  m_device->DrawFigure(figure, ClipPointer());
}

void DeviceContext::RecordCall(const char* name, std::vector<LONG> logical, std::vector<LONG> device,
                               std::string detail) const {
  // Callers need no check of their own. The pen and brush colours below are stored unresolved, as
  // the objects hold them, and a handle that is no longer found leaves its fields at their
  // defaults.
  if (!m_device->Records()) return;
  DcCall call;
  call.name = name;
  call.logical = std::move(logical);
  call.device = std::move(device);
  call.detail = std::move(detail);
  if (const PenObject* pen = GdiFind<PenObject>(m_state.pen)) {
    call.state.penStyle = pen->style;
    call.state.penWidth = pen->width;
    call.state.penColor = pen->color;
  }
  if (const BrushObject* brush = GdiFind<BrushObject>(m_state.brush)) {
    call.state.brushStyle = brush->style;
    call.state.brushColor = brush->color;
    call.state.brushHatch = brush->hatch;
  }
  call.state.rop2 = m_state.rop2;
  call.state.bkMode = m_state.bkMode;
  call.state.bkColor = m_state.bkColor;
  call.state.textColor = m_state.textColor;
  call.state.polyFillMode = m_state.polyFillMode;
  m_device->Record(call);
}

std::vector<LONG> DeviceContext::DevicePoints(const POINT* points, int count) const {
  std::vector<LONG> out;
  // An empty list spares the conversion when nothing records. Otherwise x and y alternate, two
  // values per point.
  if (!m_device->Records()) return out;
  for (int i = 0; i < count; ++i) {
    POINT d = LogicalToDevice(points[i]);
    out.push_back(d.x);
    out.push_back(d.y);
  }
  return out;
}

std::vector<LONG> DeviceContext::DeviceRect(int l, int t, int r, int b) const {
  if (!m_device->Records()) return {};
  // The two corners are converted as given and not sorted, so a mapping that flips an axis can put
  // the second above or left of the first.
  POINT a = LogicalToDevice(POINT{l, t}), c = LogicalToDevice(POINT{r, b});
  return {a.x, a.y, c.x, c.y};
}

int DeviceContext::StartDoc(const std::string& name) {
  // Recorded before the device is asked, so the call is in the record even when the device reports
  // failure. The other document calls below keep the same order.
  RecordCall("StartDoc", {}, {}, name);
  return m_device->StartDoc(name);
}

int DeviceContext::StartPage() {
  RecordCall("StartPage", {}, {});
  return m_device->StartPage();
}

int DeviceContext::EndPage() {
  RecordCall("EndPage", {}, {});
  return m_device->EndPage();
}

int DeviceContext::EndDoc() {
  RecordCall("EndDoc", {}, {});
  return m_device->EndDoc();
}

int DeviceContext::AbortDoc() {
  RecordCall("AbortDoc", {}, {});
  return m_device->AbortDoc();
}

void DeviceContext::SetAbortProc(std::function<bool()> keepPrinting) {
  m_device->SetAbortProc(std::move(keepPrinting));
}

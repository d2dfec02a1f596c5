/*
 * Replays WMF and EMF pictures onto a device context. Each entry point sets up a Mapping from the
 * picture's frame to the destination rectangle, then walks the records, checking each length
 * against the remaining bytes before passing the record to the switch for its format. The switches
 * read numbers through bounds-checked accessors and act through a Player, which holds the object
 * table, the saved mappings and the device context. Coordinates are mapped here and not by the
 * device context, so window and viewport records change only the Mapping.
 */
#include "app/drawlib/metafiles/MetafilePlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/WideString.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/imaging/PackedDib.h"

namespace {

// The records' numbers.
enum : WORD {
  META_EOF = 0x0000, META_SAVEDC = 0x001E, META_SETBKCOLOR = 0x0201, META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103, META_SETROP2 = 0x0104, META_SETPOLYFILLMODE = 0x0106, META_SETSTRETCHBLTMODE = 0x0107,
  META_SETTEXTCOLOR = 0x0209, META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_LINETO = 0x0213,
  META_MOVETO = 0x0214, META_EXCLUDECLIPRECT = 0x0415, META_INTERSECTCLIPRECT = 0x0416, META_ARC = 0x0817,
  META_ELLIPSE = 0x0418, META_PIE = 0x081A, META_RECTANGLE = 0x041B, META_ROUNDRECT = 0x061C,
  META_RESTOREDC = 0x0127, META_POLYGON = 0x0324, META_POLYLINE = 0x0325, META_POLYPOLYGON = 0x0538,
  META_CHORD = 0x0830, META_DIBSTRETCHBLT = 0x0B41, META_STRETCHDIB = 0x0F43, META_SELECTOBJECT = 0x012D,
  META_DELETEOBJECT = 0x01F0, META_CREATEPALETTE = 0x00F7, META_CREATEPATTERNBRUSH = 0x01F9,
  META_CREATEPENINDIRECT = 0x02FA, META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC,
  META_CREATEREGION = 0x06FF, META_DIBCREATEPATTERNBRUSH = 0x0142, META_SETTEXTALIGN = 0x012E,
  META_TEXTOUT = 0x0521, META_EXTTEXTOUT = 0x0A32,
};

// The 16-bit point records 85 to 89 follow the same order as the 32-bit ones 2 to 6; PlayEmfRecord
// relies on this to fold one set onto the other.
enum : DWORD {
  EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6, EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8, EMR_SETWINDOWEXTEX = 9, EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12, EMR_EOF = 14, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20, EMR_SETSTRETCHBLTMODE = 21, EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25, EMR_MOVETOEX = 27, EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT = 30, EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_ARC = 45, EMR_CHORD = 46,
  EMR_PIE = 47, EMR_LINETO = 54, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87, EMR_POLYBEZIERTO16 = 88, EMR_POLYLINETO16 = 89,
  EMR_POLYPOLYLINE16 = 90, EMR_POLYPOLYGON16 = 91, EMR_EXTCREATEPEN = 95, EMR_SETTEXTALIGN = 22,
  EMR_EXTTEXTOUTW = 84,
};

// The logical-to-destination mapping of the metafile being played.
// A mapped coordinate as a whole number, held within +-2^30 so that the
// difference of two stays an int (a damaged record can map anywhere, or to
// no number at all).
LONG RoundToCoordinate(double v) {
  constexpr double kLimit = 1 << 30;
  // The clamp would pass NaN through, and lround has no defined result for it, so it is caught
  // first.
  if (std::isnan(v)) return 0;
  return static_cast<LONG>(std::lround(std::clamp(v, -kLimit, kLimit)));
}

// WMF goes from window to destination in one step, with scaleX and scaleY holding the whole
// destination width and height. EMF first goes through window and viewport to reference pixels,
// and the scales are then destination units per reference pixel. The window extents are divisors,
// so whoever sets them must keep them non-zero.
struct Mapping {
  double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
  double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
  int mapMode = MM_TEXT;
  // Reference space (WMF logical units, EMF reference pixels) onto the
  // destination: X = destX + (x - refX) * scaleX.
  double refX = 0, refY = 0, scaleX = 1, scaleY = 1, destX = 0, destY = 0;
  bool enhanced = false;

  // MM_TEXT ignores the extents: x 50 with window origin 10 and viewport origin 5 gives 45. In the
  // scaled modes, window extent 100 and viewport extent 200 turn the same x into (50 - 10) * 200 /
  // 100 + 5 = 85.
  double RefX(double x) const {
    if (!enhanced) return x;
    if (mapMode == MM_TEXT) return x - winOrgX + vpOrgX;
    return (x - winOrgX) * vpExtX / winExtX + vpOrgX;
  }
  double RefY(double y) const {
    if (!enhanced) return y;
    if (mapMode == MM_TEXT) return y - winOrgY + vpOrgY;
    return (y - winOrgY) * vpExtY / winExtY + vpOrgY;
  }
  POINT Map(double x, double y) const {
    double rx = RefX(x), ry = RefY(y);
    if (!enhanced) {
      // With window origin 0, window extent 200, destination left 10 and width 100, x 50 lands at
      // 10 + 50 * 100 / 200 = 35.
      return POINT{RoundToCoordinate(destX + (rx - winOrgX) * scaleX / winExtX),
                   RoundToCoordinate(destY + (ry - winOrgY) * scaleY / winExtY)};
    }
    return POINT{RoundToCoordinate(destX + (rx - refX) * scaleX), RoundToCoordinate(destY + (ry - refY) * scaleY)};
  }
  // A length along x in destination units.
  double Length(double v) const {
    // Taking the difference of two mapped points cancels the origins, and the absolute value keeps
    // a mirrored axis from giving a negative length. Both ends are already rounded, so a short
    // length can come out as 0.
    const POINT a = Map(0, 0), b = Map(v, 0);
    return std::fabs(static_cast<double>(b.x) - a.x);
  }
};

// Carries the state of one playback and puts the device context back at the end. It owns the GDI
// objects in its table. Later records name an object by its slot number, so a record whose object
// cannot be made must still occupy a slot.
class Player {
 public:
  Player(CDC* dc, bool enhanced) : m_dc(dc) {
    m_map.enhanced = enhanced;
    // Keeping the level lets the destructor undo every save the records left open with one call.
    m_saved = dc->SaveDC();
  }
  ~Player() {
    // The restore comes before the deletions because it takes the table's objects out of the
    // device context, and GDI does not delete a pen or brush that is still selected.
    m_dc->RestoreDC(m_saved);
    for (HGDIOBJ o : m_objects)
      if (o && o != Placeholder()) DeleteObject(o);
  }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  Mapping& Map() { return m_map; }
  CDC* Dc() { return m_dc; }

  // WMF objects take the lowest free slot; EMF records name their slot.
  void AddObject(HGDIOBJ object) {
    // A null slot is free and a Placeholder slot is taken. With a pen, a free slot and a brush in
    // the table, a null object goes into slot 1 as a Placeholder, and the next object gets slot 3.
    auto free = std::find(m_objects.begin(), m_objects.end(), nullptr);
    if (free != m_objects.end())
      *free = object ? object : Placeholder();
    else
      m_objects.push_back(object ? object : Placeholder());
  }
  // Takes ownership of the object on every path: it is stored, or deleted when the index is
  // refused. The index limit keeps a damaged record from growing the table without bound.
  void SetObject(DWORD index, HGDIOBJ object) {
    if (index >= 0x10000) {
      if (object) DeleteObject(object);
      return;
    }
    if (index >= m_objects.size()) m_objects.resize(index + 1, nullptr);
    if (m_objects[index] && m_objects[index] != Placeholder()) DeleteObject(m_objects[index]);
    m_objects[index] = object ? object : Placeholder();
  }
  void Select(DWORD index) {
    // The top bit marks a stock object whose number is in the other 31 bits: 0x80000007 asks for
    // stock object 7. Those never touch the table.
    if (index & 0x80000000u) {
      HGDIOBJ stock = GetStockObject(static_cast<int>(index & 0x7FFFFFFF));
      if (stock) m_dc->SelectObject(stock);
      return;
    }
    // An empty, unknown or Placeholder slot leaves the current selection as it is.
    if (index < m_objects.size() && m_objects[index] && m_objects[index] != Placeholder())
      m_dc->SelectObject(m_objects[index]);
  }
  void Delete(DWORD index) {
    if (index >= m_objects.size() || !m_objects[index]) return;
    if (m_objects[index] != Placeholder()) {
      // An object still selected is replaced by a stock one first.
      const DWORD type = GetObjectType(m_objects[index]);
      if (type == OBJ_PEN) m_dc->SelectObject(GetStockObject(BLACK_PEN));
      if (type == OBJ_BRUSH) m_dc->SelectObject(GetStockObject(WHITE_BRUSH));
      DeleteObject(m_objects[index]);
    }
    // Null frees the slot, so the next WMF object may take this number again.
    m_objects[index] = nullptr;
  }

  // The device context knows nothing of the mapping, so both are saved together and RestoreState
  // must pop them in step.
  void SaveState() {
    m_dc->SaveDC();
    m_stack.push_back(m_map);
  }
  void RestoreState(int relative) {
    // Only relative levels count: -2 undoes the last two saves, while zero and positive values are
    // ignored.
    if (relative >= 0) return;
    // Stopping at an empty stack protects the constructor's own save, which the destructor still
    // needs.
    for (int i = 0; i < -relative && !m_stack.empty(); ++i) {
      m_map = m_stack.back();
      m_stack.pop_back();
      m_dc->RestoreDC(-1);
    }
  }

  HPEN MakePen(UINT style, double width, COLORREF colour) {
    // A width of 0 or less gives GDI's width 0, a one-pixel line. A positive width never falls
    // below 1, however far the picture is shrunk. Width 20 in a window 200 wide drawn 100 across
    // becomes 10.
    const int w = width <= 0 ? 0 : std::max(1, static_cast<int>(std::lround(m_map.Length(width))));
    // The low byte holds the line style; the cap, join and type bits of an extended pen lie above
    // it and are dropped.
    return CreatePen(static_cast<int>(style & 0xFF), w, colour);
  }

  // A brush record holds a style, a colour and a hatch. A pattern style's
  // hatch names a bitmap or memory of the program that wrote the file,
  // which means nothing here (and must never be followed), so only solid,
  // hatched and empty brushes are made; the others take their slot empty.
  static HBRUSH MakeBrush(UINT style, COLORREF colour, ULONG_PTR hatch) {
    if (style != BS_SOLID && style != BS_HATCHED && style != BS_NULL) return nullptr;
    const LOGBRUSH brush{style, colour, hatch};
    return CreateBrushIndirect(&brush);
  }

  // A font whose height (and width) are metafile units, scaled to the
  // destination; the sign of the height keeps its meaning.
  HFONT MakeFont(LOGFONTW font) {
    // Length loses the sign, so it is put back afterwards: GDI takes a negative height as
    // character height and a positive one as cell height. At half scale, -24 becomes -12.
    auto scale = [this](LONG v) {
      const LONG length = RoundToCoordinate(m_map.Length(std::fabs(static_cast<double>(v))));
      return v < 0 ? -length : length;
    };
    font.lfHeight = scale(font.lfHeight);
    font.lfWidth = scale(font.lfWidth);
    return CreateFontIndirectW(&font);
  }

  void Text(double x, double y, const WString& text, UINT options) {
    const POINT p = m_map.Map(x, y);
    // No rectangle is passed, so the clipping flag is masked out along with the other options. The
    // null spacing array makes GDI use the font's own advances in place of distances stored in the
    // record.
    ExtTextOutW(m_dc->m_hDC, p.x, p.y, options & ETO_OPAQUE, nullptr, text.c_str(), static_cast<UINT>(text.size()),
                nullptr);
  }

  // Order and number are kept, so the per-polygon counts of a record still fit the mapped points.
  std::vector<POINT> Points(const std::vector<std::pair<double, double>>& in) const {
    std::vector<POINT> out;
    out.reserve(in.size());
    for (const auto& [x, y] : in) out.push_back(m_map.Map(x, y));
    return out;
  }
  RECT Rect(double l, double t, double r, double b) const {
    // A negative extent mirrors an axis and swaps the mapped corners, so they are sorted again to
    // give left <= right and top <= bottom.
    const POINT a = m_map.Map(l, t), c = m_map.Map(r, b);
    return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
  }

  // A DIB inside a record, checked against the record before use.
  void StretchDib(const BYTE* info, DWORD infoSize, const BYTE* bits, DWORD bitsSize, RECT dest, int xSrc, int ySrc,
                  int cxSrc, int cySrc, DWORD rop) {
    if (infoSize < kDibHeaderSize) return;
    const DibHeader h = ReadDibHeader(info);
    DibLayout layout;
    // Only uncompressed DIBs with a header of exactly kDibHeaderSize are drawn; other kinds are
    // skipped without a trace.
    if (h.size != kDibHeaderSize || h.compression != kDibRgb || !ComputeDibLayout(h, &layout)) return;
    // The sizes worked out from the header are held against the bytes the caller really has, which
    // bounds the two copies below.
    if (layout.tableBytes + kDibHeaderSize > infoSize || layout.imageBytes > bitsSize) return;
    // The copy joins header, colour table and pixels, which an EMF record may keep apart. It also
    // gives the BITMAPINFO cast an aligned start, which a WMF record, placed on 2-byte steps, does
    // not promise.
    std::vector<BYTE> packed(info, info + kDibHeaderSize + layout.tableBytes);
    packed.insert(packed.end(), bits, bits + layout.imageBytes);
    // This overrides a stretch mode set by an earlier record. With COLORONCOLOR, shrinking drops
    // lines of pixels without blending them.
    m_dc->SetStretchBltMode(COLORONCOLOR);
    ::StretchDIBits(m_dc->m_hDC, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, xSrc, ySrc,
                    cxSrc, cySrc, packed.data() + kDibHeaderSize + layout.tableBytes,
                    reinterpret_cast<const BITMAPINFO*>(packed.data()), DIB_RGB_COLORS, rop);
  }

 private:
  // A slot taken by an object the player does not draw with (fonts,
  // palettes, regions), so that later slots keep their numbers.
  static HGDIOBJ Placeholder() { return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(-2)); }

  CDC* m_dc;
  Mapping m_map;
  // The save level from before the first record.
  int m_saved;
  // Indexed by slot number: null is free, Placeholder is taken without a drawable object, and
  // anything else is an owned handle.
  std::vector<HGDIOBJ> m_objects;
  // One entry for each save the records made and have not yet restored.
  std::vector<Mapping> m_stack;
};

}  // namespace

namespace {

// The parameters of one WMF record: 16-bit words after the record's size
// and function; reading past the record gives 0.
class WmfRecord {
 public:
  // Keeps only a pointer into the caller's bytes, which must outlive the record.
  WmfRecord(const BYTE* params, DWORD words) : m_p(params), m_words(words) {}
  DWORD Words() const { return m_words; }
  // Coordinates are signed, so the word 0xFFFF reads as -1 here and as 65535 through W.
  SHORT S(DWORD i) const { return i < m_words ? static_cast<SHORT>(LoadLE16(m_p + 2 * i)) : 0; }
  WORD W(DWORD i) const { return i < m_words ? LoadLE16(m_p + 2 * i) : 0; }
  // The low word comes first: 0x5678 followed by 0x1234 gives 0x12345678.
  DWORD D(DWORD i) const { return W(i) | (static_cast<DWORD>(W(i + 1)) << 16); }
  // Not bounds-checked, unlike the number readers; compare with Words() before following the
  // pointer.
  const BYTE* At(DWORD word) const { return m_p + 2 * word; }
  // `count` points from word `first` on, when the record holds them.
  bool PointsFit(DWORD first, DWORD count) const { return first + 2ull * count <= m_words; }
  std::vector<std::pair<double, double>> Points(DWORD first, DWORD count) const {
    std::vector<std::pair<double, double>> out;
    for (DWORD i = 0; i < count; ++i) out.emplace_back(S(first + 2 * i), S(first + 2 * i + 1));
    return out;
  }

 private:
  const BYTE* m_p;
  DWORD m_words;
};

// WMF stores parameters last argument first. A point is therefore y at word 0 and x at word 1, and
// a rectangle is bottom, right, top, left, which is why the indexes run downwards in the calls
// below.
void PlayWmfRecord(Player& player, WORD function, const WmfRecord& r) {
  CDC* dc = player.Dc();
  Mapping& map = player.Map();
  switch (function) {
    case META_SETWINDOWORG: map.winOrgX = r.S(1), map.winOrgY = r.S(0); break;
    case META_SETWINDOWEXT:
      // Map divides by the extents, so a record with a zero in either one is ignored whole and the
      // earlier pair stays.
      if (r.S(1) != 0 && r.S(0) != 0) map.winExtX = r.S(1), map.winExtY = r.S(0);
      break;
    case META_SETBKCOLOR: dc->SetBkColor(r.D(0)); break;
    case META_SETTEXTCOLOR: dc->SetTextColor(r.D(0)); break;
    case META_SETBKMODE: dc->SetBkMode(r.W(0)); break;
    case META_SETPOLYFILLMODE: dc->SetPolyFillMode(r.W(0)); break;
    case META_SETROP2: dc->SetROP2(r.W(0)); break;
    case META_SETSTRETCHBLTMODE: dc->SetStretchBltMode(r.W(0)); break;
    case META_SAVEDC: player.SaveState(); break;
    case META_RESTOREDC: player.RestoreState(r.S(0)); break;
    // Word 0 is the style, words 1 and 2 hold the width as a point of which only x is used, and
    // the colour starts at word 3.
    case META_CREATEPENINDIRECT: player.AddObject(player.MakePen(r.W(0), r.S(1), r.D(3))); break;
    case META_CREATEBRUSHINDIRECT: player.AddObject(Player::MakeBrush(r.W(0), r.D(1), r.W(3))); break;
    case META_CREATEFONTINDIRECT: {
      // Nine words hold the fixed fields: five numbers and eight single bytes. A shorter record
      // still takes its slot, so later objects keep their numbers.
      if (r.Words() < 9) {
        player.AddObject(nullptr);
        break;
      }
      LOGFONTW font{};
      font.lfHeight = r.S(0), font.lfWidth = r.S(1), font.lfEscapement = r.S(2), font.lfOrientation = r.S(3);
      font.lfWeight = r.S(4);
      const BYTE* flags = r.At(5);
      font.lfItalic = flags[0], font.lfUnderline = flags[1], font.lfStrikeOut = flags[2], font.lfCharSet = flags[3];
      font.lfPitchAndFamily = flags[7];
      // The face name fills the rest of the record, cut to leave room for the terminator: a record
      // of 25 words offers 2 * 16 = 32 bytes, of which 31 are taken.
      const DWORD faceBytes = std::min<DWORD>(2 * (r.Words() - 9), LF_FACESIZE - 1);
      const std::string face(reinterpret_cast<const char*>(r.At(9)), faceBytes);
      // Going through c_str() ends the name at its first zero byte and drops the padding after it.
      const WString wide = AnsiToWide(face.c_str());
      for (size_t i = 0; i < wide.size() && i < LF_FACESIZE - 1 && wide[i]; ++i) font.lfFaceName[i] = wide[i];
      player.AddObject(player.MakeFont(font));
      break;
    }
    case META_SETTEXTALIGN: dc->SetTextAlign(r.W(0)); break;
    case META_TEXTOUT: {
      const DWORD count = r.W(0);
      // The text is padded to whole words and the position follows it. A count of 5 takes 3 words,
      // so y is at word 4, x at word 5, and the record needs 6 words.
      const DWORD words = (count + 1) / 2;
      if (1 + words + 2 > r.Words()) break;
      const std::string text(reinterpret_cast<const char*>(r.At(1)), count);
      player.Text(r.S(1 + words + 1), r.S(1 + words), AnsiToWide(text.c_str()), 0);
      break;
    }
    case META_EXTTEXTOUT: {
      const DWORD count = r.W(2);
      const WORD options = r.W(3);
      // With either flag set, a rectangle of four words comes before the text, which then starts
      // at word 8 instead of 4. The rectangle is stepped over and not used.
      const DWORD first = 4 + ((options & (ETO_OPAQUE | ETO_CLIPPED)) ? 4 : 0);
      if (first + (count + 1) / 2 > r.Words()) break;
      const std::string text(reinterpret_cast<const char*>(r.At(first)), count);
      player.Text(r.S(1), r.S(0), AnsiToWide(text.c_str()), 0);
      break;
    }
    // Nothing is built for these, but each takes a slot. Selecting one later leaves the current
    // object in place.
    case META_CREATEPALETTE:
    case META_CREATEPATTERNBRUSH:
    case META_DIBCREATEPATTERNBRUSH:
    case META_CREATEREGION: player.AddObject(nullptr); break;
    case META_SELECTOBJECT: player.Select(r.W(0)); break;
    case META_DELETEOBJECT: player.Delete(r.W(0)); break;
    case META_MOVETO: {
      const POINT p = map.Map(r.S(1), r.S(0));
      dc->MoveTo(p);
      break;
    }
    case META_LINETO: {
      const POINT p = map.Map(r.S(1), r.S(0));
      dc->LineTo(p);
      break;
    }
    case META_POLYLINE:
    case META_POLYGON: {
      const DWORD n = r.W(0);
      if (!r.PointsFit(1, n)) break;
      const std::vector<POINT> pts = player.Points(r.Points(1, n));
      if (function == META_POLYLINE)
        dc->Polyline(pts.data(), static_cast<int>(pts.size()));
      else
        dc->Polygon(pts.data(), static_cast<int>(pts.size()));
      break;
    }
    case META_POLYPOLYGON: {
      const DWORD polys = r.W(0);
      // The counts themselves must lie inside the record before they are read; otherwise missing
      // ones would read as 0.
      if (polys + 1 > r.Words()) break;
      std::vector<INT> counts;
      DWORD total = 0;
      // The total cannot wrap: at most 65535 counts of at most 65535 points each make 4294836225,
      // which fits a DWORD.
      for (DWORD i = 0; i < polys; ++i) counts.push_back(r.W(1 + i)), total += r.W(1 + i);
      if (!r.PointsFit(1 + polys, total)) break;
      const std::vector<POINT> pts = player.Points(r.Points(1 + polys, total));
      dc->PolyPolygon(pts.data(), counts.data(), static_cast<int>(polys));
      break;
    }
    case META_RECTANGLE:
    case META_ELLIPSE:
    case META_ROUNDRECT: {
      // A rounded rectangle has its corner height and width in the first two words, which moves
      // the four edges up by two.
      const DWORD o = function == META_ROUNDRECT ? 2 : 0;
      const RECT rc = player.Rect(r.S(o + 3), r.S(o + 2), r.S(o + 1), r.S(o + 0));
      if (function == META_RECTANGLE) dc->Rectangle(&rc);
      if (function == META_ELLIPSE) dc->Ellipse(&rc);
      if (function == META_ROUNDRECT)
        dc->RoundRect(&rc, POINT{static_cast<LONG>(map.Length(r.S(1))), static_cast<LONG>(map.Length(r.S(0)))});
      break;
    }
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
      const RECT rc = player.Rect(r.S(7), r.S(6), r.S(5), r.S(4));
      // GDI uses these two points only for their direction from the centre of rc, so they need not
      // lie on the curve.
      const POINT start = map.Map(r.S(3), r.S(2)), end = map.Map(r.S(1), r.S(0));
      if (function == META_ARC) dc->Arc(&rc, start, end);
      if (function == META_PIE) dc->Pie(&rc, start, end);
      if (function == META_CHORD) dc->Chord(&rc, start, end);
      break;
    }
    case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT: {
      // The clip region belongs to the device context, so RestoreState, and at the latest the
      // destructor, undoes it.
      const RECT rc = player.Rect(r.S(3), r.S(2), r.S(1), r.S(0));
      if (function == META_INTERSECTCLIPRECT)
        dc->IntersectClipRect(&rc);
      else
        dc->ExcludeClipRect(&rc);
      break;
    }
    case META_STRETCHDIB:
    case META_DIBSTRETCHBLT: {
      // Parameters in reverse: rop, [usage,] source h, w, y, x, dest h, w, y, x, then the DIB.
      const DWORD first = function == META_STRETCHDIB ? 3 : 2;
      // The eight size and position words end at first + 7, so at least one more word is needed
      // for a DIB to begin at first + 8.
      if (first + 8 >= r.Words()) break;
      // The far corner is worked out in logical units and then mapped, so position and size go
      // through the same scaling.
      const RECT dest = player.Rect(r.S(first + 7), r.S(first + 6), r.S(first + 7) + r.S(first + 5),
                                    r.S(first + 6) + r.S(first + 4));
      const BYTE* dib = r.At(first + 8);
      const DWORD bytes = 2 * (r.Words() - first - 8);
      // ReadDibHeader has no length to check against, so a whole header must be present first.
      if (bytes < kDibHeaderSize) break;
      DibLayout layout;
      const DibHeader h = ReadDibHeader(dib);
      if (!ComputeDibLayout(h, &layout)) break;
      // The record does not say where the pixels begin; they follow the colour table directly, so
      // the layout gives their start.
      const DWORD infoBytes = kDibHeaderSize + layout.tableBytes;
      if (infoBytes > bytes) break;
      player.StretchDib(dib, infoBytes, dib + infoBytes, bytes - infoBytes, dest, r.S(first + 3), r.S(first + 2),
                        r.S(first + 1), r.S(first + 0), r.D(0));
      break;
    }
    default: break;  // text, palettes, escapes and the rest: skipped
  }
}

// The fields of one EMF record, read at byte offsets inside the record.
class EmfRecord {
 public:
  // Offsets count from the start of the record, including its type and length, so the first real
  // field is at byte 8.
  EmfRecord(const BYTE* p, DWORD size) : m_p(p), m_size(size) {}
  DWORD Size() const { return m_size; }
  // Subtracting avoids a sum that could wrap. With size 100, offset 0xFFFFFFFC plus 8 bytes would
  // wrap to 4, but the first comparison already refuses it.
  bool Has(DWORD offset, DWORD bytes) const { return offset <= m_size && bytes <= m_size - offset; }
  DWORD D(DWORD o) const { return Has(o, 4) ? LoadLE32(m_p + o) : 0; }
  LONG L(DWORD o) const { return static_cast<LONG>(D(o)); }
  SHORT S(DWORD o) const { return Has(o, 2) ? static_cast<SHORT>(LoadLE16(m_p + o)) : 0; }
  // Not bounds-checked; callers test the range with Has first.
  const BYTE* At(DWORD o) const { return m_p + o; }
  // `count` points at `offset`, 32-bit or 16-bit pairs.
  bool Points(DWORD offset, DWORD count, bool small, std::vector<std::pair<double, double>>* out) const {
    // In 32 bits a count of 0x20000000 times 8 would wrap to 0 and pass the test, so the product
    // is taken in 64.
    const ULONGLONG bytes = static_cast<ULONGLONG>(count) * (small ? 4 : 8);
    if (bytes > m_size || !Has(offset, static_cast<DWORD>(bytes))) return false;
    for (DWORD i = 0; i < count; ++i) {
      if (small)
        out->emplace_back(S(offset + 4 * i), S(offset + 4 * i + 2));
      else
        out->emplace_back(L(offset + 8 * i), L(offset + 8 * i + 4));
    }
    return true;
  }

 private:
  const BYTE* m_p;
  DWORD m_size;
};

// Unlike WMF, the fields come in argument order, x before y and left, top, right, bottom. Point
// lists are preceded by a bounds rectangle at bytes 8 to 23, which is not read.
void PlayEmfRecord(Player& player, DWORD type, const EmfRecord& r) {
  CDC* dc = player.Dc();
  Mapping& map = player.Map();
  switch (type) {
    case EMR_SETWINDOWEXTEX:
      if (r.L(8) != 0 && r.L(12) != 0) map.winExtX = r.L(8), map.winExtY = r.L(12);
      break;
    case EMR_SETWINDOWORGEX: map.winOrgX = r.L(8), map.winOrgY = r.L(12); break;
    case EMR_SETVIEWPORTEXTEX:
      if (r.L(8) != 0 && r.L(12) != 0) map.vpExtX = r.L(8), map.vpExtY = r.L(12);
      break;
    case EMR_SETVIEWPORTORGEX: map.vpOrgX = r.L(8), map.vpOrgY = r.L(12); break;
    // Modes other than these two are played as MM_TEXT, so RefX and RefY then leave the extents
    // out.
    case EMR_SETMAPMODE: map.mapMode = r.L(8) == MM_ANISOTROPIC || r.L(8) == MM_ISOTROPIC ? r.L(8) : MM_TEXT; break;
    case EMR_SETBKMODE: dc->SetBkMode(r.L(8)); break;
    case EMR_SETPOLYFILLMODE: dc->SetPolyFillMode(r.L(8)); break;
    case EMR_SETROP2: dc->SetROP2(r.L(8)); break;
    case EMR_SETSTRETCHBLTMODE: dc->SetStretchBltMode(r.L(8)); break;
    case EMR_SETTEXTCOLOR: dc->SetTextColor(r.D(8)); break;
    case EMR_SETBKCOLOR: dc->SetBkColor(r.D(8)); break;
    case EMR_SAVEDC: player.SaveState(); break;
    case EMR_RESTOREDC: player.RestoreState(r.L(8)); break;
    // The width is a point at 16 of which only x is used, so the colour is at 24.
    case EMR_CREATEPEN: player.SetObject(r.D(8), player.MakePen(r.D(12), r.L(16), r.D(24))); break;
    case EMR_EXTCREATEPEN: player.SetObject(r.D(8), player.MakePen(r.D(28), r.D(32), r.D(40))); break;
    case EMR_CREATEBRUSHINDIRECT: player.SetObject(r.D(8), Player::MakeBrush(r.D(12), r.D(16), r.D(20))); break;
    case EMR_EXTCREATEFONTINDIRECTW: {
      // This covers the whole LOGFONTW from byte 12, because the flag and name reads below go
      // through the unchecked At.
      if (!r.Has(12, sizeof(LOGFONTW))) {
        player.SetObject(r.D(8), nullptr);
        break;
      }
      LOGFONTW font{};
      font.lfHeight = r.L(12), font.lfWidth = r.L(16), font.lfEscapement = r.L(20), font.lfOrientation = r.L(24);
      font.lfWeight = r.L(28);
      const BYTE* flags = r.At(32);
      font.lfItalic = flags[0], font.lfUnderline = flags[1], font.lfStrikeOut = flags[2], font.lfCharSet = flags[3];
      font.lfPitchAndFamily = flags[7];
      // The last character is left at the zero from font{}, so the name always has a terminator.
      for (int i = 0; i < LF_FACESIZE - 1; ++i) font.lfFaceName[i] = static_cast<WCHAR>(LoadLE16(r.At(40 + 2 * i)));
      player.SetObject(r.D(8), player.MakeFont(font));
      break;
    }
    case EMR_SETTEXTALIGN: dc->SetTextAlign(r.D(8)); break;
    case EMR_EXTTEXTOUTW: {
      const DWORD count = r.D(44), offset = r.D(48);
      // Bounding count by the record's size first keeps 2 * count from wrapping in the second
      // test.
      if (count > r.Size() / 2 || !r.Has(offset, 2 * count)) break;
      WString text;
      for (DWORD i = 0; i < count; ++i) text.push_back(static_cast<WCHAR>(LoadLE16(r.At(offset + 2 * i))));
      player.Text(r.L(36), r.L(40), text, r.D(52));
      break;
    }
    case EMR_SELECTOBJECT: player.Select(r.D(8)); break;
    case EMR_DELETEOBJECT: player.Delete(r.D(8)); break;
    // The current position is kept by the device context in mapped coordinates; the line and curve
    // records ending in TO start from it.
    case EMR_MOVETOEX: dc->MoveTo(map.Map(r.L(8), r.L(12))); break;
    case EMR_LINETO: dc->LineTo(map.Map(r.L(8), r.L(12))); break;
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
    case EMR_ROUNDRECT: {
      const RECT rc = player.Rect(r.L(8), r.L(12), r.L(16), r.L(20));
      if (type == EMR_RECTANGLE) dc->Rectangle(&rc);
      if (type == EMR_ELLIPSE) dc->Ellipse(&rc);
      if (type == EMR_ROUNDRECT)
        dc->RoundRect(&rc, POINT{static_cast<LONG>(map.Length(r.L(24))), static_cast<LONG>(map.Length(r.L(28)))});
      break;
    }
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE: {
      const RECT rc = player.Rect(r.L(8), r.L(12), r.L(16), r.L(20));
      const POINT start = map.Map(r.L(24), r.L(28)), end = map.Map(r.L(32), r.L(36));
      if (type == EMR_ARC) dc->Arc(&rc, start, end);
      if (type == EMR_CHORD) dc->Chord(&rc, start, end);
      if (type == EMR_PIE) dc->Pie(&rc, start, end);
      break;
    }
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO: case EMR_POLYLINETO:
    case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIERTO16: case EMR_POLYLINETO16: {
      const bool small = type >= EMR_POLYBEZIER16;
      std::vector<std::pair<double, double>> in;
      if (!r.Points(28, r.D(24), small, &in)) break;
      const std::vector<POINT> pts = player.Points(in);
      const int n = static_cast<int>(pts.size());
      // Shifts the 16-bit types down by 83 so that one set of cases serves both: 87, the 16-bit
      // polyline, becomes 4.
      switch (small ? type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : type) {
        case EMR_POLYBEZIER: dc->PolyBezier(pts.data(), n); break;
        case EMR_POLYGON: dc->Polygon(pts.data(), n); break;
        case EMR_POLYLINE: dc->Polyline(pts.data(), n); break;
        case EMR_POLYBEZIERTO: dc->PolyBezierTo(pts.data(), n); break;
        case EMR_POLYLINETO: dc->PolylineTo(pts.data(), n); break;
      }
      break;
    }
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16: {
      const bool small = type >= EMR_POLYPOLYLINE16;
      const DWORD polys = r.D(24);
      const DWORD total = r.D(28);
      // The first test guarantees at least 36 bytes, so the subtraction in the second cannot go
      // below zero.
      if (!r.Has(32, 4) || polys > (r.Size() - 32) / 4) break;
      std::vector<INT> counts;
      ULONGLONG sum = 0;
      for (DWORD i = 0; i < polys; ++i) counts.push_back(static_cast<INT>(r.D(32 + 4 * i))), sum += r.D(32 + 4 * i);
      // The drawing calls trust the counts and would read past the points if they added up to
      // more. The 64-bit sum also refuses counts that match the total only by wrapping.
      if (sum != total) break;
      std::vector<std::pair<double, double>> in;
      if (!r.Points(32 + 4 * polys, total, small, &in)) break;
      const std::vector<POINT> pts = player.Points(in);
      if (type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16) {
        dc->PolyPolygon(pts.data(), counts.data(), static_cast<int>(polys));
      } else {
        // PolyPolyline takes its counts as DWORD where PolyPolygon takes INT, hence the copy.
        std::vector<DWORD> lines(counts.begin(), counts.end());
        dc->PolyPolyline(pts.data(), lines.data(), static_cast<int>(polys));
      }
      break;
    }
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT: {
      const RECT rc = player.Rect(r.L(8), r.L(12), r.L(16), r.L(20));
      if (type == EMR_INTERSECTCLIPRECT)
        dc->IntersectClipRect(&rc);
      else
        dc->ExcludeClipRect(&rc);
      break;
    }
    case EMR_STRETCHDIBITS: {
      const DWORD offInfo = r.D(48), cbInfo = r.D(52), offBits = r.D(56), cbBits = r.D(60);
      // Header and pixels each have their own offset and size within the record. The last test
      // makes sure the fields run through the destination height at 76.
      if (!r.Has(offInfo, cbInfo) || !r.Has(offBits, cbBits) || !r.Has(76, 4)) break;
      const double x = r.L(24), y = r.L(28);
      const RECT dest = player.Rect(x, y, x + r.L(72), y + r.L(76));
      player.StretchDib(r.At(offInfo), cbInfo, r.At(offBits), cbBits, dest, r.L(32), r.L(36), r.L(40), r.L(44),
                        r.D(68));
      break;
    }
    default: break;  // text, paths, palettes and the rest: skipped
  }
}

}  // namespace

void PlayWindowsMetafile(CDC* dc, const BYTE* bits, DWORD size, const RECT& bounds, const RECT& dest) {
  constexpr DWORD kHeaderBytes = 18;
  if (!bits || size < kHeaderBytes) return;
  const DWORD headerWords = LoadLE16(bits + 2);
  // The header gives its own length in words, so 9 means 18 bytes. The maximum keeps a smaller
  // value from starting the walk inside the header.
  DWORD pos = std::max<DWORD>(kHeaderBytes, headerWords * 2);
  Player player(dc, false);
  Mapping& map = player.Map();
  // The bounds serve as the starting window; window origin and extent records in the picture
  // replace them while the destination stays fixed.
  map.winOrgX = bounds.left;
  map.winOrgY = bounds.top;
  // The bounds of a stored picture are read as they are: their sizes are
  // worked in doubles.
  const double width = static_cast<double>(bounds.right) - bounds.left;
  const double height = static_cast<double>(bounds.bottom) - bounds.top;
  // Map divides by these, so an empty extent becomes 1.
  map.winExtX = width != 0 ? width : 1;
  map.winExtY = height != 0 ? height : 1;
  map.destX = dest.left;
  map.destY = dest.top;
  map.scaleX = static_cast<double>(dest.right) - dest.left;
  map.scaleY = static_cast<double>(dest.bottom) - dest.top;
  while (pos + 6 <= size) {
    const DWORD words = LoadLE32(bits + pos);
    const WORD function = LoadLE16(bits + pos + 4);
    // The length includes the three words of size and function. A smaller one would make words - 3
    // wrap, and 0 would never advance pos. Halving the remaining bytes avoids the overflow that
    // doubling words could cause. A bad record ends playback, and what was drawn so far stays.
    if (words < 3 || words > (size - pos) / 2) break;
    if (function == META_EOF) break;
    PlayWmfRecord(player, function, WmfRecord(bits + pos + 6, words - 3));
    pos += words * 2;
  }
}

void PlayEnhancedMetafile(CDC* dc, const BYTE* bits, DWORD size, const RECT& dest) {
  if (!bits || size < 100 || LoadLE32(bits) != EMR_HEADER) return;
  // The header's stated length is cut to the buffer, so its fields cannot be read from beyond the
  // end.
  const EmfRecord header(bits, std::min(size, LoadLE32(bits + 4)));
  // The frame (0.01 mm) in reference-device pixels.
  // szlDevice (pixels) at 72, szlMillimeters at 80.
  const double pxPerMmX = header.L(80) != 0 ? static_cast<double>(header.L(72)) / header.L(80) : 1;
  const double pxPerMmY = header.L(84) != 0 ? static_cast<double>(header.L(76)) / header.L(84) : 1;
  // A frame left of 1000 is 10 mm; on a device 1600 pixels and 400 mm wide, at 4 pixels per mm, it
  // becomes 1000 * 4 / 100 = 40 pixels.
  const double left = header.L(24) * pxPerMmX / 100, top = header.L(28) * pxPerMmY / 100;
  const double right = header.L(32) * pxPerMmX / 100, bottom = header.L(36) * pxPerMmY / 100;
  Player player(dc, true);
  Mapping& map = player.Map();
  map.refX = left;
  map.refY = top;
  // A frame from 40 to 840 pixels drawn 400 wide gives 0.5. An empty frame keeps scale 1 instead
  // of dividing by zero.
  map.scaleX = right != left ? (static_cast<double>(dest.right) - dest.left) / (right - left) : 1;
  map.scaleY = bottom != top ? (static_cast<double>(dest.bottom) - dest.top) / (bottom - top) : 1;
  map.destX = dest.left;
  map.destY = dest.top;
  // The walk starts at the header itself, which the switch skips like other types it does not
  // handle.
  DWORD pos = 0;
  while (pos + 8 <= size) {
    const DWORD type = LoadLE32(bits + pos);
    const DWORD length = LoadLE32(bits + pos + 4);
    // The length counts the 8 bytes of type and length, so a smaller value is damage, and 0 would
    // repeat the same record for ever.
    if (length < 8 || length % 4 != 0 || length > size - pos) break;
    if (type == EMR_EOF) break;
    PlayEmfRecord(player, type, EmfRecord(bits + pos, length));
    pos += length;
  }
}

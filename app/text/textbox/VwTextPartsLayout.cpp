// Laying out a text box: the fonts of its styles, the advance of every
// character, breaking the text into lines (between any two characters, at
// line feeds and where a character would pass the frame), aligning and
// placing the lines, fitting the frame to them, and laying the text out
// again after a change of layout or of style metrics. Everything here works
// on the working buffer, inside one unpack/pack of the caller.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/text/glyphs/TextContext.h"
#include "app/text/textbox/VwTextParts.h"
#include "platform/base/strings/CodePage.h"
#include "platform/gdi/text/output/GdiText.h"

// Turns styled bytes into placed lines in stages that feed one another through the working buffer.
// MeasureCharacters selects each style through StyleFont and stores advances, BreakLines turns
// those into line ranges, positions and lengths, PlaceLines stacks the lines by thickness, and the
// FitFrame methods derive the frame's extent from the result. A change of style therefore has to
// be measured before lines are broken, and lines have to be placed before the frame is fitted
// across. Positions run along a line and cross offsets run from the first line, so orientation
// matters only where fonts, sizes and the frame are handled.
CVwTextParts::StyleFont::StyleFont(CVwTextParts* part, CDC* dc, double angle)
    : m_part(part), m_dc(dc), m_angle(angle) {}

// Puts the context's earlier font back while m_font still exists; members are destroyed only after
// this body has run.
CVwTextParts::StyleFont::~StyleFont() {
  if (m_old != nullptr) m_dc->SelectObject(m_old);
}

void CVwTextParts::StyleFont::Select(const TEXTBOXSTYLE& style) {
  // The previous style's font leaves the context before it is deleted.
  if (m_old != nullptr) {
    m_dc->SelectObject(m_old);
    m_old = nullptr;
  }
  m_font = std::make_unique<CFont>();
  m_part->CreateStyleFont(m_dc, m_font.get(), style, m_angle);
  // No handle means that CreateStyleFont found no face. The context then keeps its earlier font,
  // and the metrics read below are those of that font.
  m_made = m_font->GetSafeHandle() != nullptr;
  if (m_made) m_old = m_dc->SelectObject(m_font.get());
  m_metrics = TEXTMETRICA{};
  m_dc->GetTextMetrics(&m_metrics);
}

// Converts a style's size to logical units, with m_dResolution as units per inch: an inch is 254
// tenths of a millimetre or 720 tenths of a point. At a resolution of 600, a size of 120 in the
// default unit gives 600 * 120 / 720 = 100.
double CVwTextParts::TextSizeToUnits(const TEXTBOXSTYLE& style, int size) const {
  switch (style.sizeUnit) {
    case TEXTBOXSTYLE::kTenthsOfMillimetre: return m_dResolution * size / 254.0;
    case TEXTBOXSTYLE::kLogicalUnits: return size;
    default: return m_dResolution * size / 720.0;
  }
}

// Builds the font from the face's own record in the family list, so charset, pitch and family come
// from the device. A face that is not listed leaves the font without a handle, which callers must
// check.
void CVwTextParts::CreateStyleFont(CDC* dc, CFont* font, const TEXTBOXSTYLE& style, double angle) {
  // One byte more than the style's field, so the name is terminated even when the face fills all
  // its bytes.
  CHAR name[TEXTBOXSTYLE::kFaceBytes + 1] = {};
  std::memcpy(name, style.face, TEXTBOXSTYLE::kFaceBytes);
  const ENUMLOGFONTA* record = Families(dc).Find(name);
  if (record == nullptr) return;
  const LOGFONTA& lf = record->elfLogFont;

  std::string face = lf.lfFaceName;
  int base = 0;
  bool swapped = false;
  if (!IsHorizontal()) {
    // In tenths of a degree: the writing direction turns a quarter clockwise and runs down the
    // page, while the character orientation below stays at the text's own angle.
    base = -900;
    // Vertical forms of Japanese faces stand turned: their height is the
    // characters' width.
    if (lf.lfCharSet == SHIFTJIS_CHARSET) {
      face = "@" + face;
      swapped = true;
    }
  }
  int t = RoundHalfAway(TextSizeToUnits(style, style.size));
  // A width of zero lets GDI choose the face's natural width for the height, so natural styles
  // need no probe.
  int u = 0;
  // Radians to the tenths of a degree that CreateFont takes: pi / 2 becomes 900.
  const int a = RoundHalfAway(angle * 1800.0 / kPi);
  const int weight = (style.flags & TEXTBOXSTYLE::kBold) ? FW_BOLD : FW_NORMAL;
  const BYTE italic = (style.flags & TEXTBOXSTYLE::kItalic) ? 1 : 0;
  auto make = [&](CFont* f, int height, int width) {
    f->CreateFont(-height, width, base + a, a, weight, italic, 0, 0, lf.lfCharSet, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, PROOF_QUALITY, lf.lfPitchAndFamily, face.c_str());
  };
  // A shaped style needs an explicit width, so a probe at natural proportions supplies the average
  // width. Setting it also for a height percentage keeps the width from following the changed
  // height.
  if (style.shapeMode != TEXTBOXSTYLE::kNatural) {
    CFont probe;
    make(&probe, t, 0);
    TEXTMETRICA tm{};
    {
      CSelectedFont selected(dc, &probe);
      dc->GetTextMetrics(&tm);
    }
    u = tm.tmAveCharWidth;
    // For turned faces the two values trade places, so that the percentages act on width and
    // height as seen on the page. With t = 100, u = 50 and a width of 80 %, the swap gives u =
    // 100, the percentage 80, and the swap back t = 80, u = 50.
    if (swapped) std::swap(t, u);
    switch (style.shapeMode) {
      case TEXTBOXSTYLE::kWidthPercent: u = RoundHalfAway(u * style.widthPercent / 100.0); break;
      case TEXTBOXSTYLE::kHeightPercent: t = RoundHalfAway(t * style.heightPercent / 100.0); break;
      case TEXTBOXSTYLE::kWidthSize: u = RoundHalfAway(TextSizeToUnits(style, style.widthSize)); break;
      default: break;
    }
    if (swapped) std::swap(t, u);
  }
  make(font, t, u);
}

// Measures without rotation. The context has its earlier font back on return, because the local
// StyleFont restores it.
void CVwTextParts::GetStyleMetrics(CDC* dc, const TEXTBOXSTYLE& style, TEXTMETRICA* metrics) {
  StyleFont font(this, dc, 0);
  font.Select(style);
  *metrics = font.Metrics();
}

double CVwTextParts::GetGlyphAdvance(CDC* dc, const BYTE* bytes, int count) {
  // A double-byte character is passed with its lead byte high: bytes 0x82 0xA0 become 0x82A0.
  const UINT code = count == 2 ? bytes[0] * 256u + bytes[1] : bytes[0];
  const MAT2 identity = IdentityMat2();
  GLYPHMETRICS gm{};
  // Zero tells MeasureCharacters to fall back on an advance derived from the size.
  if (dc->GetGlyphOutline(code, GGO_METRICS, &gm, 0, nullptr, &identity) == static_cast<DWORD>(GDI_ERROR)) return 0;
  // Cell increments come in device units and may be negative for text running down or turned, so
  // only their magnitude is converted and kept.
  SIZE increment{std::abs(gm.gmCellIncX), std::abs(gm.gmCellIncY)};
  dc->DPtoLP(&increment);
  return IsHorizontal() ? std::abs(increment.cx) : std::abs(increment.cy);
}

// A lead byte followed by a line feed, or standing last before end, counts as a single byte. That
// keeps a line feed from being swallowed as a trail byte.
bool CVwTextParts::IsPairAt(int i, int end) const {
  const TEXTBOX_CONTENT& w = *m_pWork;
  return i + 1 < end && IsDBCSLeadByte(w.text[i]) && w.text[i + 1] != '\n';
}

// Capped at the text's length, so a line count that reaches too far cannot lead a loop past the
// text.
int CVwTextParts::LineEnd(int line) const {
  const TEXTBOX_CONTENT& w = *m_pWork;
  const TEXTBOXLINE& l = w.lines[line];
  return std::min<int>(l.first + l.count, w.count);
}

// Fills one advance per byte: a pair's whole advance sits on its lead byte and its trail byte gets
// 0. Must run again whenever styles change, since breaking and positioning only read the stored
// values.
void CVwTextParts::MeasureCharacters(CDC* dc) {
  if (!m_pWork) return;
  TEXTBOX_CONTENT& w = *m_pWork;
  StyleFont font(this, dc, 0);
  int current = -1;
  for (int i = 0; i < w.count;) {
    const TEXTBOXSTYLE& style = w.styles[w.styleIndex[i]];
    // Creating a font is costly, so it is done once per run of equal style indices.
    if (w.styleIndex[i] != current) {
      current = w.styleIndex[i];
      font.Select(style);
    }
    const double size = TextSizeToUnits(style, style.size);
    // A face the device lacks gives no font and no advances.
    const auto advanceOf = [&](int bytes) { return font.Made() ? GetGlyphAdvance(dc, w.text + i, bytes) : 0.0; };
    if (IsPairAt(i, w.count)) {
      const double advance = advanceOf(2);
      // Without a usable glyph advance a pair counts as a full square and a single byte as half of
      // one: for a size of 100, 100 and 50.
      w.advances[i] = advance != 0 ? advance : size;
      w.advances[i + 1] = 0;
      i += 2;
    } else {
      const double advance = advanceOf(1);
      w.advances[i] = advance != 0 ? advance : size / 2;
      ++i;
    }
  }
}

// The size a style takes up across the line: its height in horizontal text, its width in vertical
// text. A percentage for the other direction has no effect here, so a horizontal style with a
// width percentage keeps its full size.
double CVwTextParts::GetCrossSize(const TEXTBOXSTYLE& style) const {
  const double x = TextSizeToUnits(style, style.size);
  if (IsHorizontal()) return style.shapeMode == TEXTBOXSTYLE::kHeightPercent ? x * style.heightPercent / 100 : x;
  switch (style.shapeMode) {
    case TEXTBOXSTYLE::kWidthPercent: return x * style.widthPercent / 100;
    case TEXTBOXSTYLE::kWidthSize: return TextSizeToUnits(style, style.widthSize);
    default: return x;
  }
}

double CVwTextParts::GetLineThickness(int line) const {
  if (!m_pWork || line < 0 || line >= m_pWork->lineCount) return 0;
  const TEXTBOX_CONTENT& w = *m_pWork;
  const int first = w.lines[line].first;
  const int end = LineEnd(line);
  // The largest style on a line sets its thickness; a line feed counts with its style too.
  if (end > first) {
    double thickness = 0;
    for (int i = first; i < end; ++i) thickness = std::max(thickness, GetCrossSize(w.styles[w.styleIndex[i]]));
    return thickness;
  }
  const int index = GetStyleIndexAt(line, 0);
  return GetCrossSize(index < 0 ? m_typingStyle : w.styles[index]);
}

// Finds the style in force at a column, which is that of the character before it; columns 0 and 1
// both give the first byte. Returns -1 when no character can supply a style, and GetLineThickness
// then uses the typing style.
int CVwTextParts::GetStyleIndexAt(int line, int column) const {
  if (!m_pWork || line < 0 || line >= m_pWork->lineCount) return -1;
  const TEXTBOX_CONTENT& w = *m_pWork;
  if (column == 0 && LineEnd(line) <= w.lines[line].first) {
    // An empty line takes the style of the end of the line before.
    if (line == 0) return -1;
    --line;
    column = LineEnd(line) - w.lines[line].first;
  }
  const int first = w.lines[line].first;
  const int end = LineEnd(line);
  if (end <= first) return -1;
  int col = std::min(column > 0 ? column - 1 : 0, end - first - 1);
  if (col != 0) {
    // The second byte of a double-byte character, or the character after a
    // line feed, gives way to the character before.
    int i = first;
    while (i < first + col) i += IsPairAt(i, end) ? 2 : 1;
    const bool trail = i != first + col;
    if (trail || w.text[first + col - 1] == '\n') --col;
  }
  return w.styleIndex[first + col];
}

double CVwTextParts::GetAvailableLength(int along) const {
  const DRECT f = FrameRect();
  const double width = f.right - f.left;
  const double height = f.bottom - f.top;
  // Horizontal text runs along the width and vertical text along the height; across, it is the
  // other way round.
  return (along != 0) == IsHorizontal() ? width : height;
}

int CVwTextParts::CountLineCharacters(int line) const {
  if (!m_pWork || line < 0 || line >= m_pWork->lineCount) return 0;
  const TEXTBOX_CONTENT& w = *m_pWork;
  const int end = LineEnd(line);
  int count = 0;
  for (int i = w.lines[line].first; i < end && w.text[i] != '\n'; i += IsPairAt(i, end) ? 2 : 1) ++count;
  return count;
}

// Positions a line's characters from 0 and sets its length. Returns the index where the next line
// must begin, or -1 if the whole line was laid out. With mayBreak false, available is ignored.
int CVwTextParts::LayOutLineCharacters(int line, double available, bool mayBreak) {
  TEXTBOX_CONTENT& w = *m_pWork;
  TEXTBOXLINE& l = w.lines[line];
  l.start = 0;
  const double spacing = l.kind == TEXTBOXLINE::kOwnSpacing ? l.spacing : m_layout.charSpacing;
  const int first = l.first;
  const int end = LineEnd(line);
  double e = 0;  // where the previous character ends
  double previous = 0;  // its advance
  for (int i = first; i < end;) {
    if (w.text[i] == '\n') {
      w.positions[i] = e;
      // A line feed ends its line; bytes after it start the next one.
      if (mayBreak && i + 1 < end) {
        l.length = e;
        return i + 1;
      }
      ++i;
      continue;
    }
    const bool pair = IsPairAt(i, end);
    const double v = w.advances[i];
    double position = 0;
    // The first character is placed without a width test, so even a frame narrower than one
    // character leaves it on the line and breaking always moves forward.
    if (i > first) {
      // Spacing is a percentage of the mean of the two neighbouring advances. With advances 100
      // and 60 and a spacing of 10, the gap is 160 * 10 / 200 = 8.
      position = spacing != 0 ? e + (previous + v) * spacing / 200 : e;
      // Negative spacing never pulls a character back by more than half of
      // the one before.
      position = std::max(position, e - previous / 2);
      if (mayBreak && position + v > available) {
        l.length = e;
        return i;
      }
    }
    w.positions[i] = position;
    if (pair) w.positions[i + 1] = position + v;
    e = position + v;
    previous = v;
    i += pair ? 2 : 1;
  }
  l.length = e;
  // The entry after the last character holds the end of the text, so positions needs room for one
  // more than the byte count.
  if (line == w.lineCount - 1) w.positions[end] = e;
  return -1;
}

// Opens a slot in the line table by shifting the later lines up; a line of -1 inserts at the
// front. The caller must make sure the table has a free entry.
void CVwTextParts::InsertLineAfter(int line, int firstCharacter, int count) {
  TEXTBOX_CONTENT& w = *m_pWork;
  std::copy_backward(w.lines + (line + 1), w.lines + w.lineCount, w.lines + w.lineCount + 1);
  TEXTBOXLINE& added = w.lines[line + 1];
  added = TEXTBOXLINE{};
  added.first = static_cast<WORD>(firstCharacter);
  added.count = static_cast<WORD>(count);
  added.spacing = m_layout.charSpacing;
  ++w.lineCount;
}

// Cuts one line at its first break and inserts the rest as the next line, returning 1 if it did.
// The rest is not laid out here: the loop in BreakLines reaches it next. With a full table the
// line is left whole.
int CVwTextParts::BreakLine(int line) {
  if (!m_pWork || line < 0 || line >= m_pWork->lineCount) return 0;
  TEXTBOX_CONTENT& w = *m_pWork;
  TEXTBOXLINE& l = w.lines[line];
  l.kind = 0;
  l.spacing = m_layout.charSpacing;
  const int end = LineEnd(line);
  const int at = LayOutLineCharacters(line, GetAvailableLength(1), w.lineCount < TEXTBOX_CONTENT::kMaxLines);
  if (at < 0) return 0;
  l.count = static_cast<WORD>(at - l.first);
  InsertLineAfter(line, at, end - at);
  return 1;
}

// Gives the line's natural length, undoing any spread that justification added to its positions.
double CVwTextParts::PositionLine(int line) {
  if (!m_pWork || line < 0 || line >= m_pWork->lineCount) return 0;
  LayOutLineCharacters(line, 0, false);
  return m_pWork->lines[line].length;
}

// Uses the length from the last layout of the line, so that has to come first. Justification adds
// to the positions in place, whereas the other alignments only move the start.
void CVwTextParts::AlignLine(int line) {
  if (!m_pWork || line < 0 || line >= m_pWork->lineCount) return;
  TEXTBOX_CONTENT& w = *m_pWork;
  TEXTBOXLINE& l = w.lines[line];
  const double available = GetAvailableLength(1);
  const double free = std::max(available - l.length, 0.0);
  switch (m_layout.alignment) {
    case TEXTBOXLAYOUT::kCentre: l.start = free / 2; return;
    case TEXTBOXLAYOUT::kEnd: l.start = free; return;
    case TEXTBOXLAYOUT::kJustified: break;
    default: l.start = 0; return;
  }
  if (l.kind == TEXTBOXLINE::kOwnSpacing) return;
  const int characters = CountLineCharacters(line);
  if (characters < 2) {
    l.start = free / 2;
    return;
  }
  // Every line is spread over the whole length, the last line of the text
  // and lines ending in a line feed too.
  const double gap = free / (characters - 1);
  const int end = LineEnd(line);
  int k = 0;
  for (int i = l.first; i < end; ++k) {
    const bool feed = w.text[i] == '\n';
    // Free space of 30 over four characters gives a gap of 10 and shifts of 0, 10, 20 and 30. A
    // line feed takes the last character's shift and so stays at the line's end.
    const double shift = (feed ? characters - 1 : k) * gap;
    const bool pair = IsPairAt(i, end);
    w.positions[i] += shift;
    if (pair) w.positions[i + 1] += shift;
    if (feed) break;
    i += pair ? 2 : 1;
  }
  l.length = available;
}

// Merges lines from first on until each one ends in a line feed or is the last, which undoes
// earlier breaks and leaves one line per paragraph for BreakLines to cut anew.
void CVwTextParts::JoinLines(int first) {
  TEXTBOX_CONTENT& w = *m_pWork;
  for (int g = first; g < w.lineCount; ++g) {
    while (g + 1 < w.lineCount) {
      const int end = LineEnd(g);
      if (end > w.lines[g].first && w.text[end - 1] == '\n') break;
      TEXTBOXLINE& l = w.lines[g];
      l.count = static_cast<WORD>(std::min<int>(l.count + w.lines[g + 1].count, w.count - l.first));
      std::copy(w.lines + g + 2, w.lines + w.lineCount, w.lines + g + 1);
      --w.lineCount;
    }
  }
}

void CVwTextParts::DropLastLine() {
  TEXTBOX_CONTENT& w = *m_pWork;
  --w.lineCount;
  int kept = 0;
  for (int g = 0; g < w.lineCount; ++g) kept += w.lines[g].count;
  w.count = static_cast<WORD>(std::min<int>(kept, w.count));
  // The shortened text has a new end, so its end position is written again.
  if (w.lineCount > 0) w.positions[LineEnd(w.lineCount - 1)] = w.lines[w.lineCount - 1].length;
}

int CVwTextParts::BreakLines(int first) {
  if (!m_pWork || first < 0) return 0;
  TEXTBOX_CONTENT& w = *m_pWork;
  // Text without a line yet is one paragraph.
  if (w.lineCount == 0 && w.count > 0) InsertLineAfter(-1, 0, w.count);
  JoinLines(first);
  bool cut = false;
  // The line count grows while this runs, as each break adds a remainder that is then broken in
  // its turn.
  for (int g = first; g < w.lineCount; ++g) {
    // A full table loses its last line (and its text) so that a broken
    // line always has room for its remainder.
    if (w.lineCount == TEXTBOX_CONTENT::kMaxLines) {
      DropLastLine();
      cut = true;
      // The line dropped may be the one about to be broken.
      if (g >= w.lineCount) break;
    }
    BreakLine(g);
    AlignLine(g);
  }
  if (w.lineCount == TEXTBOX_CONTENT::kMaxLines) {
    DropLastLine();
    cut = true;
  }
  PlaceLines(first);
  return cut ? 0 : 1;
}

// Stacks lines from first on, each after the one before, so the line before first must already be
// placed. With thicknesses 100 and 60 and a line spacing of 50, the second line lies at 100 + 160
// * 50 / 200 = 140.
int CVwTextParts::PlaceLines(int first) {
  if (!m_pWork || m_pWork->lineCount == 0 || first < 0) return 0;
  TEXTBOX_CONTENT& w = *m_pWork;
  for (int g = first; g < w.lineCount; ++g) {
    TEXTBOXLINE& l = w.lines[g];
    l.thickness = GetLineThickness(g);
    if (g == 0) {
      l.cross = 0;
      continue;
    }
    const TEXTBOXLINE& p = w.lines[g - 1];
    l.cross = p.cross + p.thickness;
    if (m_layout.lineSpacing != 0) l.cross += (p.thickness + l.thickness) * m_layout.lineSpacing / 200;
  }
  return 1;
}

void CVwTextParts::FitFrameToLines() {
  if (!m_pWork || m_pWork->lineCount == 0) return;
  // The frame fits the text as it runs, before justification spreads it.
  double longest = 0;
  for (int g = 0; g < m_pWork->lineCount; ++g) {
    longest = std::max(longest, PositionLine(g));
    AlignLine(g);
  }
  if (longest == 0) return;
  const double c = longest + 2;
  if (c == GetAvailableLength(1)) return;
  DRECT f = FrameRect();
  if (IsHorizontal()) {
    f.right = f.left + c;
  } else {
    f.bottom = f.top + c;
  }
  SetFrameRect(f);
}

// Relies on the last line's cross offset and thickness, so PlaceLines must have run. Without force
// the frame only grows; with force it also shrinks to the lines.
int CVwTextParts::FitFrameAcross(int force) {
  if (!m_pWork || m_pWork->lineCount == 0) return 0;
  const TEXTBOXLINE& last = m_pWork->lines[m_pWork->lineCount - 1];
  const double d = last.cross + last.thickness;
  if (GetAvailableLength(0) >= d && !force) return 0;
  DRECT f = FrameRect();
  if (IsHorizontal()) {
    f.bottom = f.top + d;
  } else {
    // Vertical lines stack from right to left, so the right edge stays and the left one moves.
    f.left = f.right - d;
  }
  // Keeps the frame at least one unit wide and high.
  if (f.right == f.left) f.right = f.left + 1;
  if (f.bottom == f.top) f.bottom = f.top + 1;
  SetFrameRect(f);
  return 1;
}

// Makes the frame at least as long, along the text, as the largest style size, and never less than
// one unit.
int CVwTextParts::WidenFrameForLargestSize() {
  if (!m_pWork) return 0;
  double b = 1;
  for (int s = 0; s < m_pWork->styleCount; ++s) {
    const TEXTBOXSTYLE& style = m_pWork->styles[s];
    b = std::max(b, TextSizeToUnits(style, style.size));
  }
  DRECT f = FrameRect();
  if (IsHorizontal()) {
    if (f.left + b <= f.right) return 0;
    f.right = f.left + b;
  } else {
    if (f.bottom - b >= f.top) return 0;
    f.top = f.bottom - b;
  }
  SetFrameRect(f);
  return 1;
}

// Widening comes first because breaking depends on the length, and the fit across comes last
// because it depends on the placed lines.
void CVwTextParts::Reflow() {
  WidenFrameForLargestSize();
  BreakLines(0);
  FitFrameAcross(1);
}

int CVwTextParts::SetLayout(CDC* dc, const TEXTBOXLAYOUT& layout) {
  BYTE now[TEXTBOXLAYOUT::kSize];
  BYTE wanted[TEXTBOXLAYOUT::kSize];
  m_layout.Write(now);
  layout.Write(wanted);
  // Comparing the written forms leaves out anything that is not stored, such as padding; an equal
  // layout returns before the text is unpacked.
  if (std::memcmp(now, wanted, sizeof now) == 0) return 0;
  WorkScope work(this);
  TEXTBOX_CONTENT* w = work.Work();
  const bool hasText = w != nullptr && w->count > 0;
  // Has to be worked out before m_layout is replaced below.
  const bool turned = layout.orientation != m_layout.orientation && hasText;
  if (turned) {
    // Exchanges width and height about the top-left corner: a frame of 300 by 100 becomes 100 by
    // 300.
    DRECT f = FrameRect();
    const double width = f.right - f.left;
    f.right = f.left + (f.bottom - f.top);
    f.bottom = f.top + width;
    SetFrameRect(f);
  }
  m_layout = layout;
  if (w == nullptr) return 1;
  const bool shaped = std::any_of(w->styles, w->styles + w->styleCount,
                                  [](const TEXTBOXSTYLE& s) { return s.shapeMode != TEXTBOXSTYLE::kNatural; });
  if (turned && shaped) {
    // Shaped characters measure differently across than along.
    MeasureCharacters(dc);
    const DRECT before = FrameRect();
    FitFrameToLines();
    PlaceLines(0);
    DRECT f = FrameRect();
    // Fitting may have shrunk the frame along the text; the right and bottom edges are kept at
    // least where they were before.
    f.right = std::max(f.right, before.right);
    f.bottom = std::max(f.bottom, before.bottom);
    SetFrameRect(f);
    FitFrameAcross(1);
  } else {
    WidenFrameForLargestSize();
    BreakLines(0);
    // Unforced, so a frame with room to spare across keeps it.
    FitFrameAcross(0);
  }
  return 1;
}

void CVwTextParts::RelayoutAfterStyleChange(CDC* dc) {
  if (!m_pWork) return;
  // Must come first: the stored advances still belong to the old styles.
  MeasureCharacters(dc);
  const DRECT before = FrameRect();
  FitFrameToLines();
  DRECT f = FrameRect();
  f.right = std::max(f.right, before.right);
  f.bottom = std::max(f.bottom, before.bottom);
  SetFrameRect(f);
  // Text that outgrew its frame keeps its lines in the widened frame.
  if (f.right > before.right) {
    PlaceLines(0);
  } else {
    // In a frame that did not widen, characters may now fit on an earlier line or no longer fit on
    // their own, so the breaks are found again.
    BreakLines(0);
  }
  FitFrameAcross(1);
}

// Laying out a disc-label text part's text: its font, the advances of its
// characters, lines, spacing and alignment, the block's extent, the effect
// margins and the drawing origin of each character of straight text.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "app/text/glyphs/TextContext.h"
#include "platform/base/strings/CodePage.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

// Italics lean by this angle; the margin they need is its tangent times the
// line height.
constexpr double kItalicDegrees = 14.0;
// The measured block is this much higher than its lines.
constexpr double kExtentLeading = 1.2;
// Slack around the text on screen, in device pixels.
constexpr int kSlackPixels = 4;
// A frame smaller than this part of an inch in both directions is fitted to
// its text when first shown.
constexpr double kTinyFrameInches = 0.1;

// In vertical text, faces with these charsets are asked for by their name with an @ in front.
bool IsEastAsianCharset(BYTE charset) {
  return charset == SHIFTJIS_CHARSET || charset == HANGUL_CHARSET || charset == GB2312_CHARSET ||
         charset == CHINESEBIG5_CHARSET;
}

// A lead byte at the very end has no partner and counts as a single character, so callers may read
// text[i + 1] whenever this is true. Lead bytes are judged by the system's ANSI code page.
bool IsPair(const BYTE* text, int i, int end) { return IsDBCSLeadByte(text[i]) && i + 1 < end; }

}  // namespace

// Creates the font for the part's style, turned by the given degrees. If the face is not in the
// font list, the font object is left without a GDI font.
void CRodurevTextParts::CreateTextFont(CDC* dc, CFont* font, double degrees) {
  const CVwFontList* list = CLbxApp::GetCurrent()->m_pFontList;
  const ENUMLOGFONTA* record = list != nullptr ? list->Find(m_style.face) : nullptr;
  if (record == nullptr) return;
  const LOGFONTA& lf = record->elfLogFont;

  // Condensed text is made taller and its width brought back to the size;
  // flattened text is measured wider at a taller size and its height brought
  // back. A ratio of 0 (a damaged block) keeps the natural proportions.
  int mode = m_style.proportion;
  if ((mode == 1 && m_style.condensedRatio == 0) || (mode == 2 && m_style.flattenedRatio == 0)) mode = 0;
  int heightSize = m_style.size;
  int widthFactor = 1000;
  int heightFactor = 1000;
  if (mode == 1) {
    // For size 200 and ratio 1250 the height size is 250 and the width factor 800, which brings a
    // width of 250 back to 200.
    heightSize = RoundHalfAway(m_style.size * m_style.condensedRatio / 1000.0);
    widthFactor = RoundHalfAway(1000.0 * 1000.0 / m_style.condensedRatio);
  } else if (mode == 2) {
    heightSize = RoundHalfAway(m_style.size * m_style.flattenedRatio / 1000.0);
    heightFactor = RoundHalfAway(1000.0 * 1000.0 / m_style.flattenedRatio);
  }
  // The size is in tenths of a point, 720 to the inch, and m_dScale is the number of units in an
  // inch. Size 120 at 1440 units gives 240.
  int hf = RoundHalfAway(heightSize * m_dScale / 720.0);

  std::string face = lf.lfFaceName;
  int base = 0;
  bool verticalFace = false;
  if (!IsHorizontal()) {
    // CreateFont takes tenths of a degree, so -900 makes the line run downwards. A face named with
    // an @ has its East Asian glyphs turned a quarter, which makes them stand upright in such a
    // line.
    base = -900;
    if (IsEastAsianCharset(lf.lfCharSet)) {
      face = "@" + face;
      verticalFace = true;
    }
  }
  const int e = RoundHalfAway(degrees * 10);
  const int weight = (m_style.styleBits & TEXTSTYLE::kBold) ? FW_BOLD : FW_NORMAL;
  const BYTE italic = (m_style.styleBits & TEXTSTYLE::kItalic) ? 1 : 0;

  int w = 0;
  if (mode == 1 || mode == 2) {
    CFont probe;
    // The probe has the same height, weight, slant and face as the final font and a width of 0, so
    // GDI picks the natural width that the factors are then applied to.
    probe.CreateFont(-hf, 0, 0, 0, weight, italic, 0, 0, lf.lfCharSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     PROOF_QUALITY, lf.lfPitchAndFamily, face.c_str());
    // In MM_TEXT the font is hf pixels high, so its mean width comes in the
    // same units as hf.
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    TEXTMETRICA tm{};
    {
      CSelectedFont selected(dc, &probe);
      dc->GetTextMetrics(&tm);
    }
    dc->RestoreDC(saved);
    int height = hf;
    int width = tm.tmAveCharWidth;
    // The glyphs of a vertical face stand turned: its width is their height.
    if (verticalFace) std::swap(height, width);
    if (mode == 1) {
      width = RoundHalfAway(width * widthFactor / 1000.0);
    } else {
      height = RoundHalfAway(height * heightFactor / 1000.0);
    }
    if (verticalFace) std::swap(height, width);
    hf = height;
    w = width;
  }
  const BYTE charset = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
  // A w of 0 leaves the natural proportions; any other value sets the mean character width. The
  // base angle goes into the escapement, the direction of the line, and not into the orientation.
  font->CreateFont(-hf, w, base + e, e, weight, italic, 0, 0, charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                   PROOF_QUALITY, lf.lfPitchAndFamily, face.c_str());
}

// The font must already be selected into dc. GDI reports the cell step in device units, which
// DPtoLP converts to the units of the layout, and the part's direction decides which axis counts.
// A failed call returns 0, for which LayoutText substitutes an estimate.
double CRodurevTextParts::GetGlyphAdvance(CDC* dc, const BYTE* bytes, int count) {
  // A double-byte character is passed with its lead byte high: 0x82 and 0xA0 make 0x82A0.
  const UINT code = count == 2 ? bytes[0] * 256u + bytes[1] : bytes[0];
  const MAT2 identity = IdentityMat2();
  GLYPHMETRICS gm{};
  if (dc->GetGlyphOutline(code, GGO_METRICS, &gm, 0, nullptr, &identity) == static_cast<DWORD>(GDI_ERROR)) return 0;
  SIZE inc{std::abs(gm.gmCellIncX), std::abs(gm.gmCellIncY)};
  dc->DPtoLP(&inc);
  return IsHorizontal() ? std::abs(inc.cx) : std::abs(inc.cy);
}

// Fills m_work in steps that depend on each other: bytes and advances, then positions within each
// line, then alignment, then the tops of the lines. The part's font must be selected into dc. A
// nonzero measure skips alignment, and longestLine aligns to the widest line instead of the frame.
void CRodurevTextParts::LayoutText(CDC* dc, int measure, int longestLine) {
  const double h = LineHeight();
  const auto* s = reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(m_strText));
  const int length = m_strText.GetLength();
  TEXT_LAYOUT_AREA& a = m_work;
  // Every byte placed is a byte of the text, and every line but the first
  // follows a line feed.
  a.Reset(length, static_cast<int>(std::count(s, s + length, '\n')) + 1);
  int n = 0;
  int line = 0;
  // Text beyond the work area's bytes or lines is not placed.
  for (int i = 0; i < length; ++i) {
    const BYTE b = s[i];
    if (IsPair(s, i, length)) {
      // Checked for both bytes at once, so a full work area never splits a pair.
      if (n + 2 > TEXT_LAYOUT_AREA::kMaxBytes) break;
      a.text[n] = b;
      a.text[n + 1] = s[i + 1];
      const double advance = GetGlyphAdvance(dc, s + i, 2);
      // A glyph without a usable advance gets the line height, or half of it for a single byte, so
      // that characters do not pile up. The trail byte has no advance, which keeps sums over bytes
      // correct.
      a.advances[n] = advance != 0 ? advance : h;
      a.advances[n + 1] = 0;
      n += 2;
      a.lines[line].count += 2;
      ++i;
    } else if (b > 31) {
      if (n + 1 > TEXT_LAYOUT_AREA::kMaxBytes) break;
      a.text[n] = b;
      const double advance = GetGlyphAdvance(dc, s + i, 1);
      a.advances[n] = advance != 0 ? advance : h / 2;
      ++n;
      ++a.lines[line].count;
    } else if (b == '\n') {
      if (n + 1 > TEXT_LAYOUT_AREA::kMaxBytes || line + 1 >= TEXT_LAYOUT_AREA::kMaxLines) break;
      a.text[n] = b;
      a.advances[n] = 0;
      ++n;
      ++a.lines[line].count;
      ++line;
      a.lines[line].first = static_cast<WORD>(n);
    }
  }
  a.byteCount = static_cast<WORD>(n);
  a.lineCount = static_cast<WORD>(line + 1);
  // Dropped control characters and text beyond the limits leave unused room, so the arrays are cut
  // to what was placed and their sizes agree with byteCount and lineCount.
  a.text.resize(static_cast<std::size_t>(n));
  a.advances.resize(static_cast<std::size_t>(n));
  a.positions.resize(static_cast<std::size_t>(n));
  a.lines.resize(static_cast<std::size_t>(line + 1));
  a.text.shrink_to_fit();
  a.advances.shrink_to_fit();
  a.positions.shrink_to_fit();
  a.lines.shrink_to_fit();
  for (int l = 0; l < a.lineCount; ++l) PlaceLineCharacters(l);
  if (!measure) {
    double extent = 0;
    if (longestLine) {
      // Line widths exist by now because PlaceLineCharacters has run for each line. Aligning
      // before that would use widths not yet computed.
      for (int l = 0; l < a.lineCount; ++l) extent = std::max(extent, a.lines[l].width);
    } else {
      const DRECT frame = FrameRect();
      extent = IsHorizontal() ? frame.right - frame.left : frame.bottom - frame.top;
    }
    for (int l = 0; l < a.lineCount; ++l) AlignLine(l, extent);
  }
  PlaceLines();
  // Printer metrics differ from those of the screen, so a layout made for a printer is also kept
  // apart, where MeasureArea finds it after the next screen layout overwrites m_work.
  if (IsPrinterContext(dc)) m_print = m_work;
}

// Sets each byte's position from the start of its line, and the line's width. It also clears the
// offset, so alignment has to come afterwards.
void CRodurevTextParts::PlaceLineCharacters(int line) {
  TEXT_LAYOUT_AREA& a = m_work;
  TEXT_LINE& l = a.lines[line];
  l.offset = 0;
  const int end = l.first + l.count;
  const double spacing = m_format.charSpacing;
  double running = 0;
  double previous = 0;
  for (int i = l.first; i < end; ++i) {
    // Spacing is a percentage of the mean advance of the two neighbours. With spacing 10 and
    // advances of 100 and 60 the gap is 8, so the second character starts at 108. No gap goes
    // before the first character.
    if (i > l.first) running += spacing * (a.advances[i] + previous) / 200;
    a.positions[i] = running;
    running += a.advances[i];
    previous = a.advances[i];
    if (IsPair(a.text.data(), i, end)) {
      // The trail byte stands where its character ends.
      a.positions[i + 1] = running;
      ++i;
    }
  }
  l.width = running;
}

// Counts a pair as one character and leaves out the closing line feed, so the result may be
// smaller than the line's byte count.
int CRodurevTextParts::CountLineCharacters(int line) const {
  const TEXT_LINE& l = m_work.LineAt(line);
  const int end = l.first + l.count;
  int count = 0;
  for (int i = l.first; i < end && m_work.TextAt(i) != '\n'; ++i) {
    if (IsPair(m_work.text.data(), i, end)) ++i;
    ++count;
  }
  return count;
}

// Turns a character's index within its line into a byte index in the work area, or -1 if there is
// no such character. In a line starting with a pair, index 1 is the byte two places after the
// line's first.
int CRodurevTextParts::CharacterByte(int line, int index) const {
  if (line < 0 || line >= m_work.lineCount || index < 0) return -1;
  const TEXT_LINE& l = m_work.LineAt(line);
  const int end = l.first + l.count;
  int k = 0;
  for (int i = l.first; i < end && m_work.TextAt(i) != '\n'; ++i, ++k) {
    if (k == index) return i;
    if (IsPair(m_work.text.data(), i, end)) ++i;
  }
  return -1;
}

// Returns the number of bytes in the character, 1 or 2. On 0, for a character that does not exist,
// code and bytes are not written.
int CRodurevTextParts::GetCharacterCode(int line, int index, UINT* code, BYTE bytes[2]) const {
  const int i = CharacterByte(line, index);
  if (i < 0) return 0;
  const TEXT_LINE& l = m_work.LineAt(line);
  bytes[0] = m_work.TextAt(i);
  if (IsPair(m_work.text.data(), i, l.first + l.count)) {
    bytes[1] = m_work.TextAt(i + 1);
    *code = bytes[0] * 256u + bytes[1];
    return 2;
  }
  bytes[1] = 0;
  *code = bytes[0];
  return 1;
}

// The metrics stay in device units, unlike the result of GetGlyphAdvance.
BOOL CRodurevTextParts::GetCharacterMetrics(CDC* dc, int line, int index, GLYPHMETRICS* metrics) const {
  UINT code = 0;
  BYTE bytes[2];
  if (GetCharacterCode(line, index, &code, bytes) == 0) return FALSE;
  const MAT2 identity = IdentityMat2();
  return dc->GetGlyphOutline(code, GGO_METRICS, metrics, 0, nullptr, &identity) != static_cast<DWORD>(GDI_ERROR);
}

// Centre and end alignment move the line as a whole through its offset, while justifying moves the
// characters themselves and so changes positions and width. Running it twice on a justified line
// needs fresh positions from PlaceLineCharacters.
void CRodurevTextParts::AlignLine(int line, double extent) {
  TEXT_LAYOUT_AREA& a = m_work;
  TEXT_LINE& l = a.lines[line];
  switch (m_format.alignment) {
    case TEXTFORMAT::kCentre:
      // A line longer than the extent gets a negative offset and sticks out equally at both ends:
      // width 120 in 100 gives -10.
      l.offset = (extent - l.width) / 2;
      return;
    case TEXTFORMAT::kEnd:
      l.offset = extent - l.width;
      return;
    case TEXTFORMAT::kJustified:
      break;
    default:
      l.offset = 0;
      return;
  }
  const int characters = CountLineCharacters(line);
  // One character has no gap to widen, and the division below would be by zero, so the line is
  // centred.
  if (characters <= 1) {
    l.offset = (extent - l.width) / 2;
    return;
  }
  // An extent of 100, a width of 70 and 4 characters give a gap of 10, so the characters move by
  // 0, 10, 20 and 30. A line that is too long gets a negative gap and is squeezed together.
  const double gap = (extent - l.width) / (characters - 1);
  const int end = l.first + l.count;
  int k = 0;
  double right = 0;
  for (int i = l.first; i < end; ++i) {
    // The line feed moves with the last character.
    const int shift = a.text[i] == '\n' ? characters - 1 : k;
    a.positions[i] += shift * gap;
    right = std::max(right, a.positions[i] + a.advances[i]);
    if (IsPair(a.text.data(), i, end)) {
      ++i;
      // The trail byte moves by the same amount as its lead byte, so the pair stays together.
      a.positions[i] += shift * gap;
    }
    ++k;
  }
  // The width is now the far edge of the spread characters, and what is left of the extent is
  // shared between both ends.
  l.width = right;
  l.offset = right < extent ? (extent - right) / 2 : 0;
}

// Stacks the lines from 0, each below the one before, so they have to be handled in order.
void CRodurevTextParts::PlaceLines() {
  TEXT_LAYOUT_AREA& a = m_work;
  const double h = LineHeight();
  for (int l = 0; l < a.lineCount; ++l) {
    a.lines[l].height = h;
    if (l == 0) {
      a.lines[l].top = 0;
      continue;
    }
    const TEXT_LINE& p = a.lines[l - 1];
    a.lines[l].top = p.top + p.height;
    // Line spacing is a percentage of the mean height of the two lines: with heights of 100 and a
    // spacing of 20, the second line starts at 120.
    if (m_format.lineSpacing != 0) a.lines[l].top += (h + p.height) * m_format.lineSpacing / 200;
  }
}

// A null dc means the working layout.
const TEXT_LAYOUT_AREA& CRodurevTextParts::MeasureArea(CDC* dc) const {
  return dc != nullptr && IsPrinterContext(dc) ? m_print : m_work;
}

// The length comes from the layout that belongs to dc, but the number and tops of the lines come
// from m_work. For vertical text the two are swapped, as the lines then stack across.
DPOINT CRodurevTextParts::GetTextExtent(CDC* dc) const {
  const TEXT_LAYOUT_AREA& area = MeasureArea(dc);
  double longest = 0;
  for (int l = 0; l < m_work.lineCount; ++l) longest = std::max(longest, area.LineAt(l).width);
  double block = 0;
  if (m_work.lineCount > 0) {
    const TEXT_LINE& last = m_work.lines[m_work.lineCount - 1];
    // Two lines of height 100 without extra spacing give 240.
    block = kExtentLeading * (last.top + last.height);
  }
  return IsHorizontal() ? DPOINT{longest, block} : DPOINT{block, longest};
}

// Lays the text out afresh, so m_work is overwritten and its lines are left unaligned. The result
// is at least 1 each way, which keeps a frame fitted to empty text from collapsing.
DPOINT CRodurevTextParts::MeasureText(CDC* dc) {
  CFont font;
  CreateTextFont(dc, &font, 0);
  DPOINT extent{};
  {
    CSelectedFont selected(dc, &font);
    LayoutText(dc, 1, 0);
    extent = GetTextExtent(dc);
  }
  return {std::max(extent.x, 1.0), std::max(extent.y, 1.0)};
}

// Text running across keeps the frame's left edge and text running down keeps its right edge,
// because GetCharacterOrigin places the first vertical line at the right. The top stays in both
// cases.
void CRodurevTextParts::AutoSizeFrame(CDC* dc) {
  const DPOINT size = MeasureText(dc);
  DRECT frame = FrameRect();
  if (IsHorizontal()) {
    frame.right = frame.left + size.x;
  } else {
    frame.left = frame.right - size.x;
  }
  frame.bottom = frame.top + size.y;
  SetFrameRect(frame);
}

// The fit has to come before the arc is laid out, as it can change the frame. The flag set last
// lets DragFrameHandle start rescaling the font, which it does not do earlier.
void CRodurevTextParts::InitLayout(CVwEventDefine* sink) {
  const DRECT frame = FrameRect();
  const double tiny = kTinyFrameInches * m_dScale;
  if (m_format.autoSize == 1 || (frame.right - frame.left < tiny && frame.bottom - frame.top < tiny))
    WithMeasuringDC(sink, [&](CDC* dc) { AutoSizeFrame(dc); });
  SetArcLayout(1);
  m_bInitialised = TRUE;
}

double CRodurevTextParts::GetTextBlockHeight() {
  const double h = LineHeight();
  // Before any layout the text counts as one line.
  const int n = std::max<int>(m_work.lineCount, 1);
  // Three lines of height 100 with a spacing of 20 give 300 + 40 = 340. The extra leading of
  // GetTextExtent is not included.
  return h * n + h * m_format.lineSpacing / 100.0 * (n - 1);
}

// Widens a length that would come out below two device pixels on screen to two, keeping its sign.
// At 15 units to a pixel, 10 becomes 30. Zero stays zero, and printer lengths are returned
// unrounded.
double AtLeastTwoPixels(CDC* dc, double length) {
  if (IsPrinterContext(dc) || length == 0) return length;
  const int whole = RoundHalfAway(length);
  SIZE device{whole, whole};
  dc->LPtoDP(&device);
  if (std::abs(device.cx) < 2) device.cx = device.cy = length < 0 ? -2 : 2;
  dc->DPtoLP(&device);
  return device.cx;
}

// Adds up the room that each effect needs beyond the text on each side. Without a dc the
// pixel-based parts are left out, so the result depends on the style and scale alone.
DRECT CRodurevTextParts::GetEffectMargins(CDC* dc, int slack) {
  DRECT m{0, 0, 0, 0};
  const double h = LineHeight();
  if (m_style.styleBits & TEXTSTYLE::kItalic) {
    // A line height of 100 needs about 25.
    const double s = std::tan(DegreesToRadians(kItalicDegrees)) * h;
    m.right = s;
    if (IsHorizontal()) {
      m.left = s;
    } else {
      m.bottom = s;
    }
  }
  if (m_style.outlineOn) {
    // The outline width is in tenths of a millimetre, 254 to the inch, and half of the stroke
    // falls outside the glyph's edge. A width of 10 at 1440 units adds about 28 on each side.
    const double half = m_style.OutlineWidth() / 254.0 * m_dScale / 2;
    m.left += half;
    m.top += half;
    m.right += half;
    m.bottom += half;
  }
  if (m_style.shadowOn) {
    // The shadow's shift is a percentage of the line height, and its sign decides which side
    // grows: a shift to the left needs room on the left alone.
    double dx = h * m_style.shadowX / 100;
    double dy = h * m_style.shadowY / 100;
    if (dc != nullptr) {
      dx = AtLeastTwoPixels(dc, dx);
      dy = AtLeastTwoPixels(dc, dy);
    }
    if (dx < 0) {
      m.left += -dx;
    } else {
      m.right += dx;
    }
    if (dy < 0) {
      m.top += -dy;
    } else {
      m.bottom += dy;
    }
  }
  if (dc != nullptr && slack && m_layout.mode != TEXTLAYOUT::kEnvelope) {
    SIZE pixels{kSlackPixels, kSlackPixels};
    dc->DPtoLP(&pixels);
    double s = std::abs(pixels.cx);
    double t = std::abs(pixels.cy);
    const bool arc = m_layout.mode == TEXTLAYOUT::kArc;
    // Straight text gets 16 pixels, at the top or, for vertical text, at the right. An arc gets 4
    // there and 4 more at the side where its line starts, which mirroring swaps to the other end.
    if (!arc) {
      s *= 4;
      t *= 4;
    }
    if (IsHorizontal()) {
      m.top += t;
      if (arc) ((m_wMirror & kMirrorX) ? m.right : m.left) += s;
    } else {
      m.right += s;
      if (arc) ((m_wMirror & kMirrorY) ? m.bottom : m.top) += t;
    }
  }
  return m;
}

void CRodurevTextParts::InflateByEffectMargins(CDC* dc, DRECT* rect) {
  // Passing the slack flag with dc makes this box larger than the one GetDrawFrame builds from the
  // same margins.
  const DRECT m = GetEffectMargins(dc, 1);
  rect->left -= m.left;
  rect->top -= m.top;
  rect->right += m.right;
  rect->bottom += m.bottom;
}

// Adds up the line's place, its alignment offset, the shadow shift and the character's position,
// then corrects for the baseline and turns the result. The font to be drawn must be selected into
// dc, since its metrics are read here.
DPOINT CRodurevTextParts::GetCharacterOrigin(CDC* dc, int line, int index, int pathFlag, int shadowPass,
                                             const TEXT_TRANSFORM* transform, int extentFlag) {
  TEXTMETRICA tm{};
  dc->GetTextMetrics(&tm);
  const double h = LineHeight();
  const TEXT_LAYOUT_AREA& area = MeasureArea(dc);
  const TEXT_LINE& l = m_work.LineAt(line);
  // Offset and position come from the layout made for this device, so printed characters use the
  // printer's advances, while the line's top comes from m_work.
  const double offset = area.LineAt(line).offset;
  DPOINT p{};
  if (IsHorizontal()) {
    p = {offset, l.top};
  } else {
    const DRECT frame = FrameRect();
    const double extent = extentFlag ? GetTextExtent(dc).x : frame.right - frame.left;
    // Vertical lines stack from right to left, so the first starts at the right edge: with an
    // extent of 300 and a top of 120, the second line stands at 180.
    p = {extent - l.top, offset};
  }
  if (shadowPass && m_style.shadowOn) {
    p.x += AtLeastTwoPixels(dc, h * m_style.shadowX / 100);
    p.y += AtLeastTwoPixels(dc, h * m_style.shadowY / 100);
  }
  const int i = CharacterByte(line, index);
  // An index without a character adds nothing, which leaves the point at the start of the line.
  if (i >= 0) (IsHorizontal() ? p.x : p.y) += area.PositionAt(i);
  AdjustToBaseline(pathFlag, l.height, h, &p, tm);
  // The turn comes last so that it carries the shadow shift and the baseline correction along. The
  // angle is in radians.
  if (transform != nullptr && transform->angle != 0) RotateDPoints(transform->angle, transform->cx, transform->cy, &p, 1);
  return p;
}

void CRodurevTextParts::AdjustToBaseline(int pathFlag, double lineHeight, double h, DPOINT* point,
                                         const TEXTMETRICA& tm) const {
  if (!pathFlag) {
    // The origin is the top of the character's cell.
    if (IsHorizontal()) {
      // Centres the cell in the line: a line height of 120 and a cell of 100 move it down by 10.
      point->y += (lineHeight - tm.tmHeight) / 2;
    } else {
      point->x -= (lineHeight - tm.tmHeight) / 2;
    }
    return;
  }
  // The origin is on the baseline.
  if (IsHorizontal()) {
    // With both heights 100 and a descent of 22, a cell of 110 puts the baseline at 89, while a
    // cell that fits puts it at 78.
    if (RoundHalfAway(h) < tm.tmHeight) {
      point->y += (lineHeight + h - tm.tmDescent) / 2;
    } else {
      point->y += lineHeight - tm.tmDescent;
    }
  } else {
    point->x -= (h + lineHeight) / 2 - tm.tmDescent;
  }
}

// Exchanges the frame's width and height about its top left corner and carries the arc's centre
// through the matching quarter turn.
void CRodurevTextParts::SwapFrameAxes(int flag) {
  DRECT frame = FrameRect();
  const double w = frame.right - frame.left;
  const double h = frame.bottom - frame.top;
  frame.right = frame.left + h;
  frame.bottom = frame.top + w;
  SetFrameRect(frame);
  if (m_layout.mode == TEXTLAYOUT::kArc) {
    const double x = m_layout.arcCentreX;
    const double y = m_layout.arcCentreY;
    if (IsHorizontal()) {
      // w and h are the sizes before the exchange. The two branches undo each other: in a frame of
      // 200 by 100, a centre at 50, 30 goes to 70, 50, and the other branch takes it back to 50,
      // 30.
      m_layout.arcCentreX = y;
      m_layout.arcCentreY = w - x;
    } else {
      m_layout.arcCentreX = h - y;
      m_layout.arcCentreY = x;
    }
  }
  if (!flag) return;
  if (m_bDiscCentred) {
    SetArcLayout(0);
  } else if (m_layout.mode == TEXTLAYOUT::kStraight && m_format.autoSize == 1) {
    // There is no device context here to measure with, so the fit is only marked as needed.
    m_bNeedsFit = TRUE;
  }
}

// The frame is stored as two points, its unturned top left and bottom right corners. With any
// other number of points the result is an empty rectangle at the origin.
DRECT CRodurevTextParts::FrameRect() const {
  if (m_nPoints != 2) return {0, 0, 0, 0};
  return {m_pPoints[0].x, m_pPoints[0].y, m_pPoints[1].x, m_pPoints[1].y};
}

void CRodurevTextParts::SetFrameRect(const DRECT& r) {
  if (m_nPoints != 2) ReplacePoints(2);
  m_pPoints[0] = {r.left, r.top};
  m_pPoints[1] = {r.right, r.bottom};
  // Has to follow the writes, since the transformed points are derived from these two corners.
  UpdateTransformedPoints();
}

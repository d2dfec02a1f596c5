// Laying out a wide-character text part: lines split at CR, every unit
// measured (and a complex-script line shaped, CDWTextShaping.cpp), clusters
// placed with character spacing, lines aligned or justified and stacked
// with line spacing; where a cluster of straight or envelope text is drawn,
// and the room the glyphs need around the block.

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "app/drawlib/geometry/Angles.h"
#include "app/text/widetext/CDWTextParts.h"
#include "app/text/glyphs/TextContext.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

constexpr WCHAR kCR = 13;

bool IsHighSurrogate(WCHAR u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(WCHAR u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Until shaping orders a line for display, its clusters follow each other
// in logical order.
void OrderClustersLogically(int line, WIDE_TEXT_LAYOUT* block) {
  const WIDE_TEXT_LINE& l = block->lines[line];
  const int end = l.first + l.count;
  int at = l.first;
  for (int i = l.first; i < end && block->text[i] != kCR; i += std::max<int>(block->clusterLengths[i], 1))
    block->visualOrder[at++] = static_cast<WORD>(i);
}

}  // namespace

double MeasureUnitWidth(CDC* dc, const WCHAR* units, int count) {
  SIZE size{};
  if (!GetTextExtentPoint32W(dc->GetSafeHdc(), units, count, &size)) return 0;
  return size.cx;
}

double AtLeastTwoUnits(CDC* dc, double length) {
  if (length == 0 || IsPrinterContext(dc)) return length;
  const int whole = RoundHalfAway(length);
  if (std::abs(whole) < 2) return length < 0 ? -2 : 2;
  return whole;
}

double CCDWTextParts::GetNominalHeight() const { return GetTextStyle().size * GetScale() / 720.0; }

double CCDWTextParts::GetLineHeight(CDC* dc, int nominal) const {
  double h = GetNominalHeight();
  if (!nominal && dc != nullptr) {
    TEXTMETRICA tm{};
    dc->GetTextMetrics(&tm);
    h = tm.tmHeight;
  }
  const TEXTSTYLE& s = GetTextStyle();
  if (IsHorizontal() && s.proportion == 2) h *= s.flattenedRatio / 1000.0;
  if (!IsHorizontal() && s.proportion == 1) h *= s.condensedRatio / 1000.0;
  return h;
}

std::unique_ptr<WIDE_TEXT_LAYOUT> CCDWTextParts::BuildLayout(CDC* dc, int noAlign, int alignToLongest) {
  std::unique_ptr<WIDE_TEXT_LAYOUT> block(new (std::nothrow) WIDE_TEXT_LAYOUT());
  if (block == nullptr) return nullptr;
  const int saved = dc->SaveDC();
  dc->SetMapMode(MM_TEXT);
  block->text = m_text;
  block->unitCount = static_cast<WORD>(GetWideLength());
  BreakLinesAndMeasure(dc, block.get());
  if (!noAlign) {
    double length = 0;
    if (alignToLongest) {
      for (int i = 0; i < block->lineCount; ++i) length = std::max(length, block->lines[i].width);
    } else {
      const DRECT box = PointBounds();
      length = IsHorizontal() ? box.right - box.left : box.bottom - box.top;
    }
    for (int i = 0; i < block->lineCount; ++i) AlignLine(i, length, block.get());
  }
  PlaceLines(dc, block.get());
  SetLaidOutLineCount(block->lineCount);
  dc->RestoreDC(saved);
  return block;
}

std::unique_ptr<WIDE_TEXT_LAYOUT> CCDWTextParts::BuildArcLayout(CDC* dc) {
  // Justified arc text spreads its clusters over the arc itself: the
  // character spacing does not count then.
  TEXTFORMAT& format = Format();
  const SHORT spacing = format.charSpacing;
  if (format.alignment == TEXTFORMAT::kJustified) format.charSpacing = 0;
  std::unique_ptr<WIDE_TEXT_LAYOUT> block = BuildLayout(dc, 1, 0);
  format.charSpacing = spacing;
  return block;
}

void CCDWTextParts::BreakLinesAndMeasure(CDC* dc, WIDE_TEXT_LAYOUT* block) {
  const WCHAR* text = block->text;
  const int n = block->unitCount;
  int line = 0;
  int j = 0;
  bool full = false;
  for (; j < n; ++j) {
    WIDE_TEXT_LINE& l = block->lines[line];
    block->clusterLengths[j] = 1;
    ++l.count;
    if (text[j] == kCR) {
      block->advances[j] = 0;
      OrderClustersLogically(line, block);
      ShapeComplexLine(dc, line, block);
      PlaceLineClusters(line, block);
      // A text of more lines than the table holds (only a damaged or foreign
      // record has one) ends with the last line it has room for.
      if (line + 1 == WIDE_TEXT_LAYOUT::kMaxLines) {
        full = true;
        ++j;
        break;
      }
      ++line;
      block->lines[line].first = static_cast<WORD>(j + 1);
      continue;
    }
    // A character beyond the 16-bit range is measured and kept whole.
    if (IsHighSurrogate(text[j]) && j + 1 < n && IsLowSurrogate(text[j + 1])) {
      block->advances[j] = MeasureUnitWidth(dc, text + j, 2);
      block->clusterLengths[j] = 2;
      block->clusterLengths[j + 1] = 0;
      block->advances[j + 1] = 0;
      ++l.count;
      ++j;
      continue;
    }
    block->advances[j] = MeasureUnitWidth(dc, text + j, 1);
  }
  if (!full) {
    OrderClustersLogically(line, block);
    ShapeComplexLine(dc, line, block);
    PlaceLineClusters(line, block);
  }
  block->unitCount = static_cast<WORD>(j);
  block->lineCount = static_cast<WORD>(line + 1);
}

void CCDWTextParts::PlaceLineClusters(int line, WIDE_TEXT_LAYOUT* block) const {
  WIDE_TEXT_LINE& l = block->lines[line];
  const double spacing = Format().charSpacing;
  const int clusters = CountLineClusters(line, *block);
  // Along the line in display order; a closing CR comes last.
  std::vector<int> order(block->visualOrder + l.first, block->visualOrder + l.first + clusters);
  const int end = l.first + l.count;
  if (l.count > 0 && block->text[end - 1] == kCR) order.push_back(end - 1);
  double b = 0;
  double previous = order.empty() ? 0 : block->advances[order.front()];
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int i = order[k];
    const double advance = block->advances[i];
    if (k > 0 && spacing != 0) b += spacing * (previous + advance) / 200;
    block->positions[i] = b;
    if (block->text[i] != kCR) b += advance;
    previous = advance;
  }
  l.offset = 0;
  l.width = b;
}

int CCDWTextParts::CountLineClusters(int line, const WIDE_TEXT_LAYOUT& block) const {
  const WIDE_TEXT_LINE& l = block.lines[line];
  const int end = l.first + l.count;
  int clusters = 0;
  for (int i = l.first; i < end && block.text[i] != kCR; i += std::max<int>(block.clusterLengths[i], 1)) ++clusters;
  return clusters;
}

void CCDWTextParts::AlignLine(int line, double length, WIDE_TEXT_LAYOUT* block) const {
  WIDE_TEXT_LINE& l = block->lines[line];
  switch (Format().alignment) {
    case TEXTFORMAT::kCentre:
      l.offset = (length - l.width) / 2;
      return;
    case TEXTFORMAT::kEnd:
      l.offset = length - l.width;
      return;
    case TEXTFORMAT::kJustified:
      break;
    default:
      return;
  }
  const int k = CountLineClusters(line, *block);
  if (k < 2) {
    l.offset = (length - l.width) / 2;
    return;
  }
  // The slack goes between the clusters in display order; the CR moves with
  // the last one.
  const double gap = (length - l.width) / (k - 1);
  for (int v = 0; v < k; ++v) block->positions[block->visualOrder[l.first + v]] += v * gap;
  const int end = l.first + l.count;
  if (block->text[end - 1] == kCR) block->positions[end - 1] += (k - 1) * gap;
  l.width = length;
}

void CCDWTextParts::PlaceLines(CDC* dc, WIDE_TEXT_LAYOUT* block) {
  const double spacing = Format().lineSpacing;
  for (int i = 0; i < block->lineCount; ++i) {
    WIDE_TEXT_LINE& l = block->lines[i];
    l.height = GetLineHeight(dc, 1);
    if (i == 0) {
      l.position = 0;
      continue;
    }
    const WIDE_TEXT_LINE& p = block->lines[i - 1];
    l.position = p.position + p.height;
    if (spacing != 0) l.position += (l.height + p.height) * spacing / 200;
  }
}

DPOINT CCDWTextParts::GetLayoutExtent(const WIDE_TEXT_LAYOUT& block) const {
  double w = 0;
  double t = 0;
  for (int i = 0; i < block.lineCount; ++i) w = std::max(w, block.lines[i].width);
  if (block.lineCount > 0) {
    const WIDE_TEXT_LINE& last = block.lines[block.lineCount - 1];
    t = last.position + last.height;
  }
  return IsHorizontal() ? DPOINT{w, t} : DPOINT{t, w};
}

void CCDWTextParts::AdjustToBaseline(double lineHeight, DPOINT* point, const TEXTMETRICA& tm) const {
  // The cell of TextOutW hangs from its top: it goes down by the line's
  // height beyond the font's, less half the internal leading (half of that
  // again on an arc or in an envelope).
  double d = lineHeight - tm.tmHeight + tm.tmInternalLeading / 2.0;
  if (Layout().mode != TEXTLAYOUT::kStraight) d /= 2;
  if (IsHorizontal()) {
    point->y += d;
  } else {
    point->x -= d;
  }
}

DPOINT CCDWTextParts::GetClusterOrigin(CDC* dc, int line, int unit, const WIDE_TEXT_LAYOUT& block, int shadowPass,
                                       const TEXT_TRANSFORM* transform, int useExtent) {
  TEXTMETRICA tm{};
  dc->GetTextMetrics(&tm);
  const WIDE_TEXT_LINE& l = block.lines[line];
  DPOINT p{};
  if (IsHorizontal()) {
    p = {l.offset, l.position};
  } else {
    const DRECT box = PointBounds();
    const double w = useExtent ? GetLayoutExtent(block).x : box.right - box.left;
    p = {w - l.position, l.offset};
  }
  if (shadowPass && GetTextStyle().shadowOn) {
    const DPOINT d = ShadowOffset();
    p.x += AtLeastTwoUnits(dc, d.x);
    p.y += AtLeastTwoUnits(dc, d.y);
  }
  (IsHorizontal() ? p.x : p.y) += block.positions[unit];
  AdjustToBaseline(l.height, &p, tm);
  if (transform != nullptr && transform->angle != 0)
    RotateDPoints(transform->angle, transform->cx, transform->cy, &p, 1);
  return p;
}

DRECT CCDWTextParts::GetTextMargins(CDC* dc) {
  std::optional<CScreenMeasuringDC> display;
  if (dc == nullptr) dc = display.emplace().Get();
  TEXTMETRICA tm{};
  {
    CFont font;
    CreateTextFont(dc, &font, Layout().mode == TEXTLAYOUT::kArc ? 1 : 0);
    CSelectedFont selected(dc, &font);
    dc->GetTextMetrics(&tm);
  }
  const double h = GetLineHeight(dc, 1);
  // Above and below: what the font reaches beyond the line, or a tenth of
  // the line; along: half a mean character.
  double a = tm.tmHeight > h ? tm.tmHeight - h : h / 10;
  a += tm.tmInternalLeading / 2.0;
  const double b = tm.tmAveCharWidth / 2.0;
  DRECT m{0, 0, 0, 0};
  if (IsHorizontal()) {
    m = {b, a, b, a};
  } else {
    m = {a, b, a, b};
  }
  return m;
}

// Shaping one line of a wide-character text part through the complex-script
// module the application bound (CLbxApp::m_script): the line is split into
// items of one script and direction (the line reading from the right when
// its first strong character does), each item shaped and placed, and the
// logical widths of its units folded into clusters that start at a caret
// stop; the items are then put in display order, and the clusters of a
// joining script measured with the joiners they are drawn with. Without the
// module, or without any of its entry points, lines keep the widths
// measured unit by unit, in logical order.

#include <algorithm>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/text/widetext/CDWTextParts.h"
#include "app/text/widetext/WideTextContext.h"
#include "app/text/glyphs/TextContext.h"

namespace {

constexpr WCHAR kCR = 13;
// The glyph buffers double while an item's glyphs do not fit, up to this
// many times the first size.
constexpr int kMaxGlyphGrowth = 16;

// Per unit (indexed by the unit's place in the line) and per glyph (each
// item's glyphs written from its first unit's place on).
struct ShapingBuffers {
  explicit ShapingBuffers(int room)
      : items(room), attributes(room), clusters(room), widths(room), glyphRoom(room) {
    ResizeGlyphs();
  }
  void ResizeGlyphs() {
    glyphs.resize(glyphRoom);
    visual.resize(glyphRoom);
    advances.resize(glyphRoom);
    offsets.resize(glyphRoom);
  }
  std::vector<SCRIPT_ITEM> items;
  std::vector<SCRIPT_LOGATTR> attributes;
  std::vector<WORD> clusters;
  std::vector<int> widths;
  int glyphRoom;
  std::vector<WORD> glyphs;
  std::vector<SCRIPT_VISATTR> visual;
  std::vector<int> advances;
  std::vector<GOFFSET> offsets;
};

// Shapes the units [p, p + length) of the line and answers whether every
// call succeeded; the buffers then hold the item's attributes and logical
// widths. Each item's shaping is given only the glyph room left from its
// own place, and the glyph buffers grow when that is too small.
bool ShapeItem(const SCRIPT_ENTRY_POINTS& s, CDC* dc, const WCHAR* units, int p, int length, SCRIPT_ANALYSIS* a,
               ShapingBuffers* b) {
  SCRIPT_CACHE cache = nullptr;
  int glyphCount = 0;
  HRESULT hr = E_OUTOFMEMORY;
  const int limit = b->glyphRoom * kMaxGlyphGrowth;
  for (;;) {
    hr = s.ScriptShape(dc->GetSafeHdc(), &cache, units + p, length, b->glyphRoom - p, a, b->glyphs.data() + p,
                       b->clusters.data() + p, b->visual.data() + p, &glyphCount);
    if (hr != E_OUTOFMEMORY || b->glyphRoom * 2 > limit) break;
    b->glyphRoom *= 2;
    b->ResizeGlyphs();
  }
  bool done = hr == S_OK && s.ScriptBreak(units + p, length, a, b->attributes.data() + p) == S_OK;
  done = done && s.ScriptPlace(dc->GetSafeHdc(), &cache, b->glyphs.data() + p, glyphCount, b->visual.data() + p, a,
                               b->advances.data() + p, b->offsets.data() + p, nullptr) == S_OK;
  done = done && s.ScriptGetLogicalWidths(a, length, glyphCount, b->advances.data() + p, b->clusters.data() + p,
                                          b->visual.data() + p, b->widths.data() + p) == S_OK;
  if (cache != nullptr) s.ScriptFreeCache(&cache);
  return done;
}

// Puts the line's clusters in display order: the items by their levels
// (ScriptLayout), and the clusters of a right-to-left item from its end.
void OrderClustersForDisplay(const SCRIPT_ENTRY_POINTS& s, const SCRIPT_ITEM* items, int count,
                             const WIDE_TEXT_LINE& l, WIDE_TEXT_LAYOUT* block) {
  std::vector<BYTE> levels(count);
  for (int k = 0; k < count; ++k) levels[k] = static_cast<BYTE>(items[k].a.s.uBidiLevel);
  std::vector<int> visualToLogical(count);
  if (s.ScriptLayout(count, levels.data(), visualToLogical.data(), nullptr) != S_OK) {
    for (int k = 0; k < count; ++k) {
      visualToLogical[k] = k;
      levels[k] = 0;
    }
  }
  int at = l.first;
  for (int k : visualToLogical) {
    const int from = l.first + std::clamp(items[k].iCharPos, 0, static_cast<int>(l.count));
    const int to = l.first + std::clamp(items[k + 1].iCharPos, 0, static_cast<int>(l.count));
    const int first = at;
    for (int u = from; u < to; ++u) {
      if (block->clusterLengths[u] > 0) block->visualOrder[at++] = static_cast<WORD>(u);
    }
    if (levels[k] & 1) std::reverse(block->visualOrder + first, block->visualOrder + at);
  }
}

}  // namespace

int CCDWTextParts::ShapeComplexLine(CDC* dc, int line, WIDE_TEXT_LAYOUT* block) {
  const SCRIPT_ENTRY_POINTS& s = CLbxApp::GetCurrent()->m_script;
  if (!s.Complete()) return 0;
  const WIDE_TEXT_LINE& l = block->lines[line];
  const WCHAR* units = block->text + l.first;
  int m = l.count;
  if (m > 0 && units[m - 1] == kCR) --m;
  if (m <= 0) return 0;
  if (s.ScriptIsComplex(units, m, SIC_COMPLEX) != S_OK) return 0;

  ShapingBuffers b(RoundHalfAway(1.5 * m + 16));
  CFont font;
  CreateTextFont(dc, &font, 0);
  CSelectedFont selected(dc, &font);
  SCRIPT_STATE state{};
  state.uBidiLevel = ReadsFromRight(units, m) ? 1 : 0;
  int count = 0;
  if (s.ScriptItemize(units, m, static_cast<int>(b.items.size()), nullptr, &state, b.items.data(), &count) != S_OK)
    return 1;
  for (int k = 0; k < count; ++k) {
    const int p = b.items[k].iCharPos;
    const int length = b.items[k + 1].iCharPos - p;
    if (p < 0 || length <= 0 || p + length > m) continue;
    const bool shaped = ShapeItem(s, dc, units, p, length, &b.items[k].a, &b);
    // An item the module cannot shape (the face lacks some of its
    // characters, which the drawing layer takes from linked faces) keeps the
    // widths measured unit by unit; its caret stops need no font, so that a
    // mark still stays with its letter.
    if (!shaped && s.ScriptBreak(units + p, length, &b.items[k].a, b.attributes.data() + p) != S_OK) continue;
    // A unit at a caret stop starts a cluster and takes its width; the units
    // after it up to the next stop join it with theirs.
    int j = 1;
    for (int i = p; i < p + length; ++i) {
      const int u = l.first + i;
      const double width = shaped ? b.widths[i] : block->advances[u];
      block->clusterLengths[u] = 1;
      if (b.attributes[i].fCharStop || i - j < 0) {
        block->advances[u] = width;
        j = 1;
        continue;
      }
      const int start = u - j;
      block->advances[u] = 0;
      block->advances[start] += width;
      block->clusterLengths[u] = 0;
      ++block->clusterLengths[start];
      ++j;
    }
    if (shaped) continue;
    // Drawn whole, a cluster of the measured widths is as wide as it is
    // drawn: a mark on its letter adds nothing to it.
    for (int u = l.first + p; u < l.first + p + length; ++u) {
      const int size = block->clusterLengths[u];
      if (size > 1) block->advances[u] = MeasureUnitWidth(dc, block->text + u, size);
    }
  }
  OrderClustersForDisplay(s, b.items.data(), count, l, block);
  // A cluster that joins its neighbours is drawn with joiners, which give
  // it the form (and the advance) it has in its word.
  MarkJoiningClusters(units, m, block->clusterLengths + l.first, block->joins + l.first);
  for (int u = l.first; u < l.first + m; ++u) {
    if (block->clusterLengths[u] == 0 || block->joins[u] == 0) continue;
    const WString text = ClusterText(*block, u);
    block->advances[u] = MeasureUnitWidth(dc, text.data(), static_cast<int>(text.size()));
  }
  return 1;
}

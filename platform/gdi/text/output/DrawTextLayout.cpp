#include "platform/gdi/text/output/DrawTextLayout.h"

#include <algorithm>
#include <climits>

namespace {

// A rectangle (from a caller, or a document's page and offsets) and a line
// height may hold any 32-bit values: the layout adds and subtracts them in
// 64 bits and hands back what lies beyond the 32-bit range at its edge.
using Wide = long long;
int Clamped(Wide v) { return static_cast<int>(std::clamp<Wide>(v, INT_MIN, INT_MAX)); }

// Removes prefix marks: "&&" is an ampersand, "&x" underlines x.
WString StripPrefixes(WStringView text, int& prefixIndex) {
  WString out;
  prefixIndex = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&') prefixIndex = static_cast<int>(out.size());
    }
    out += text[i];
  }
  return out;
}

std::vector<WString> SplitParagraphs(WStringView text) {
  std::vector<WString> out(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out.emplace_back();
    } else {
      out.back() += text[i];
    }
  }
  return out;
}

// Breaks a paragraph at spaces so that lines fit; a word wider than the room
// keeps a line of its own. Spaces where a line breaks are dropped.
std::vector<WString> WrapParagraph(const WString& paragraph, int room, const DrawTextLayout::Measure& measure) {
  std::vector<WString> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = start, lastFit = WString::npos;
    while (end <= paragraph.size()) {
      const std::size_t space = paragraph.find(u' ', end);
      const std::size_t wordEnd = space == WString::npos ? paragraph.size() : space;
      if (measure(WStringView(paragraph).substr(start, wordEnd - start)) > room && lastFit != WString::npos) break;
      lastFit = wordEnd;
      if (space == WString::npos) break;
      end = space + 1;
    }
    lines.push_back(paragraph.substr(start, lastFit - start));
    start = lastFit;
    while (start < paragraph.size() && paragraph[start] == u' ') ++start;
    if (start >= paragraph.size()) break;
  }
  return lines;
}

}  // namespace

DrawTextLayout::DrawTextLayout(WStringView text, const RECT& rect, UINT format, int lineHeight,
                               const Measure& measure) {
  int prefix = -1;
  const WString plain = (format & DT_NOPREFIX) ? WString(text) : StripPrefixes(text, prefix);

  std::vector<WString> lines;
  if (format & DT_SINGLELINE) {
    WString one;
    for (char16_t c : plain) {
      if (c != u'\r' && c != u'\n') one += c;
    }
    lines.push_back(one);
  } else {
    const int room = Clamped(Wide{rect.right} - rect.left);
    for (const auto& paragraph : SplitParagraphs(plain)) {
      if (format & DT_WORDBREAK) {
        for (auto& line : WrapParagraph(paragraph, room, measure)) lines.push_back(std::move(line));
      } else {
        lines.push_back(paragraph);
      }
    }
  }

  const int count = static_cast<int>(lines.size());
  const Wide height = Wide{count} * lineHeight;
  Wide top = rect.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_BOTTOM) top = Wide{rect.bottom} - lineHeight;
    else if (format & DT_VCENTER) top = rect.top + (Wide{rect.bottom} - rect.top - lineHeight) / 2;
  }
  int widest = 0;
  int consumed = 0;  // characters of the plain text before the current line (for the prefix mark)
  for (int i = 0; i < count; ++i) {
    Line line{std::move(lines[i]), rect.left, Clamped(top + Wide{i} * lineHeight), 0, -1};
    line.width = measure(line.text);
    widest = std::max(widest, line.width);
    if (format & DT_RIGHT) line.x = Clamped(Wide{rect.right} - line.width);
    else if (format & DT_CENTER) line.x = Clamped(rect.left + (Wide{rect.right} - rect.left - line.width) / 2);
    const int length = static_cast<int>(line.text.size());
    if (prefix >= consumed && prefix < consumed + length) line.prefixIndex = prefix - consumed;
    consumed += length;
    m_lines.push_back(std::move(line));
  }
  const bool offsetResult = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM));
  m_result = Clamped(offsetResult ? top + lineHeight - rect.top : height);
  m_calcRect = rect;
  if (format & DT_CENTER) {
    m_calcRect.left = Clamped(rect.left + (Wide{rect.right} - rect.left - widest) / 2);
    m_calcRect.right = Clamped(Wide{m_calcRect.left} + widest);
  } else if (format & DT_RIGHT) {
    m_calcRect.left = Clamped(Wide{rect.right} - widest);
  } else {
    m_calcRect.right = Clamped(Wide{rect.left} + widest);
  }
  m_calcRect.bottom = Clamped(rect.top + height);
}

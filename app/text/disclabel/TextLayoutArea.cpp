/*
 * Sizes and clears the arrays of one text layout, and answers line queries outside them with an
 * empty line.
 */
#include "app/text/disclabel/TextLayoutArea.h"

#include <algorithm>

void TEXT_LAYOUT_AREA::Reset(int bytes, int lineLimit) {
  byteCount = 0;
  lineCount = 0;
  const auto b = static_cast<std::size_t>(std::clamp(bytes, 0, kMaxBytes));
  // At least one line is kept even for a limit of 0, whereas the byte arrays may be empty.
  const auto l = static_cast<std::size_t>(std::clamp(lineLimit, 1, kMaxLines));
  text.assign(b, 0);
  advances.assign(b, 0);
  positions.assign(b, 0);
  lines.assign(l, TEXT_LINE{});
}

const TEXT_LINE& TEXT_LAYOUT_AREA::LineAt(int line) const {
  static const TEXT_LINE kEmpty{};
  return line >= 0 && static_cast<std::size_t>(line) < lines.size() ? lines[static_cast<std::size_t>(line)] : kEmpty;
}

#pragma once
// What the bidirectional algorithm (FriBidi) is given of a text: its code
// points, each with the UTF-16 unit it starts at, and the order along the
// baseline of runs of one level. Text output, the wide-character layout and
// the complex-script module read text and order runs the same way; the
// module loads on its own, so all of it is here, inline.

#include <fribidi.h>

#include <cstddef>
#include <vector>

#include "platform/base/strings/WideString.h"

struct BidiText {
  explicit BidiText(WStringView text) {
    for (std::size_t i = 0; i < text.size();) {
      std::size_t length;
      starts.push_back(i);
      chars.push_back(CodePointAt(text, i, &length));
      i += length;
    }
  }
  std::vector<FriBidiChar> chars;
  std::vector<std::size_t> starts;  // the unit each code point starts at
};

// The runs' order along the baseline (the run shown at each place, from
// the left), from their levels alone, in a left-to-right paragraph:
// right-to-left runs read from the right, and left-to-right runs inside
// them keep their own order. Empty when the levels cannot be ordered.
inline std::vector<FriBidiStrIndex> VisualRunOrder(const FriBidiLevel* levels, int count) {
  std::vector<FriBidiStrIndex> order(static_cast<std::size_t>(count));
  if (count <= 0) return order;
  // Each run stands as one strong character of its level.
  std::vector<FriBidiCharType> types(order.size(), FRIBIDI_TYPE_LTR);
  std::vector<FriBidiLevel> ordered(levels, levels + count);
  for (int r = 0; r < count; ++r) order[static_cast<std::size_t>(r)] = r;
  if (!fribidi_reorder_line(0, types.data(), count, 0, FRIBIDI_PAR_LTR, ordered.data(), nullptr, order.data())) {
    return {};
  }
  return order;
}

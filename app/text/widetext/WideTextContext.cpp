#include "app/text/widetext/WideTextContext.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/text/output/BidiText.h"

namespace {

constexpr WCHAR kZeroWidthJoiner = 0x200D;

WStringView Units(const WCHAR* units, int count) {
  return WStringView(units, static_cast<std::size_t>(std::max(count, 0)));
}

}  // namespace

bool ReadsFromRight(const WCHAR* units, int count) {
  const BidiText points(Units(units, count));
  const auto n = static_cast<FriBidiStrIndex>(points.chars.size());
  std::vector<FriBidiCharType> types(n);
  fribidi_get_bidi_types(points.chars.data(), n, types.data());
  return fribidi_get_par_direction(types.data(), n) == FRIBIDI_PAR_RTL;
}

void MarkJoiningClusters(const WCHAR* units, int count, const WORD* clusterLengths, BYTE* joins) {
  std::fill(joins, joins + std::max(count, 0), BYTE{0});
  const BidiText points(Units(units, count));
  const auto n = static_cast<int>(points.chars.size());
  // The cluster each code point belongs to: the start of the nearest
  // cluster at or before it.
  std::vector<int> cluster(n);
  int current = 0;
  for (int k = 0; k < n; ++k) {
    if (clusterLengths[points.starts[k]] > 0) current = static_cast<int>(points.starts[k]);
    cluster[k] = current;
  }
  // Two letters join when the first joins what follows it and the second
  // what precedes it; marks between them (transparent) and characters that
  // take no part in joining are stepped over.
  int previous = -1;
  for (int k = 0; k < n; ++k) {
    const FriBidiJoiningType type = fribidi_get_joining_type(points.chars[k]);
    if (FRIBIDI_IS_JOIN_SKIPPED(type)) continue;
    if (previous >= 0 && cluster[previous] != cluster[k] && FRIBIDI_JOINS_RIGHT(type) &&
        FRIBIDI_JOINS_LEFT(fribidi_get_joining_type(points.chars[previous]))) {
      joins[cluster[previous]] |= WIDE_TEXT_LAYOUT::kJoinsAfter;
      joins[cluster[k]] |= WIDE_TEXT_LAYOUT::kJoinsBefore;
    }
    previous = k;
  }
}

WString ClusterText(const WIDE_TEXT_LAYOUT& block, int unit) {
  WString text;
  if (block.joins[unit] & WIDE_TEXT_LAYOUT::kJoinsBefore) text += kZeroWidthJoiner;
  text.append(block.text + unit, std::max<int>(block.clusterLengths[unit], 1));
  if (block.joins[unit] & WIDE_TEXT_LAYOUT::kJoinsAfter) text += kZeroWidthJoiner;
  return text;
}

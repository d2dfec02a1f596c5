/*
 * Counts patches by flood fill: the scan opens a patch at an inked pixel not seen before, then
 * empties a stack of its neighbours before moving on.
 */
#include "testing/InkPatches.h"

#include <utility>
#include <vector>

namespace testing_support {

int CountInkPatches(int width, int height, const std::function<bool(int x, int y)>& inked) {
  if (width <= 0 || height <= 0) return 0;
  std::vector<char> seen(static_cast<std::size_t>(width) * height, 0);
  auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    char& s = seen[static_cast<std::size_t>(y) * width + x];
    if (s || !inked(x, y)) return false;
    // Marking the pixel as it is accepted, not when it is popped, puts it on the stack at most
    // once.
    s = 1;
    return true;
  };
  int patches = 0;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!visit(x, y)) continue;
      ++patches;
      stack.assign(1, {x, y});
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        // The middle step, 0 and 0, is the pixel itself, which visit refuses as seen.
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            if (visit(px + dx, py + dy)) stack.push_back({px + dx, py + dy});
          }
        }
      }
    }
  }
  return patches;
}

}  // namespace testing_support

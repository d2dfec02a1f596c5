/*
 * Fixes a strip length for each side first, then lays strips end to end until both sides are
 * covered. Short and unscaled axes have fixed rules, other scales search for lengths that divide
 * both sides evenly, and a strong enlargement takes one source unit per strip.
 */
#include "driver/gfx/Strips.h"

#include <algorithm>
#include <cmath>

std::vector<GfxStrip> GfxSplitStrips(LONG S, LONG T) {
  std::vector<GfxStrip> strips;
  if (S <= 0 || T <= 0) return strips;
  LONG B = T, V = S, n = 1, restSource = 0, restDest = 0;
  if (T < 500) {
    return {GfxStrip{0, S, 0, T}};
  } else if (T == S) {
    B = V = 500;
    n = T / 500;
  } else if (T / 800 < S) {
    // The destination strip length near 500 whose source length (rounded)
    // cuts both extents most evenly.
    double best = 10;
    bool found = false;
    for (LONG k = 0; k < 300; ++k) {
      for (LONG F : {500 + k, 500 - k}) {
        if (k == 0 && F != 500) continue;
        // S = 300, T = 1000 and F = 500 give G = 150: two whole strips on both sides, an exact fit
        // that ends the search.
        const LONG G = static_cast<LONG>((2LL * F * S + T) / (2LL * T));
        if (G <= 0 || F > T) continue;
        const LONG K = T / F, I = T % F;
        if (I == 0 && S % G == 0 && K == S / G) {
          B = F, V = G, n = K, restSource = 0, restDest = 0;
          found = true;
          k = 300;
          break;
        }
        if (std::max<LONG>(K, 1) != std::max<LONG>(S / G, 1)) continue;
        const double miss = std::fabs(static_cast<double>(S % G) / G - static_cast<double>(I) / F);
        if (miss < best) {
          best = miss;
          B = F, V = G, n = K, restSource = S % G, restDest = I;
          found = true;
        }
      }
    }
    if (!found) return {GfxStrip{0, S, 0, T}};
    // Leftovers on both sides pair up as one shorter strip at the end; a leftover on one side only
    // is spread over the strips below.
    if ((restSource == 0) == (restDest == 0)) restSource = restDest = 0;
  } else {
    // Strong enlargement: one source unit per strip.
    V = 1;
    B = T / S;
    n = S;
    restDest = T - B * S;
  }
  n = std::max<LONG>(n, 1);
  LONG s = 0, d = 0;
  while (s < S && d < T) {
    LONG vs = V, bd = B;
    // The shares add up to the leftover over n strips: 7 over 3 strips goes out as 3, 2, 2.
    if (restSource != 0) vs += (restSource + n - 1) / n, restSource -= 1;
    if (restDest != 0) bd += (restDest + n - 1) / n, restDest -= 1;
    const bool last = s + vs >= S || d + bd >= T;
    if (last) vs = S - s, bd = T - d;
    strips.push_back(GfxStrip{s, vs, d, bd});
    s += vs;
    d += bd;
    if (last) break;
  }
  return strips;
}

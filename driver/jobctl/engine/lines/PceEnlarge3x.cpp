// Factor-3 enlargement kernels: each source pixel becomes a 3 x 3 block
// merged from a four-tap interpolation at -1/3, 0 and +1/3 and an edge
// pattern recognised in the 5 x 5 luminance window, so edges stay crisp while
// flat areas and gradients follow the interpolation.

#include "driver/jobctl/engine/lines/PceEnlarge.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Window positions (index 5r + k) of the inner pixels.
enum Inner : int8_t { NW = 6, N = 7, NE = 8, W = 11, M = 12, E = 13, SW = 16, S = 17, SE = 18 };

// Describes how a class paints its block: layout names average A or B for each output pixel, a and
// b list the window positions averaged. Unused slots are 0, itself a valid window index, so the
// counts must match the entries filled in.
struct ClassFill {
  const char* layout; // rows 0 / 1 / 2 of A and B
  std::array<int8_t, 5> a;
  int8_t aCount;
  std::array<int8_t, 5> b;
  int8_t bCount;
};

// Two to five neighbours averaged along the edge of each class: three or five
// by division, four and two by shifts.
constexpr ClassFill kFills[32] = {
    {"AAB/ABB/BBB", {NW, N, W}, 3, {NE, M, SW}, 3},         {"AAA/AAB/ABB", {NE, M, SW}, 3, {E, S, SE}, 3},
    {"ABB/AAB/AAA", {NW, M, SE}, 3, {N, NE, E}, 3},         {"AAA/BAA/BBA", {NW, M, SE}, 3, {W, SW, S}, 3},
    {"AAA/ABB/BBB", {N, NE, W}, 3, {M, E, SW}, 3},          {"AAA/AAB/BBB", {NE, W, M}, 3, {E, SW, S}, 3},
    {"AAA/BAA/BBB", {NW, M, E}, 3, {W, S, SE}, 3},          {"AAA/BBA/BBB", {NW, N, E}, 3, {W, M, SE}, 3},
    {"AAB/ABB/ABB", {N, W, SW}, 3, {NE, M, S}, 3},          {"AAB/AAB/ABB", {N, M, SW}, 3, {NE, E, S}, 3},
    {"ABB/AAB/AAB", {NW, M, S}, 3, {N, E, SE}, 3},          {"ABB/ABB/AAB", {NW, W, S}, 3, {N, M, SE}, 3},
    {"ABB/BBB/BBB", {N, NE, W}, 3, {M, E, SW}, 3},          {"AAA/AAA/AAB", {NE, W, M}, 3, {E, SW, S}, 3},
    {"AAA/AAA/BAA", {NW, M, E}, 3, {W, S, SE}, 3},          {"AAB/AAA/AAA", {W, M, SE}, 3, {NW, N, E}, 3},
    {"ABB/BBB/BBB", {N, W, SW}, 3, {NE, M, S}, 3},          {"AAA/AAA/AAB", {N, M, SW}, 3, {NE, E, S}, 3},
    {"AAB/AAA/AAA", {NW, M, S}, 3, {N, E, SE}, 3},          {"AAA/AAA/BAA", {N, M, SE}, 3, {NW, W, S}, 3},
    {"AAB/AAB/BBB", {NW, N, W, M}, 4, {NE, E, SW, S, SE}, 5}, {"ABB/ABB/AAA", {NW, W, SW, S, SE}, 5, {N, NE, M, E}, 4},
    {"AAA/BBA/BBA", {NW, N, NE, E, SE}, 5, {W, M, SW, S}, 4}, {"AAA/ABB/ABB", {NW, N, NE, W, SW}, 5, {M, E, S, SE}, 4},
    {"AAA/BAA/BBA", {M, SW}, 2, {W, S}, 2},                 {"ABB/AAB/AAA", {NE, M}, 2, {N, E}, 2},
    {"AAB/ABB/BBB", {N, W}, 2, {NW, M}, 2},                 {"AAA/AAB/ABB", {M, SE}, 2, {E, S}, 2},
    {"AAA/BAA/BAA", {N, M, S}, 3, {NW, W, SW}, 3},          {"AAA/AAB/AAB", {N, M, S}, 3, {NE, E, SE}, 3},
    {"AAB/BBB/BBB", {NW, N, NE}, 3, {W, M, E}, 3},          {"AAA/AAA/BBA", {W, M, E}, 3, {SW, S, SE}, 3},
};

// keys holds 11-character patterns with exactly one space between them; BuildKeyTable steps by
// that width, so a second space would shift the parsing.
struct KeyClass {
  int8_t cls;
  const char* keys;
};

// A 1 stands for a pixel at or above the window's threshold. Class 0 has 001/010/101: NW, N and W
// are dark, and its fill averages just these three as A. Classes 20 to 23 and 28 to 31 are absent
// because PceClassOf3xWindow finds them by tests that also look at the outer ring.
constexpr KeyClass kKeys[] = {
    {0, "001/010/101 001/010/110 001/010/111 001/011/100 001/011/101 001/011/110 001/011/111"},
    {1, "001/010/100 001/110/100 011/010/100 011/110/100 101/010/100 101/110/100 111/010/100 111/110/100"},
    {2, "100/010/011 100/010/101 100/010/111 100/110/001 100/110/011 100/110/101 100/110/111"},
    {3, "100/010/001 100/011/001 101/010/001 101/011/001 110/010/001 110/011/001 111/010/001 111/011/001"},
    {4, "000/011/100 000/011/101 000/011/110 000/011/111 100/011/101 100/011/110 100/011/111"},
    {5, "001/110/000 011/110/000 011/110/001 101/110/000 101/110/001 111/110/000 111/110/001"},
    {6, "100/011/000 100/011/100 101/011/000 101/011/100 110/011/000 110/011/100 111/011/000 111/011/100"},
    {7, "000/110/001 000/110/011 000/110/101 000/110/111 001/110/001 001/110/011 001/110/101 001/110/111"},
    {8, "001/010/010 001/010/011 001/011/010 001/011/011 101/010/011 101/011/010 101/011/011"},
    {9, "010/010/100 010/110/100 010/110/101 110/010/100 110/010/101 110/110/100 110/110/101"},
    {10, "100/010/010 100/010/110 100/110/010 100/110/110 101/010/010 101/010/110 101/110/010 101/110/110"},
    {11, "010/010/001 010/010/101 010/011/001 010/011/101 011/010/001 011/010/101 011/011/001 011/011/101"},
    {12, "011/100/000 011/100/001 011/100/010 111/100/000 111/100/001 111/100/010 111/100/011"},
    {13, "000/001/110 000/001/111 010/001/110 010/001/111 100/001/110 100/001/111 110/001/111"},
    {14, "000/100/011 000/100/111 001/100/011 001/100/111 010/100/011 010/100/111 011/100/011 011/100/111"},
    {15, "110/001/000 110/001/010 110/001/100 110/001/110 111/001/000 111/001/010 111/001/100 111/001/110"},
    {16, "010/100/100 010/100/101 010/101/100 110/100/100 110/100/101 110/101/100 110/101/101"},
    {17, "001/001/010 001/001/011 001/101/010 001/101/011 101/001/010 101/001/011 101/101/011"},
    {18, "010/001/001 010/001/101 010/101/001 010/101/101 011/001/001 011/001/101 011/101/001 011/101/101"},
    {19, "100/100/010 100/100/110 100/101/010 100/101/110 101/100/010 101/100/110 101/101/010 101/101/110"},
    {24, "111/011/101"},
    {25, "101/110/111"},
    {26, "101/011/111"},
    {27, "111/110/101"},
};

// Key value of "r1/r2/r3": each row NW N NE (and so on) as three bits, left first.
constexpr int32_t ParseKey(const char* key) {
  // The first digit ends up in bit 8, the last in bit 0: 001/010/101 gives 64 + 16 + 4 + 1 = 85.
  int32_t value = 0;
  for (int32_t i = 0; i < 11; ++i) {
    if (key[i] != '/') value = value * 2 + (key[i] - '0');
  }
  return value;
}

std::array<int8_t, 512> BuildKeyTable() {
  std::array<int8_t, 512> table{};
  // Keys without a class need -1, since 0 is a real class.
  table.fill(-1);
  for (const KeyClass& entry : kKeys) {
    for (const char* key = entry.keys; *key != '\0'; key += key[11] == ' ' ? 12 : 11) {
      table[static_cast<size_t>(ParseKey(key))] = entry.cls;
    }
  }
  return table;
}

const std::array<int8_t, 512>& KeyTable() {
  // Built on the first call; C++ initialises a local static once even when several threads arrive
  // together.
  static const std::array<int8_t, 512> table = BuildKeyTable();
  return table;
}

// ones and zeros are {row, column} pairs, and all ten pixels must match. Class 31 wants a bright
// line from (1, 0) through the middle of row 2 to (3, 4), with a dark pixel directly beneath each
// of its five.
struct OuterRule {
  int8_t cls;
  int8_t ones[5][2];
  int8_t zeros[5][2];
};

// Edges that run through the window's outer ring.
constexpr OuterRule kOuterRules[] = {
    {31, {{1, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 4}}, {{2, 0}, {3, 1}, {3, 2}, {3, 3}, {4, 4}}},
    {30, {{3, 0}, {1, 4}, {2, 1}, {2, 2}, {2, 3}}, {{0, 4}, {1, 1}, {1, 2}, {1, 3}, {2, 0}}},
    {29, {{0, 3}, {1, 2}, {2, 2}, {3, 2}, {4, 1}}, {{0, 4}, {1, 3}, {2, 3}, {3, 3}, {4, 2}}},
    {28, {{0, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 3}}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}}},
};

// Fractions are dropped: 101 and 100 average to 100. A count of 0 would divide by zero, so each
// fill needs at least one term.
int32_t Average(const uint8_t* window, const std::array<int8_t, 5>& terms, int8_t count) {
  int32_t sum = 0;
  for (int8_t i = 0; i < count; ++i) sum += window[terms[static_cast<size_t>(i)]];
  switch (count) {
    case 2: return sum >> 1;
    case 4: return sum >> 2;
    default: return sum / count;
  }
}

// The negative outer weights can push a sum below 0 or above 255 next to an edge, where a bare
// cast would wrap.
uint8_t Clamp(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

// W0 to W3 must be the weights the tables were built from: the corner samples are filtered
// vertically through the tables and horizontally with these constants.
template <int32_t W0, int32_t W1, int32_t W2, int32_t W3>
int32_t Enlarge3x(int32_t first, int32_t last, const uint8_t* const* rows, const int32_t* offsets,
                  uint8_t* const* outputRows, int32_t pixelSize, const int32_t positions[3],
                  const PceEnlargeWeights* weights) {
  const int32_t* t0 = weights->table[0];
  const int32_t* t1 = weights->table[1];
  const int32_t* t2 = weights->table[2];
  const int32_t* t3 = weights->table[3];
  uint8_t window[3][25];
  uint8_t luma[25];
  int32_t pattern[3][3][3]; // channel, row, column
  int32_t interpolated[3][3][3];
  for (int32_t x = first; x <= last; ++x) {
    const int32_t n = x - first;
    for (int32_t r = 0; r < 5; ++r) {
      for (int32_t k = 0; k < 5; ++k) {
        // Columns 0 to 3 move over from the previous pixel's window, whose column k + 1 is still
        // intact because k ascends; only column 4 is read anew. The first pixel has no previous
        // window and loads all five through offsets.
        const bool fresh = n == 0 || k == 4;
        const int32_t at = 5 * r + k;
        if (!fresh) {
          for (int32_t c = 0; c < 3; ++c) window[c][at] = window[c][at + 1];
          luma[at] = luma[at + 1];
          continue;
        }
        const int32_t offset = n == 0 ? offsets[k] : offsets[4] + 3 * n;
        for (int32_t c = 0; c < 3; ++c) window[c][at] = rows[r][offset + c];
        luma[at] = static_cast<uint8_t>((window[0][at] + window[1][at] + window[2][at]) / 3);
      }
    }
    int32_t* blockRows[9];
    for (int32_t i = 0; i < 3; ++i) {
      for (int32_t c = 0; c < 3; ++c) blockRows[3 * i + c] = pattern[c][i];
    }
    PceClassify3xBlock(luma, window[0], window[1], window[2], blockRows);

    for (int32_t c = 0; c < 3; ++c) {
      const uint8_t* w = window[c];
      auto at = [w](int32_t r, int32_t k) { return w[5 * r + k]; };
      int32_t(&I)[3][3] = interpolated[c];
      I[1][1] = at(2, 2);
      // Seen from -1/3, M is one third away (t1), the left neighbour two thirds (t2), the right
      // one four thirds (t0) and the far left five thirds (t3). The +1/3 samples mirror this.
      I[1][0] = Clamp((int64_t{t3[at(2, 0)]} + t2[at(2, 1)] + t1[at(2, 2)] + t0[at(2, 3)] + 512) >> 10);
      I[1][2] = Clamp((int64_t{t0[at(2, 1)]} + t1[at(2, 2)] + t2[at(2, 3)] + t3[at(2, 4)] + 512) >> 10);
      I[0][1] = Clamp((int64_t{t3[at(0, 2)]} + t2[at(1, 2)] + t1[at(2, 2)] + t0[at(3, 2)] + 512) >> 10);
      I[2][1] = Clamp((int64_t{t0[at(1, 2)]} + t1[at(2, 2)] + t2[at(3, 2)] + t3[at(4, 2)] + 512) >> 10);
      // Each column filtered vertically at -1/3 and +1/3, kept unrounded and unclamped so that the
      // corner samples are rounded only once.
      int64_t up[5];
      int64_t down[5];
      for (int32_t k = 0; k < 5; ++k) {
        up[k] = int64_t{t3[at(0, k)]} + t2[at(1, k)] + t1[at(2, k)] + t0[at(3, k)];
        down[k] = int64_t{t0[at(1, k)]} + t1[at(2, k)] + t2[at(3, k)] + t3[at(4, k)];
      }
      // Two passes scaled by 1024 need a shift by 20. Left corners use columns 0 to 3, right
      // corners 1 to 4.
      I[0][0] = Clamp((W3 * up[0] + W2 * up[1] + W1 * up[2] + W0 * up[3] + 524288) >> 20);
      I[0][2] = Clamp((W0 * up[1] + W1 * up[2] + W2 * up[3] + W3 * up[4] + 524288) >> 20);
      I[2][0] = Clamp((W3 * down[0] + W2 * down[1] + W1 * down[2] + W0 * down[3] + 524288) >> 20);
      I[2][2] = Clamp((W0 * down[1] + W1 * down[2] + W2 * down[3] + W3 * down[4] + 524288) >> 20);
    }

    for (int32_t i = 0; i < 3; ++i) {
      if (outputRows[i] == nullptr) continue;
      // The direction is chosen once per output pixel from the sum of its interpolated channels,
      // so all three move the same way; a sum of 384 still counts as dark, 385 as bright. In a
      // flat area both candidates are equal and the merge changes nothing.
      for (int32_t j = 0; j < 3; ++j) {
        // Bright samples take the brighter candidate, dark ones the darker.
        const bool bright = interpolated[0][i][j] + interpolated[1][i][j] + interpolated[2][i][j] > 384;
        uint8_t* out = outputRows[i] + static_cast<int64_t>(3 * n + j) * pixelSize;
        for (int32_t c = 0; c < 3; ++c) {
          const int32_t v = bright ? std::max(interpolated[c][i][j], pattern[c][i][j])
                                   : std::min(interpolated[c][i][j], pattern[c][i][j]);
          out[positions[c]] = static_cast<uint8_t>(v);
        }
      }
    }
  }
  return 0;
}

} // namespace

// Turns the window into bits and tries the four corners, then the key table, then the outer rules;
// the first match wins.
int32_t PceClassOf3xWindow(const uint8_t* luma) {
  const auto [low, high] = std::minmax_element(luma, luma + 25);
  // Halfway between the extremes of all 25 pixels: 40 and 201 give 120. In a flat window every bit
  // becomes 1, and as each pattern needs some zero, the answer is -1.
  const int32_t threshold = (*low + *high) >> 1;
  auto bit = [&](int32_t r, int32_t k) { return luma[5 * r + k] >= threshold ? 1 : 0; };
  int32_t key = 0;
  for (int32_t r = 1; r <= 3; ++r) {
    for (int32_t k = 1; k <= 3; ++k) key = key * 2 + bit(r, k);
  }
  struct Corner {
    const char* key;
    int32_t cls;
    int8_t zeros[2][2];
  };
  const Corner corners[] = {{"001/001/111", 20, {{0, 3}, {3, 0}}},
                            {"100/100/111", 21, {{0, 1}, {3, 4}}},
                            {"111/001/001", 22, {{1, 0}, {4, 3}}},
                            {"111/100/100", 23, {{1, 4}, {4, 1}}}};
  bool cornerKey = false;
  for (const Corner& corner : corners) {
    if (key != ParseKey(corner.key)) continue;
    cornerKey = true;
    // A corner class also needs two dark pixels in the outer ring. Failing that, no other corner
    // can match, the keys being distinct, and cornerKey sends the window on to the outer rules.
    if (bit(corner.zeros[0][0], corner.zeros[0][1]) == 0 && bit(corner.zeros[1][0], corner.zeros[1][1]) == 0) {
      return corner.cls;
    }
  }
  if (!cornerKey && KeyTable()[static_cast<size_t>(key)] >= 0) return KeyTable()[static_cast<size_t>(key)];
  for (const OuterRule& rule : kOuterRules) {
    bool match = true;
    for (int32_t i = 0; i < 5 && match; ++i) {
      match = bit(rule.ones[i][0], rule.ones[i][1]) == 1 && bit(rule.zeros[i][0], rule.zeros[i][1]) == 0;
    }
    if (match) return rule.cls;
  }
  return -1;
}

void PceFill3xBlock(int32_t cls, const uint8_t* window, int32_t* row0, int32_t* row1, int32_t* row2) {
  int32_t* rows[3] = {row0, row1, row2};
  // Catches the -1 of PceClassOf3xWindow before it can index kFills; the pattern is then a plain
  // repetition of the source pixel.
  if (cls < 0 || cls > 31) {
    for (int32_t* row : rows) std::fill(row, row + 3, window[M]);
    return;
  }
  const ClassFill& fill = kFills[cls];
  const int32_t a = Average(window, fill.a, fill.aCount);
  const int32_t b = Average(window, fill.b, fill.bCount);
  for (int32_t i = 0; i < 3; ++i) {
    // 4 * i + j steps over the slashes: row 1, column 2 is character 6.
    for (int32_t j = 0; j < 3; ++j) rows[i][j] = fill.layout[4 * i + j] == 'A' ? a : b;
  }
}

void PceClassify3xBlock(const uint8_t* luma, const uint8_t* channel0, const uint8_t* channel1,
                        const uint8_t* channel2, int32_t* const* blockRows) {
  // One class for all channels puts the edge in the same place in each; only the averages differ.
  const int32_t cls = PceClassOf3xWindow(luma);
  const uint8_t* channels[3] = {channel0, channel1, channel2};
  for (int32_t c = 0; c < 3; ++c) PceFill3xBlock(cls, channels[c], blockRows[c], blockRows[3 + c], blockRows[6 + c]);
}

// blockStep is ignored because Enlarge3x places blocks 3 * pixelSize apart. The positions are
// reordered so that the source byte number indexes them.
#define PCE_ENLARGE3X(name, w0, w1, w2, w3)                                                                          \
  int32_t name(int32_t first, int32_t last, const uint8_t* const* rows, const int32_t* offsets,                     \
               uint8_t* const* outputRows, int32_t /*factor*/, int32_t /*blockStep*/, int32_t pixelSize,             \
               int32_t position2, int32_t position1, int32_t position0, const PceEnlargeWeights* weights) {         \
    const int32_t positions[3] = {position0, position1, position2};                                                  \
    return Enlarge3x<w0, w1, w2, w3>(first, last, rows, offsets, outputRows, pixelSize, positions, weights);        \
  }

// The weights add up to 1023 for L0 and L5 and to 1024 for L10. Rounding absorbs the missing unit:
// a flat 255 gives (255 * 1023 + 512) >> 10 = 255.
PCE_ENLARGE3X(PceEnlarge3xLineL0, -152, 834, 417, -76)
PCE_ENLARGE3X(PceEnlarge3xLineL5, -228, 872, 493, -114)
PCE_ENLARGE3X(PceEnlarge3xLineL10, -303, 910, 569, -152)

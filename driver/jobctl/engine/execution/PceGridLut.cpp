// The look-up grid: per channel up to N node coordinates where the base tone
// curve bends, where the colour ranges have their edges and where the user
// placed points; the colour chain evaluated at every node.

#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/execution/PceExecutor.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/math/PceMath.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kListSize = 256;

// One channel's coordinate list; additions stop at the node count N.
class CoordinateList {
 public:
  CoordinateList(int16_t* values, int32_t limit) : v_(values), limit_(limit) {}

  int32_t count() const { return n_; }
  int32_t operator[](int32_t k) const { return v_[k]; }
  void Set(int32_t k, int32_t x) { v_[k] = static_cast<int16_t>(x); }

  // Appends whatever the node count, up to the list's room.
  void Append(int32_t x) {
    if (n_ < kListSize) v_[n_++] = static_cast<int16_t>(x);
  }
  void Add(int32_t x) {
    if (n_ < limit_) Append(x);
  }
  bool Near(int32_t x, int32_t r) const {
    for (int32_t k = 0; k < n_; ++k) {
      if (std::abs(v_[k] - x) < r) return true;
    }
    return false;
  }
  // Moves the first entry nearer than r onto x, which works even on a full list: with r = 5, an
  // entry 100 becomes 103 for x = 103. With r = 1 only an equal entry matches, so nothing moves.
  void SnapOrAdd(int32_t x, int32_t r) {
    for (int32_t k = 0; k < n_; ++k) {
      if (std::abs(v_[k] - x) < r) {
        v_[k] = static_cast<int16_t>(x);
        return;
      }
    }
    Add(x);
  }
  // Dropping duplicates is how entries leave the list: MergeClose and Reduce set an entry equal to
  // its neighbour and then sort.
  void Sort() {
    std::sort(v_, v_ + n_);
    n_ = static_cast<int32_t>(std::unique(v_, v_ + n_) - v_);
  }

 private:
  int16_t* v_;
  int32_t limit_;
  int32_t n_ = 0;
};

struct Ends {
  int32_t lo;
  int32_t hi;
};

// Slopes and curvature of a base table, and the coordinates where the
// curvature adds up to a step.
Ends CurvatureCoordinates(const int32_t* table, double* slope, double* curvature, double threshold, int32_t nodes,
                          CoordinateList* list) {
  // lo ends as the last entry at zero, and hi below as the first at full scale or 255; the
  // coordinate search runs between them.
  int32_t lo = 0;
  for (int32_t i = 0; i <= 254; ++i) {
    if (table[i] <= 0) lo = i;
  }
  int32_t hi = 255;
  for (int32_t k = 1; k <= 255; ++k) {
    if (table[k] >= 1020) {
      hi = k;
      break;
    }
  }
  for (int32_t i = 0; i <= 254; ++i) slope[i] = (table[i + 1] - table[i]) / 4.0;
  slope[255] = slope[254];
  bool smoothed = false;
  // Each mean takes the eight slopes from j on. Writing in place works because later windows read
  // only entries not yet replaced.
  for (int32_t j = lo + 1; j <= hi - 7; ++j) {
    double sum = 0;
    for (int32_t k = j; k <= j + 7; ++k) sum += slope[k];
    slope[j] = sum / 8;
    smoothed = true;
  }
  // Where the table reaches full scale within its first entries the fill
  // source would lie before the list; it is held at the first slope.
  const double fill = slope[std::max(hi - 8, 0)];
  for (int32_t i = smoothed ? hi - 7 : lo; i <= 255; ++i) slope[i] = fill;
  for (int32_t i = 1; i <= 255; ++i) curvature[i] = std::fabs(slope[i] - slope[i - 1]);
  curvature[0] = curvature[1];
  double total = curvature[1];
  for (int32_t i = 1; i <= 255; ++i) total += curvature[i];

  list->Append(0);
  // Each coordinate uses up more than total / nodes, so the loop gives fewer than nodes of them;
  // the threshold spares a nearly straight curve nodes for tiny bends. With 17 nodes a total of
  // 8.5 gives a step of 0.5, while 3.4 gives 0.2 and a threshold of 0.4 takes over.
  const double step = std::max(total / nodes, threshold);
  double sum = 0;
  for (int32_t i = lo; i <= hi - 1; ++i) {
    sum += curvature[i];
    if (sum > step) {
      list->Append(i);
      sum = 0;
    }
  }
  list->Append(255);
  return {lo, hi};
}

// Expects a sorted list. The last pair is not compared, which keeps the closing 255. 0, 40, 42,
// 44, 255 becomes 0, 40, 44, 255, since 44 is compared with the merged 40.
void MergeClose(CoordinateList* list) {
  for (int32_t k = 0; k <= list->count() - 3; ++k) {
    if ((*list)[k + 1] - (*list)[k] < 3) list->Set(k + 1, (*list)[k]);
  }
  list->Sort();
}

bool Between(int32_t v, int32_t low, int32_t high) { return v > low && v < high; }

void RangeEdges(const PceExecutor* e, CoordinateList* lists) {
  for (int32_t j = 0; j < e->activeRanges; ++j) {
    auto p = [e, j](int32_t field) { return e->rangeParams[field][j]; };
    const int32_t h0 = p(kRpHueInnerStart), h1 = p(kRpHueInnerEnd);
    for (int32_t hue : {h0, h1}) {
      for (int32_t value : {p(kRpValueInnerStart), p(kRpValueInnerEnd)}) {
        for (int32_t saturation : {p(kRpSaturationInnerStart), p(kRpSaturationInnerEnd)}) {
          // The -1 fails the range test below if the conversion leaves a component unset.
          int32_t rgb[3] = {-1, -1, -1};
          PceHsvToRgb(hue, value, saturation, &rgb[0], &rgb[1], &rgb[2]);
          for (int32_t c = 0; c < 3; ++c) {
            // The limits 5 and 250 keep a snap of distance 5 from moving the end nodes 0 and 255.
            if (rgb[c] >= 5 && rgb[c] <= 250) lists[c].SnapOrAdd(rgb[c], 5);
          }
        }
      }
    }
    bool sweep = false;
    for (int32_t primary : {60, 180, 300}) {
      sweep = sweep || (h0 < h1 ? Between(primary, h0, h1) : Between(primary, h1, h0));
    }
    if (sweep) {
      // Inner values from 40 to 130 give 40, 72 and 104. Near is asked first, so these steps do
      // not shift coordinates already placed.
      for (int32_t v = p(kRpValueInnerStart); v < p(kRpValueInnerEnd); v += 32) {
        for (int32_t c = 0; c < 3; ++c) {
          if (v >= 5 && v <= 250 && !lists[c].Near(v, 5)) lists[c].Add(v);
        }
      }
    }
    auto outer = [&p](int32_t start, int32_t innerStart, int32_t innerEnd, int32_t end) {
      // Where the outer and inner limits coincide, the outer one moves out by 2, so that a hard
      // edge has distinct coordinates on both sides: a start of 100 becomes 98.
      const int32_t a = p(start) == p(innerStart) ? p(start) - 2 : p(start);
      const int32_t b = p(end) == p(innerEnd) ? p(end) + 2 : p(end);
      return std::pair{a, b};
    };
    const auto [hueA, hueB] = outer(kRpHueStart, kRpHueInnerStart, kRpHueInnerEnd, kRpHueEnd);
    const auto [valueA, valueB] = outer(kRpValueStart, kRpValueInnerStart, kRpValueInnerEnd, kRpValueEnd);
    const auto [satA, satB] =
        outer(kRpSaturationStart, kRpSaturationInnerStart, kRpSaturationInnerEnd, kRpSaturationEnd);
    for (int32_t hue : {hueA, hueB}) {
      for (int32_t value : {valueA, valueB}) {
        for (int32_t saturation : {satA, satB}) {
          int32_t rgb[3] = {-1, -1, -1};
          PceHsvToRgb(hue, value, saturation, &rgb[0], &rgb[1], &rgb[2]);
          for (int32_t c = 0; c < 3; ++c) {
            // With distance 1 the outer corners are added beside the inner ones and do not move
            // them.
            if (rgb[c] >= 1 && rgb[c] <= 254) lists[c].SnapOrAdd(rgb[c], 1);
          }
        }
      }
    }
  }
}

void FillGaps(CoordinateList* list) {
  list->Sort();
  int32_t k = 0;
  while (k < list->count() - 1) {
    // After a split k stays, so the left half is tested again; 0, 255 becomes 0, 63, 127, 191,
    // 255. Append may take the list past the node count, which Reduce corrects later.
    if ((*list)[k + 1] - (*list)[k] > 64) {
      list->Append(((*list)[k] + (*list)[k + 1]) / 2);
      list->Sort();
    } else {
      ++k;
    }
  }
  list->Sort();
}

// Drops the right entry of the first pair closer than t and raises t only when there is no such
// pair, so the smallest gaps go first. 0, 10, 12, 255 cut to three nodes loses 12.
void Reduce(CoordinateList* list, int32_t nodes) {
  int32_t t = 1;
  while (list->count() > nodes) {
    int32_t found = -1;
    for (int32_t k = 0; k + 1 < list->count() && found < 0; ++k) {
      if ((*list)[k + 1] - (*list)[k] < t) found = k;
    }
    if (found >= 0) {
      list->Set(found + 1, (*list)[found]);
    } else {
      ++t;
    }
    list->Sort();
  }
}

} // namespace

int32_t PceBuildGridLut(const PceTuning* t, const PceDecidedParams* d, PceExecutor* e) {
  // At least one node keeps the division by the count defined and lets Reduce end, since a single
  // entry has no pair to merge.
  const int32_t nodes = std::max(t->execution.gridNodeCount, 1);
  const double threshold = t->execution.gridThreshold;
  for (int32_t c = 0; c < 3; ++c) {
    e->gridCoordinates[c] = static_cast<int16_t*>(PceMemTake(kListSize * sizeof(int16_t), 1));
    e->gridSlopes[c] = static_cast<double*>(PceMemTake(kListSize * sizeof(double), 1));
    e->gridCurvature[c] = static_cast<double*>(PceMemTake(kListSize * sizeof(double), 1));
    if (e->gridCoordinates[c] == nullptr || e->gridSlopes[c] == nullptr || e->gridCurvature[c] == nullptr) {
      PceFreeExecutorTables(e);
      return PCE_EXEC_NO_MEMORY;
    }
  }
  CoordinateList lists[3] = {{e->gridCoordinates[0], nodes}, {e->gridCoordinates[1], nodes},
                             {e->gridCoordinates[2], nodes}};
  Ends ends[3];
  for (int32_t c = 0; c < 3; ++c) {
    ends[c] = CurvatureCoordinates(e->sets[kPceSetBase].channel[c], e->gridSlopes[c], e->gridCurvature[c], threshold, nodes,
                                   &lists[c]);
    lists[c].Sort();
    MergeClose(&lists[c]);
  }
  // Range edges get the free places before the user's points do, but a user point can still pull a
  // nearby node onto itself.
  RangeEdges(e, lists);
  for (int32_t c = 0; c < 3; ++c) {
    for (int32_t k = 0; k < d->curvePointCount[c + 1] && k < kPceMaxCurvePoints; ++k) {
      const int32_t x = d->curveX[c + 1][k];
      if (x >= 5 && x <= 250) lists[c].SnapOrAdd(x, 5);
    }
    for (int32_t end : {ends[c].lo, ends[c].hi}) {
      if (end >= 1 && end <= 254) lists[c].SnapOrAdd(end, 1);
    }
    FillGaps(&lists[c]);
    const bool shifted = d->saturation[c + 1] != 0 || d->skinShift[c + 1] != 0 || d->skyShift[c + 1] != 0 ||
                         d->greenShift[c + 1] != 0 || d->redShift[c + 1] != 0;
    if (shifted && lists[c].count() < 4) {
      const int32_t second = lists[c][1];
      if (second < 32 || second > 96) lists[c].Append(64);
      if (second < 96 || second > 160) lists[c].Append(128);
      if (second < 160 || second > 224) lists[c].Append(192);
      lists[c].Sort();
    }
    Reduce(&lists[c], nodes);
    // Reduce may have merged the closing 255 into its neighbour; the last node is put back so that
    // the grid reaches the top level.
    lists[c].Set(lists[c].count() - 1, 255);
    e->gridNodes[c] = lists[c].count();
  }

  const uint64_t total = uint64_t(e->gridNodes[0]) * e->gridNodes[1] * e->gridNodes[2];
  constexpr uint64_t kPointers = 3 * sizeof(uint8_t*);
  // One block holds three pointers followed by the coordinate bytes they point to; the pointers
  // stand first so that they are aligned.
  e->coordinateBlock =
      static_cast<uint8_t*>(PceMemTake(kPointers + uint64_t(e->gridNodes[0]) + e->gridNodes[1] + e->gridNodes[2], 1));
  e->grid = static_cast<uint8_t*>(PceMemTake(total * 3, 0));
  if (e->coordinateBlock == nullptr || e->grid == nullptr) {
    PceFreeExecutorTables(e);
    return PCE_EXEC_NO_MEMORY;
  }
  auto** pointers = reinterpret_cast<uint8_t**>(e->coordinateBlock);
  uint8_t* at = e->coordinateBlock + kPointers;
  for (int32_t c = 0; c < 3; ++c) {
    pointers[c] = at;
    for (int32_t k = 0; k < e->gridNodes[c]; ++k) at[k] = static_cast<uint8_t>(lists[c][k]);
    at += e->gridNodes[c];
  }
  // Channel 2 varies fastest: node (i, j, k) starts at byte 3 * ((i * n1 + j) * n2 + k), where n1
  // and n2 are the node counts of channels 1 and 2.
  uint8_t* node = e->grid;
  for (int32_t i = 0; i < e->gridNodes[0]; ++i) {
    for (int32_t j = 0; j < e->gridNodes[1]; ++j) {
      for (int32_t k = 0; k < e->gridNodes[2]; ++k) {
        *node++ = pointers[0][i];
        *node++ = pointers[1][j];
        *node++ = pointers[2][k];
      }
    }
  }
  // The grid is passed on as a single line of 8-bit pixels, with the same block as source and
  // destination, so the coordinates are replaced by their corrected colours. The channel order and
  // pixel size set here are not put back afterwards.
  e->redIndex = 0;
  e->greenIndex = 1;
  e->blueIndex = 2;
  e->bytesPerPixel = 3;
  PceImageInfo line{};
  line.bitsPerSample = 8;
  line.lineBytes = static_cast<int32_t>(total * 3);
  line.lineWidth = line.imageWidth = static_cast<int32_t>(total);
  line.lineCount = line.imageHeight = 1;
  return PceCorrectPixels8(&line, t, e, e->grid, e->grid);
}

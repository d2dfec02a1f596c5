#include "platform/base/ParallelRows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

struct ParallelRowsCase {
  int32_t rows, minBandRows;
};

TEST(ParallelRows, BandsCoverEveryRowOnceAndKeepTheirLength) {
  const ParallelRowsCase cases[] = {{0, 8}, {1, 8}, {7, 8}, {8, 8}, {100, 1}, {1000, 64}, {4097, 16}, {5, 0}};
  for (const auto& c : cases) {
    std::vector<std::atomic<int>> visits(static_cast<size_t>(c.rows));
    std::mutex lock;
    std::vector<std::pair<int32_t, int32_t>> bands;
    ParallelRows(c.rows, c.minBandRows, [&](int32_t first, int32_t end) {
      for (int32_t r = first; r < end; ++r) ++visits[static_cast<size_t>(r)];
      std::lock_guard guard(lock);
      bands.emplace_back(first, end);
    });
    for (int32_t r = 0; r < c.rows; ++r) EXPECT_EQ(visits[static_cast<size_t>(r)], 1) << c.rows << " rows, row " << r;
    if (c.rows == 0) {
      EXPECT_TRUE(bands.empty());
    }
    if (bands.size() > 1) {
      for (const auto& [first, end] : bands) EXPECT_GE(end - first, c.minBandRows) << c.rows << " rows";
    }
  }
}

TEST(ParallelRows, AFailingBandIsRethrownAfterTheOthersFinish) {
  std::atomic<int> started{0}, finished{0};
  EXPECT_THROW(ParallelRows(1000, 10,
                            [&](int32_t first, int32_t) {
                              ++started;
                              if (first == 0) throw std::runtime_error("band failed");
                              ++finished;
                            }),
               std::runtime_error);
  // Every other band ran to its end before the call returned.
  EXPECT_EQ(finished, started - 1);
}

#include "platform/base/runtime/ParallelRows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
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

TEST(ParallelRows, CallsFromSeveralThreadsAndFromInsideBandsEachCoverTheirRows) {
  constexpr int kCallers = 4;
  constexpr int32_t kRows = 257;
  std::vector<std::vector<std::atomic<int>>> visits(kCallers);
  for (auto& v : visits) v = std::vector<std::atomic<int>>(kRows);
  std::atomic<int> innerRows{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < kCallers; ++c) {
    callers.emplace_back([&, c] {
      for (int round = 0; round < 20; ++round) {
        ParallelRows(kRows, 4, [&](int32_t first, int32_t end) {
          for (int32_t r = first; r < end; ++r) ++visits[static_cast<size_t>(c)][static_cast<size_t>(r)];
          if (c == 0 && round == 0) {
            ParallelRows(64, 8, [&](int32_t a, int32_t b) { innerRows += b - a; });
          }
        });
      }
    });
  }
  for (std::thread& t : callers) t.join();
  for (int c = 0; c < kCallers; ++c) {
    for (int32_t r = 0; r < kRows; ++r) ASSERT_EQ(visits[static_cast<size_t>(c)][static_cast<size_t>(r)], 20) << c << ", " << r;
  }
  EXPECT_EQ(innerRows % 64, 0);
  EXPECT_GT(innerRows, 0);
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
  // Every other band that started ran to its end before the call returned.
  EXPECT_EQ(finished, started - 1);
}

#include "platform/base/runtime/ParallelRows.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/base/runtime/UsableProcessors.h"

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

// Narrows this process to its first `processors` processors, makes a first
// call and ends with the number of threads the process then has.
[[noreturn]] void EndWithThreadsAfterAFirstCallOn(int processors) {
  cpu_set_t own;
  cpu_set_t narrowed;
  CPU_ZERO(&narrowed);
  sched_getaffinity(0, sizeof own, &own);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu) {
    if (!CPU_ISSET(cpu, &own)) continue;
    CPU_SET(cpu, &narrowed);
    ++taken;
  }
  sched_setaffinity(0, sizeof narrowed, &narrowed);
  ParallelRows(1000, 1, [](int32_t, int32_t) {});
  const auto threads = std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                     std::filesystem::directory_iterator());
  std::exit(static_cast<int>(threads));
}

// A program started on fewer processors than the machine has (taskset, a
// container's share) gets a helper for each further processor it may use,
// not one for each processor of the machine. The first call is made in a
// fresh run of this test.
TEST(ParallelRowsDeathTest, AProcessOnFewerProcessorsThanTheMachineHasStartsAHelperForEachFurtherOneItMayUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int processors = std::min(UsableProcessors(), 2);
  EXPECT_EXIT(EndWithThreadsAfterAFirstCallOn(processors), ::testing::ExitedWithCode(processors), "");
}

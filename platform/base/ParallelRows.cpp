/*
 * Cuts a row range into contiguous bands, gives all but the first to new threads and runs the
 * first on the caller. The bands share one mutex and one exception slot, which is read only after
 * every thread is joined.
 */
#include "platform/base/ParallelRows.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// More bands than this only add threads that wait for memory.
constexpr unsigned kMaxBands = 16;

}  // namespace

void ParallelRows(int32_t rows, int32_t minBandRows, const std::function<void(int32_t, int32_t)>& work) {
  if (rows <= 0) return;
  const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxBands);
  // Rounds down so that no band falls below the minimum: 100 rows with a minimum of 30 give at
  // most 3 bands.
  const int32_t byLength = rows / std::max<int32_t>(minBandRows, 1);
  const int32_t bands = std::clamp<int32_t>(byLength, 1, static_cast<int32_t>(cores));
  if (bands == 1) {
    work(0, rows);
    return;
  }
  std::mutex lock;
  std::exception_ptr failure;
  auto run = [&](int32_t first, int32_t end) {
    try {
      work(first, end);
    } catch (...) {
      std::lock_guard guard(lock);
      // Only the first failure is kept; an exception leaving a thread's function would end the
      // process.
      if (!failure) failure = std::current_exception();
    }
  };
  // Multiplies before dividing, in 64 bits, so the bands meet without gaps: 10 rows in 3 bands
  // start at 0, 3 and 6, and end at 10.
  auto bandStart = [&](int32_t band) { return static_cast<int32_t>(static_cast<int64_t>(rows) * band / bands); };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(bands - 1));
  for (int32_t band = 1; band < bands; ++band) {
    try {
      threads.emplace_back(run, bandStart(band), bandStart(band + 1));
    } catch (const std::system_error&) {
      run(bandStart(band), bandStart(band + 1));  // no thread to be had: this one does the band
    }
  }
  run(0, bandStart(1));
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}

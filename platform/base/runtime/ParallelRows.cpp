#include "platform/base/runtime/ParallelRows.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/base/runtime/UsableProcessors.h"

namespace {

// More threads than this only wait for memory.
constexpr unsigned kMaxThreads = 16;
// Bands per thread: small enough that the bands of a late helper are soon
// taken by the others, large enough that a band's own start-up is paid
// rarely.
constexpr int32_t kBandsPerThread = 4;

// One call's bands, taken in turn by whoever is free.
struct Job {
  const std::function<void(int32_t, int32_t)>* work;
  int32_t rows;
  int32_t bands;
  std::atomic<int32_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex lock;
  std::condition_variable finished;
  int32_t done = 0;  // bands run or skipped, under lock
  std::exception_ptr failure;

  // Takes and runs bands until none is left; false when there was none.
  bool RunBands() {
    bool ranAny = false;
    for (int32_t band = next++; band < bands; band = next++) {
      ranAny = true;
      if (!failed) {
        const int32_t first = static_cast<int32_t>(static_cast<int64_t>(rows) * band / bands);
        const int32_t end = static_cast<int32_t>(static_cast<int64_t>(rows) * (band + 1) / bands);
        try {
          (*work)(first, end);
        } catch (...) {
          std::lock_guard guard(lock);
          if (!failure) failure = std::current_exception();
          failed = true;
        }
      }
      std::lock_guard guard(lock);
      if (++done == bands) finished.notify_all();
    }
    return ranAny;
  }
};

// The helper threads, started on first use and kept: they sleep until a
// call posts its bands. The pool is never destroyed, so no call made while
// the process ends finds it gone. One helper for each further processor the
// process may run on.
class RowPool {
 public:
  static RowPool& Instance() {
    static RowPool* pool = new RowPool;
    return *pool;
  }

  int32_t Threads() const { return m_threads; }

  void Post(const std::shared_ptr<Job>& job) {
    {
      std::lock_guard guard(m_lock);
      m_jobs.push_back(job);
    }
    m_wake.notify_all();
  }

  void Withdraw(const std::shared_ptr<Job>& job) {
    std::lock_guard guard(m_lock);
    std::erase(m_jobs, job);
  }

 private:
  // Returns once every helper runs: a process that ends right after its
  // first call (a small picture did all its bands on the calling thread)
  // then never ends with a thread still being set up, half-made, which the
  // sanitizers' leak check reported as leaked memory of the thread library.
  RowPool() {
    const int cores = std::clamp(UsableProcessors(), 1, static_cast<int>(kMaxThreads));
    for (int i = 1; i < cores; ++i) {
      try {
        std::thread(&RowPool::Help, this).detach();
        ++m_threads;
      } catch (const std::system_error&) {
        break;  // no more threads to be had: the callers do the bands
      }
    }
    std::unique_lock guard(m_lock);
    m_wake.wait(guard, [this] { return m_running == m_threads; });
  }

  void Help() {
    {
      std::lock_guard guard(m_lock);
      ++m_running;
    }
    m_wake.notify_all();
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock guard(m_lock);
        m_wake.wait(guard, [this] { return !m_jobs.empty(); });
        job = m_jobs.front();
      }
      if (!job->RunBands()) Withdraw(job);
    }
  }

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<std::shared_ptr<Job>> m_jobs;
  int32_t m_threads = 0;
  int32_t m_running = 0;  // helpers that have started, under m_lock
};

}  // namespace

void ParallelRows(int32_t rows, int32_t minBandRows, const std::function<void(int32_t, int32_t)>& work) {
  if (rows <= 0) return;
  RowPool& pool = RowPool::Instance();
  const int32_t threads = pool.Threads() + 1;
  const int32_t byLength = rows / std::max<int32_t>(minBandRows, 1);
  const int32_t bands = std::clamp<int32_t>(byLength, 1, threads * kBandsPerThread);
  if (bands == 1 || threads == 1) {
    work(0, rows);
    return;
  }
  auto job = std::make_shared<Job>();
  job->work = &work;
  job->rows = rows;
  job->bands = bands;
  pool.Post(job);
  job->RunBands();
  pool.Withdraw(job);
  std::unique_lock guard(job->lock);
  job->finished.wait(guard, [&] { return job->done == bands; });
  if (job->failure) std::rethrow_exception(job->failure);
}

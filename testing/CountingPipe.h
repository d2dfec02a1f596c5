#pragma once
// A pipe whose writer counts what its reader takes, for tests of readers
// that must stop early: a thread of the test offers the pipe's bytes (a
// head of the test's own, then zeros) and counts every byte the pipe took.
// Once the reader has ended, what it left in the pipe's buffer counts as
// taken too, so the count is at most the buffer's size above what was read.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace testing_support {

class CountingPipe {
 public:
  // Offers `head`, then zeros up to `offered` bytes in all.
  CountingPipe(std::string head, std::uint64_t offered);
  ~CountingPipe();
  CountingPipe(const CountingPipe&) = delete;
  CountingPipe& operator=(const CountingPipe&) = delete;

  // The end its reader reads: a program's standard input, or opened by
  // its name (Path) in this process.
  int ReadEnd() const { return m_readEnd; }
  std::string Path() const;
  // What the pipe took, once its reader has ended: the test lets go of the
  // read end, so that the writer is told nobody reads any more.
  std::uint64_t Taken();

 private:
  void Offer(const std::string& head, std::uint64_t offered);

  int m_readEnd = -1;
  int m_writeEnd = -1;
  std::atomic<std::uint64_t> m_taken{0};
  std::thread m_writer;
};

}  // namespace testing_support

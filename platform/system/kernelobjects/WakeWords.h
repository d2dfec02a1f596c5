#pragma once
// The futex words of the objects of one wait on several objects (see
// KernelObject::WakeWord). Before each round of tries the words are
// sampled; after a round that took nothing the waiter sleeps until one of
// them moves on from its sample, which no change of state can slip past.
// Objects without a word are polled as before: while the wait holds one,
// or one whose word misses some of its changes, the sleep also ends after
// the poll's pause.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/system/kernelobjects/KernelObject.h"

class CWaitDeadline;

class CWakeWords {
 public:
  explicit CWakeWords(const std::vector<std::shared_ptr<CKernelObject>>& objects);

  // Reads every word; call before each round of tries.
  void Sample();
  // Reads the word of object `index` again, after the round gave back what
  // it took of it: the wake of its own giving back must not end the sleep.
  void Resample(std::size_t index);
  // Sleeps until a word moves on from its sample, the deadline passes, or
  // (with objects to poll) the pause before poll `round` is over.
  void Sleep(const CWaitDeadline& deadline, int round) const;

 private:
  std::vector<std::uint32_t*> m_words;  // per object; null for one polled
  std::vector<std::uint32_t> m_seen;
  bool m_polled = false;  // some object has no word, or one that misses changes
};

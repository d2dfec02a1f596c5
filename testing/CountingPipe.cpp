/*
 * A thread writes into the pipe until everything offered has gone in or a write fails, adding up
 * what each write accepted. Taken closes the read end and then joins the thread, and the
 * destructor ends the same way.
 */
#include "testing/CountingPipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace testing_support {

CountingPipe::CountingPipe(std::string head, std::uint64_t offered) {
  int ends[2];
  // Close-on-exec keeps a started program from holding either end by accident; a spare write end
  // there would hide the end of the data from the reader.
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  m_readEnd = ends[0];
  m_writeEnd = ends[1];
  m_writer = std::thread([this, head = std::move(head), offered] { Offer(head, offered); });
}

CountingPipe::~CountingPipe() { Taken(); }

std::string CountingPipe::Path() const { return "/proc/self/fd/" + std::to_string(m_readEnd); }

std::uint64_t CountingPipe::Taken() {
  // This close comes before the join: a writer blocked on a full pipe gets EPIPE only once no read
  // end is left. A second call finds -1 and a joined thread, and returns the same count.
  if (m_readEnd >= 0) close(m_readEnd);
  m_readEnd = -1;
  if (m_writer.joinable()) m_writer.join();
  return m_taken;
}

void CountingPipe::Offer(const std::string& head, std::uint64_t offered) {
  // A write nobody reads any more fails with EPIPE; its signal, blocked in
  // this thread alone, never reaches the test.
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
  const std::string zeros(64 * 1024, '\0');
  for (std::uint64_t at = 0; at < offered;) {
    const bool inHead = at < head.size();
    const char* from = inHead ? head.data() + at : zeros.data();
    // A write never crosses from the head into the zeros. With a head of 10 bytes and 100000
    // offered, full writes are 10, 65536 and 34454 bytes.
    const std::uint64_t most = std::min<std::uint64_t>(offered - at, inHead ? head.size() - at : zeros.size());
    const ssize_t put = write(m_writeEnd, from, static_cast<std::size_t>(most));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    at += static_cast<std::uint64_t>(put);
    m_taken += static_cast<std::uint64_t>(put);
  }
  close(m_writeEnd);
}

}  // namespace testing_support

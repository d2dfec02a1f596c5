/*
 * Lowers the soft file size limit and ignores SIGXFSZ while the object lives, then restores the
 * saved limit and signal handler.
 */
#include "testing/FileSizeLimit.h"

#include <csignal>

namespace testing_support {

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  getrlimit(RLIMIT_FSIZE, &m_before);
  m_signal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit lower = m_before;
  lower.rlim_cur = static_cast<rlim_t>(bytes);
  setrlimit(RLIMIT_FSIZE, &lower);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &m_before);
  std::signal(SIGXFSZ, m_signal);
}

}  // namespace testing_support

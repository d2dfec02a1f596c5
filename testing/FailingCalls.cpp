/*
 * Makes system calls of the calling process fail, either through a seccomp filter built from a few
 * BPF instructions or by lowering the soft limit on file numbers. The filter cannot be taken off
 * again, while the limit returns with the object's end.
 */
#include "testing/FailingCalls.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

namespace testing_support {

bool FailCalls(long call, int error, int argument, std::uint64_t value) {
  const auto fail = static_cast<unsigned>(SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA));
  // The last two numbers of a jump are the instructions to skip on a match and on a mismatch. A
  // mismatch must land on the final allow: 1 skips the failing return, 5 skips the four argument
  // checks as well.
  std::vector<sock_filter> filter = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, static_cast<unsigned char>(argument < 0 ? 1 : 5)),
  };
  if (argument >= 0) {
    // The argument's two halves, the low one first on this machine.
    const auto half = [&](int which) {
      // Arguments are 8 bytes each and start at offset 16, so argument 1 has its halves at 24 and
      // 28.
      return static_cast<unsigned>(offsetof(seccomp_data, args) + static_cast<unsigned>(argument) * 8 + which * 4);
    };
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, half(0)));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(value), 0, 3));
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, half(1)));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(value >> 32), 0, 1));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, fail));
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  // Without privileges, the kernel accepts a filter only after no-new-privileges is set, so that
  // comes first.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

NoFileNumberLeft::NoFileNumberLeft() {
  getrlimit(RLIMIT_NOFILE, &m_before);
  // The lowest free number is the next an open would take: none from it on.
  const int lowest = fcntl(0, F_DUPFD_CLOEXEC, 0);
  if (lowest >= 0) close(lowest);
  rlimit lower = m_before;
  // The limit is one above the highest number allowed: with 0, 1 and 2 open, the lowest free is 3,
  // and a limit of 3 refuses it.
  lower.rlim_cur = static_cast<rlim_t>(lowest >= 0 ? lowest : 0);
  setrlimit(RLIMIT_NOFILE, &lower);
}

NoFileNumberLeft::~NoFileNumberLeft() { setrlimit(RLIMIT_NOFILE, &m_before); }

}  // namespace testing_support

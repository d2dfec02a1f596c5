// Locale lookups while the C library's locale lock is held for good.

#include "platform/base/strings/HeldLocale.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <future>
#include <string>
#include <thread>

#include "platform/base/strings/DateFormat.h"
#include "platform/base/strings/UserLanguage.h"
#include "platform/base/strings/WideString.h"
#include "testing/ScopedEnvironment.h"

namespace {

using namespace std::chrono_literals;

// Holds the C library's locale lock as a thread cancelled inside a
// translated message leaves it: a thread that asks strerror over and over
// is stopped by a signal until it is stopped inside, where the library
// holds the lock to read, and stays there until the holder goes.
class LocaleLockHolder {
 public:
  LocaleLockHolder() {
    struct sigaction stop {};
    stop.sa_handler = Stop;
    sigaction(SIGUSR2, &stop, &m_before);
    m_asker = std::thread([this] {
      while (!m_done) m_asked += std::strlen(std::strerror(EPIPE));
    });
    for (int attempt = 0; attempt < 1000 && !m_held; ++attempt) {
      s_stopped = false;
      s_letGo = false;
      s_left = false;
      pthread_kill(m_asker.native_handle(), SIGUSR2);
      while (!s_stopped) std::this_thread::sleep_for(100us);
      m_held = LockHeld();
      if (!m_held) LetGo();
    }
  }
  ~LocaleLockHolder() {
    if (m_held) LetGo();
    m_done = true;
    m_asker.join();
    if (m_probe.joinable()) m_probe.join();
    sigaction(SIGUSR2, &m_before, nullptr);
  }
  LocaleLockHolder(const LocaleLockHolder&) = delete;
  LocaleLockHolder& operator=(const LocaleLockHolder&) = delete;

  bool Held() const { return m_held; }

 private:
  static void Stop(int) {
    s_stopped = true;
    while (!s_letGo) {
      const timespec pause{0, 1000000};
      nanosleep(&pause, nullptr);
    }
    s_left = true;
  }
  // Whether a locale made now (which takes the lock to write) waits: the
  // making thread is left to finish once the lock is let go.
  bool LockHeld() {
    auto made = std::make_shared<std::atomic<bool>>(false);
    std::thread probe([made] {
      if (locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(0))) freelocale(locale);
      *made = true;
    });
    const auto until = std::chrono::steady_clock::now() + 200ms;
    while (!*made && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    if (*made) {
      probe.join();
      return false;
    }
    m_probe = std::move(probe);
    return true;
  }
  void LetGo() {
    s_letGo = true;
    while (!s_left) std::this_thread::sleep_for(100us);
    if (m_probe.joinable()) m_probe.join();
  }

  static inline std::atomic<bool> s_stopped{false};
  static inline std::atomic<bool> s_letGo{false};
  static inline std::atomic<bool> s_left{false};
  struct sigaction m_before {};
  std::thread m_asker;
  std::thread m_probe;
  std::atomic<bool> m_done{false};
  std::atomic<size_t> m_asked{0};
  bool m_held = false;
};

// What the program asks of the user's locale: the paper, the thousands
// separator and a date.
std::string Lookups() {
  WCHAR paper[8] = {};
  WCHAR separator[8] = {};
  WCHAR date[64] = {};
  SYSTEMTIME day{};
  day.wYear = 2026;
  day.wMonth = 12;
  day.wDay = 14;
  day.wDayOfWeek = 1;
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IPAPERSIZE, paper, 8);
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8);
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &day, nullptr, date, 64);
  return Utf16ToUtf8(paper) + " " + Utf16ToUtf8(separator) + " " + Utf16ToUtf8(date);
}

// Once the program has asked, it asks again and gets the same answers
// while the lock is held for good: a scan given up on (whose backend
// cancels its reader thread in strerror) froze the designer at the next
// lookup, as newlocale waited for the lock.
TEST(HeldLocale, LookupsGoOnWhileALibrarysThreadHoldsTheLocaleLockForGood) {
  testing_support::ScopedEnvironment all("LC_ALL", nullptr);
  testing_support::ScopedEnvironment numeric("LC_NUMERIC", "de_DE.UTF-8");
  testing_support::ScopedEnvironment time("LC_TIME", "C");
  const std::string before = Lookups();
  // Made before the holder, so that a lookup that waits is let go first.
  std::future<std::string> again;
  LocaleLockHolder holder;
  ASSERT_TRUE(holder.Held()) << "the locale lock could not be caught held";
  again = std::async(std::launch::async, Lookups);
  ASSERT_EQ(again.wait_for(20s), std::future_status::ready) << "a lookup waited for the locale lock";
  EXPECT_EQ(again.get(), before);
}

}  // namespace

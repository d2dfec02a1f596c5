// Locale lookups while the C library's locale lock is held for good.

#include "platform/base/strings/HeldLocale.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "platform/base/strings/DateFormat.h"
#include "platform/base/strings/UserLanguage.h"
#include "platform/base/strings/WideString.h"
#include "testing/PaperLocale.h"
#include "testing/ScopedEnvironment.h"

namespace {

using namespace std::chrono_literals;

// Holds the C library's locale lock as a thread cancelled inside a
// translated message leaves it: a thread that asks strerror over and over
// is stopped by a signal until it is stopped inside, where the library
// holds the lock to read, and stays there until the holder goes. Whether
// it holds the lock is asked of a thread made before any stop, which first
// takes memory and then makes a locale: the stopped thread may hold the
// memory allocator's own lock instead (a sanitized build's), which stops
// every thread that takes memory or starts, and is let go at once.
class LocaleLockHolder {
 public:
  LocaleLockHolder() {
    struct sigaction stop {};
    stop.sa_handler = Stop;
    sigaction(SIGUSR2, &stop, &m_before);
    m_prober = std::thread([this] {
      for (int served = 0; !m_done;) {
        if (m_asked == served) {
          std::this_thread::sleep_for(100us);
          continue;
        }
        ++served;
        std::free(std::malloc(64));
        m_allocated = served;
        if (locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(0))) freelocale(locale);
        m_made = served;
      }
    });
    m_asker = std::thread([this] {
      while (!m_done) m_strerrors += std::strlen(std::strerror(EPIPE));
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
    m_prober.join();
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
  // Whether a locale made now (which takes the lock to write) waits while
  // memory can still be had: the prober is left to finish once the lock is
  // let go.
  bool LockHeld() {
    const int ask = ++m_asked;
    const auto waited = [&](const std::atomic<int>& answered) {
      const auto until = std::chrono::steady_clock::now() + 200ms;
      while (answered < ask && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
      return answered < ask;
    };
    return !waited(m_allocated) && waited(m_made);
  }
  void LetGo() {
    s_letGo = true;
    while (!s_left) std::this_thread::sleep_for(100us);
    while (m_made < m_asked) std::this_thread::sleep_for(100us);
  }

  static inline std::atomic<bool> s_stopped{false};
  static inline std::atomic<bool> s_letGo{false};
  static inline std::atomic<bool> s_left{false};
  struct sigaction m_before {};
  std::thread m_asker;
  std::thread m_prober;
  std::atomic<bool> m_done{false};
  std::atomic<int> m_asked{0};
  std::atomic<int> m_allocated{0};
  std::atomic<int> m_made{0};
  std::atomic<size_t> m_strerrors{0};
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
// lookup, as newlocale waited for the lock. The locales are real ones of
// the test's own (the C library hands back its built-in "C" without the
// lock, so that a lookup of it guards nothing): the numbers' and the
// dates' of a language not the machine's.
TEST(HeldLocale, LookupsGoOnWhileALibrarysThreadHoldsTheLocaleLockForGood) {
  const std::filesystem::path locales = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "held-locales";
  ASSERT_TRUE(testing_support::MakeSystemLocale(locales, "de_DE", "UTF-8")) << "localedef could not make de_DE.UTF-8";
  ASSERT_TRUE(testing_support::MakeSystemLocale(locales, "fr_FR", "UTF-8")) << "localedef could not make fr_FR.UTF-8";
  testing_support::ScopedEnvironment path("LOCPATH", locales.c_str());
  testing_support::ScopedEnvironment all("LC_ALL", nullptr);
  testing_support::ScopedEnvironment numeric("LC_NUMERIC", "de_DE.UTF-8");
  testing_support::ScopedEnvironment time("LC_TIME", "fr_FR.UTF-8");
  const std::string before = Lookups();
  ASSERT_NE(before.find(" . "), std::string::npos) << "not the numbers of de_DE.UTF-8: " << before;
  ASSERT_NE(before.find("décembre"), std::string::npos) << "not the dates of fr_FR.UTF-8: " << before;
  // The thread that asks again is made before the holder (a thread cannot
  // start while the memory allocator's lock is held), and goes once the
  // lock is held; made before, it is let go first should it wait.
  std::atomic<bool> ask{false};
  std::future<std::string> again = std::async(std::launch::async, [&] {
    while (!ask) std::this_thread::sleep_for(100us);
    return Lookups();
  });
  LocaleLockHolder holder;
  const bool held = holder.Held();
  ask = true;
  ASSERT_TRUE(held) << "the locale lock could not be caught held";
  ASSERT_EQ(again.wait_for(20s), std::future_status::ready) << "a lookup waited for the locale lock";
  EXPECT_EQ(again.get(), before);
}

}  // namespace

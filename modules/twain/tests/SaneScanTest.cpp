// Reading a page from a device: a scripted device stands in for SANE here
// (these definitions take the place of the library's), so that it can
// report parameters no real device of the tests gives, stop sending half
// way as a device that hangs does, and never return from its cancel.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "modules/twain/PageScan.h"
#include "modules/twain/SaneDevice.h"
#include "modules/twain/SaneLibrary.h"
#include "modules/twain/SaneScan.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/bitmaps/DibFormat.h"
#include "platform/ui/window/WinUser.h"

namespace {

// The one frame the scripted device gives, and how much of it is read.
// A device that stops sends `sendsOnly` bytes and then nothing, its read
// waiting until the device's work is cancelled; it then says the page
// ended, as SANE's test device does. A device whose cancel hangs stops its
// work but does not return from the cancel until it is let go (as SANE's
// test device that waits for a thread of its own that never ends), or a
// minute has passed: a test that waits for it then fails rather than
// hangs. A slow device's cancel takes a while to return, as every step
// does on a busy machine. SANE's ends and the device's closings are
// counted.
struct ScriptedDevice {
  SANE_Parameters parameters{};
  std::vector<SANE_Byte> data;
  size_t read = 0;
  std::optional<size_t> sendsOnly;
  bool cancelled = false;
  bool cancelHangs = false;
  std::chrono::milliseconds cancelTakes{0};
  int cancelsWaiting = 0;
  // Cancels made on this thread (the window's, in a test that sets it).
  std::thread::id windowThread;
  int cancelsOnWindowThread = 0;
  int ends = 0, closes = 0;
  std::mutex lock;
  std::condition_variable changed;
};
ScriptedDevice g_device;

}  // namespace

extern "C" {
SANE_Status sane_init(SANE_Int*, SANE_Auth_Callback) { return SANE_STATUS_GOOD; }
void sane_exit() {
  std::lock_guard lock(g_device.lock);
  ++g_device.ends;
  g_device.changed.notify_all();
}
SANE_Status sane_open(SANE_String_Const, SANE_Handle* handle) {
  *handle = &g_device;
  return SANE_STATUS_GOOD;
}
void sane_close(SANE_Handle) {
  std::lock_guard lock(g_device.lock);
  ++g_device.closes;
  g_device.changed.notify_all();
}
SANE_Status sane_start(SANE_Handle) {
  std::lock_guard lock(g_device.lock);
  g_device.read = 0;
  g_device.cancelled = false;
  return SANE_STATUS_GOOD;
}
SANE_Status sane_get_parameters(SANE_Handle, SANE_Parameters* parameters) {
  *parameters = g_device.parameters;
  return SANE_STATUS_GOOD;
}
SANE_Status sane_read(SANE_Handle, SANE_Byte* buffer, SANE_Int most, SANE_Int* got) {
  std::unique_lock lock(g_device.lock);
  const size_t end = std::min(g_device.data.size(), g_device.sendsOnly.value_or(g_device.data.size()));
  if (g_device.read >= end && g_device.sendsOnly) g_device.changed.wait(lock, [] { return g_device.cancelled; });
  const size_t count = g_device.cancelled ? 0 : std::min(static_cast<size_t>(most), end - g_device.read);
  *got = static_cast<SANE_Int>(count);
  if (count == 0) return SANE_STATUS_EOF;
  std::copy_n(g_device.data.begin() + static_cast<std::ptrdiff_t>(g_device.read), count, buffer);
  g_device.read += count;
  return SANE_STATUS_GOOD;
}
void sane_cancel(SANE_Handle) {
  std::unique_lock lock(g_device.lock);
  g_device.cancelled = true;
  if (std::this_thread::get_id() == g_device.windowThread) ++g_device.cancelsOnWindowThread;
  ++g_device.cancelsWaiting;
  g_device.changed.notify_all();
  g_device.changed.wait_for(lock, std::chrono::minutes(1), [] { return !g_device.cancelHangs; });
  g_device.changed.wait_for(lock, g_device.cancelTakes, [] { return false; });
  --g_device.cancelsWaiting;
}
SANE_String_Const sane_strstatus(SANE_Status) { return "device error"; }
}

namespace {

void Script(SANE_Frame format, SANE_Int depth, SANE_Int pixels, SANE_Int bytesPerLine, SANE_Int lines,
            size_t sentLines, std::optional<size_t> sendsOnly = std::nullopt) {
  std::lock_guard lock(g_device.lock);
  g_device.parameters = SANE_Parameters{format, SANE_TRUE, bytesPerLine, pixels, lines, depth};
  g_device.data.assign(static_cast<size_t>(bytesPerLine) * sentLines, 0x80);
  g_device.sendsOnly = sendsOnly;
}

// A device whose lines hold fewer bytes than their pixels need is refused
// rather than read past the end of what it sent.
TEST(SaneScan, LinesShorterThanTheirPixelsAreRefused) {
  struct Case {
    const char* name;
    SANE_Frame format;
    SANE_Int depth, pixels, bytesPerLine;
    bool taken;
  };
  const Case cases[] = {
      {"gray, 8 bits, exact", SANE_FRAME_GRAY, 8, 4, 4, true},
      {"gray, 8 bits, padded", SANE_FRAME_GRAY, 8, 4, 6, true},
      {"gray, 8 bits, a byte short", SANE_FRAME_GRAY, 8, 5, 4, false},
      {"RGB, 8 bits, exact", SANE_FRAME_RGB, 8, 4, 12, true},
      {"RGB, 8 bits, a byte short", SANE_FRAME_RGB, 8, 4, 11, false},
      {"RGB, 16 bits, exact", SANE_FRAME_RGB, 16, 3, 18, true},
      {"RGB, 16 bits, a byte short", SANE_FRAME_RGB, 16, 3, 17, false},
      {"gray, 16 bits, a byte short", SANE_FRAME_GRAY, 16, 4, 7, false},
      {"line art, one byte of 8 pixels", SANE_FRAME_GRAY, 1, 8, 1, true},
      {"line art, 9 pixels in one byte", SANE_FRAME_GRAY, 1, 9, 1, false},
  };
  const int lines = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script(c.format, c.depth, c.pixels, c.bytesPerLine, lines, lines);
    std::string error;
    HGLOBAL page = ScanPage(nullptr, &error);
    if (!c.taken) {
      EXPECT_EQ(page, nullptr);
      EXPECT_EQ(error, "the device gives lines shorter than their pixels");
      continue;
    }
    ASSERT_NE(page, nullptr) << error;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(page));
    EXPECT_EQ(header->biWidth, c.pixels);
    EXPECT_EQ(header->biHeight, lines);
    EXPECT_EQ(header->biBitCount, c.format == SANE_FRAME_RGB ? 24 : 8);
    GlobalUnlock(page);
    GlobalFree(page);
  }
}

// A device that does not tell the page's length (a hand scanner, -1 lines)
// is held as it sends, within half of the memory free: its page, 100 lines
// of 100 bytes, is taken when 20000 bytes or more are free and refused
// with the reason below that; a page whose length the device tells is
// given its room at once.
TEST(SaneScan, APageOfUntoldLengthIsHeldWithinHalfOfTheMemoryFree) {
  struct Case {
    const char* name;
    SANE_Int toldLines;
    std::uint64_t free;
    const char* refusal;
  };
  const Case cases[] = {
      {"a hand scanner, twice its page free", -1, 20000, nullptr},
      {"a hand scanner, less free", -1, 19999,
       "the page is larger than 9999 bytes, half of the memory free to hold it"},
      {"a flatbed telling its length", 100, 19999, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script(SANE_FRAME_GRAY, 8, 100, 100, c.toldLines, 100);
    ScanWatch watch;
    watch.memory = [&] { return c.free; };
    std::vector<int> percents;
    watch.progress = [&](int percent, int) { percents.push_back(percent); };
    std::string error;
    HGLOBAL page = ScanPage(nullptr, &error, watch);
    if (c.refusal != nullptr) {
      EXPECT_EQ(page, nullptr);
      EXPECT_EQ(error, c.refusal);
      continue;
    }
    ASSERT_NE(page, nullptr) << error;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(page));
    EXPECT_EQ(header->biHeight, 100) << "the lines sent";
    GlobalUnlock(page);
    GlobalFree(page);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), c.toldLines > 0 ? 100 : -1);
  }
}

// The messages a scan posts to its window, taken as the window's loop
// takes them (headless: polled).
struct Notices {
  HWND window = nullptr;
  static constexpr UINT kMessage = WM_APP + 1;

  Notices() {
    window = CreateWindowExW(0, u"#32770", u"scan", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ~Notices() { DestroyWindow(window); }
  // The next notice within `limit`, or 0.
  WPARAM Next(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    MSG message{};
    while (std::chrono::steady_clock::now() < until) {
      if (PeekMessageW(&message, window, kMessage, kMessage, PM_REMOVE)) return message.wParam;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
  }
};

// The scripted device opened, with SANE started for it (once the threads
// of a scan that an earlier test gave up on have let go of SANE).
std::shared_ptr<CSaneDevice> OpenScripted() {
  std::shared_ptr<CSaneLibrary> sane = CSaneLibrary::Start(std::chrono::seconds(20));
  return sane != nullptr ? CSaneDevice::Open(sane, "scripted") : nullptr;
}

// Waits a generous while until `reached` holds of the scripted device.
bool DeviceComesTo(const std::function<bool()>& reached) {
  std::unique_lock lock(g_device.lock);
  return g_device.changed.wait_for(lock, std::chrono::seconds(20), reached);
}

// For the life of the object the device's cancel hangs until it is let
// go, and the cancels made on this thread, the window's, are counted.
struct HangingCancel {
  HangingCancel() {
    std::lock_guard lock(g_device.lock);
    g_device.cancelHangs = true;
    g_device.windowThread = std::this_thread::get_id();
    g_device.cancelsOnWindowThread = 0;
  }
  ~HangingCancel() { LetGo(); }
  void LetGo() {
    std::lock_guard lock(g_device.lock);
    g_device.cancelHangs = false;
    g_device.changed.notify_all();
  }
};

// For the life of the object each cancel of the device takes `takes`.
struct SlowCancel {
  explicit SlowCancel(std::chrono::milliseconds takes) {
    std::lock_guard lock(g_device.lock);
    g_device.cancelTakes = takes;
  }
  ~SlowCancel() {
    std::lock_guard lock(g_device.lock);
    g_device.cancelTakes = std::chrono::milliseconds(0);
  }
};

// A scan reads on a thread of its own and tells its window how far the
// page has come; a device that stops sending half way leaves the page
// waiting, and a cancel then ends the scan at once, with no page.
TEST(PageScan, ADeviceThatStopsSendingIsCancelledWithinASecond) {
  Script(SANE_FRAME_GRAY, 8, 100, 100, 100, 100, 4000);
  Notices notices;
  ASSERT_NE(notices.window, nullptr);
  const std::shared_ptr<CSaneDevice> device = OpenScripted();
  ASSERT_NE(device, nullptr);
  CPageScan scan(device, notices.window, Notices::kMessage);
  ASSERT_EQ(notices.Next(std::chrono::seconds(20)), CPageScan::kProgress);
  int lines = 0;
  EXPECT_EQ(scan.TakeProgress(&lines), 40) << "4000 of the page's 10000 bytes";
  EXPECT_EQ(lines, 40);
  EXPECT_EQ(notices.Next(std::chrono::milliseconds(300)), 0u) << "the device sends nothing more";
  const auto cancelled = std::chrono::steady_clock::now();
  scan.Cancel();
  EXPECT_EQ(notices.Next(std::chrono::seconds(20)), CPageScan::kEnded);
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(1));
  std::string error;
  EXPECT_EQ(scan.TakePage(&error), nullptr) << "what was read before the cancel is no page";
  EXPECT_EQ(error, "cancelled");
}

// A page read whole is handed over once the scan has told its end; the
// scan's thread has let go of the device by then, so that the window,
// letting go of it as the source closes, closes it at once.
TEST(PageScan, APageReadWholeIsTakenAtItsEnd) {
  Script(SANE_FRAME_RGB, 8, 10, 30, 20, 20);
  Notices notices;
  std::shared_ptr<CSaneDevice> device = OpenScripted();
  ASSERT_NE(device, nullptr);
  auto scan = std::make_unique<CPageScan>(device, notices.window, Notices::kMessage);
  WPARAM notice = 0;
  while ((notice = notices.Next(std::chrono::seconds(20))) == CPageScan::kProgress) {
  }
  ASSERT_EQ(notice, CPageScan::kEnded);
  std::string error;
  HGLOBAL page = scan->TakePage(&error);
  ASSERT_NE(page, nullptr) << error;
  const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(page));
  EXPECT_EQ(header->biWidth, 10);
  EXPECT_EQ(header->biHeight, 20);
  GlobalUnlock(page);
  GlobalFree(page);
  const int closes = g_device.closes;
  scan.reset();
  device.reset();
  EXPECT_EQ(g_device.closes, closes + 1) << "the device is closed as the window lets go of it";
}

// A device whose cancel never returns keeps no window waiting. The window's
// cancel is made on another thread, and a scan given up on (its window
// closed, its source and manager with it) leaves its threads waiting on
// the device, which stays open, and SANE started (and not started again
// beside it), only until the device lets them go; the last of them then
// closes the device and ends SANE, which starts again.
TEST(PageScan, ACancelThatNeverReturnsKeepsNoWindowWaiting) {
  Script(SANE_FRAME_GRAY, 8, 100, 100, 100, 100, 4000);
  HangingCancel hanging;
  Notices notices;
  std::shared_ptr<CSaneDevice> device = OpenScripted();
  ASSERT_NE(device, nullptr);
  const int closes = g_device.closes;
  const int ends = g_device.ends;
  auto scan = std::make_unique<CPageScan>(device, notices.window, Notices::kMessage);
  ASSERT_EQ(notices.Next(std::chrono::seconds(20)), CPageScan::kProgress);
  scan->Cancel();
  ASSERT_TRUE(DeviceComesTo([] { return g_device.cancelsWaiting > 0; })) << "the cancel never reached the device";
  scan.reset();
  device.reset();
  {
    std::lock_guard lock(g_device.lock);
    EXPECT_EQ(g_device.cancelsOnWindowThread, 0) << "the window waited in the device's cancel";
    EXPECT_EQ(g_device.closes, closes) << "the device was closed while its cancel was still under way";
    EXPECT_EQ(g_device.ends, ends) << "SANE ended while a device of it was still in its cancel";
  }
  EXPECT_EQ(CSaneLibrary::Start(std::chrono::milliseconds(0)), nullptr)
      << "SANE started again beside a device still in its cancel";

  hanging.LetGo();
  EXPECT_TRUE(DeviceComesTo([&] { return g_device.closes == closes + 1 && g_device.ends == ends + 1; }))
      << "once let go, the scan's threads did not close the device and end SANE";
  EXPECT_EQ(notices.Next(std::chrono::milliseconds(300)), 0u) << "a scan given up on told its window";
  EXPECT_NE(CSaneLibrary::Start(std::chrono::seconds(20)), nullptr) << "SANE does not start again";
}

// A scan given up on whose device ends slowly, as on a busy machine: each
// of its two cancels (the window's, then the reading thread's own) takes
// longer than half of what a start waits, together longer than the whole.
// A start waits for the scan's threads as long as they go on ending SANE,
// and starts it again once they have. (It gave up once the wait had passed
// since it began, beside a device that was still ending; the designer then
// told "TWAIN Source Management Error" for a scanner that worked.)
TEST(PageScan, AStartWaitsForAScanGivenUpOnThatEndsSlowly) {
  Script(SANE_FRAME_GRAY, 8, 100, 100, 100, 100, 4000);
  SlowCancel slow(std::chrono::milliseconds(1500));
  Notices notices;
  std::shared_ptr<CSaneDevice> device = OpenScripted();
  ASSERT_NE(device, nullptr);
  const int ends = g_device.ends;
  auto scan = std::make_unique<CPageScan>(device, notices.window, Notices::kMessage);
  ASSERT_EQ(notices.Next(std::chrono::seconds(20)), CPageScan::kProgress);
  scan.reset();
  device.reset();
  const std::shared_ptr<CSaneLibrary> sane = CSaneLibrary::Start(std::chrono::seconds(2));
  EXPECT_NE(sane, nullptr) << "SANE was given up on while the scan's threads were still ending it";
  std::lock_guard lock(g_device.lock);
  EXPECT_EQ(g_device.ends, ends + 1) << "SANE started again beside the scan's threads";
  EXPECT_EQ(g_device.cancelsWaiting, 0);
}

}  // namespace

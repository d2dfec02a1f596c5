// The progress meter: its window's contents and replies, and the module
// that shows it or, without a display, lets the job go on by itself.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "modules/pravmeter/ProgressMeter.h"
#include "modules/pravmeter/ProgressWindow.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/ui/window/WinUser.h"

namespace {

void Click(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

TEST(ProgressWindow, ShowsTheJobAndAnswersWithTheUsersChoices) {
  std::vector<std::string> replies;
  ProgressWindow window([&](const std::string& line) { replies.push_back(line); });
  ASSERT_TRUE(window.Create());
  window.Take("document Summer tour.kv4");
  window.Take("pages 2 10");
  window.Take("left 400");
  EXPECT_EQ(window.Text(ProgressWindow::kDocument), "Summer tour.kv4");
  EXPECT_EQ(window.Text(ProgressWindow::kPages), "Sheet 3 of 10");
  EXPECT_EQ(window.Text(ProgressWindow::kTimeLeft), "About 7 minutes left");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(window.Handle(), ProgressWindow::kContinue)));

  window.Take("notices 4");
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(window.Handle(), ProgressWindow::kContinue)));
  EXPECT_EQ(window.Text(ProgressWindow::kNotice), ProgressNoticeText(4));
  Click(window.Handle(), ProgressWindow::kContinue);
  Click(window.Handle(), ProgressWindow::kPause);
  EXPECT_EQ(window.Text(ProgressWindow::kPause), "Resume");
  Click(window.Handle(), ProgressWindow::kPause);
  Click(window.Handle(), IDCANCEL);
  EXPECT_EQ(replies, (std::vector<std::string>{"notices 0", "reply 1", "reply 2", "reply 3"}));
}

// Cancel also cancels the job in the print system, which ends it wherever
// it is (the driver may have handed it on to wait for its port), once the
// meter has said which job it is; a Close after the job is over cancels
// nothing.
TEST(ProgressWindow, CancelCancelsThePrintSystemsJobItWasTold) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> cancelled;
  } cases[] = {
      {"told its job", {"printer Ondix DiscJet D1", "job 7", "document label"}, {"Ondix DiscJet D1 7"}},
      {"told no job", {"printer Ondix DiscJet D1", "document label"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> cancelled;
    ProgressWindow window([](const std::string&) {}, nullptr, [&](const std::string& printer, DWORD job) {
      cancelled.push_back(printer + " " + std::to_string(job));
    });
    ASSERT_TRUE(window.Create());
    for (const std::string& line : c.lines) window.Take(line);
    Click(window.Handle(), IDCANCEL);
    window.Take("state 8");
    EXPECT_TRUE(window.JobOver());
    Click(window.Handle(), IDCANCEL);
    EXPECT_EQ(cancelled, c.cancelled);
  }
}

// The meter's lines end as soon as the job does. A job that ended early
// leaves the window up to say so until the user closes it: cancelled when
// the user cancelled it here, stopped otherwise (a failure, a cancel in
// the print system). A job that printed whole leaves at once.
TEST(ProgressWindow, AJobThatEndedEarlyStaysInViewSayingHowUntilClosed) {
  struct Case {
    const char* name;
    bool cancel;  // the user presses Cancel first
    std::vector<std::string> lines;
    std::string says;  // empty: the window goes
  };
  const Case cases[] = {
      {"cancelled", true, {"document Summer tour.kv4", "pages 0 1", "state 8"}, "Printing was cancelled"},
      {"stopped", false, {"document Summer tour.kv4", "pages 0 1", "state 8"}, "Printing stopped before the end"},
      {"printed", false, {"document Summer tour.kv4", "pages 1 1"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> replies;
    int closed = 0;
    ProgressWindow window([&](const std::string& line) { replies.push_back(line); }, [&] { ++closed; });
    ASSERT_TRUE(window.Create());
    if (c.cancel) Click(window.Handle(), IDCANCEL);
    for (const std::string& line : c.lines) window.Take(line);
    EXPECT_EQ(window.JobOver(), !c.says.empty());
    if (c.says.empty()) continue;
    EXPECT_TRUE(IsWindowVisible(window.Handle()));
    EXPECT_EQ(window.Text(ProgressWindow::kPages), c.says);
    EXPECT_EQ(window.Text(IDCANCEL), "Close");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window.Handle(), IDCANCEL)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window.Handle(), ProgressWindow::kPause)));
    EXPECT_EQ(closed, 0);
    Click(window.Handle(), IDCANCEL);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(IsWindowVisible(window.Handle()));
    // The meter hears that the window shows the end; closing the notice
    // cancels nothing more.
    const std::vector<std::string> told =
        c.cancel ? std::vector<std::string>{"reply 3", "state 8"} : std::vector<std::string>{"state 8"};
    EXPECT_EQ(replies, told);
  }
}

TEST(ProgressMeterModule, WithoutADisplayNothingIsEverPendingAndNoReplyComes) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  HMODULE module = LoadLibraryA(PRAVMETER_MODULE_PATH);
  ASSERT_NE(module, nullptr);
  using Open = void* (*)(LPCWSTR, LPCWSTR, DWORD, const DWORD*);
  using OpenJob = DWORD (*)(void*, DWORD, const void*);
  using Set = void (*)(void*, DWORD, DWORD, const void*, DWORD);
  using Read = DWORD (*)(void*, DWORD, DWORD, DWORD*, DWORD, DWORD*);
  using Close = void (*)(void*);
  const auto open = reinterpret_cast<Open>(GetProcAddress(module, MAKEINTRESOURCEA(51)));
  const auto openJob = reinterpret_cast<OpenJob>(GetProcAddress(module, MAKEINTRESOURCEA(100)));
  const auto set = reinterpret_cast<Set>(GetProcAddress(module, MAKEINTRESOURCEA(200)));
  const auto read = reinterpret_cast<Read>(GetProcAddress(module, MAKEINTRESOURCEA(202)));
  const auto close = reinterpret_cast<Close>(GetProcAddress(module, MAKEINTRESOURCEA(2)));
  ASSERT_TRUE(open && openJob && set && read && close && GetProcAddress(module, MAKEINTRESOURCEA(101)) &&
              GetProcAddress(module, MAKEINTRESOURCEA(201)));
  const DWORD id = 42;
  void* meter = open(u"Printer", u"port", 2, &id);
  ASSERT_NE(meter, nullptr);
  const DWORD job = openJob(meter, 1, &id);
  EXPECT_NE(job, 0u);
  const DWORD turnOver = 4;
  set(meter, job, 203, &turnOver, 0);
  DWORD value = 99;
  DWORD got = 0;
  EXPECT_EQ(read(meter, job, 203, &value, 4, &got), 1u);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(read(meter, job, 201, &value, 4, &got), 1u);
  EXPECT_EQ(value, 0u);
  close(meter);
  FreeLibrary(module);
}

}  // namespace

// A person prints several copies of a label from the real `kavelo` of this
// build and cancels the job in its progress window while it prints,
// through X input alone: the printer's port keeps the job it had before,
// nothing of the cancelled job stays in the print system's spool folder,
// and the designer says that the print was cancelled rather than leaving
// it to pass for printed. The progress window, a program of its own,
// stays above the designer's window all the while, also when the person
// brings the designer forward and when the designer says how the job
// ended. A job that cannot be written (a full disk) is said not to have
// finished in a message that comes above the progress window with the
// keyboard, also when that window comes late.
//
// The job waits for its progress window's notice before it prints (the
// driver's pre-print clue asks for the ink-check notice), so the person
// sees the window before the first sheet however busy the machine is; the
// cancel comes once the window shows the first sheet printing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/types/WinError.h"
#include "platform/print/JobInfo.h"
#include "platform/print/PrintJobStore.h"
#include "platform/system/registry/Registry.h"
#include "testing/TestOutput.h"
#include "testing/journey/Designer.h"
#include "testing/journey/Desktop.h"
#include "testing/journey/DesktopSuite.h"
#include "testing/journey/XSession.h"

namespace journey {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

fs::path Output() { return testing_support::TestOutputFolder(); }

// A control of a dialog template on the screen, from the dialog's client
// box and the control's place in dialog units (6 by 13 pixels per 4 by 8
// units of the templates' 8-point face).
Box ControlBox(const Box& dialog, int x, int y, int width, int height) {
  const int left = dialog.left + x * 6 / 4, top = dialog.top + y * 13 / 8;
  return Box{left, top, left + width * 6 / 4, top + height * 13 / 8};
}

// Waits until what `box` shows stands still, and keeps its picture.
bool Steady(XSession& x, const Box& box, const std::string& name) {
  Picture last;
  const bool steady = WaitUntil(
      [&] {
        Picture now = x.Capture(box);
        const bool same = !last.Empty() && now.Colours(4) > 2 && now.Differing(last) == 0;
        last = std::move(now);
        return same;
      },
      seconds(30), milliseconds(200));
  last.WritePng((Output() / ("print-journey-" + name + ".png")).string());
  return steady;
}

// Whether the window titled `upper` stands above the client window
// `lower` in the stacking order the X server reports.
bool Above(XSession& x, const std::string& upper, unsigned long lower) {
  const auto windows = x.Windows();
  int upperAt = -1, lowerAt = -1;
  for (int i = 0; i < static_cast<int>(windows.size()); ++i) {
    if (windows[i].title == upper) upperAt = i;
    if (windows[i].id == lower) lowerAt = i;
  }
  return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

// Whether the window titled `title` stands above every other window; when
// it does not, the assertion names the windows from the top down.
::testing::AssertionResult OnTop(XSession& x, const std::string& title) {
  const auto windows = x.Windows();
  if (!windows.empty() && windows.back().title == title) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "the windows from the top down:";
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    failure << " \"" << it->title << "\" (" << it->className << ", " << it->frame.left << "," << it->frame.top << ")";
  }
  return failure;
}

// Starts the designer and waits until its main window, bars painted, stands
// alone on the screen.
void Start(XSession& x, Designer& kavelo, const std::string& log) {
  ASSERT_TRUE(kavelo.Start({}, seconds(90))) << "kavelo did not show its main window (what it printed is in " << log
                                             << ")";
  Picture shot;
  ASSERT_TRUE(WaitUntil([&] { return kavelo.FindBars(shot = kavelo.Shot()); }, seconds(30), milliseconds(200)))
      << "the main window never shows its bars";
  ASSERT_TRUE(WaitUntil([&] { return x.Windows().size() == 1; }, seconds(20), milliseconds(200)))
      << "the splash stays over the main window";
}

// File > Print by the keyboard: the Print dialog, once it has painted.
std::optional<ShownWindow> OpenPrintDialog(XSession& x, Designer& kavelo) {
  const auto [menuX, menuY] = kavelo.FirstMenu();
  x.Click(menuX, menuY);
  if (!WaitUntil([&] { return !x.Popups().empty(); }, seconds(10))) return std::nullopt;
  // Up from the bottom: Exit, Options, Print (the recent file of a new
  // user is greyed out, and the keys pass over it).
  for (int i = 0; i < 3; ++i) x.Key("Up");
  x.Key("Return");
  const auto print = x.WaitFor("Print", seconds(20), "Kavelo");
  if (!print || !Steady(x, print->frame, "dialog")) return std::nullopt;
  return print;
}

// File > Print, and Print in the dialog as it opens; false when no Print
// dialog comes.
bool PrintWithTheDialog(XSession& x, Designer& kavelo) {
  const auto print = OpenPrintDialog(x, kavelo);
  if (!print) return false;
  const Box printButton = ControlBox(print->frame, 176, 215, 50, 14);
  x.Click(printButton.CentreX(), printButton.CentreY());
  return true;
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class PrintJourney : public DesktopSuite {};

TEST_F(PrintJourney, CopiesCancelledAsTheyPrintLeaveThePortAsItWasWithTheProgressWindowAboveTheDesigner) {
  XSession& x = s_desktop->X();
  std::string why;
  const fs::path port = InstallPrinter(&why);
  ASSERT_FALSE(port.empty()) << why;
  const std::string before = "the job printed before";
  std::ofstream(port, std::ios::binary | std::ios::trunc) << before;
  {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\PRINTER\\OdCLUE", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD inkCheckNotice = 0x10;
    RegSetValueExW(key, u"OdPPCFLAGS", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&inkCheckNotice),
                   sizeof(inkCheckNotice));
    RegCloseKey(key);
    // The machine is made afresh for each journey: this process must not
    // keep the one it wrote into open for the next.
    RegistryCloseHives();
  }
  const std::string log = (Output() / "journey-print-kavelo.log").string();
  Designer kavelo(x, (BinaryDir() / "bin" / "kavelo").string(), FreshUser("print"), log);
  ASSERT_NO_FATAL_FAILURE(Start(x, kavelo, log));

  // File > Print; nine copies, and Print in its dialog.
  const auto print = OpenPrintDialog(x, kavelo);
  ASSERT_TRUE(print) << "File > Print shows no Print dialog that paints";
  const Box copies = ControlBox(print->frame, 50, 25, 36, 12);
  const Picture oneCopy = x.Capture(copies);
  x.Click(copies.CentreX(), copies.CentreY());
  x.Key("a", {"Control_L"});
  x.Type("9");
  ASSERT_TRUE(WaitUntil([&] { return x.Capture(copies).Differing(oneCopy) > 0; }, seconds(20), milliseconds(200)))
      << "the copies field does not take the typed count";
  Steady(x, print->frame, "nine-copies");
  const Box printButton = ControlBox(print->frame, 176, 215, 50, 14);
  x.Click(printButton.CentreX(), printButton.CentreY());

  // The progress window comes, above the designer, asks to check the ink
  // and waits. (A sanitizer build on a busy machine can take a minute to
  // get there.)
  const std::string progressTitle = "Printing on Ondix DiscJet D1";
  const auto progress = x.WaitFor(progressTitle, seconds(180));
  ASSERT_TRUE(progress) << "printing shows no progress window";
  const auto designer = kavelo.Main();
  ASSERT_TRUE(designer) << "the designer's window went";
  const Box continueButton = ControlBox(progress->frame, 8, 94, 70, 16);
  ASSERT_TRUE(WaitUntil([&] { return x.Capture(continueButton).Count(IsDark) > 20; }, seconds(120),
                        milliseconds(200)))
      << "the progress window never shows the job's notice";
  ASSERT_TRUE(Steady(x, progress->frame, "notice"));
  EXPECT_TRUE(OnTop(x, progressTitle)) << "the progress window comes behind the designer's windows";

  // The person, in the progress window (a click on its document's name),
  // brings the designer forward by its title bar while the job waits (the
  // keyboard leaves the progress window once the window manager has taken
  // the click): the progress window stays above the designer's windows
  // (the Print dialog, closed, among them no longer), where its buttons can
  // be clicked.
  const Box document = ControlBox(progress->frame, 8, 8, 224, 10);
  x.Click(document.left + 10, document.CentreY());
  ASSERT_TRUE(WaitUntil([&] { return x.ActiveWindow() == progress->id; }, seconds(20)))
      << "a click on the progress window does not give it the keyboard";
  x.Click(designer->frame.left + 60, designer->frame.top - 8);
  ASSERT_TRUE(WaitUntil([&] { return x.ActiveWindow() != progress->id; }, seconds(20)))
      << "a click on the designer's title bar does not bring it forward";
  x.Screen().WritePng((Output() / "print-journey-designer-forward.png").string());
  ASSERT_TRUE(OnTop(x, progressTitle)) << "the designer's windows cover the progress window";

  // Pause, then Continue: the job starts on its first sheet and holds
  // there, which the window shows in place of "Preparing the job", still
  // above the designer; Cancel in the middle of the job. (A label this
  // small prints all nine copies in a fraction of a second once it runs,
  // faster than a person or this test can click: the pause holds it in the
  // middle.)
  const Box pauseButton = ControlBox(progress->frame, 84, 94, 70, 16);
  const Picture pause = x.Capture(pauseButton);
  x.Click(pauseButton.CentreX(), pauseButton.CentreY());
  ASSERT_TRUE(WaitUntil([&] { return x.Capture(pauseButton).Differing(pause) > 0; }, seconds(20), milliseconds(100)))
      << "Pause does not turn into Resume";
  const Box sheets = ControlBox(progress->frame, 8, 22, 224, 10);
  const Picture preparing = x.Capture(sheets);
  x.Click(continueButton.CentreX(), continueButton.CentreY());
  ASSERT_TRUE(WaitUntil([&] { return x.Capture(sheets).Differing(preparing) > 0 || !x.Titled(progressTitle); },
                        seconds(180), milliseconds(100)))
      << "the progress window never shows the job printing";
  ASSERT_TRUE(x.Titled(progressTitle)) << "the job printed whole, Pause or not, before it could be cancelled";
  Steady(x, progress->frame, "printing");
  EXPECT_TRUE(OnTop(x, progressTitle)) << "the designer's windows cover the progress window as it prints";
  const Box cancelButton = ControlBox(progress->frame, 162, 94, 70, 16);
  x.Click(cancelButton.CentreX(), cancelButton.CentreY());

  // The progress window says the job was cancelled, and the designer says
  // so too, in a message of its own, where a job that printed says
  // nothing. The message comes last, over the designer, and has the
  // keyboard: Return closes it. The progress window stays above the
  // designer, and goes with its Close button.
  std::optional<ShownWindow> told;
  ASSERT_TRUE(WaitUntil([&] { return (told = x.Titled("Ondix Kavelo")).has_value(); }, seconds(120),
                        milliseconds(200)))
      << "after the cancel the designer says nothing, as if the label had printed";
  Steady(x, told->frame, "told");
  x.Screen().WritePng((Output() / "print-journey-told.png").string());
  EXPECT_TRUE(Above(x, progressTitle, designer->id))
      << "the designer's window covers the progress window once it says the job was cancelled";
  EXPECT_TRUE(WaitUntil([&] { return x.ActiveWindow() == told->id; }, seconds(20)))
      << "the designer's message does not have the keyboard";
  x.Key("Return");
  EXPECT_TRUE(WaitUntil([&] { return !x.Titled("Ondix Kavelo"); }, seconds(20))) << "Return does not close the message";
  Steady(x, progress->frame, "cancelled");
  x.Click(cancelButton.CentreX(), cancelButton.CentreY());
  EXPECT_TRUE(x.WaitGone(progressTitle, seconds(30))) << "Close does not close the progress window";
  EXPECT_EQ(Contents(port), before) << "the cancelled job reached the printer's port";
  // (The printer's port writes into the same folder.)
  std::size_t spooled = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(std::getenv("KAVELO_ROOT")) / "spool" / "printers")) {
    spooled += entry.path().extension() == ".SPL";
  }
  EXPECT_EQ(spooled, 0u) << "the cancelled job stays in the spool folder";
  EXPECT_TRUE(kavelo.Quit(seconds(30))) << "closing the main window after the cancelled print does not end the program";
}

// The printer's port is a pipe that nobody reads: the job waits for its
// port, and meanwhile the designer answers the window manager (its window
// never shows as not responding) under the progress window, whose Cancel
// ends the job: the designer says the job was cancelled and takes input
// again, and a reader that comes to the port later gets nothing of it.
TEST_F(PrintJourney, AJobWaitingForAPortNobodyReadsLeavesTheWindowAnsweringAndCancelEndsIt) {
  XSession& x = s_desktop->X();
  std::string why;
  const fs::path port = InstallPrinter(&why);
  ASSERT_FALSE(port.empty()) << why;
  fs::remove(port);
  ASSERT_EQ(mkfifo(port.c_str(), 0600), 0);
  const std::string log = (Output() / "journey-print-pipe-kavelo.log").string();
  Designer kavelo(x, (BinaryDir() / "bin" / "kavelo").string(), FreshUser("print-pipe"), log);
  ASSERT_NO_FATAL_FAILURE(Start(x, kavelo, log));
  ASSERT_TRUE(PrintWithTheDialog(x, kavelo)) << "File > Print shows no Print dialog that paints";

  // The job is printed and waits for its port, as the print system's queue
  // says; the progress window stays, above the designer.
  const WString printer = u"Ondix DiscJet D1";
  const auto waiting = [&] {
    std::vector<DWORD> ids;
    CPrintJobStore::Ids(printer, &ids);
    JobRecord job;
    const bool sent = ids.size() == 1 && CPrintJobStore::Get(printer, ids[0], &job) == ERROR_SUCCESS &&
                      (job.status & (JOB_STATUS_SPOOLING | JOB_STATUS_PRINTING)) == JOB_STATUS_PRINTING;
    RegistryCloseHives();
    return sent;
  };
  ASSERT_TRUE(WaitUntil(waiting, seconds(180), milliseconds(200))) << "the job never goes to its port";
  const std::string progressTitle = "Printing on Ondix DiscJet D1";
  const auto progress = x.WaitFor(progressTitle, seconds(120));
  ASSERT_TRUE(progress) << "the progress window goes while the job waits for its port";
  const auto designer = kavelo.Main();
  ASSERT_TRUE(designer) << "the designer's window went";
  EXPECT_TRUE(x.AnswersPing(designer->id, seconds(30)))
      << "the designer does not answer the window manager while its job waits for its port";
  Steady(x, progress->frame, "waiting-for-port");
  x.Screen().WritePng((Output() / "print-journey-waiting-for-port.png").string());
  EXPECT_TRUE(waiting()) << "the job does not wait for its port";

  // Cancel in the progress window: the progress window goes with the job,
  // and the designer says the job was cancelled, in a message with the
  // keyboard that Return closes.
  const Box cancelButton = ControlBox(progress->frame, 162, 94, 70, 16);
  x.Click(cancelButton.CentreX(), cancelButton.CentreY());
  std::optional<ShownWindow> told;
  ASSERT_TRUE(WaitUntil([&] { return (told = x.Titled("Ondix Kavelo")).has_value(); }, seconds(60),
                        milliseconds(200)))
      << "after the cancel the designer says nothing: the job still waits for its port";
  EXPECT_TRUE(x.WaitGone(progressTitle, seconds(30))) << "the progress window stays once the job has ended";
  EXPECT_TRUE(WaitUntil([&] { return x.ActiveWindow() == told->id; }, seconds(20)))
      << "the designer's message does not have the keyboard";
  Steady(x, told->frame, "pipe-told");
  x.Screen().WritePng((Output() / "print-journey-pipe-told.png").string());
  x.Key("Return");
  EXPECT_TRUE(WaitUntil([&] { return !x.Titled("Ondix Kavelo"); }, seconds(20))) << "Return does not close the message";

  // The designer takes input again: its first menu opens.
  const auto [menuX, menuY] = kavelo.FirstMenu();
  x.Click(menuX, menuY);
  EXPECT_TRUE(WaitUntil([&] { return !x.Popups().empty(); }, seconds(20))) << "the designer's menu does not open";
  x.Key("Escape");
  EXPECT_TRUE(WaitUntil([&] { return x.Popups().empty(); }, seconds(20)));

  // A reader that comes now finds no writer at the port, and nothing of
  // the job; nor is anything of it left in the print system.
  const int reader = open(port.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  char byte = 0;
  EXPECT_EQ(read(reader, &byte, 1), 0) << "the cancelled job still writes into the port";
  close(reader);
  EXPECT_FALSE(waiting());
  std::size_t spooled = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(std::getenv("KAVELO_ROOT")) / "spool" / "printers")) {
    spooled += entry.path().extension() == ".SPL";
  }
  EXPECT_EQ(spooled, 0u) << "the cancelled job stays in the spool folder";
  EXPECT_TRUE(kavelo.Quit(seconds(30))) << "closing the main window after the cancelled print does not end the program";
}

// The machine's disk is full where the job is spooled, and the progress
// window comes late, as on a busy machine (its program starts only once
// the job has ended early): the designer's message that the job did not
// finish comes above the progress window all the same, with the keyboard.
// The job's spool file is made the system's full device as soon as it is
// there (a page takes the designer a long while to draw before it writes
// the first of it).
TEST_F(PrintJourney, AFailedJobsMessageComesAboveAProgressWindowThatCameLate) {
  XSession& x = s_desktop->X();
  std::string why;
  const fs::path port = InstallPrinter(&why);
  ASSERT_FALSE(port.empty()) << why;
  const std::string before = "the job printed before";
  std::ofstream(port, std::ios::binary | std::ios::trunc) << before;
  const fs::path window = fs::path(std::getenv("KAVELO_ROOT")) / "spool" / "drivers" / "kavelo-progress";
  ASSERT_TRUE(fs::exists(window)) << "the printer has no progress window program";
  fs::rename(window, fs::path(window) += ".late");
  std::ofstream(window) << "#!/bin/sh\n"
                           "lines=\n"
                           "while IFS= read -r line; do\n"
                           "  lines=\"$lines$line\n\"\n"
                           "  [ \"$line\" = \"state 8\" ] && break\n"
                           "done\n"
                           "{ printf '%s' \"$lines\"; exec cat; } | \"$0.late\" \"$@\"\n";
  fs::permissions(window, fs::perms::owner_all);
  const fs::path spool = fs::path(std::getenv("KAVELO_ROOT")) / "spool" / "printers";
  const auto spooled = [&] {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(spool)) {
      if (entry.path().extension() == ".SPL") files.push_back(entry.path());
    }
    return files;
  };

  const std::string log = (Output() / "journey-print-full-kavelo.log").string();
  Designer kavelo(x, (BinaryDir() / "bin" / "kavelo").string(), FreshUser("print-full"), log);
  ASSERT_NO_FATAL_FAILURE(Start(x, kavelo, log));
  ASSERT_TRUE(PrintWithTheDialog(x, kavelo)) << "File > Print shows no Print dialog that paints";
  std::vector<fs::path> job;
  ASSERT_TRUE(WaitUntil([&] { return !(job = spooled()).empty(); }, seconds(180), milliseconds(5)))
      << "the job never comes to the spool folder";
  fs::remove(job[0]);
  fs::create_symlink("/dev/full", job[0]);

  // The designer says the job did not finish, and the progress window comes
  // to say that it stopped; the message stands above it, and above the
  // designer, with the keyboard: Return closes it.
  const std::string progressTitle = "Printing on Ondix DiscJet D1";
  std::optional<ShownWindow> told;
  ASSERT_TRUE(WaitUntil([&] { return (told = x.Titled("Ondix Kavelo")).has_value(); }, seconds(180),
                        milliseconds(200)))
      << "the designer says nothing of the job that could not be written";
  const auto progress = x.WaitFor(progressTitle, seconds(120));
  ASSERT_TRUE(progress) << "the progress window never comes";
  Steady(x, progress->frame, "stopped");
  Steady(x, told->frame, "not-finished");
  x.Screen().WritePng((Output() / "print-journey-not-finished.png").string());
  EXPECT_TRUE(OnTop(x, "Ondix Kavelo")) << "the designer's message opens behind the progress window";
  EXPECT_TRUE(WaitUntil([&] { return x.ActiveWindow() == told->id; }, seconds(20)))
      << "the designer's message does not have the keyboard";
  x.Key("Return");
  EXPECT_TRUE(WaitUntil([&] { return !x.Titled("Ondix Kavelo"); }, seconds(20))) << "Return does not close the message";
  const Box closeButton = ControlBox(progress->frame, 162, 94, 70, 16);
  x.Click(closeButton.CentreX(), closeButton.CentreY());
  EXPECT_TRUE(x.WaitGone(progressTitle, seconds(30))) << "Close does not close the progress window";
  EXPECT_EQ(Contents(port), before) << "the job that could not be written reached the printer's port";
  EXPECT_EQ(spooled(), std::vector<fs::path>{}) << "the job that could not be written stays in the spool folder";
  EXPECT_TRUE(kavelo.Quit(seconds(30))) << "closing the main window after the failed print does not end the program";
}


// A dialog opened from another stays above the main window it holds when a
// person clicks the main window, shown whole, and keeps the keyboard: Manual
// Print's Printer Settings, which comes while the Print dialog it came from
// is hidden, and the driver's Printing Preferences opened from it. Each
// tells the window manager which shown window it stands over.
TEST_F(PrintJourney, DialogsOpenedFromThePrintDialogStayAboveTheMainWindowWhenItIsClicked) {
  XSession& x = s_desktop->X();
  std::string why;
  ASSERT_FALSE(InstallPrinter(&why).empty()) << why;
  const std::string log = (Output() / "journey-print-settings-kavelo.log").string();
  Designer kavelo(x, (BinaryDir() / "bin" / "kavelo").string(), FreshUser("print-settings"), log);
  ASSERT_NO_FATAL_FAILURE(Start(x, kavelo, log));
  const auto main = kavelo.Main();
  ASSERT_TRUE(main);
  const auto print = OpenPrintDialog(x, kavelo);
  ASSERT_TRUE(print) << "File > Print shows no Print dialog that paints";

  // Each opened by a button of the window before it: Manual Print in the
  // Print dialog (which hides), then Properties in the Printer Settings.
  struct Step {
    const char* title;
    int x, y, width, height;  // the button, in the template's units
  };
  const Step steps[] = {{"Printer Settings", 7, 194, 80, 14}, {"Printing Preferences", 212, 17, 60, 14}};
  ShownWindow from = *print;
  unsigned long over = main->id;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.title);
    const Box opener = ControlBox(from.frame, step.x, step.y, step.width, step.height);
    x.Click(opener.CentreX(), opener.CentreY());
    const auto dialog = x.WaitFor(step.title, seconds(30), "Kavelo");
    ASSERT_TRUE(dialog) << "no " << step.title << " dialog comes";
    // On a busy machine a dialog stands on the screen a while before it
    // paints, showing what lay under it: it is seen once the designer
    // rests.
    EXPECT_TRUE(WaitUntil(
        [&] {
          double running = 0, processor = 0;
          return kavelo.Idle(milliseconds(500), &running, &processor);
        },
        seconds(60)))
        << "the designer does not rest with the " << step.title << " dialog open";
    ASSERT_TRUE(Steady(x, dialog->frame, std::string(step.title) + "-shown"));
    const Picture shown = x.Capture(dialog->frame);
    EXPECT_EQ(x.OwnerOf(dialog->id), over) << "the window manager is not told which window the dialog stands over";
    // A click on the main window, beside every dialog and its frame.
    std::optional<std::pair<int, int>> beside;
    for (const std::pair<int, int>& corner : {std::pair{main->frame.left + 10, main->frame.bottom - 10},
                                             std::pair{main->frame.right - 10, main->frame.bottom - 10},
                                             std::pair{main->frame.left + 10, main->frame.top + 10}}) {
      const auto windows = x.Windows();
      if (std::none_of(windows.begin(), windows.end(), [&](const ShownWindow& w) {
            const Box framed{w.frame.left - 8, w.frame.top - 30, w.frame.right + 8, w.frame.bottom + 8};
            return w.id != main->id && framed.Contains(corner.first, corner.second);
          })) {
        beside = corner;
        break;
      }
    }
    ASSERT_TRUE(beside) << "the dialogs cover every corner of the main window";
    x.Click(beside->first, beside->second);
    // A window manager that raises the main window does so as it takes the
    // click: a few seconds show that it does not.
    const auto mainAbove = [&] {
      const auto windows = x.Windows();
      const auto at = [&](unsigned long id) {
        return std::find_if(windows.begin(), windows.end(), [&](const ShownWindow& w) { return w.id == id; });
      };
      return at(main->id) > at(dialog->id);
    };
    WaitUntil(mainAbove, seconds(3));
    x.Screen().WritePng((Output() / ("print-journey-" + std::string(step.title) + "-main-clicked.png")).string());
    EXPECT_TRUE(OnTop(x, step.title)) << "a click on the main window brings it over the dialog";
    // Seen as it was (the driver's page may show the ink levels it has
    // read of the printer meanwhile), not the main window, once a busy
    // machine let the dialog paint again what the click may have laid bare.
    std::size_t changed = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
          changed = x.Capture(dialog->frame).Differing(shown);
          return changed < static_cast<std::size_t>(shown.Width() * shown.Height() / 10);
        },
        seconds(10), milliseconds(200)))
        << "after a click on the main window " << changed << " pixels of the dialog are not seen";
    EXPECT_TRUE(WaitUntil([&] { return x.ActiveWindow() == dialog->id; }, seconds(10)))
        << "after a click on the main window the dialog does not have the keyboard";
    from = *dialog;
    over = dialog->id;
  }
  // Escape closes each; Cancel in the Printer Settings ends the print.
  for (const char* title : {"Printing Preferences", "Printer Settings"}) {
    const auto dialog = x.Titled(title);
    ASSERT_TRUE(dialog);
    WaitUntil([&] { return x.ActiveWindow() == dialog->id; }, seconds(10));
    x.Key("Escape");
    EXPECT_TRUE(x.WaitGone(title, seconds(20))) << "Escape does not close " << title;
  }
  EXPECT_TRUE(WaitUntil([&] { return x.Windows().size() == 1; }, seconds(20))) << "a dialog stays up";
  EXPECT_TRUE(kavelo.Quit(seconds(30))) << "closing the main window does not end the program";
}

// Escape answers the Print dialog and each dialog it opens as their Cancel
// does, one press each: Adjust Print Position and Tray go back to the Print
// dialog, and Test Print, which comes while the Print dialog it came from is
// hidden and the window manager hands the keyboard to the main window a
// moment, ends the print with the Print dialog.
TEST_F(PrintJourney, EscapeAnswersThePrintDialogAndTheDialogsItOpensAsTheirCancelDoes) {
  XSession& x = s_desktop->X();
  std::string why;
  ASSERT_FALSE(InstallPrinter(&why).empty()) << why;
  const std::string log = (Output() / "journey-print-escape-kavelo.log").string();
  Designer kavelo(x, (BinaryDir() / "bin" / "kavelo").string(), FreshUser("print-escape"), log);
  ASSERT_NO_FATAL_FAILURE(Start(x, kavelo, log));
  struct Opened {
    const char* title;
    int x, y, width, height;  // the Print dialog's button that opens it, in the template's units
    bool endsThePrint;
  };
  const Opened dialogs[] = {{" Adjust Print Position ", 203, 158, 80, 14, false},
                            {"Tray", 203, 175, 80, 14, false},
                            {"Test Print", 93, 194, 80, 14, true}};
  const auto escape = [&](const std::string& title) {
    const auto dialog = x.WaitFor(title, seconds(30), "Kavelo");
    if (!dialog) return ::testing::AssertionFailure() << "no " << title << " dialog comes";
    // Seen as a person sees it: painted, with the keyboard.
    Steady(x, dialog->frame, "escape-" + title);
    WaitUntil([&] { return x.ActiveWindow() == dialog->id; }, seconds(10));
    x.Key("Escape");
    if (!x.WaitGone(title, seconds(20))) return ::testing::AssertionFailure() << "Escape does not close " << title;
    return ::testing::AssertionSuccess();
  };
  for (const Opened& opened : dialogs) {
    SCOPED_TRACE(opened.title);
    const auto print = OpenPrintDialog(x, kavelo);
    ASSERT_TRUE(print) << "File > Print shows no Print dialog that paints";
    const Box opener = ControlBox(print->frame, opened.x, opened.y, opened.width, opened.height);
    x.Click(opener.CentreX(), opener.CentreY());
    EXPECT_TRUE(escape(opened.title));
    if (opened.endsThePrint) {
      EXPECT_TRUE(x.WaitGone("Print", seconds(20))) << "Cancel in Test Print does not end the print";
    } else {
      EXPECT_TRUE(escape("Print"));
    }
    ASSERT_TRUE(WaitUntil([&] { return x.Windows().size() == 1; }, seconds(20))) << "a dialog stays up";
  }
  EXPECT_TRUE(kavelo.Quit(seconds(30))) << "closing the main window does not end the program";
}

}  // namespace
}  // namespace journey

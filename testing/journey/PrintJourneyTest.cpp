// A person prints a label from the real `kavelo` of this build and cancels
// the job in its progress window, through X input alone: the printer's
// port keeps the job it had before, nothing of the cancelled job stays in
// the print system's spool folder, and the designer says that the print
// was cancelled rather than leaving it to pass for printed.
//
// The job waits for its progress window's notice before it prints (the
// driver's pre-print clue asks for the ink-check notice), so the cancel
// always comes while the whole job is still to print, however busy the
// machine is.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/base/types/WinError.h"
#include "platform/system/registry/Registry.h"
#include "testing/TestOutput.h"
#include "testing/journey/Designer.h"
#include "testing/journey/Desktop.h"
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

// The window titled exactly `title`, when one is shown.
std::optional<ShownWindow> Titled(XSession& x, const std::string& title) {
  for (const auto& w : x.Windows())
    if (w.title == title) return w;
  return std::nullopt;
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class PrintJourney : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_desktop = new Desktop;
    s_ready = s_desktop->Start(&s_why);
  }
  static void TearDownTestSuite() {
    delete s_desktop;
    s_desktop = nullptr;
  }
  void SetUp() override {
    if (!s_ready) GTEST_SKIP() << "no X server with a window manager: " << s_why;
  }

  static Desktop* s_desktop;
  static std::string s_why;
  static bool s_ready;
};

Desktop* PrintJourney::s_desktop = nullptr;
std::string PrintJourney::s_why;
bool PrintJourney::s_ready = false;

TEST_F(PrintJourney, APrintCancelledInItsProgressWindowLeavesThePortAsItWasAndIsToldAsCancelled) {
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
  ASSERT_TRUE(kavelo.Start({}, seconds(90))) << "kavelo did not show its main window (what it printed is in " << log
                                             << ")";
  Picture shot;
  ASSERT_TRUE(WaitUntil([&] { return kavelo.FindBars(shot = kavelo.Shot()); }, seconds(30), milliseconds(200)))
      << "the main window never shows its bars";
  ASSERT_TRUE(WaitUntil([&] { return x.Windows().size() == 1; }, seconds(20), milliseconds(200)))
      << "the splash stays over the main window";

  // File > Print, and Print in its dialog.
  const auto [menuX, menuY] = kavelo.FirstMenu();
  x.Click(menuX, menuY);
  ASSERT_TRUE(WaitUntil([&] { return !x.Popups().empty(); }, seconds(10))) << "File opens no menu";
  // Up from the bottom: Exit, Options, Print (the recent file of a new
  // user is greyed out, and the keys pass over it).
  for (int i = 0; i < 3; ++i) x.Key("Up");
  x.Key("Return");
  const auto print = x.WaitFor("Print", seconds(20), "Kavelo");
  ASSERT_TRUE(print) << "File > Print shows no Print dialog";
  ASSERT_TRUE(Steady(x, print->frame, "dialog")) << "the Print dialog never paints";
  const Box printButton = ControlBox(print->frame, 176, 215, 50, 14);
  x.Click(printButton.CentreX(), printButton.CentreY());

  // The progress window comes, asks to check the ink and waits; Cancel.
  // (A sanitizer build on a busy machine can take a minute to get there.)
  const auto progress = x.WaitFor("Printing on Ondix DiscJet D1", seconds(180));
  ASSERT_TRUE(progress) << "printing shows no progress window";
  const Box continueButton = ControlBox(progress->frame, 8, 94, 70, 16);
  ASSERT_TRUE(WaitUntil([&] { return x.Capture(continueButton).Count(IsDark) > 20; }, seconds(120),
                        milliseconds(200)))
      << "the progress window never shows the job's notice";
  ASSERT_TRUE(Steady(x, progress->frame, "notice"));
  const Box cancelButton = ControlBox(progress->frame, 162, 94, 70, 16);
  x.Click(cancelButton.CentreX(), cancelButton.CentreY());

  // The progress window says the job was cancelled, and the designer says
  // so too, in a message of its own, where a job that printed says
  // nothing. The message comes last and may stand over the progress window,
  // so it goes first, with Return once it has the keyboard; then the
  // progress window goes with its Close button.
  std::optional<ShownWindow> told;
  ASSERT_TRUE(WaitUntil([&] { return (told = Titled(x, "Ondix Kavelo")).has_value(); }, seconds(120),
                        milliseconds(200)))
      << "after the cancel the designer says nothing, as if the label had printed";
  Steady(x, told->frame, "told");
  x.Click(told->frame.left + 20, told->frame.top + 12);
  x.Key("Return");
  EXPECT_TRUE(WaitUntil([&] { return !Titled(x, "Ondix Kavelo"); }, seconds(20))) << "Return does not close the message";
  Steady(x, progress->frame, "cancelled");
  x.Click(cancelButton.CentreX(), cancelButton.CentreY());
  EXPECT_TRUE(x.WaitGone("Printing on Ondix DiscJet D1", seconds(30))) << "Close does not close the progress window";
  EXPECT_EQ(Contents(port), before) << "the cancelled job reached the printer's port";
  // (The printer's port writes into the same folder.)
  std::size_t spooled = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(std::getenv("KAVELO_ROOT")) / "spool" / "printers")) {
    spooled += entry.path().extension() == ".SPL";
  }
  EXPECT_EQ(spooled, 0u) << "the cancelled job stays in the spool folder";
  EXPECT_TRUE(kavelo.Quit(seconds(30))) << "closing the main window after the cancelled print does not end the program";
}

}  // namespace
}  // namespace journey

// A person scans a picture onto a label from the real `kavelo` of this
// build, with SANE's test device as the scanner, then scans another and
// closes the designer while that scan runs, through X input alone: the
// scan stops and its window goes, the designer asks whether to save the
// changed label, and after No it ends cleanly. (It ended with SIGSEGV:
// the close went through while the scan's loop ran, which then returned
// into the view and document that the close had destroyed.)

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "testing/TestOutput.h"
#include "testing/journey/Designer.h"
#include "testing/journey/Desktop.h"
#include "testing/journey/DesktopSuite.h"
#include "testing/journey/Picture.h"
#include "testing/journey/XSession.h"

namespace journey {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

fs::path Output() { return testing_support::TestOutputFolder(); }

void Keep(const Picture& picture, const std::string& name) {
  picture.WritePng((Output() / ("scan-journey-" + name + ".png")).string());
}

// Dialog units of the templates' 8-point face, in pixels.
int DuX(int units) { return units * 6 / 4; }
int DuY(int units) { return units * 13 / 8; }

// The class GTK gives the program's windows.
constexpr char kClass[] = "Kavelo";

// Whether a picture of a dialog shows the dialog's own face: nearly all of
// the band just inside its top and left side is one light grey. A window
// shown but not yet painted shows whatever lay under it.
bool ShowsDialogFace(const Picture& shown) {
  if (shown.Width() < 20 || shown.Height() < 20) return false;
  std::map<std::uint32_t, std::size_t> band;
  std::size_t all = 0;
  for (int x = 2; x < shown.Width() - 2; ++x, ++all) ++band[shown.Pixel(x, 2)];
  for (int y = 2; y < shown.Height() - 2; ++y, ++all) ++band[shown.Pixel(2, y)];
  for (const auto& [p, count] : band) {
    const bool lightGrey = Red(p) == Green(p) && Green(p) == Blue(p) && Red(p) >= 0xC0 && Red(p) < 0xFF;
    if (lightGrey && count * 10 >= all * 9) return true;
  }
  return false;
}

// A dialog by its title, once it shows its face and stands still.
std::optional<ShownWindow> Painted(XSession& x, const std::string& title, const std::string& shot) {
  std::optional<ShownWindow> dialog;
  Picture last;
  const bool painted = WaitUntil(
      [&] {
        dialog = x.Find(title, kClass);
        if (!dialog) return false;
        Picture now = x.Capture(dialog->frame);
        const bool still = ShowsDialogFace(now) && now.Differing(last) == 0;
        last = std::move(now);
        return still;
      },
      seconds(30), milliseconds(200));
  if (dialog) Keep(last, shot);
  return painted ? dialog : std::nullopt;
}

class ScanJourney : public DesktopSuite {};

}  // namespace

TEST_F(ScanJourney, ClosingTheDesignerWhileAScanRunsStopsTheScanAndEndsCleanly) {
  XSession& x = s_desktop->X();
  // The machine: the source manager in its Windows folder, and SANE's test
  // device as the only scanner.
  const fs::path root = Output() / "journey-scan-root";
  fs::remove_all(root);
  fs::create_directories(root);
  for (const char* name : {"libtwain_32.so", "libtwain_32.res"}) {
    fs::copy_file(BinaryDir() / "bin" / name, root / name);
  }
  const fs::path sane = Output() / "journey-scan-sane";
  fs::remove_all(sane);
  fs::create_directories(sane);
  std::ofstream(sane / "dll.conf") << "test\n";
  auto user = FreshUser("scan");
  user["KAVELO_ROOT"] = root.string();
  user["SANE_CONFIG_DIR"] = sane.string();
  const std::string log = (Output() / "journey-scan-kavelo.log").string();
  Designer kavelo(x, (BinaryDir() / "bin" / "kavelo").string(), user, log);
  ASSERT_TRUE(kavelo.Start({}, seconds(90)))
      << "kavelo did not show its main window (what it printed is in " << log << ")";
  Picture shot;
  ASSERT_TRUE(WaitUntil([&] { return kavelo.FindBars(shot = kavelo.Shot()); }, seconds(30), milliseconds(200)))
      << "the main window never shows its bars";
  ASSERT_TRUE(WaitUntil([&] { return x.Windows().size() == 1; }, seconds(20), milliseconds(200)))
      << "the splash stays over the main window";

  // A scan from the edit bar's Picture: the picture browser, its TWAIN
  // button at the foot of its column of buttons, and the Scan window's
  // Scan button (89, 59, 50 by 14 units). The device reads its test.conf
  // as the scan opens it: a gray page at 50 dpi comes at once, a colour
  // page at 300 dpi slowly.
  std::optional<ShownWindow> scan;
  const auto scanPage = [&](bool slow, const std::string& name) {
    std::ofstream(sane / "test.conf") << "number_of_devices 1\ntest-picture \"Color pattern\"\nmode "
                                      << (slow ? "Color" : "Gray") << "\ndepth 8\nresolution " << (slow ? 300 : 50)
                                      << ".0\nread-delay " << (slow ? "true" : "false")
                                      << "\nread-delay-duration 200000\n";
    const auto [px, py] = kavelo.Centre(Designer::Button("Picture"));
    x.Click(px, py);
    const auto browser = Painted(x, "Select Picture", name + "-browser");
    if (!browser) return ::testing::AssertionFailure() << "the edit bar's Picture shows no picture browser";
    x.Click(browser->frame.right - 70, browser->frame.bottom - 25);
    scan = Painted(x, "Scan", name + "-scan-window");
    if (!scan) return ::testing::AssertionFailure() << "TWAIN in the picture browser shows no Scan window";
    x.Click(scan->frame.left + DuX(89 + 25), scan->frame.top + DuY(59 + 7));
    return ::testing::AssertionSuccess();
  };

  // A first page, placed on the label, which has changed: the view shows
  // the grays of the test picture.
  ASSERT_TRUE(scanPage(false, "first"));
  ASSERT_TRUE(x.WaitGone("Scan", seconds(30))) << "the page scanned at once does not end the scan";
  Picture view;
  const auto grays = [](std::uint32_t p) {
    return Red(p) == Green(p) && Green(p) == Blue(p) && Red(p) > 0x20 && Red(p) < 0xE0;
  };
  const bool placed = WaitUntil(
      [&] {
        Picture now = x.Capture(kavelo.View());
        const bool steady = now.Differing(view) == 0;
        view = std::move(now);
        return steady && view.Count(grays) > 1000;
      },
      seconds(30), milliseconds(200));
  Keep(view, "placed");
  ASSERT_TRUE(placed) << "the page scanned is not placed on the label";

  // A second, slow page: the Scan window's progress bar (7, 40, 186 by
  // 10 units) fills.
  ASSERT_TRUE(scanPage(true, "second"));
  const Box bar{scan->frame.left + DuX(7), scan->frame.top + DuY(40), scan->frame.left + DuX(193),
                scan->frame.top + DuY(50)};
  const Picture empty = x.Capture(bar);
  ASSERT_TRUE(WaitUntil([&] { return x.Capture(bar).Differing(empty) > 50; }, seconds(30)))
      << "Scan does not show the page coming";
  Keep(x.Screen(), "scanning");

  // The main window's close button, at the right end of its title bar:
  // the scan stops and its window goes; the program asks whether to save
  // the label, and No ends it.
  const auto main = kavelo.Main();
  ASSERT_TRUE(main);
  x.Click(main->frame.right - 10, main->frame.top - 10);
  std::optional<ShownWindow> asked;
  const bool wasAsked = WaitUntil(
      [&] { return (asked = x.Titled("Ondix Kavelo")).has_value() || !kavelo.Process().Running(); }, seconds(30));
  ASSERT_TRUE(wasAsked && asked) << "closing the main window while it scans asks nothing: the program "
                                 << (kavelo.Process().Running() ? "runs on" : "ended with status ")
                                 << kavelo.Process().Status();
  EXPECT_TRUE(WaitUntil([&] { return ShowsDialogFace(x.Capture(asked->frame)); }, seconds(30), milliseconds(200)))
      << "the question never paints";
  Keep(x.Screen(), "closing");
  EXPECT_FALSE(x.Find("Scan", kClass).has_value()) << "the scan goes on under the question";
  // A click on its words brings it the keyboard.
  x.Click(asked->frame.left + 60, asked->frame.top + 12);
  x.Key("n");
  ASSERT_TRUE(kavelo.Process().WaitForExit(seconds(30))) << "after No the program does not end";
  EXPECT_TRUE(WIFEXITED(kavelo.Process().Status()) && WEXITSTATUS(kavelo.Process().Status()) == 0)
      << "the program ends with status " << kavelo.Process().Status() << " (what it printed is in " << log << ")";
}

}  // namespace journey

// A person's journey through the label designer: the real `kavelo` of this
// build on a private X server with a window manager, used only with the
// pointer and the keyboard (X input events) and judged only by what the
// screen shows (its pixels), by the files it writes and by how much
// processor it takes while nobody touches it.
//
// Where a control sits is known the way a person knows it: from the bars'
// and dialogs' layouts (the resource templates, in dialog units of 6 by 13
// pixels per 4 by 8 units, and the bars' own pixel layout), counted from
// the window the window manager shows.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/EmojiLabel.h"
#include "testing/RightToLeftLabel.h"
#include "testing/ShortFolder.h"
#include "testing/TestOutput.h"
#include "testing/journey/ChildProcess.h"
#include "testing/journey/Designer.h"
#include "testing/journey/Desktop.h"
#include "testing/journey/DesktopSuite.h"
#include "testing/journey/HalvesPicture.h"
#include "testing/journey/OtherProgramClipboard.h"
#include "testing/journey/Picture.h"
#include "testing/journey/XSession.h"
#include "driver/output/PortDecoder.h"

namespace journey {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Dialog units of the templates' 8-point face, in pixels.
int DuX(int units) { return units * 6 / 4; }
int DuY(int units) { return units * 13 / 8; }

fs::path Output() { return testing_support::TestOutputFolder(); }

// Shots are numbered in the order the journey takes them.
std::string ShotPath(const std::string& name) {
  static int count = 0;
  char number[8];
  std::snprintf(number, sizeof number, "%02d", ++count);
  return (Output() / ("journey-" + std::string(number) + "-" + name + ".png")).string();
}

constexpr const char* kMainTitle = Designer::kMainTitle;
// The class GTK gives the program's windows.
constexpr char kClass[] = "Kavelo";

class Journey : public DesktopSuite {};

// Writes a picture where the journey's shots go.
void Keep(const Picture& picture, const std::string& name) { picture.WritePng(ShotPath(name)); }

bool SameBox(const Box& a, const Box& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string BoxText(const Box& b) {
  return std::to_string(b.Width()) + " x " + std::to_string(b.Height()) + " at " + std::to_string(b.left) + ", " +
         std::to_string(b.top);
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A printed sheet as a picture of about `dpi` dots per inch both ways, each
// pixel the darkest of those it stands for (hairlines stay); `scaleX` and
// `scaleY` give back how many of its pixels make a millimetre.
Picture SheetPicture(const PortSheet& sheet, int dpi, double* perMmX, double* perMmY) {
  const int stepX = std::max(1, static_cast<int>(sheet.resolution[0]) / dpi);
  const int stepY = std::max(1, static_cast<int>(sheet.resolution[1]) / dpi);
  Picture picture(static_cast<int>(sheet.width) / stepX, static_cast<int>(sheet.height) / stepY);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      int dark[3] = {255, 255, 255};
      for (int dy = 0; dy < stepY; ++dy)
        for (int dx = 0; dx < stepX; ++dx) {
          const std::size_t at =
              ((static_cast<std::size_t>(y) * stepY + dy) * sheet.width + static_cast<std::size_t>(x) * stepX + dx) *
              sheet.channels;
          for (int c = 0; c < 3; ++c) dark[c] = std::min<int>(dark[c], sheet.pixels[at + (sheet.channels == 3 ? c : 0)]);
        }
      picture.SetPixel(x, y, static_cast<std::uint32_t>(dark[0] << 16 | dark[1] << 8 | dark[2]));
    }
  *perMmX = sheet.resolution[0] / 25.4 / stepX;
  *perMmY = sheet.resolution[1] / 25.4 / stepY;
  return picture;
}

// A colour a person calls coloured: far from any grey.
bool Coloured(std::uint32_t p) {
  const int high = std::max({Red(p), Green(p), Blue(p)}), low = std::min({Red(p), Green(p), Blue(p)});
  return high - low > 60;
}

// The disc as the view shows it, in the view's pixels: the centre, the
// outer radius and the hole's radius.
struct Disc {
  double x = 0, y = 0, radius = 0, hole = 0;
  bool found = false;
};

bool IsFace(std::uint32_t p) { return p == 0xFFFFFF; }

// The label's face in a picture of the view: the box around its white, and
// how much of that box is white (a disc with its hole fills about two
// thirds of its box, a jacket's rectangles nearly all of it).
struct Face {
  Box box;
  double filled = 0;
};

Face FaceIn(const Picture& view) {
  Face face;
  face.box = view.InkBox(IsFace);
  if (face.box.Empty()) return face;
  face.filled = static_cast<double>(view.Crop(face.box).Count(IsFace)) / (face.box.Width() * face.box.Height());
  return face;
}

// The disc of a picture of the view: the face's box gives its centre and
// radius. The view fills the hole with the face's white and outlines it,
// so the hole is the circle met first on the way out from the centre, as
// far on every side.
Disc DiscIn(const Picture& view) {
  Disc disc;
  const Face face = FaceIn(view);
  // A disc is round (its box square) and leaves its corners to the
  // background.
  if (face.box.Empty() || std::abs(face.box.Width() - face.box.Height()) > 4 || face.filled > 0.8) return disc;
  disc.x = (face.box.left + face.box.right) / 2.0;
  disc.y = (face.box.top + face.box.bottom) / 2.0;
  disc.radius = face.box.Width() / 2.0;
  const int cx = static_cast<int>(disc.x), cy = static_cast<int>(disc.y);
  // How far the face reaches from the centre in one direction.
  const auto faceRun = [&](int dx, int dy) {
    int run = 0;
    while (face.box.Contains(cx + run * dx, cy + run * dy) && IsFace(view.Pixel(cx + run * dx, cy + run * dy))) ++run;
    return run;
  };
  const int runs[] = {faceRun(1, 0), faceRun(-1, 0), faceRun(0, 1), faceRun(0, -1)};
  const auto [shortest, longest] = std::minmax_element(std::begin(runs), std::end(runs));
  disc.hole = (runs[0] + runs[1] + runs[2] + runs[3]) / 4.0;
  // (The centre may lie half a pixel off the hole's. The widest hole a disc
  // may have is 50 mm in 70.)
  disc.found = *shortest > 0 && *longest - *shortest <= 3 && disc.hole < disc.radius * 0.8;
  return disc;
}

// The designer started with a user's fresh folders, its main window
// painted with its bars found; null (with the reason as a failure) when it
// does not come to that.
std::string DesignerLog() { return (Output() / "journey-kavelo.log").string(); }

std::unique_ptr<Designer> NewDesigner(XSession& x, const std::map<std::string, std::string>& user) {
  return std::make_unique<Designer>(x, (BinaryDir() / "bin" / "kavelo").string(), user, DesignerLog());
}

bool ShowsPaintedLabel(XSession& x, Designer& designer, const std::string& shot);

std::unique_ptr<Designer> StartDesigner(XSession& x, const std::map<std::string, std::string>& user,
                                        const std::vector<std::string>& arguments, const std::string& shot) {
  auto designer = NewDesigner(x, user);
  if (!designer->Start(arguments, seconds(90))) {
    ADD_FAILURE() << "kavelo did not show its main window (what it printed is in " << DesignerLog() << ")";
    return nullptr;
  }
  return ShowsPaintedLabel(x, *designer, shot) ? std::move(designer) : nullptr;
}

// The designer's main window painted, with its bars and the label, and
// nothing else up (the splash gone); false (with the reason as a failure)
// when it does not come to that.
bool ShowsPaintedLabel(XSession& x, Designer& designer, const std::string& shot) {
  if (!WaitUntil([&] { return designer.Main().has_value(); }, seconds(90))) {
    ADD_FAILURE() << "kavelo did not show its main window (what it printed is in " << DesignerLog() << ")";
    return false;
  }
  // Where the splash lies and what it shows, while it is up; the count of
  // the designer's windows.
  Box splash;
  Picture splashShown;
  const auto windows = [&] {
    const auto own = designer.Windows();
    for (const ShownWindow& w : own) {
      if (w.title.find(kMainTitle) != std::string::npos) continue;
      splash = w.frame;
      splashShown = x.Capture(splash);
    }
    return own.size();
  };
  // Painted: its bars are there and the view shows the label's face.
  Picture picture;
  const bool painted = WaitUntil(
      [&] {
        windows();
        picture = designer.Shot();
        return designer.FindBars(picture) && !FaceIn(x.Capture(designer.View())).box.Empty();
      },
      seconds(30), milliseconds(200));
  Keep(picture, shot);
  if (!painted) {
    ADD_FAILURE() << "the main window never shows its bars and the label: a person sees an empty frame (" << shot
                  << ")";
    return false;
  }
  // A person starts working once the splash has gone and the window shows
  // again where it lay: until the program paints there, the screen goes on
  // showing the splash's picture, which on a busy machine stands still for
  // longer than a look at the view takes.
  if (!WaitUntil([&] { return windows() == 1; }, seconds(20), milliseconds(200))) {
    ADD_FAILURE() << "the splash stays over the main window";
    return false;
  }
  const std::size_t area = static_cast<std::size_t>(splashShown.Width()) * splashShown.Height();
  if (area > 0 && !WaitUntil([&] { return x.Capture(splash).Differing(splashShown) * 2 > area; }, seconds(20),
                             milliseconds(200))) {
    ADD_FAILURE() << "the main window does not paint where the splash lay: a person sees the splash after it went";
    return false;
  }
  return true;
}

// The menus of the menu bar, with how many lines each holds (items and
// separators), opened one after the other as a person does: a click on the
// first, then the right arrow key.
struct MenuLines {
  const char* name;
  int items;
};
constexpr MenuLines kMenus[] = {{"File", 12}, {"Edit", 7}, {"Import", 3}, {"Graphics", 3},
                                {"Arrangement", 6}, {"View", 7}, {"Help", 2}};

// The popup a menu opened, or an empty box when none shows.
Box OpenedMenu(XSession& x) {
  const auto popups = x.Popups();
  return popups.empty() ? Box{} : popups.back();
}

TEST_F(Journey, StartingWithNoFilePaintsTheWindowRestsIdleAndAnswersThePointer) {
  XSession& x = *s_x;
  const auto user = FreshUser("start");
  auto designer = StartDesigner(x, user, {}, "start-window");
  ASSERT_TRUE(designer);
  Designer& kavelo = *designer;

  // Nobody touches it: it sleeps.
  double running = 0, processor = 0;
  std::this_thread::sleep_for(milliseconds(1500));
  EXPECT_TRUE(kavelo.Idle(seconds(3), &running, &processor))
      << "with nothing to do the designer keeps a processor busy: seen running in " << running * 100
      << "% of looks, " << processor * 100 << "% of a processor";

  // Every menu lists its commands, the first time it opens too.
  const auto [menuX, menuY] = kavelo.FirstMenu();
  x.Click(menuX, menuY);
  for (std::size_t i = 0; i < std::size(kMenus); ++i) {
    SCOPED_TRACE(kMenus[i].name);
    if (i > 0) x.Key("Right");
    Box menu;
    // Mostly the menu's own white, not what lay under it.
    const auto whiteIn = [&](const Box& box) {
      const Picture shown = x.Capture(box);
      return shown.Empty() ? 0.0
                           : static_cast<double>(shown.Count([](std::uint32_t p) { return p == 0xFFFFFF; })) /
                                 (shown.Width() * shown.Height());
    };
    // A menu is open once its popup stands still at its full size, painted
    // (on a busy machine its lines come a moment after its frame).
    WaitUntil(
        [&] {
          const Box now = OpenedMenu(x);
          const bool steady = !now.Empty() && now.Height() == menu.Height() && now.left == menu.left;
          menu = now;
          return steady && whiteIn(menu) >= 0.5;
        },
        seconds(5), milliseconds(100));
    Keep(x.Capture(menu.Empty() ? kavelo.Main()->frame : menu), std::string("menu-") + kMenus[i].name);
    EXPECT_FALSE(menu.Empty()) << "the " << kMenus[i].name << " menu does not open";
    // Tall enough for its lines, wide enough for its labels, and painted.
    const double white = whiteIn(menu);
    EXPECT_GE(menu.Height(), kMenus[i].items * 15)
        << "the " << kMenus[i].name << " menu opens " << menu.Height() << " pixels high: too short for its "
        << kMenus[i].items << " lines, a person sees an empty menu";
    EXPECT_GE(menu.Width(), 100) << "the " << kMenus[i].name << " menu opens " << menu.Width()
                                 << " pixels wide: too narrow for its labels";
    EXPECT_GE(white, 0.5) << "the " << kMenus[i].name << " menu shows what lay under it, not its lines";
  }
  x.Key("Escape");
  x.Key("Escape");
  EXPECT_TRUE(WaitUntil([&] { return OpenedMenu(x).Empty(); }, seconds(5))) << "Escape leaves a menu open";

  // Resting on each bar button: the enabled ones light up, and none opens
  // anything; the pointer leaving puts each back.
  // The bars at rest once the menus' pictures have gone from the screen.
  Picture resting;
  WaitUntil(
      [&] {
        Picture now = kavelo.Shot();
        const bool same = !now.Empty() && now.Differing(resting) == 0;
        resting = std::move(now);
        return same;
      },
      seconds(10), milliseconds(250));
  Keep(resting, "bars-resting");
  const Box frame = kavelo.Main()->frame;
  const auto inWindow = [&](const Box& b) {
    return Box{b.left - frame.left, b.top - frame.top, b.right - frame.left, b.bottom - frame.top};
  };
  // What is always there to use, whatever the label holds; the others may
  // be disabled, and are given less time to light up. The latched buttons
  // of a new label (Selection, Fit in Window, Blur) keep their pressed look
  // under the pointer.
  const std::vector<std::string> usable{"New",     "Open",     "Print",      "Diameter", "Enlarge", "Reduce",
                                        "Grid",    "Template", "Background", "Picture",  "Text",    "Graphics"};
  std::vector<std::string> lit;
  std::vector<Picture> hot;
  for (const BarButton& button : Designer::Buttons()) {
    const Box place = kavelo.OnScreen(button);
    const Picture before = resting.Crop(inWindow(place));
    x.MoveTo(place.CentreX(), place.CentreY());
    Picture now;
    const bool always = std::find(usable.begin(), usable.end(), button.name) != usable.end();
    const bool changed = WaitUntil([&] { return (now = x.Capture(place)).Differing(before) > 0; },
                                   milliseconds(always ? 2000 : 400), milliseconds(50));
    if (changed) lit.push_back(button.name);
    hot.push_back(now);
    EXPECT_EQ(x.Windows().size(), 1u) << "resting on " << button.name << " opened a window";
  }
  // Away from the bars, over the view.
  const Box view = kavelo.View();
  x.MoveTo(view.CentreX(), view.CentreY());
  // The hot pictures side by side, to look at.
  int width = 0, height = 0;
  for (const auto& p : hot) width += p.Width() + 2, height = std::max(height, p.Height());
  Picture strip(width, height, 0x000000);
  int left = 0;
  for (const auto& p : hot) {
    for (int py = 0; py < p.Height(); ++py)
      for (int px = 0; px < p.Width(); ++px) strip.SetPixel(left + px, py, p.Pixel(px, py));
    left += p.Width() + 2;
  }
  Keep(strip, "bars-hot");
  for (const std::string& name : usable) {
    EXPECT_NE(std::find(lit.begin(), lit.end(), name), lit.end())
        << "the " << name << " button does not light up under the pointer";
  }
  // The bars as they were before the pointer went over them (the rulers
  // beside them show where the pointer is, so they are left out).
  const auto barsChanged = [&] {
    const Picture now = kavelo.Shot();
    std::size_t changed = 0;
    for (const Box& bar : kavelo.Bars()) changed += now.Crop(bar).Differing(resting.Crop(bar));
    return changed;
  };
  std::size_t backAgain = 0;
  EXPECT_TRUE(WaitUntil([&] { return (backAgain = barsChanged()) == 0; }, seconds(3)))
      << backAgain << " pixels of the bars stay changed after the pointer left them";
  Keep(kavelo.Shot(), "bars-after");

  // And it rests again.
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_TRUE(kavelo.Idle(seconds(2), &running, &processor))
      << "after the pointer went over the bars the designer keeps a processor busy: seen running in "
      << running * 100 << "% of looks, " << processor * 100 << "% of a processor";

  EXPECT_TRUE(kavelo.Quit(seconds(30))) << "closing the main window does not end the program";
}

// Once the desktop shows every window twice as large (GDK_SCALE=2), the
// designer comes back where and as large on the screen as a person left it
// before, start after start.
TEST_F(Journey, OnAScaledDesktopTheWindowComesBackAsItWasLeft) {
  XSession& x = *s_x;
  auto user = FreshUser("scaled");
  user["GDK_SCALE"] = "1";
  // The main window once it stands still, the splash gone.
  const auto settled = [&](Designer& kavelo) {
    std::optional<ShownWindow> main;
    Box last;
    WaitUntil(
        [&] {
          main = kavelo.Main();
          const bool still = main && x.Windows().size() == 1 && SameBox(main->frame, last);
          if (main) last = main->frame;
          return still;
        },
        seconds(30), milliseconds(250));
    return main ? main->frame : Box{};
  };
  const auto onScreen = [&](const Box& b) {
    return !b.Empty() && b.left >= 0 && b.top >= 0 && b.right <= x.ScreenWidth() && b.bottom <= x.ScreenHeight();
  };

  auto designer = NewDesigner(x, user);
  ASSERT_TRUE(designer->Start({}, seconds(90))) << "kavelo did not show its main window";
  const Box first = settled(*designer);
  Keep(x.Screen(), "scaled-first-start");
  EXPECT_TRUE(onScreen(first)) << "a first start shows the window past the screen's edges: " << BoxText(first);
  // Moved by its title bar, made larger by its bottom right corner and
  // closed at once, on a machine too busy for the designer to keep up (it
  // is held meanwhile): the designer hears of the new place and size and
  // of the close together, and keeps where the window was left all the
  // same.
  designer->Process().Pause();
  x.Drag(first.left + 40, first.top - 10, first.left + 40 - first.left / 2, first.top - 10 - first.top / 2);
  ASSERT_TRUE(WaitUntil([&] { return designer->Main() && designer->Main()->frame.left != first.left; }, seconds(10)))
      << "dragging the title bar does not move the window";
  const Box moved = settled(*designer);
  // The corner's grip lies in the frame's bottom edge, under the client.
  // The window is left an odd number of pixels wide and high, which doubled
  // pixels cannot show exactly.
  const int wider = 61 - moved.Width() % 2, higher = 41 - moved.Height() % 2;
  x.Drag(moved.right - 3, moved.bottom + 2, moved.right - 3 + wider, moved.bottom + 2 + higher);
  ASSERT_TRUE(WaitUntil([&] { return designer->Main() && designer->Main()->frame.Width() != moved.Width(); },
                        seconds(10)))
      << "dragging the window's corner does not resize it";
  const Box left = settled(*designer);
  Keep(x.Screen(), "scaled-left");
  designer->Close(seconds(30));
  designer->Process().Resume();
  ASSERT_TRUE(designer->Process().WaitForExit(seconds(30))) << "closing the main window does not end the program";

  // Scaled, the window's place and size are whole doubled pixels, and its
  // menu bar is as tall as the theme makes it: within a few pixels of
  // where it was left, and from then on just where it was.
  user["GDK_SCALE"] = "2";
  const auto near = [](const Box& a, const Box& b) {
    return std::abs(a.left - b.left) <= 4 && std::abs(a.top - b.top) <= 4 && std::abs(a.right - b.right) <= 4 &&
           std::abs(a.bottom - b.bottom) <= 4;
  };
  Box before;
  for (int start = 2; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    auto again = NewDesigner(x, user);
    ASSERT_TRUE(again->Start({}, seconds(90))) << "kavelo did not show its main window";
    const Box back = settled(*again);
    Keep(x.Screen(), "scaled-start-" + std::to_string(start));
    EXPECT_TRUE(near(back, left)) << "the window comes back at " << BoxText(back) << ", where it was left at "
                                  << BoxText(left);
    if (start > 2) {
      EXPECT_EQ(BoxText(back), BoxText(before)) << "the window moves or changes its size from start to start";
    }
    EXPECT_TRUE(onScreen(back)) << "the window comes back past the screen's edges: " << BoxText(back);
    before = back;
    ASSERT_TRUE(again->Quit(seconds(30))) << "closing the main window does not end the program";
  }
}

TEST_F(Journey, StartingWithAFileThatIsNoLabelDocumentSaysSoAndGoesOnWithANewLabel) {
  XSession& x = *s_x;
  const auto user = FreshUser("not-a-label");
  const fs::path empty = Output() / "journey-empty.kv4";
  std::ofstream(empty, std::ios::trunc).close();
  auto designer = NewDesigner(x, user);
  ASSERT_TRUE(designer->Launch({empty.string()}));
  // The program's message is titled with its name alone.
  std::optional<ShownWindow> notice;
  const auto findNotice = [&] { return (notice = x.Titled("Ondix Kavelo")).has_value(); };
  WaitUntil([&] { return findNotice() || !designer->Process().Running(); }, seconds(90));
  ASSERT_TRUE(notice) << "starting on an empty file shows no message; the program "
                      << (designer->Process().Running() ? "runs on" : "ended with status ") << designer->Process().Status();
  Picture said;
  EXPECT_TRUE(WaitUntil([&] { return (said = x.Capture(notice->frame)).Count(IsDark) > 100; }, seconds(20)))
      << "the message shows no words";
  Keep(said, "not-a-label-message");
  // A click on its words brings it the keyboard; Return is its OK.
  x.Click(notice->frame.left + 20, notice->frame.top + 12);
  x.Key("Return");
  ASSERT_TRUE(WaitUntil([&] { return !findNotice(); }, seconds(20))) << "Return does not close the message";
  ASSERT_TRUE(ShowsPaintedLabel(x, *designer, "not-a-label-then-new"));
  // A disc label's face is round: its box square, its corners the
  // background's.
  Face face;
  EXPECT_TRUE(WaitUntil(
      [&] {
        face = FaceIn(x.Capture(designer->View()));
        return !face.box.Empty() && std::abs(face.box.Width() - face.box.Height()) <= 4 && face.filled < 0.85;
      },
      seconds(20)))
      << "after the message the program shows no new disc label";
  ASSERT_TRUE(designer->Quit(seconds(30))) << "closing the main window does not end the program";
  EXPECT_TRUE(WIFEXITED(designer->Process().Status()) && WEXITSTATUS(designer->Process().Status()) == 0)
      << "the program ends with status " << designer->Process().Status();
}

// A start on a file that is neither a label document nor a picture (a line
// of text named .jpg) says so in a message of the main window, over it,
// which holds it: the main window's menus do not open, and its frame's
// close button ends nothing and breaks nothing, while the message is up.
// Once the message is answered the program ends as ever.
TEST_F(Journey, StartingWithAFileThatIsNoPictureSaysSoInAMessageThatHoldsTheMainWindow) {
  XSession& x = *s_x;
  const auto user = FreshUser("not-a-picture");
  const fs::path file = Output() / "journey-not-a-picture.jpg";
  std::ofstream(file, std::ios::trunc) << "a line of text, not a picture\n";
  auto designer = NewDesigner(x, user);
  ASSERT_TRUE(designer->Launch({file.string()}));
  // The message over the main window, the splash gone.
  std::optional<ShownWindow> notice, main;
  const auto settled = [&] {
    notice = x.Titled("Ondix Kavelo");
    main = designer->Main();
    return notice && main && x.Windows().size() == 2;
  };
  WaitUntil([&] { return settled() || !designer->Process().Running(); }, seconds(90));
  ASSERT_TRUE(notice && main) << "starting on a text named .jpg shows no message over a main window; the program "
                              << (designer->Process().Running() ? "runs on" : "ended with status ")
                              << designer->Process().Status();
  Picture said;
  EXPECT_TRUE(WaitUntil([&] { return (said = x.Capture(notice->frame)).Count(IsDark) > 100; }, seconds(20)))
      << "the message shows no words";
  Keep(said, "not-a-picture-message");
  EXPECT_EQ(x.OwnerOf(notice->id), main->id) << "the message is no dialog of the main window";
  EXPECT_EQ(x.Windows().back().id, notice->id) << "the message is under the main window";

  // A click on the main window's first menu opens nothing; the message
  // keeps the keyboard.
  const std::size_t popups = x.Popups().size();
  x.Click(main->frame.left + 20, main->frame.top + 10);
  EXPECT_FALSE(WaitUntil([&] { return x.Popups().size() > popups; }, seconds(2)))
      << "the main window's menu opens under its message";
  Keep(x.Screen(), "not-a-picture-menu-click");
  if (x.Popups().size() > popups) x.Key("Escape");
  EXPECT_TRUE(WaitUntil([&] { return x.ActiveWindow() == notice->id; }, seconds(10)))
      << "the message does not keep the keyboard";

  // The close button at the right end of the main window's title bar.
  x.Click(main->frame.right - 10, main->frame.top - 10);
  EXPECT_FALSE(designer->Process().WaitForExit(seconds(3)))
      << "closing the main window under its message ends the program with status " << designer->Process().Status();
  ASSERT_TRUE(designer->Process().Running());
  EXPECT_TRUE(x.Titled("Ondix Kavelo").has_value()) << "the message went before it was answered";
  ASSERT_TRUE(designer->Main().has_value()) << "the main window went before its message was answered";
  Keep(x.Screen(), "not-a-picture-closed-under-message");

  // A click on its words brings the message the keyboard; Return is its OK.
  notice = x.Titled("Ondix Kavelo");
  ASSERT_TRUE(notice);
  x.Click(notice->frame.left + 20, notice->frame.top + 12);
  x.Key("Return");
  ASSERT_TRUE(WaitUntil([&] { return !x.Titled("Ondix Kavelo").has_value(); }, seconds(20)))
      << "Return does not close the message";
  ASSERT_TRUE(designer->Quit(seconds(30))) << "closing the main window does not end the program";
  EXPECT_TRUE(WIFEXITED(designer->Process().Status()) && WEXITSTATUS(designer->Process().Status()) == 0)
      << "the program ends with status " << designer->Process().Status();
}

// The property sheets: their tabs along the top, and the page under them,
// 7 units in from the sheet's sides.
constexpr int kTabY = 14;
constexpr int kSecondTabX = 80;
// OK at the sheet's bottom right, the first of its `buttons` buttons (OK,
// Cancel and maybe Help), 80 pixels apart.
std::pair<int, int> SheetOk(const ShownWindow& sheet, int buttons) {
  return {sheet.frame.right - 45 - (buttons - 1) * 80, sheet.frame.bottom - 19};
}
Box PageBox(const ShownWindow& sheet) {
  return Box{sheet.frame.left + DuX(7), sheet.frame.top + 30, sheet.frame.right - DuX(7), sheet.frame.bottom - 40};
}

// A window without a title (a palette, a picker) that `fits`: managed by
// the window manager or not.
std::optional<Box> Untitled(XSession& x, const std::function<bool(const Box&)>& fits) {
  for (const auto& w : x.Windows())
    if (w.title.empty() && fits(w.frame)) return w.frame;
  for (const Box& p : x.Popups())
    if (fits(p)) return p;
  return std::nullopt;
}

// Where a control of a dialog template lies on the screen: its centre, from
// the dialog's client box and the control's place in dialog units.
std::pair<int, int> ControlCentre(const Box& dialog, int x, int y, int width, int height) {
  return {dialog.left + DuX(x) + DuX(width) / 2, dialog.top + DuY(y) + DuY(height) / 2};
}

// Waits, as a person does before typing on, until a box of a dialog (its
// place in the dialog's template) has the keyboard: its dialog is the
// active window and the box shows its frame in the theme's blue, as only
// the box with the keyboard of an active window does (its value, selected
// or not, inside it). The window manager hands a dialog the keyboard back a
// moment after a message over it goes, and the box takes it after that: a
// key typed before reaches no window, or another control. False when that
// does not come within `limit`.
bool KeyboardIn(XSession& x, const ShownWindow& dialog, int left, int top, int width, int height,
                std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const Box box{dialog.frame.left + DuX(left) - 1, dialog.frame.top + DuY(top) - 1,
                dialog.frame.left + DuX(left + width) + 1, dialog.frame.top + DuY(top + height) + 1};
  const auto blue = [](std::uint32_t p) { return Blue(p) > Red(p) + 60 && Blue(p) > Green(p) + 40; };
  return WaitUntil(
      [&] {
        return x.ActiveWindow() == dialog.id &&
               x.Capture(box).Count(blue) >= static_cast<std::size_t>(box.Width() + box.Height());
      },
      limit);
}

// The face a dialog paints itself with, once one has been seen.
std::optional<std::uint32_t> s_dialogFace;

// The face of a dialog in its picture: the colour of the band just inside
// its top and sides when nearly all of that band is one light grey (the
// bottom may hold a button row of another shade). A window that
// is shown but not yet painted shows whatever lay under it instead, and on
// a busy machine that stands still for seconds. `rightSide` false leaves
// the right side out (a page narrower than its sheet leaves it white).
std::optional<std::uint32_t> DialogFace(const Picture& shown, bool rightSide = true) {
  if (shown.Width() < 20 || shown.Height() < 20) return std::nullopt;
  std::map<std::uint32_t, std::size_t> band;
  std::size_t all = 0;
  for (int x = 2; x < shown.Width() - 2; ++x, ++all) ++band[shown.Pixel(x, 2)];
  for (int y = 2; y < shown.Height() - 2; ++y, ++all) ++band[shown.Pixel(2, y)];
  for (int y = 2; rightSide && y < shown.Height() - 2; ++y, ++all) ++band[shown.Pixel(shown.Width() - 3, y)];
  const auto most = std::max_element(band.begin(), band.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  const std::uint32_t p = most->first;
  const bool lightGrey = Red(p) == Green(p) && Green(p) == Blue(p) && Red(p) >= 0xC0 && Red(p) < 0xFF;
  if (!lightGrey || most->second * 10 < all * 9) return std::nullopt;
  return p;
}

// Waits for a dialog by its title until it shows its own face, and keeps
// its picture; then, as a person waits for a window that came up to be the
// one in use before clicking in it, a while for it to be the active window
// (on a busy machine a click on a dialog the window manager has not made
// active yet may only make it so).
std::optional<ShownWindow> Dialog(XSession& x, const std::string& title, const std::string& shot,
                                  bool rightSide = true) {
  auto dialog = x.WaitFor(title, seconds(20), kClass);
  if (dialog) {
    // Painted where it stays: its face shows, and neither its place nor its
    // picture changes any more (on a busy machine the window manager may
    // still move a window that has shown).
    Picture last;
    Box lastFrame;
    const bool painted = WaitUntil(
        [&] {
          const auto now = x.Find(title, kClass);
          if (!now) return false;
          Picture picture = x.Capture(now->frame);
          const auto face = DialogFace(picture, rightSide);
          const bool same = face && now->frame.left == lastFrame.left && now->frame.top == lastFrame.top &&
                            picture.Differing(last) == 0;
          if (face) s_dialogFace = face;
          dialog = now;
          lastFrame = now->frame;
          last = std::move(picture);
          return same;
        },
        seconds(20), milliseconds(150));
    Keep(last, shot);
    if (!painted) {
      ADD_FAILURE() << "the " << title << " dialog never paints its face (" << shot << ")";
      return std::nullopt;
    }
    WaitUntil([&] { return x.ActiveWindow() == dialog->id; }, seconds(10));
  }
  return dialog;
}

// What the screen shows outside some boxes (the dialogs in front), as a
// copy with those boxes blanked.
Picture Outside(const Picture& screen, const std::vector<Box>& boxes) {
  Picture copy = screen;
  for (const Box& box : boxes)
    for (int y = std::max(0, box.top); y < std::min(copy.Height(), box.bottom); ++y)
      for (int x = std::max(0, box.left); x < std::min(copy.Width(), box.right); ++x) copy.SetPixel(x, y, 0);
  return copy;
}

// Clicks inside a modal dialog and checks that the label behind it (the
// view, outside every window in front) stays as it was.
void ClickInDialog(XSession& x, const Box& view, int cx, int cy, const std::string& what) {
  const auto inFront = [&] {
    std::vector<Box> front;
    // The dialogs with the window manager's frames around them, a little
    // wider, and whatever drops down.
    for (const auto& w : x.Windows())
      if (w.title.find(kMainTitle) == std::string::npos)
        front.push_back(Box{w.frame.left - 8, w.frame.top - 30, w.frame.right + 8, w.frame.bottom + 8});
    for (const Box& p : x.Popups()) front.push_back(p);
    for (Box& b : front) b = Box{b.left - view.left, b.top - view.top, b.right - view.left, b.bottom - view.top};
    return front;
  };
  // The pointer comes to rest on the place first, and the label is
  // looked at once it stands still.
  x.MoveTo(cx, cy);
  Picture before;
  std::vector<Box> front;
  WaitUntil(
      [&] {
        front = inFront();
        Picture now = Outside(x.Capture(view), front);
        const bool same = now.Differing(before) == 0;
        before = std::move(now);
        return same;
      },
      seconds(5), milliseconds(200));
  x.Press(1);
  std::this_thread::sleep_for(milliseconds(30));
  x.Release(1);
  std::this_thread::sleep_for(milliseconds(600));
  // What was in front before or is now (a picker that closed, a list
  // that dropped down) is left out of both.
  for (const Box& b : inFront()) front.push_back(b);
  const Picture after = Outside(x.Capture(view), front);
  const std::size_t changed = Outside(before, front).Differing(after);
  if (changed > 0) Keep(after, "label-after-clicking-" + what);
  EXPECT_EQ(changed, 0u) << "clicking " << what << " inside a dialog changed " << changed
                         << " pixels of the label behind it: the click reached the view";
}

// The popup menu a click opened, once its lines are painted (on a busy
// machine its frame comes first); empty when none opens.
Box PaintedMenu(XSession& x, std::chrono::milliseconds limit) {
  Box menu;
  const bool painted = WaitUntil(
      [&] {
        menu = OpenedMenu(x);
        const Picture shown = x.Capture(menu);
        return !shown.Empty() && shown.Count([](std::uint32_t p) { return p == 0xFFFFFF; }) * 2 >=
                                     static_cast<std::size_t>(shown.Width() * shown.Height());
      },
      limit, milliseconds(100));
  return painted ? menu : Box{};
}

// Ink as letters and outlines are drawn: dark and near grey (a selected
// part's brown handles are not ink).
bool IsInk(std::uint32_t p) {
  return IsDark(p) && std::max({Red(p), Green(p), Blue(p)}) - std::min({Red(p), Green(p), Blue(p)}) <= 40;
}

// The new ink of `after` against `before` (the same box), black on white.
Picture NewInk(const Picture& before, const Picture& after) {
  Picture ink(after.Width(), after.Height());
  for (int y = 0; y < after.Height() && y < before.Height(); ++y)
    for (int x = 0; x < after.Width() && x < before.Width(); ++x)
      if (IsInk(after.Pixel(x, y)) && !IsInk(before.Pixel(x, y))) ink.SetPixel(x, y, 0);
  return ink;
}

// A new label of the kind chosen through File New's dialogs, started from
// the main bar's New button: a jacket with the keyboard, a disc label with
// the mouse.
bool NewLabel(XSession& x, Designer& kavelo, bool jacket, const std::string& shot) {
  const auto [nx, ny] = kavelo.Centre(Designer::Button("New"));
  x.Click(nx, ny);
  const auto select = Dialog(x, "Select", shot + "-select");
  if (!select) return false;
  if (!jacket) {
    // The two kinds stand one under the other, each as wide as the dialog.
    x.Click(select->frame.CentreX(), select->frame.top + DuY(9 + 14));
    return x.WaitGone("Select", seconds(20));
  }
  // The keyboard starts on the first kind; Tab goes to the second and
  // Enter chooses the kind with the focus, typed as fast as a person types.
  x.Key("Tab");
  x.Key("Return");
  const auto layout = Dialog(x, "Select Layout", shot + "-layout");
  if (!layout) return false;
  const auto [ox, oy] = ControlCentre(layout->frame, 149, 157, 50, 14);
  x.Click(ox, oy);
  return x.WaitGone("Select", seconds(20));
}

// For a program that does not end: the windows still shown and where each
// of its threads waits.
void SayWhatHoldsItUp(XSession& x, const ChildProcess& process) {
  for (const auto& w : x.Windows()) std::printf("shown: '%s' (%s)\n", w.title.c_str(), w.className.c_str());
  std::error_code error;
  for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(process.Pid()) / "task", error)) {
    std::ifstream comm(task.path() / "comm"), wchan(task.path() / "wchan");
    std::string name, waiting;
    std::getline(comm, name);
    std::getline(wchan, waiting);
    std::printf("thread %s (%s) waits in %s\n", task.path().filename().c_str(), name.c_str(), waiting.c_str());
  }
}

// The face shown in the view once it stops changing, with no trace left
// of a dialog that closed over it (until the view repaints there, the
// screen can go on showing the dialog's picture).
Picture SteadyView(XSession& x, Designer& kavelo) {
  Picture last;
  WaitUntil(
      [&] {
        Picture now = x.Capture(kavelo.View());
        const bool unveiled = !s_dialogFace || now.Count([](std::uint32_t p) { return p == *s_dialogFace; }) < 100;
        const bool same = !now.Empty() && unveiled && now.Differing(last) == 0;
        last = std::move(now);
        return same;
      },
      seconds(10), milliseconds(250));
  return last;
}

// Clicks the view and waits, as a person watching it does, until it shows
// the click's effect and stands still: on a busy machine it can stand still
// a while before the program repaints it, and a view taken then shows the
// label as it was before the click. A click that changes nothing leaves the
// view as it was, after `limit`.
Picture ClickAndWatch(XSession& x, Designer& kavelo, int cx, int cy,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const Picture before = x.Capture(kavelo.View());
  x.Click(cx, cy);
  WaitUntil([&] { return x.Capture(kavelo.View()).Differing(before) > 0; }, limit);
  return SteadyView(x, kavelo);
}

// The file's path typed over the name in the Save As dialog, and Return.
void TypeFileToSave(XSession& x, const ShownWindow& saveAs, const fs::path& file) {
  const auto [ex, ey] = ControlCentre(saveAs.frame, 6, 31, 130, 12);
  x.Click(ex, ey);
  x.Key("a", {"Control_L"});
  x.Type(file.string());
  x.Key("Return");
}

// The dialog a command of the File menu shows, chosen from the keyboard:
// Alt+F, then the command's key; none (with the reason as a failure) when
// the menu or the dialog does not show.
std::optional<ShownWindow> FileMenuDialog(XSession& x, const std::string& key, const std::string& title,
                                          const std::string& shot) {
  x.Key("f", {"Alt_L"});
  if (PaintedMenu(x, seconds(10)).Empty()) {
    ADD_FAILURE() << "Alt+F opens no File menu";
    return std::nullopt;
  }
  x.Key(key);
  auto dialog = Dialog(x, title, shot);
  if (!dialog) ADD_FAILURE() << "Alt+F, " << key << " shows no " << title << " dialog";
  return dialog;
}

// What a reader of label pictures (testing/) finds in the view of a
// designer started by a user of its own on a document of the tools' test
// data (tools/tests/data/NAME.kv4), once the view stands still; the
// designer is closed after. Nothing (with the reason as a failure) when
// the designer shows no label.
template <class Reader>
auto ReadTestDocumentInTheView(XSession& x, const std::string& name, Reader read)
    -> std::optional<decltype(read(0, 0, std::function<void(int, int, int*)>()))> {
  const fs::path document = fs::path(std::getenv("KAVELO_SOURCE_DIR")) / "tools" / "tests" / "data" / (name + ".kv4");
  auto designer = StartDesigner(x, FreshUser(name), {document.string()}, name);
  if (!designer) return std::nullopt;
  const Picture view = SteadyView(x, *designer);
  Keep(view, name + "-view");
  auto found = read(view.Width(), view.Height(), [&](int px, int py, int rgb[3]) {
    const std::uint32_t p = view.Pixel(px, py);
    rgb[0] = Red(p), rgb[1] = Green(p), rgb[2] = Blue(p);
  });
  EXPECT_TRUE(designer->Quit(seconds(30))) << "closing the main window does not end the program";
  return found;
}

// A label of Hebrew and Arabic opened in the designer shows them as they are
// read: the Hebrew word and the line that begins with it from the right,
// the Arabic letters joined. (The view drew both in the order they were
// typed, the Arabic letters apart, though the text sheet's box showed them
// right.)
TEST_F(Journey, ALabelOfHebrewAndArabicShowsThemReadFromTheRightAndJoined) {
  const auto found = ReadTestDocumentInTheView(*s_x, "right-to-left", ReadRightToLeftLabel);
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->hebrewReadsFromTheRight);
  EXPECT_EQ(found->arabicPatches, 3);
  EXPECT_TRUE(found->lineReadsFromTheRight);
}

// Emoji only a colour face has show in its colours in the view, as they
// print: the label's thumbs-up with its skin tone and the flag of France,
// not the boxes of its DejaVu Sans.
TEST_F(Journey, ALabelOfEmojiShowsThemInTheirColours) {
  const auto found = ReadTestDocumentInTheView(*s_x, "emoji", ReadEmojiLabel);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Fault(40), "");
}

// Ctrl+S on a label never saved: the Save As dialog takes the file's
// name; false (with the reason as a failure) when the file is not written
// or the title does not name it.
bool SaveNewLabel(XSession& x, const fs::path& file, const std::string& shot) {
  fs::remove(file);
  x.Key("s", {"Control_L"});
  const auto saveAs = Dialog(x, "Save As", shot);
  if (!saveAs) {
    ADD_FAILURE() << "Save on a new label asks for no name";
    return false;
  }
  TypeFileToSave(x, *saveAs, file);
  const std::string title = file.filename().string();
  if (!WaitUntil([&] { return fs::exists(file) && x.Find(title + kMainTitle).has_value(); }, seconds(20))) {
    ADD_FAILURE() << "Save As writes no " << file << " or the title does not name it";
    return false;
  }
  return true;
}

// A later start as a file manager makes one for a double click on a label
// document while the designer runs: a process of its own, which hands its
// file to the running designer and ends, its work done, with status 0;
// true once it has ended without a window.
bool HandOver(XSession& x, const std::map<std::string, std::string>& user, const fs::path& file) {
  auto later = NewDesigner(x, user);
  if (!later->Launch({file.string()}) || !later->Process().WaitForExit(seconds(60))) return false;
  const int status = later->Process().Status();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "a later start that handed its file over ends with status " << status;
  return WIFEXITED(status);
}

// The window manager's minimise button, the first of the three buttons at
// the right end of a title bar, in pixels left of the window's right edge.
constexpr int kMinimiseFromRight = 42;

// Minimises the designer with its title bar's button, as a person does
// before turning to a file manager; true once its main window has gone.
bool Minimise(XSession& x, Designer& kavelo) {
  const auto main = kavelo.Main();
  if (!main) return false;
  x.Click(main->frame.right - kMinimiseFromRight, main->frame.top - 10);
  return WaitUntil([&] { return !kavelo.Main().has_value(); }, seconds(20));
}

// The program's message (titled with its name alone) once it shows its
// face and words where it stays, kept as a picture; none when no message
// shows them in time.
std::optional<ShownWindow> ShownMessage(XSession& x, const std::string& shot) {
  std::optional<ShownWindow> message;
  Picture said;
  const bool shown = WaitUntil(
      [&] {
        const auto now = x.Titled("Ondix Kavelo");
        if (!now) return false;
        Picture picture = x.Capture(now->frame);
        const bool same = message && now->frame.left == message->frame.left && now->frame.top == message->frame.top &&
                          picture.Differing(said) == 0;
        message = now;
        said = std::move(picture);
        return same && DialogFace(said) && said.Count(IsDark) > 100;
      },
      seconds(30), milliseconds(150));
  if (!shown) return std::nullopt;
  Keep(said, shot);
  return message;
}

// Answers a message with the key of one of its buttons (the letter its
// text marks): a click on its words brings it the keyboard first.
void Answer(XSession& x, const ShownWindow& message, const std::string& key) {
  x.Click(message.frame.left + 20, message.frame.top + 12);
  x.Key(key);
}

// Closes the designer as a person does who keeps none of the label's
// changes: No to the save question, when it asks.
void CloseWithoutSaving(XSession& x, Designer& kavelo, const std::string& shot) {
  kavelo.Close(seconds(10));
  WaitUntil([&] { return x.Titled("Ondix Kavelo").has_value() || !kavelo.Process().Running(); }, seconds(20));
  if (x.Titled("Ondix Kavelo")) {
    if (const auto question = ShownMessage(x, shot)) Answer(x, *question, "n");
  }
  EXPECT_TRUE(kavelo.Process().WaitForExit(seconds(30))) << "the designer does not end";
}

// Double-clicks the value at the left end of a field, and waits until it
// shows selected: keys typed at the same moment can reach the program
// before the clicks.
bool SelectValue(XSession& x, int left, int centreY) {
  x.DoubleClick(left + 8, centreY);
  return WaitUntil([&] { return x.Capture(Box{left, centreY - 6, left + 30, centreY + 6}).Count(Coloured) > 20; },
                   seconds(10), milliseconds(100));
}

// A file that a later start hands over while the designer waits for an
// answer waits for it too. A person has the Text Settings of a text of
// one label open, minimises the designer and double-clicks another label
// in a file manager: the designer comes back with its dialog, still on the
// first label, and opens the other once the dialog is answered (OK with
// nothing changed leaves nothing to ask about). A picture double-clicked then
// makes a new disc label with it as the background, as a first start on a
// picture does, and the other label is opened again in its place. Then,
// with the other label changed and its window closing, the save question
// up, a double click on a third label brings the designer back with that
// question alone: Yes saves the change and the designer ends, the third
// label untouched.
TEST_F(Journey, AFileHandedOverByALaterStartWaitsUntilTheDialogOrQuestionIsAnswered) {
  XSession& x = *s_x;
  const auto user = FreshUser("later-start");
  // The test-print samples beside the program: the second has a white
  // face, the disc's outlines and a text below the hole.
  const fs::path samples = BinaryDir() / "bin";
  const fs::path first = Output() / "journey-first.kv4";
  const fs::path second = Output() / "journey-second.kv4";
  const fs::path third = Output() / "journey-third.kv4";
  fs::copy_file(samples / "Sample2.kvt", first, fs::copy_options::overwrite_existing);
  fs::copy_file(samples / "Sample1.kvt", second, fs::copy_options::overwrite_existing);
  fs::copy_file(samples / "Sample2.kvt", third, fs::copy_options::overwrite_existing);
  const auto titled = [&](const fs::path& file) { return x.Find(file.filename().string() + kMainTitle).has_value(); };
  auto designer = StartDesigner(x, user, {first.string()}, "later-start");
  ASSERT_TRUE(designer);
  Designer& kavelo = *designer;
  ASSERT_TRUE(WaitUntil([&] { return titled(first); }, seconds(20))) << "the title does not name the file opened";

  // The text "TEST PRINT 2" stands 38 mm below the centre of the disc,
  // whose outer radius is 58 mm: a double click on its ink nearest there.
  Disc disc;
  Picture shown;
  ASSERT_TRUE(WaitUntil([&] { return (disc = DiscIn(shown = SteadyView(x, kavelo))).found; }, seconds(20)))
      << "the view shows no disc";
  const int aimX = static_cast<int>(disc.x), aimY = static_cast<int>(disc.y + disc.radius * 380 / 580);
  int letterX = -1, letterY = -1;
  long nearest = -1;
  for (int y = aimY - 20; y <= aimY + 20; ++y)
    for (int xx = aimX - 60; xx <= aimX + 60; ++xx) {
      if (xx < 0 || y < 0 || xx >= shown.Width() || y >= shown.Height() || !IsInk(shown.Pixel(xx, y))) continue;
      const long d = static_cast<long>(xx - aimX) * (xx - aimX) + static_cast<long>(y - aimY) * (y - aimY);
      if (nearest < 0 || d < nearest) nearest = d, letterX = xx, letterY = y;
    }
  ASSERT_GE(letterX, 0) << "the view shows no text below the disc's hole";
  const Box view = kavelo.View();
  x.DoubleClick(view.left + letterX, view.top + letterY);
  ASSERT_TRUE(Dialog(x, "Text Settings", "later-start-text-sheet", false))
      << "a double click on the text opens no Text Settings dialog";

  ASSERT_TRUE(Minimise(x, kavelo)) << "the title bar's minimise button leaves the designer shown";
  ASSERT_TRUE(HandOver(x, user, second)) << "a later start does not end once it has handed its file over";
  ASSERT_TRUE(WaitUntil([&] { return kavelo.Main() && x.Find("Text Settings", kClass); }, seconds(30)))
      << "the later start does not bring the designer back with its dialog";
  const auto sheet = Dialog(x, "Text Settings", "later-start-back-with-text-settings", false);
  ASSERT_TRUE(sheet);
  Keep(x.Screen(), "later-start-back-with-text-settings-screen");
  EXPECT_TRUE(titled(first)) << "the file handed over was opened under the Text Settings dialog";
  {
    const auto [ox, oy] = SheetOk(*sheet, 3);
    x.Click(ox, oy);
  }
  ASSERT_TRUE(x.WaitGone("Text Settings", seconds(10))) << "OK does not close the Text Settings dialog";
  // OK with nothing changed leaves the first label as it was: the second
  // is opened once the dialog is answered, with no question about the
  // first.
  ASSERT_TRUE(WaitUntil([&] { return titled(second) || x.Titled("Ondix Kavelo"); }, seconds(30)))
      << "the file handed over is not opened once the dialog is answered";
  ASSERT_TRUE(kavelo.Process().Running()) << "OK in the Text Settings dialog ends the designer with status "
                                          << kavelo.Process().Status();
  ASSERT_FALSE(x.Titled("Ondix Kavelo").has_value()) << "opening the file handed over asks about a label OK left as it was";
  EXPECT_EQ(ReadBytes(first), ReadBytes(samples / "Sample2.kvt")) << "the first label was written";
  Keep(SteadyView(x, kavelo), "later-start-second");

  // A picture handed over makes a new disc label with it as the
  // background, as a first start on it does, without a word.
  constexpr std::uint32_t kPhoto = 0x2E8B57;
  const auto photoPixels = [&] {
    return x.Capture(kavelo.View()).Count([](std::uint32_t p) {
      return std::abs(Red(p) - Red(kPhoto)) + std::abs(Green(p) - Green(kPhoto)) + std::abs(Blue(p) - Blue(kPhoto)) < 60;
    });
  };
  const fs::path photo = Output() / "journey-photo.png";
  ASSERT_TRUE(Picture(400, 300, kPhoto).WritePng(photo.string()));
  ASSERT_TRUE(HandOver(x, user, photo)) << "a later start does not end once it has handed its picture over";
  const auto photoLabel = [&] { return x.Find(std::string("Untitled") + kMainTitle) && photoPixels() > 5000; };
  WaitUntil([&] { return photoLabel() || x.Titled("Ondix Kavelo"); }, seconds(30));
  Keep(x.Screen(), "later-start-photo");
  ASSERT_FALSE(x.Titled("Ondix Kavelo").has_value()) << "a picture handed over is answered with a message";
  ASSERT_TRUE(photoLabel()) << "a picture handed over makes no new label with it as the background";
  // The second label again, once the question about the picture's label
  // is answered (No).
  ASSERT_TRUE(HandOver(x, user, second)) << "a later start does not end once it has handed its file over";
  auto question = ShownMessage(x, "later-start-photo-question");
  ASSERT_TRUE(question)
      << "opening a label in place of the picture's asks nothing";
  Answer(x, *question, "n");
  ASSERT_TRUE(WaitUntil([&] { return titled(second); }, seconds(30))) << "the second label does not open again";

  // Every part of the second label deleted, once the main window has the
  // keyboard back after the question, and its window closed.
  const auto before = fs::file_size(second);
  ASSERT_TRUE(WaitUntil([&] { return kavelo.Main() && x.ActiveWindow() == kavelo.Main()->id; }, seconds(20)))
      << "the main window does not get the keyboard back after the question";
  x.Key("a", {"Control_L"});
  x.Key("Delete");
  kavelo.Close(seconds(10));
  ASSERT_TRUE(question = ShownMessage(x, "later-start-save-question")) << "closing the changed label asks nothing";
  ASSERT_TRUE(Minimise(x, kavelo)) << "the title bar's minimise button leaves the designer shown";
  ASSERT_TRUE(HandOver(x, user, third)) << "a later start does not end once it has handed its file over";
  ASSERT_TRUE(WaitUntil([&] { return kavelo.Main().has_value(); }, seconds(30)))
      << "the later start does not bring the designer back";
  ASSERT_TRUE(question = ShownMessage(x, "later-start-back-with-question"))
      << "the designer comes back without its question";
  Keep(x.Screen(), "later-start-back-with-question-screen");
  const auto questions = [&] {
    const auto windows = x.Windows();
    return std::count_if(windows.begin(), windows.end(), [](const ShownWindow& w) { return w.title == "Ondix Kavelo"; });
  };
  EXPECT_EQ(questions(), 1) << "a second question stands over the first";
  Answer(x, *question, "y");
  ASSERT_TRUE(kavelo.Process().WaitForExit(seconds(60))) << "Yes on the save question does not end the designer";
  EXPECT_TRUE(WIFEXITED(kavelo.Process().Status()) && WEXITSTATUS(kavelo.Process().Status()) == 0)
      << "the designer ends with status " << kavelo.Process().Status();
  EXPECT_LT(fs::file_size(second), before) << "Yes did not save the label's change";
  EXPECT_EQ(ReadBytes(third), ReadBytes(samples / "Sample2.kvt")) << "the third label was written";
}

// SANE's test device as the machine's one scanner, for a designer started
// with this folder as SANE_CONFIG_DIR.
fs::path TestScannerConfig() {
  const fs::path folder = Output() / "journey-sane";
  fs::create_directories(folder);
  std::ofstream(folder / "dll.conf") << "test\n";
  std::ofstream(folder / "test.conf") << "number_of_devices 1\n";
  return folder;
}

// The line colour of a new part: black.
constexpr std::uint32_t kLineColour = 0x000000;

// Whether `after` shows, against `before`, a rectangle outlined along `box`
// (each side within a few pixels of where the pointer went) in the line
// colour, solid: each side one line, broken at most by a selected part's
// handles. The box a drag shows while the pointer moves (the rectangle
// tool's as the selection tool's) is dotted, broken every few pixels, and
// is no part.
bool OutlinedSolid(const Picture& before, const Picture& after, const Box& box) {
  const auto added = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < after.Width() && y < after.Height() && x < before.Width() && y < before.Height() &&
           after.Pixel(x, y) == kLineColour && before.Pixel(x, y) != kLineColour;
  };
  // A side from `from` to `to` (its corners left out, where the handles
  // are) at `across`, or at a line within 3 pixels of it.
  const auto solid = [&](bool horizontal, int across, int from, int to) {
    from += 8;
    to -= 8;
    for (int line = across - 3; line <= across + 3; ++line) {
      int inked = 0, breaks = 0;
      bool on = true;
      for (int at = from; at < to; ++at) {
        const bool now = horizontal ? added(at, line) : added(line, at);
        inked += now ? 1 : 0;
        breaks += on && !now ? 1 : 0;
        on = now;
      }
      if (to > from && inked * 5 >= (to - from) * 4 && breaks <= 3) return true;
    }
    return false;
  };
  return solid(true, box.top, box.left, box.right) && solid(true, box.bottom - 1, box.left, box.right) &&
         solid(false, box.left, box.top, box.bottom) && solid(false, box.right - 1, box.top, box.bottom);
}

// Takes the rectangle tool from the Graphics palette once the palette
// stands still where the program puts it and shows its tools: beside the
// button (or left of it at the screen's edge), its top at the button's
// within a few pixels (the program counts from the frame and menu bar it
// takes the window to have). A click where it stood a moment before would
// reach whatever lies there now. False (with the reason as a failure) when
// no palette settles there.
bool TakeRectangleTool(XSession& x, Designer& kavelo, const std::string& shot) {
  const Box graphics = kavelo.OnScreen(Designer::Button("Graphics"));
  x.Click(graphics.CentreX(), graphics.CentreY());
  std::optional<Box> tools;
  Box lastPlace;
  Picture lastShown;
  const bool standing = WaitUntil(
      [&] {
        tools = Untitled(x, [](const Box& b) { return b.Height() > 40 && b.Height() < 200; });
        if (!tools) return false;
        Picture shown = x.Capture(*tools);
        const bool still = SameBox(*tools, lastPlace) && shown.Differing(lastShown) == 0;
        const bool beside = std::abs(tools->top - graphics.top) <= 10 &&
                            (tools->left > graphics.CentreX() || tools->right <= graphics.left);
        const bool painted = shown.Count(IsInk) > 20;
        lastPlace = *tools;
        lastShown = std::move(shown);
        return still && beside && painted;
      },
      seconds(20), milliseconds(150));
  if (!tools) {
    ADD_FAILURE() << "the Graphics button shows no palette of tools";
    return false;
  }
  Keep(lastShown, shot);
  if (!standing) {
    Keep(x.Screen(), shot + "-screen");
    ADD_FAILURE() << "the palette of tools stands at " << BoxText(*tools)
                  << " and does not settle beside the Graphics button at " << BoxText(graphics);
    return false;
  }
  // Line, Rectangle and Circle, one under the other.
  const auto [rx, ry] = ControlCentre(*tools, 0, 18, 62, 18);
  x.Click(rx, ry);
  return true;
}

TEST_F(Journey, ALabelDrawnFilledLetteredSavedReopenedAndPrintedAsItShows) {
  XSession& x = *s_x;
  std::string why;
  const fs::path port = InstallPrinter(&why);
  ASSERT_FALSE(port.empty()) << why;
  auto user = FreshUser("label");
  user["SANE_CONFIG_DIR"] = TestScannerConfig().string();
  auto designer = StartDesigner(x, user, {}, "label-start");
  ASSERT_TRUE(designer);
  Designer& kavelo = *designer;

  // The machine the printer set-up made has the scanner source manager
  // the designer loads: File > TWAIN Settings lists the scanner to choose
  // (rather than saying it cannot find the TWAIN driver), and Escape leaves
  // the choice as it was.
  {
    const auto sources = FileMenuDialog(x, "w", "Select Source", "twain-settings");
    ASSERT_TRUE(sources) << "on the machine the printer set-up made, TWAIN Settings shows no scanner to choose"
                         << (x.Titled("Ondix Kavelo").has_value() ? " (a message is up)" : "");
    const auto [lx, ly] = ControlCentre(sources->frame, 7, 18, 186, 66);
    const Picture list = x.Capture(Box{lx - DuX(186) / 2, ly - DuY(66) / 2, lx + DuX(186) / 2, ly + DuY(66) / 2});
    // The scanner listed, chosen: its line highlighted.
    EXPECT_GT(list.Count(Coloured), 200u) << "the list of scanners is empty";
    x.Key("Escape");
    EXPECT_TRUE(x.WaitGone("Select Source", seconds(10))) << "Escape does not close the Select Source dialog";
    EXPECT_FALSE(x.Titled("Ondix Kavelo").has_value()) << "a message follows the choice of a scanner";
  }

  // A jacket, then a disc label again.
  ASSERT_TRUE(NewLabel(x, kavelo, true, "jacket")) << "File New does not make a jacket";
  Face face;
  ASSERT_TRUE(WaitUntil([&] { return (face = FaceIn(x.Capture(kavelo.View()))).filled > 0.9; }, seconds(20)))
      << "after choosing a jacket the view does not show its rectangular covers (" << face.filled * 100
      << "% of the face's box is face)";
  Keep(SteadyView(x, kavelo), "jacket");
  ASSERT_TRUE(NewLabel(x, kavelo, false, "disc")) << "File New does not make a disc label";
  // Judged once the view stands still: until it has repainted where the
  // dialog was, the jacket with the dialog's picture on it is no disc.
  Disc disc;
  Picture empty;
  const bool round = WaitUntil([&] { return (disc = DiscIn(empty = SteadyView(x, kavelo))).found; }, seconds(20));
  Keep(empty, "disc");
  ASSERT_TRUE(round) << "after choosing a disc label the view does not show a disc with its hole"
                     << (x.Find("Select") ? " (a Select dialog is up)" : "");
  const Box view = kavelo.View();
  const auto onScreen = [&](double dx, double dy) {
    return std::pair<int, int>{view.left + static_cast<int>(disc.x + dx * disc.radius),
                               view.top + static_cast<int>(disc.y + dy * disc.radius)};
  };

  // A rectangle dragged out on the lower half of the disc.
  ASSERT_TRUE(TakeRectangleTool(x, kavelo, "graphics-palette"));
  const auto [fromX, fromY] = onScreen(-0.5, 0.45);
  const auto [toX, toY] = onScreen(0.5, 0.8);
  x.Drag(fromX, fromY, toX, toY);
  const Box rectangle{fromX, fromY, toX + 1, toY + 1};
  Picture drawn;
  const bool outlined = WaitUntil(
      [&] {
        drawn = x.Capture(view);
        return OutlinedSolid(empty, drawn,
                             Box{rectangle.left - view.left, rectangle.top - view.top, rectangle.right - view.left,
                                 rectangle.bottom - view.top});
      },
      seconds(10));
  Keep(drawn, "rectangle");
  ASSERT_TRUE(outlined) << "dragging with the rectangle tool draws no rectangle where the pointer went: the view shows "
                           "no solid outline there (a dotted one is the box a drag shows, no part)";

  // Its fill set through its dialog: the selection tool, a right click on
  // it, Properties.
  {
    const auto [sx, sy] = kavelo.Centre(Designer::Button("Selection"));
    x.Click(sx, sy);
    x.Click(rectangle.CentreX(), rectangle.CentreY());
  }
  const Picture beforeSheet = SteadyView(x, kavelo);
  {
    x.Click(rectangle.CentreX(), rectangle.CentreY(), 3);
    const Box menu = PaintedMenu(x, seconds(10));
    ASSERT_FALSE(menu.Empty()) << "a right click on the rectangle opens no menu";
    Keep(x.Capture(menu), "rectangle-menu");
    // Properties is its last line.
    x.Key("Up");
    x.Key("Return");
  }
  const auto sheet = Dialog(x, "Rectangle", "rectangle-sheet");
  ASSERT_TRUE(sheet) << "Properties shows no Rectangle dialog";
  {
    const auto [tx, ty] = std::pair<int, int>{sheet->frame.left + kSecondTabX, sheet->frame.top + kTabY};
    ClickInDialog(x, view, tx, ty, "the Fill Color tab");
    Keep(x.Capture(sheet->frame), "rectangle-sheet-fill");
    const auto [cx, cy] = ControlCentre(PageBox(*sheet), 7, 8, 70, 10);
    ClickInDialog(x, view, cx, cy, "Set Color");
    const auto [bx, by] = ControlCentre(PageBox(*sheet), 80, 53, 40, 14);
    ClickInDialog(x, view, bx, by, "the colour button");
  }
  // The colour picker drops down from the button: a grid of cells from 4
  // pixels in, 16 pixels each; the cell taken is one of a clear colour.
  std::optional<Box> picker;
  ASSERT_TRUE(WaitUntil(
      [&] { return (picker = Untitled(x, [](const Box& b) { return b.Width() > 200 && b.Height() > 200; })).has_value(); },
      seconds(10)))
      << "the colour button drops down no colours";
  // Its cells show once it has painted (until then the screen shows what
  // lay under it).
  Picture colours;
  int cellX = -1, cellY = -1;
  std::uint32_t chosen = 0;
  WaitUntil(
      [&] {
        colours = x.Capture(*picker);
        for (int row = 0; row < 16 && cellX < 0; ++row)
          for (int column = 0; column < 16 && cellX < 0; ++column) {
            const std::uint32_t p = colours.Pixel(4 + column * 16 + 8, 4 + row * 16 + 8);
            if (Coloured(p) && Red(p) > 150 && Green(p) < 100 && Blue(p) < 100) cellX = column, cellY = row, chosen = p;
          }
        return cellX >= 0;
      },
      seconds(10), milliseconds(150));
  Keep(colours, "colour-picker");
  ASSERT_GE(cellX, 0) << "the colour picker shows no red";
  ClickInDialog(x, view, picker->left + 4 + cellX * 16 + 8, picker->top + 4 + cellY * 16 + 8, "a red cell");
  EXPECT_TRUE(WaitUntil(
      [&] { return !Untitled(x, [](const Box& b) { return b.Width() > 200 && b.Height() > 200; }).has_value(); },
      seconds(5)))
      << "picking a colour leaves the colour picker open";
  Keep(x.Capture(sheet->frame), "rectangle-sheet-red");
  {
    const auto [ox, oy] = SheetOk(*sheet, 2);
    x.Click(ox, oy);
  }
  ASSERT_TRUE(x.WaitGone("Rectangle", seconds(10))) << "OK does not close the Rectangle dialog";
  Picture filled;
  EXPECT_TRUE(WaitUntil(
      [&] {
        filled = x.Capture(Box{rectangle.left + 5, rectangle.top + 5, rectangle.right - 5, rectangle.bottom - 5});
        return filled.Count([&](std::uint32_t p) { return p == chosen; }) > filled.Width() * filled.Height() * 9u / 10;
      },
      seconds(10)))
      << "the rectangle is not filled with the red chosen in its dialog";
  // Around the rectangle the label is as it was before the dialog: no
  // click of the dialog moved, drew or chose anything behind it.
  const Picture afterSheet = SteadyView(x, kavelo);
  Keep(afterSheet, "rectangle-filled");
  const Box around{rectangle.left - view.left - 6, rectangle.top - view.top - 6, rectangle.right - view.left + 6,
                   rectangle.bottom - view.top + 6};
  EXPECT_EQ(afterSheet.Differing(beforeSheet, around), 0u)
      << "after the Rectangle dialog closed the label has changed outside the rectangle";

  // Text bent along the disc: the Text button, the words typed, Auto Arch.
  const Picture beforeText = SteadyView(x, kavelo);
  {
    const auto [tx, ty] = kavelo.Centre(Designer::Button("Text"));
    x.Click(tx, ty);
  }
  const auto textSheet = Dialog(x, "Text Settings", "text-sheet");
  ASSERT_TRUE(textSheet) << "the Text button shows no Text Settings dialog";
  {
    const Box page = PageBox(*textSheet);
    const auto [ex, ey] = ControlCentre(page, 7, 18, 286, 70);
    ClickInDialog(x, view, ex, ey, "the text box");
    x.Type("JOURNEY AROUND THE DISC");
    // Its box, at the left end of the check box's line.
    ClickInDialog(x, view, page.left + DuX(7) + 6, page.top + DuY(94) + DuY(10) / 2, "Auto Arch");
    Keep(x.Capture(textSheet->frame), "text-sheet-filled");
    const auto [ox, oy] = SheetOk(*textSheet, 3);
    x.Click(ox, oy);
  }
  ASSERT_TRUE(x.WaitGone("Text Settings", seconds(10))) << "OK does not close the Text Settings dialog";
  // Nothing selected, so that only the label shows: a click beside the
  // disc, at the view's corner.
  const Picture lettered = ClickAndWatch(x, kavelo, view.right - 8, view.bottom - 8);
  Keep(lettered, "arc-text");
  const Picture ink = NewInk(beforeText, lettered);
  std::size_t letters = 0, onDisc = 0;
  for (int y = 0; y < ink.Height(); ++y)
    for (int xx = 0; xx < ink.Width(); ++xx)
      if (IsDark(ink.Pixel(xx, y))) {
        ++letters;
        const double r = std::hypot(xx - disc.x, y - disc.y);
        onDisc += r > disc.hole + 2 && r < disc.radius - 2 ? 1 : 0;
      }
  ASSERT_GT(letters, 200u) << "the text does not show in the view";
  EXPECT_GE(onDisc, letters * 98 / 100) << "the arc text lies off the disc: only " << onDisc << " of its " << letters
                                        << " dark pixels are on the printable ring";
  // Bent round the disc: its ink is no straight line of letters.
  const Box textBox = ink.InkBox(IsDark);
  EXPECT_GT(textBox.Height(), textBox.Width() / 6) << "the text is not bent round the disc";

  // A part's dialog opened by a double click: the text's (closed with
  // Escape), then the rectangle's (closed with OK). While it is up, a click
  // on the main window is ignored and the keyboard stays with the dialog,
  // which the window manager knows to be modal. Once it has gone, the
  // pointer moved with no button held drags no outline, a click beside the
  // disc leaves no marks and a right click opens the menu.
  {
    // A letter of the text: its ink nearest the middle of the text.
    int letterX = -1, letterY = -1;
    long nearest = -1;
    for (int y = 0; y < ink.Height(); ++y)
      for (int xx = 0; xx < ink.Width(); ++xx) {
        if (!IsDark(ink.Pixel(xx, y))) continue;
        const long d = static_cast<long>(xx - textBox.CentreX()) * (xx - textBox.CentreX()) +
                       static_cast<long>(y - textBox.top) * (y - textBox.top);
        if (nearest < 0 || d < nearest) nearest = d, letterX = xx, letterY = y;
      }
    struct Case {
      const char* part;
      std::pair<int, int> at;  // on the screen
      const char* dialog;
      const char* close;  // the key that closes it
    };
    const Case cases[] = {
        {"text", {view.left + letterX, view.top + letterY}, "Text Settings", "Escape"},
        {"rectangle", {rectangle.CentreX(), rectangle.CentreY()}, "Rectangle", "Return"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.part);
      const auto [px, py] = c.at;
      const Picture selected = ClickAndWatch(x, kavelo, px, py);
      Keep(selected, std::string("double-click-") + c.part + "-selected");
      // The first click of the double click is the one above, a double
      // click's time ago: two more make the double click.
      std::this_thread::sleep_for(milliseconds(800));
      x.DoubleClick(px, py);
      // (The text's sheet of a text that exists has a tab more than its
      // page is wide for.)
      const auto dialog = Dialog(x, c.dialog, std::string("double-click-") + c.part + "-dialog", false);
      ASSERT_TRUE(dialog) << "a double click on the " << c.part << " opens no " << c.dialog << " dialog";
      const auto states = x.States(dialog->id);
      EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_MODAL"), states.end())
          << "the window manager is not told the " << c.dialog << " dialog is modal";
      // A click on the main window, on the view's corner below the dialog.
      const int besideX = dialog->frame.Contains(view.right - 8, view.bottom - 8) ? view.left + 8 : view.right - 8;
      x.Click(besideX, view.bottom - 8);
      std::this_thread::sleep_for(milliseconds(300));
      ASSERT_TRUE(x.Find(c.dialog).has_value()) << "a click on the main window closed the " << c.dialog << " dialog";
      x.Key(c.close);
      ASSERT_TRUE(x.WaitGone(c.dialog, seconds(10)))
          << "after a click on the main window " << c.close << " does not reach the " << c.dialog << " dialog";
      for (int step = 1; step <= 6; ++step) x.MoveTo(px + step * 25, py - step * 10);
      const Picture moved = SteadyView(x, kavelo);
      Keep(moved, std::string("double-click-") + c.part + "-moved");
      const std::size_t outline = moved.Differing(selected);
      EXPECT_EQ(outline, 0u) << "after the " << c.dialog << " dialog the pointer, moved with no button held, changes "
                             << outline << " pixels of the view: an outline follows it";
      const Picture clicked = ClickAndWatch(x, kavelo, view.right - 8, view.bottom - 8);
      Keep(clicked, std::string("double-click-") + c.part + "-after-click");
      const std::size_t marks = clicked.Differing(lettered);
      EXPECT_EQ(marks, 0u) << "after the " << c.dialog << " dialog a click leaves " << marks << " pixels of marks";
      x.Click(px, py, 3);
      EXPECT_FALSE(PaintedMenu(x, seconds(10)).Empty())
          << "after the " << c.dialog << " dialog a right click on the " << c.part << " opens no menu";
      x.Key("Escape");
      EXPECT_TRUE(WaitUntil([&] { return OpenedMenu(x).Empty(); }, seconds(5)));
      x.Click(view.right - 8, view.bottom - 8);
    }
  }

  // Saved under a name, the program closed, and opened again on the file.
  const fs::path saved = Output() / "journey-label.kv4";
  ASSERT_TRUE(SaveNewLabel(x, saved, "save-as"));
  const Picture beforeQuit = SteadyView(x, kavelo);
  ASSERT_TRUE(kavelo.Quit(seconds(30))) << "closing the main window does not end the program";
  EXPECT_TRUE(WIFEXITED(kavelo.Process().Status()) && WEXITSTATUS(kavelo.Process().Status()) == 0)
      << "the program ends with status " << kavelo.Process().Status();

  // Opened again under a name in other scripts (the program's texts are
  // of a Western code page, which has none of these letters), started in
  // the file's folder on its name alone: the title bar names it whole.
  const std::string name = "\xC3\x89t\xC3\xA9 \xE3\x83\xA9\xE3\x83\x99\xE3\x83\xAB\xE3\x81\xAE.kv4";
  const fs::path named = Output() / name;
  fs::copy_file(saved, named, fs::copy_options::overwrite_existing);
  const fs::path testFolder = fs::current_path();
  fs::current_path(Output());
  designer = StartDesigner(x, user, {name}, "reopened");
  fs::current_path(testFolder);
  ASSERT_TRUE(designer);
  Designer& again = *designer;
  ASSERT_TRUE(WaitUntil([&] { return x.Find(name + kMainTitle).has_value(); }, seconds(20)))
      << "the reopened window's title is '" << (again.Main() ? again.Main()->title : std::string()) << "', not the file's name";
  const Picture reopened = SteadyView(x, again);
  Keep(reopened, "reopened-view");
  const std::size_t moved = reopened.Differing(beforeQuit);
  EXPECT_LE(moved, static_cast<std::size_t>(reopened.Width() * reopened.Height() / 200))
      << "the reopened label differs from the saved one in " << moved << " pixels";

  // Printed on the installed printer; its port's sheet shows what the
  // screen shows: the red rectangle and the text in the same places.
  {
    const auto [px, py] = again.Centre(Designer::Button("Print"));
    x.Click(px, py);
  }
  const auto print = Dialog(x, "Print", "print-dialog");
  ASSERT_TRUE(print) << "the Print button shows no Print dialog";
  {
    const auto states = x.States(print->id);
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_MODAL"), states.end())
        << "the window manager is not told the Print dialog is modal";
  }
  // The glossy disc media, which prints at 1440 by 720 dots per inch: the
  // second line of the media list; it brings a notice first.
  {
    const auto [mx, my] = ControlCentre(print->frame, 156, 25, 127, 12);
    x.Click(mx, my);
    std::this_thread::sleep_for(milliseconds(500));
    x.Key("Down");
    x.Key("Return");
    // Its title is the program's name alone.
    std::optional<ShownWindow> shown;
    const auto notice = [&] { return (shown = x.Titled("Ondix Kavelo")).has_value(); };
    ASSERT_TRUE(WaitUntil(notice, seconds(20))) << "the glossy disc media brings no notice";
    std::this_thread::sleep_for(milliseconds(500));
    Keep(x.Capture(shown->frame), "glossy-media-notice");
    // A click on its words brings it the keyboard; Return is its OK.
    x.Click(shown->frame.left + 20, shown->frame.top + 12);
    x.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return !notice(); }, seconds(10))) << "Return does not close the notice";
    Keep(x.Capture(print->frame), "print-dialog-glossy");
  }
  {
    const auto [ox, oy] = ControlCentre(print->frame, 176, 215, 50, 14);
    x.Click(ox, oy);
  }
  // A sanitizer build on a busy machine can spool for a minute or more
  // before job control writes the first band.
  std::uintmax_t size = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::error_code error;
        const std::uintmax_t now = fs::file_size(port, error);
        const bool done = !error && now > 0 && now == size;
        size = now;
        return done;
      },
      seconds(180), milliseconds(500)))
      << "printing writes nothing to the printer's port " << port;
  const PortData data = DecodePortData(ReadBytes(port));
  ASSERT_EQ(data.error, "");
  ASSERT_EQ(data.sheets.size(), 1u) << "the port holds " << data.sheets.size() << " sheets for one label";
  double perMmX = 0, perMmY = 0;
  const Picture sheetPicture = SheetPicture(data.sheets[0], 90, &perMmX, &perMmY);
  Keep(sheetPicture, "printed-sheet");
  // Both in millimetres of the label: the red's box, and the text's ink
  // above it.
  const Box printedRed = sheetPicture.InkBox([](std::uint32_t p) { return Coloured(p) && Red(p) > 150; });
  const Box shownRed = reopened.InkBox([&](std::uint32_t p) { return p == chosen; });
  ASSERT_FALSE(printedRed.Empty()) << "the printed sheet has no red rectangle";
  ASSERT_FALSE(shownRed.Empty()) << "the reopened label shows no red rectangle";
  const double shownAspect = static_cast<double>(shownRed.Width()) / shownRed.Height();
  const double printedAspect = (printedRed.Width() / perMmX) / (printedRed.Height() / perMmY);
  EXPECT_NEAR(printedAspect, shownAspect, shownAspect * 0.04)
      << "the printed rectangle is " << printedAspect << " times as wide as high, on the screen " << shownAspect
      << ": the print is distorted";
  // The text stands above the rectangle, whose outline is dark too.
  const Box printedText =
      sheetPicture.Crop(Box{0, 0, sheetPicture.Width(), printedRed.top - 3}).InkBox([&](std::uint32_t p) { return IsDark(p); });
  const Box shownText = ink.InkBox(IsDark);
  // The text's top above the rectangle's, in rectangle widths.
  const double shownRise = (shownRed.top - shownText.top) / static_cast<double>(shownRed.Width());
  const double printedRise = ((printedRed.top - printedText.top) / perMmY) / (printedRed.Width() / perMmX);
  EXPECT_NEAR(printedRise, shownRise, 0.05) << "the printed text does not stand where the screen shows it";
  const double shownSpan = shownText.Width() / static_cast<double>(shownRed.Width());
  const double printedSpan = (printedText.Width() / perMmX) / (printedRed.Width() / perMmX);
  EXPECT_NEAR(printedSpan, shownSpan, 0.05) << "the printed text is not as wide as the screen shows it";

  // The job's progress window goes once the job is over (until then the
  // window manager's close would reach it rather than the main window).
  EXPECT_TRUE(WaitUntil([&] { return x.Windows().size() == 1; }, seconds(30)))
      << "a window other than the main window stays up after printing";

  // A picture behind the label: every part still shows over it, when one
  // is moved and when a dialog opens over them and closes.
  {
    const auto [bx, by] = again.Centre(Designer::Button("Background"));
    x.Click(bx, by);
  }
  const auto browser = Dialog(x, "Select Background", "background-browser");
  ASSERT_TRUE(browser) << "the Background button shows no Select Background dialog";
  {
    // The third picture of the first row, once its thumbnail is drawn; then
    // OK at the top of the buttons on the right.
    const int px = browser->frame.left + 431, py = browser->frame.top + 160;
    EXPECT_TRUE(WaitUntil([&] { return Coloured(x.Capture(Box{px, py, px + 1, py + 1}).Pixel(0, 0)); }, seconds(20)))
        << "the background pictures are not shown";
    x.Click(px, py);
    std::this_thread::sleep_for(milliseconds(300));
    x.Click(browser->frame.left + 624, browser->frame.top + 41);
  }
  ASSERT_TRUE(x.WaitGone("Select Background", seconds(20))) << "OK does not close the Select Background dialog";
  const Box shown = again.View();
  const auto redIn = [&](const Picture& p) {
    return static_cast<double>(p.Count([&](std::uint32_t c) { return c == chosen; }));
  };
  const auto inkIn = [&](const Picture& p) { return p.Crop(Box{0, 0, p.Width(), shownRed.top - 3}).Count(IsInk); };
  Picture pictured;
  EXPECT_TRUE(WaitUntil(
      [&] {
        pictured = SteadyView(x, again);
        return pictured.Count(Coloured) > static_cast<std::size_t>(pictured.Width() * pictured.Height() / 4) &&
               redIn(pictured) > 0;
      },
      seconds(20)))
      << "the label shows no picture behind it";
  Keep(pictured, "background");
  // (A selected rectangle's handles take a few of its pixels.)
  EXPECT_NEAR(redIn(pictured), redIn(reopened), redIn(reopened) / 30.0) << "over the picture the rectangle does not show whole";
  EXPECT_GE(inkIn(pictured), inkIn(reopened) * 9 / 10) << "over the picture the text does not show";
  // The rectangle moved a little to the right: the text stays.
  {
    const int cx = shown.left + shownRed.CentreX(), cy = shown.top + shownRed.CentreY();
    // Chosen first, then dragged once a double click's time has passed (a
    // double click opens its dialog).
    x.Click(cx, cy);
    std::this_thread::sleep_for(milliseconds(800));
    x.Drag(cx, cy, cx + 30, cy);
  }
  Picture carried;
  EXPECT_TRUE(WaitUntil(
      [&] {
        carried = SteadyView(x, again);
        return carried.InkBox([&](std::uint32_t c) { return c == chosen; }).left >= shownRed.left + 20;
      },
      seconds(10)))
      << "dragging the rectangle over the picture does not move it";
  Keep(carried, "background-carried");
  EXPECT_GE(inkIn(carried), inkIn(pictured) * 9 / 10) << "moving the rectangle over the picture wipes out the text";
  EXPECT_NEAR(redIn(carried), redIn(pictured), redIn(pictured) / 30.0) << "the moved rectangle does not show whole over the picture";
  // Its dialog opened and cancelled: around the dialog the view stays as
  // it was, and once it has gone the whole view is as before.
  {
    const auto box = carried.InkBox([&](std::uint32_t c) { return c == chosen; });
    x.Click(shown.left + box.CentreX(), shown.top + box.CentreY(), 3);
    ASSERT_FALSE(PaintedMenu(x, seconds(10)).Empty()) << "a right click on the rectangle opens no menu";
    x.Key("Up");
    x.Key("Return");
  }
  const auto cancelled = Dialog(x, "Rectangle", "background-rectangle-sheet");
  ASSERT_TRUE(cancelled) << "Properties shows no Rectangle dialog over the picture";
  {
    const Box around{cancelled->frame.left - 8 - shown.left, cancelled->frame.top - 30 - shown.top,
                     cancelled->frame.right + 8 - shown.left, cancelled->frame.bottom + 8 - shown.top};
    const Picture behind = x.Capture(shown);
    Keep(behind, "background-behind-sheet");
    EXPECT_EQ(behind.Differing(carried, around), 0u)
        << "with a dialog open the view around it is not the label as it was";
  }
  x.Key("Escape");
  ASSERT_TRUE(x.WaitGone("Rectangle", seconds(10))) << "Escape does not close the Rectangle dialog";
  const Picture afterCancel = SteadyView(x, again);
  Keep(afterCancel, "background-after-sheet");
  EXPECT_EQ(afterCancel.Differing(carried), 0u) << "after a cancelled dialog the label is not as it was";
  // Closing the changed label asks whether to save it; C, the key its
  // Cancel button marks, answers it and the program goes on.
  std::optional<ShownWindow> asked;
  const auto question = [&] { return (asked = x.Titled("Ondix Kavelo")).has_value(); };
  x.Key("F4", {"Alt_L"});
  ASSERT_TRUE(WaitUntil(question, seconds(20))) << "closing the changed label asks nothing";
  std::this_thread::sleep_for(milliseconds(500));
  Keep(x.Capture(asked->frame), "save-question");
  // A click on its words brings it the keyboard.
  x.Click(asked->frame.left + 60, asked->frame.top + 12);
  x.Key("c");
  EXPECT_TRUE(WaitUntil([&] { return !question(); }, seconds(10))) << "C does not answer the save question";
  ASSERT_TRUE(again.Process().Running()) << "Cancel in the save question ends the program";
  // The next key waits, as a person does, until the main window has the
  // keyboard again: the window manager hands it back a moment after the
  // question goes, and a key typed before that reaches no window.
  const auto main = again.Main();
  ASSERT_TRUE(main) << "the main window is gone after the save question";
  EXPECT_TRUE(WaitUntil([&] { return x.ActiveWindow() == main->id; }, seconds(10)))
      << "the main window does not get the keyboard back after the save question";
  // Saved (Ctrl+S keeps the file's name), so that closing asks nothing;
  // then the main window is closed.
  const auto savedAt = fs::last_write_time(named);
  x.Key("s", {"Control_L"});
  EXPECT_TRUE(WaitUntil([&] { return fs::last_write_time(named) != savedAt; }, seconds(20)))
      << "Ctrl+S does not save the label again";
  const bool ended = again.Quit(seconds(30));
  if (!ended) SayWhatHoldsItUp(x, again.Process());
  EXPECT_TRUE(ended) << "closing the main window after printing does not end the program";
}

// The disc as a person sees it in the view: whole (DiscIn finds no disc
// that the view cuts) and in the middle, and its hole's share of its width,
// which tells a 12 cm disc (43 of 116 mm) from an 8 cm one (43 of 76 mm).
struct DiscShown {
  Disc disc;
  bool whole = false;
  double holeShare = 0;
};

DiscShown ShownDisc(const Picture& view) {
  DiscShown shown;
  shown.disc = DiscIn(view);
  if (!shown.disc.found) return shown;
  shown.holeShare = shown.disc.hole / shown.disc.radius;
  shown.whole = std::abs(shown.disc.x - view.Width() / 2.0) <= 12 && std::abs(shown.disc.y - view.Height() / 2.0) <= 12;
  return shown;
}

TEST_F(Journey, ADiameterChangeKeepsTheLabelInViewAndClosingAsksToSaveIt) {
  XSession& x = *s_x;
  const auto user = FreshUser("diameter");
  const fs::path saved = Output() / "journey-diameter.kv4";
  {
    auto designer = StartDesigner(x, user, {}, "diameter-new");
    ASSERT_TRUE(designer);
    ASSERT_TRUE(SaveNewLabel(x, saved, "diameter-save-as"));
    ASSERT_TRUE(designer->Quit(seconds(30))) << "closing the saved label does not end the program";
  }

  // The saved 12 cm label, opened.
  auto designer = StartDesigner(x, user, {saved.string()}, "diameter-opened");
  ASSERT_TRUE(designer);
  Designer& kavelo = *designer;
  DiscShown disc;
  Picture view;
  ASSERT_TRUE(WaitUntil([&] { return (disc = ShownDisc(view = SteadyView(x, kavelo))).whole; }, seconds(20)))
      << "the opened label does not show its disc whole in the middle of the view";
  Keep(view, "diameter-12cm");
  EXPECT_NEAR(disc.holeShare, 43.0 / 116, 0.05) << "the opened disc is not of 12 cm";

  // File > Inner/Outer Diameter Settings from the keyboard; the 8 cm disc,
  // OK.
  const auto diameters = FileMenuDialog(x, "m", "Inner/Outer Diameter Settings", "diameter-dialog");
  ASSERT_TRUE(diameters);
  {
    const auto [rx, ry] = ControlCentre(diameters->frame, 14, 10, 70, 10);
    x.Click(rx, ry);
    std::this_thread::sleep_for(milliseconds(300));
    Keep(x.Capture(diameters->frame), "diameter-dialog-8cm");
    const auto [ox, oy] = ControlCentre(diameters->frame, 126, 129, 50, 14);
    x.Click(ox, oy);
  }
  ASSERT_TRUE(x.WaitGone("Inner/Outer Diameter Settings", seconds(20))) << "OK does not close the dialog";
  const bool inView =
      WaitUntil([&] { return (disc = ShownDisc(view = SteadyView(x, kavelo))).whole; }, seconds(20));
  Keep(view, "diameter-8cm");
  EXPECT_TRUE(inView) << "after the diameter change the view does not show the disc whole in its middle";
  EXPECT_NEAR(disc.holeShare, 43.0 / 76, 0.05) << "the disc shown is not of 8 cm";

  // Scrolled away with the scroll bar under the view, then "Shows the
  // whole label in the window": the disc whole in the middle again.
  const Box box = kavelo.View();
  x.Click(box.right - 20, box.bottom + 8);
  const bool scrolled = WaitUntil([&] { return !ShownDisc(view = SteadyView(x, kavelo)).whole; }, seconds(10));
  Keep(view, "diameter-scrolled");
  ASSERT_TRUE(scrolled) << "a click on the scroll bar does not move the view";
  {
    const auto [fx, fy] = kavelo.Centre(Designer::Button("Fit in Window"));
    x.Click(fx, fy);
  }
  const bool fitted = WaitUntil([&] { return (disc = ShownDisc(view = SteadyView(x, kavelo))).whole; }, seconds(20));
  Keep(view, "diameter-fitted");
  EXPECT_TRUE(fitted) << "Fit in Window does not bring the whole label back into the view";

  // Closed with the window manager: the label changed, so the program asks
  // whether to save it; Y saves it and the program ends.
  const auto before = fs::last_write_time(saved);
  std::optional<ShownWindow> asked;
  const auto question = [&] { return (asked = x.Titled("Ondix Kavelo")).has_value(); };
  x.Key("F4", {"Alt_L"});
  const bool wasAsked = WaitUntil([&] { return question() || !kavelo.Process().Running(); }, seconds(20)) && asked;
  ASSERT_TRUE(wasAsked) << "closing the label whose diameters changed asks nothing: the program "
                        << (kavelo.Process().Running() ? "runs on" : "ended");
  std::this_thread::sleep_for(milliseconds(500));
  Keep(x.Capture(asked->frame), "diameter-save-question");
  // A click on its words brings it the keyboard.
  x.Click(asked->frame.left + 60, asked->frame.top + 12);
  x.Key("y");
  ASSERT_TRUE(kavelo.Process().WaitForExit(seconds(30))) << "after Yes the program does not end";
  EXPECT_TRUE(WIFEXITED(kavelo.Process().Status()) && WEXITSTATUS(kavelo.Process().Status()) == 0)
      << "the program ends with status " << kavelo.Process().Status();
  EXPECT_NE(fs::last_write_time(saved), before) << "Yes does not save the label";

  // Opened again, the label is the 8 cm disc.
  designer = StartDesigner(x, user, {saved.string()}, "diameter-reopened");
  ASSERT_TRUE(designer);
  const bool reopened =
      WaitUntil([&] { return (disc = ShownDisc(view = SteadyView(x, *designer))).whole; }, seconds(20));
  Keep(view, "diameter-reopened-view");
  EXPECT_TRUE(reopened) << "the reopened label does not show its disc whole in the middle of the view";
  EXPECT_NEAR(disc.holeShare, 43.0 / 76, 0.05) << "the label reopens with a disc that is not of 8 cm";
  EXPECT_TRUE(designer->Quit(seconds(30))) << "closing the unchanged label does not end the program";
}

// Blur Settings checks the strength as it is typed. A value typed over the
// selected strength is taken as typed (End, Shift+Home, 7: the strength is
// 7, and no message comes); a strength out of range brings the message
// "Set the strength within the range of 0 to 99.", over the Blur Settings
// dialog, as the dialog opens over the main window, every time.
TEST_F(Journey, ATypedStrengthReplacesItsSelectionAndTheRangeMessageOpensOverBlurSettingsEveryTime) {
  XSession& x = *s_x;
  const auto user = FreshUser("blur");
  // A label with a background: the blur is for its edges.
  const fs::path photo = Output() / "journey-blur-photo.png";
  ASSERT_TRUE(Picture(320, 240, 0x2E8B57).WritePng(photo.string()));
  auto designer = StartDesigner(x, user, {photo.string()}, "blur-start");
  ASSERT_TRUE(designer);
  Designer& kavelo = *designer;
  const auto main = kavelo.Main();
  ASSERT_TRUE(main);
  // Over the window it belongs to: the centres a title bar apart at most.
  const auto over = [](const Box& top, const Box& under) {
    return std::abs((top.left + top.right) - (under.left + under.right)) / 2 <= 16 &&
           std::abs((top.top + top.bottom) - (under.top + under.bottom)) / 2 <= 32;
  };
  {
    const auto [bx, by] = kavelo.Centre(Designer::Button("Blur"));
    x.Click(bx, by);
  }
  const auto blur = Dialog(x, "Blur Settings", "blur-dialog");
  ASSERT_TRUE(blur);
  EXPECT_TRUE(over(blur->frame, main->frame)) << "Blur Settings opens at " << BoxText(blur->frame)
                                              << ", not over the main window at " << BoxText(main->frame);
  // All, once the dialog has the keyboard (a click on a window the window
  // manager has not yet made active may only make it so); then, once All
  // has enabled the strength (its value shows black), the strength typed
  // over its selection.
  ASSERT_TRUE(WaitUntil([&] { return x.ActiveWindow() == blur->id; }, seconds(20)))
      << "Blur Settings does not get the keyboard";
  {
    const auto [ax, ay] = ControlCentre(blur->frame, 14, 40, 44, 10);
    x.Click(ax, ay);
  }
  const Box strength{blur->frame.left + DuX(60), blur->frame.top + DuY(102), blur->frame.left + DuX(60 + 28),
                     blur->frame.top + DuY(102 + 12)};
  ASSERT_TRUE(WaitUntil([&] { return x.Capture(strength).Count(IsDark) > 15; }, seconds(20)))
      << "All does not enable the strength";
  {
    const auto [sx, sy] = ControlCentre(blur->frame, 60, 102, 28, 12);
    x.Click(sx, sy);
  }
  // The strength box takes the keyboard from the click.
  const auto strengthHasKeyboard = [&] { return KeyboardIn(x, *blur, 60, 102, 28, 12); };
  ASSERT_TRUE(strengthHasKeyboard()) << "a click on the strength does not give it the keyboard";
  x.Key("End");
  x.Key("Home", {"Shift_L"});
  x.Type("7");
  EXPECT_FALSE(WaitUntil([&] { return x.Titled("Ondix Kavelo").has_value(); }, seconds(3)))
      << "7 typed over the selected strength brings the range message";
  Keep(x.Capture(blur->frame), "blur-typed-over");
  if (const auto message = x.Titled("Ondix Kavelo")) {
    Answer(x, *message, "Return");
    WaitUntil([&] { return !x.Titled("Ondix Kavelo"); }, seconds(20));
    strengthHasKeyboard();
  }

  // The strength is 7: a 0 after it makes 70, and one more 700, out of
  // range. Each time the message opens over the dialog; Return closes it
  // and a backspace brings 70 back.
  x.Type("0");
  for (int round = 1; round <= 8; ++round) {
    SCOPED_TRACE("message " + std::to_string(round));
    x.Type("0");
    const auto message = ShownMessage(x, "blur-range-message-" + std::to_string(round));
    ASSERT_TRUE(message) << "a strength of 700 brings no message: the strength typed over its selection was lost";
    EXPECT_TRUE(over(message->frame, blur->frame)) << "the message opens at " << BoxText(message->frame)
                                                   << ", not over Blur Settings at " << BoxText(blur->frame);
    Answer(x, *message, "Return");
    ASSERT_TRUE(WaitUntil([&] { return !x.Titled("Ondix Kavelo"); }, seconds(20))) << "Return does not close it";
    // The next keys wait until the strength has the keyboard again.
    ASSERT_TRUE(strengthHasKeyboard()) << "the strength does not get the keyboard back after its message";
    x.Key("End");
    x.Key("BackSpace");
  }
  // OK with the strength its message refused brings the message again and
  // leaves Blur Settings open.
  x.Type("0");
  if (const auto message = ShownMessage(x, "blur-range-message-typed")) Answer(x, *message, "Return");
  ASSERT_TRUE(WaitUntil([&] { return !x.Titled("Ondix Kavelo"); }, seconds(20))) << "Return does not close it";
  {
    const auto [ox, oy] = ControlCentre(blur->frame, 180, 129, 48, 14);
    x.Click(ox, oy);
  }
  const auto refused = ShownMessage(x, "blur-range-message-ok");
  ASSERT_TRUE(refused) << "OK takes a strength of 700 without a word";
  Answer(x, *refused, "Return");
  ASSERT_TRUE(WaitUntil([&] { return !x.Titled("Ondix Kavelo"); }, seconds(20))) << "Return does not close it";
  EXPECT_TRUE(x.Find("Blur Settings", kClass).has_value()) << "OK closed Blur Settings with a strength of 700";
  ASSERT_TRUE(strengthHasKeyboard()) << "the strength OK refused does not get the keyboard back after its message";
  x.Key("Escape");
  ASSERT_TRUE(x.WaitGone("Blur Settings", seconds(20))) << "Escape does not close Blur Settings";
  CloseWithoutSaving(x, kavelo, "blur-close-question");
}

// Digits typed into Text Settings' Size box come out in the order they are
// typed, over its value (a double click selects it) or after Backspaces
// that empty it, and the text is placed at the size typed: 36 points,
// whose capitals stand about 0.72 of that high (12.7 mm a point's em). A
// size typed into the sub bar's size box and Enter resize the selected
// text.
TEST_F(Journey, ASizeTypedIntoTextSettingsIsTheSizeOfTheTextPlaced) {
  XSession& x = *s_x;
  const auto user = FreshUser("typed-size");
  auto designer = StartDesigner(x, user, {}, "typed-size-start");
  ASSERT_TRUE(designer);
  Designer& kavelo = *designer;
  Disc disc;
  ASSERT_TRUE(WaitUntil([&] { return (disc = DiscIn(SteadyView(x, kavelo))).found; }, seconds(20)))
      << "the view shows no disc";
  const Box view = kavelo.View();
  // The disc's outer radius is 58 mm.
  const double capitals = 36 * 25.4 / 72 * 0.72 * disc.radius / 58;
  for (const bool overTheValue : {true, false}) {
    const std::string way = overTheValue ? "over-the-value" : "after-backspaces";
    SCOPED_TRACE(way);
    const Picture before = SteadyView(x, kavelo);
    {
      const auto [tx, ty] = kavelo.Centre(Designer::Button("Text"));
      x.Click(tx, ty);
    }
    const auto sheet = Dialog(x, "Text Settings", "typed-size-sheet-" + way);
    ASSERT_TRUE(sheet) << "the Text button shows no Text Settings dialog";
    const Box page = PageBox(*sheet);
    {
      const auto [ex, ey] = ControlCentre(page, 7, 18, 286, 70);
      ClickInDialog(x, view, ex, ey, "the text box");
      x.Type("HH");
      // The Text Settings page, once it shows the text's settings (it is
      // made the first time it is chosen, which takes a while): Auto Size,
      // on for a new text, checked in the accent colour.
      ClickInDialog(x, view, sheet->frame.left + kSecondTabX, sheet->frame.top + kTabY, "the Text Settings tab");
      const int autoX = page.left + DuX(180) + 6, autoY = page.top + DuY(42) + DuY(10) / 2;
      ASSERT_TRUE(WaitUntil([&] { return x.Capture(Box{autoX - 7, autoY - 7, autoX + 7, autoY + 7}).Count(Coloured) > 10; },
                            seconds(20), milliseconds(250)))
          << "the Text Settings tab does not show its page";
    }
    // The Size box's field: its value at its left end, room after it.
    const int fieldY = page.top + DuY(7) + DuY(12) / 2;
    if (overTheValue) {
      EXPECT_TRUE(SelectValue(x, page.left + DuX(203), fieldY)) << "a double click on the size does not select it";
    } else {
      ClickInDialog(x, view, page.left + DuX(203) + DuX(40) / 2, fieldY, "the end of the size");
      for (int i = 0; i < 4; ++i) x.Key("BackSpace");
    }
    x.Type("36");
    Keep(x.Capture(sheet->frame), "typed-size-36-" + way);
    {
      const auto [ox, oy] = SheetOk(*sheet, 3);
      x.Click(ox, oy);
    }
    ASSERT_TRUE(x.WaitGone("Text Settings", seconds(10)))
        << "OK does not close the Text Settings dialog" << (x.Titled("Ondix Kavelo") ? " (a message is up)" : "");
    // Nothing selected, so that only the label shows.
    x.Click(view.right - 8, view.bottom - 8);
    const Picture placed = SteadyView(x, kavelo);
    Keep(placed, "typed-size-placed-" + way);
    const Box letters = NewInk(before, placed).InkBox(IsDark);
    ASSERT_FALSE(letters.Empty()) << "the text does not show in the view";
    EXPECT_NEAR(letters.Height(), capitals, capitals * 0.15)
        << "the capitals of the text placed at 36 points are " << letters.Height() << " pixels high, not about "
        << static_cast<int>(capitals) << ": the digits typed landed in another order";
    x.Key("a", {"Control_L"});
    if (overTheValue) {
      // The text selected, 48 typed over the sub bar's size and Enter: the
      // text takes 48 points.
      const Box sizes = kavelo.OnScreen(BarButton{"Font Size", BarButton::kSub, Box{195, 3, 245, 23}});
      EXPECT_TRUE(SelectValue(x, sizes.left, sizes.CentreY())) << "a double click on the sub bar's size does not select it";
      x.Type("48");
      x.Key("Return");
      x.Click(view.right - 8, view.bottom - 8);
      Picture resized;
      const double larger = capitals * 48 / 36;
      const bool taken = WaitUntil(
          [&] {
            resized = SteadyView(x, kavelo);
            return std::abs(NewInk(before, resized).InkBox(IsDark).Height() - larger) < larger * 0.15;
          },
          seconds(20), milliseconds(250));
      Keep(resized, "typed-size-sub-bar-48");
      EXPECT_TRUE(taken) << "48 typed into the sub bar's size and Enter leave the text's capitals "
                         << NewInk(before, resized).InkBox(IsDark).Height() << " pixels high, not about "
                         << static_cast<int>(larger);
      x.Key("a", {"Control_L"});
    }
    // The label emptied for the next way.
    x.Key("Delete");
  }
  CloseWithoutSaving(x, kavelo, "typed-size-close-question");
}

// A copy made with Ctrl+C in a box is GTK's to keep: on a busy machine
// another program may take the clipboard after the key is pressed and
// before the designer gets to it, and GTK then drops the copy it made,
// which the program never sees. Used so, and ended as a person ends it,
// the sanitizer build's designer ends with status 0. (It ended with 1: the
// leak check named GTK's dropped copy.)
TEST_F(Journey, ACopyInABoxThatAnotherProgramOvertakesLeavesTheDesignerEndingCleanly) {
  XSession& x = *s_x;
  const auto user = FreshUser("copy-in-a-box");
  auto designer = StartDesigner(x, user, {}, "copy-start");
  ASSERT_TRUE(designer);
  Designer& kavelo = *designer;
  const Box view = kavelo.View();
  {
    const auto [tx, ty] = kavelo.Centre(Designer::Button("Text"));
    x.Click(tx, ty);
  }
  const auto sheet = Dialog(x, "Text Settings", "copy-sheet");
  ASSERT_TRUE(sheet) << "the Text button shows no Text Settings dialog";
  const Box page = PageBox(*sheet);
  ClickInDialog(x, view, sheet->frame.left + kSecondTabX, sheet->frame.top + kTabY, "the Text Settings tab");
  const int autoX = page.left + DuX(180) + 6, autoY = page.top + DuY(42) + DuY(10) / 2;
  ASSERT_TRUE(WaitUntil([&] { return x.Capture(Box{autoX - 7, autoY - 7, autoX + 7, autoY + 7}).Count(Coloured) > 10; },
                        seconds(20), milliseconds(250)))
      << "the Text Settings tab does not show its page";
  // The Size box: a size typed over its value, then selected for the copy.
  // Its value shows selected in the theme's blue inside the box's frame,
  // which shows in that blue too while the box has the keyboard.
  const int fieldX = page.left + DuX(203), fieldY = page.top + DuY(7) + DuY(12) / 2;
  const Box value{fieldX + 5, fieldY - 5, fieldX + 20, fieldY + 5};
  const auto selected = [&] {
    return x.Capture(value).Count(Coloured) > static_cast<std::size_t>(value.Width() * value.Height() / 3);
  };
  const auto select = [&] {
    x.DoubleClick(fieldX + 8, fieldY);
    return WaitUntil(selected, seconds(10), milliseconds(100));
  };
  ASSERT_TRUE(select()) << "a double click on the size does not select it";
  x.Type("36");
  ASSERT_TRUE(WaitUntil([&] { return !selected(); }, seconds(10), milliseconds(100)))
      << "the size typed does not replace the selected one";
  // The size typed selected from the keyboard, back from its end.
  x.Key("Home", {"Shift_L"});
  ASSERT_TRUE(WaitUntil(selected, seconds(10), milliseconds(100))) << "Shift+Home does not select the size typed";
  Keep(x.Capture(sheet->frame), "copy-selected");
  // The machine too busy to run the designer while Ctrl+C goes to it and
  // another program takes the clipboard.
  OtherProgramClipboard other(Output());
  kavelo.Process().Pause();
  x.Key("c", {"Control_L"});
  const bool offered = other.Offer("from another program", "UTF8_STRING", seconds(20));
  kavelo.Process().Resume();
  ASSERT_TRUE(offered) << "the other program does not take the clipboard";
  x.Key("Escape");
  ASSERT_TRUE(x.WaitGone("Text Settings", seconds(20))) << "Escape does not close the Text Settings dialog";
  // The copy came too late to take the clipboard: the other program's text
  // stays on it.
  EXPECT_TRUE(other.Offering());
  CloseWithoutSaving(x, kavelo, "copy-close-question");
  const int status = kavelo.Process().Status();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the designer ends with status " << status << " (what it printed is in " << DesignerLog() << ")";
}

// A name is as long as the file system takes it: Save As writes a label
// under a name of 250 characters; a name of 256 it does not take is
// refused with the program's message, writing nothing, and the label stays
// saved where it was.
TEST_F(Journey, SaveAsTakesAnyNameTheFileSystemTakesAndRefusesALongerOne) {
  XSession& x = *s_x;
  const auto user = FreshUser("long-name");
  const fs::path folder = Output() / "journey-long-names";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path saved = folder / (std::string(246, 'l') + ".kv4");
  auto designer = StartDesigner(x, user, {}, "long-name-new");
  ASSERT_TRUE(designer);
  Designer& kavelo = *designer;
  ASSERT_TRUE(SaveNewLabel(x, saved, "long-name-save-as"));
  const auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
    return found;
  };
  EXPECT_EQ(names(), std::vector<std::string>{saved.filename().string()}) << "a temporary file is left beside it";

  // File > Save As from the keyboard, a name of 256 characters.
  const auto saveAs = FileMenuDialog(x, "a", "Save As", "long-name-save-as-again");
  ASSERT_TRUE(saveAs);
  TypeFileToSave(x, *saveAs, folder / (std::string(252, 'm') + ".kv4"));
  std::optional<ShownWindow> refused;
  ASSERT_TRUE(WaitUntil([&] { return (refused = x.Titled("Ondix Kavelo")).has_value(); }, seconds(20)))
      << "a name too long to be saved is not refused with a message";
  std::this_thread::sleep_for(milliseconds(500));
  Keep(x.Capture(refused->frame), "long-name-refused");
  EXPECT_EQ(names(), std::vector<std::string>{saved.filename().string()}) << "the refused save left a file";
  // A click on its words brings it the keyboard; Return closes it.
  x.Click(refused->frame.left + 60, refused->frame.top + 12);
  x.Key("Return");
  EXPECT_TRUE(WaitUntil([&] { return !x.Titled("Ondix Kavelo").has_value(); }, seconds(20)))
      << "Return does not close the message";
  EXPECT_TRUE(x.Find(saved.filename().string() + kMainTitle).has_value())
      << "after the refused save the title no longer names the saved label";
  EXPECT_TRUE(kavelo.Quit(seconds(30))) << "closing the saved label does not end the program";
}

// Alt+Tab, as a person turns from one program's window to another's, until
// the designer's main window has the keyboard: the window manager goes
// back to the window used last, so with a third window about (a palette)
// Tab is pressed once more while Alt is held; false when it does not come
// to that.
bool TurnTo(XSession& x, Designer& designer) {
  const auto main = designer.Main();
  if (!main) return false;
  for (int tabs = 1; tabs <= 3; ++tabs) {
    if (x.ActiveWindow() == main->id) return true;
    x.Key("Tab", {"Alt_L"}, tabs);
    if (WaitUntil([&] { return x.ActiveWindow() == main->id; }, seconds(10))) return true;
  }
  Keep(x.Screen(), "alt-tab-gives-no-keyboard");
  return false;
}

// Two designers, each a user's own (its runtime folder of its own, so that
// the second start opens a window of its own rather than handing its file
// to the first), have one label open. The first adds a rectangle and saves
// it: nobody else wrote the file, so nothing is asked. The second adds a
// text and saves: the file changed since it opened it, so it asks first,
// over its own window and on top of every window, before it writes
// anything; Escape answers No, which leaves the first one's label in the
// file and the second one's open and changed (a Save asks again). Yes
// replaces the file with the second one's label.
TEST_F(Journey, ASecondDesignersSaveAsksBeforeItReplacesWhatTheFirstSaved) {
  XSession& x = *s_x;
  const fs::path folder = Output() / "journey-two-designers";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path label = folder / "shared.kv4";
  auto firstUser = FreshUser("two-designers-first");
  auto secondUser = FreshUser("two-designers-second");
  const testing_support::ShortFolder secondRuntime("kavelo-second");
  secondUser["XDG_RUNTIME_DIR"] = secondRuntime.c_str();
  const auto only = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names == std::vector<std::string>{label.filename().string()};
  };

  auto firstDesigner = StartDesigner(x, firstUser, {}, "two-designers-first-start");
  ASSERT_TRUE(firstDesigner);
  Designer& first = *firstDesigner;
  ASSERT_TRUE(SaveNewLabel(x, label, "two-designers-save-as"));
  auto secondDesigner = StartDesigner(x, secondUser, {label.string()}, "two-designers-second-start");
  ASSERT_TRUE(secondDesigner);
  Designer& second = *secondDesigner;
  ASSERT_TRUE(first.Process().Running()) << "the second designer's start ended the first";
  ASSERT_NE(first.Main()->id, second.Main()->id) << "the second start showed the first designer's window";

  // The first adds a rectangle on the lower half of the disc and saves.
  ASSERT_TRUE(TurnTo(x, first)) << "Alt+Tab does not bring the first designer's window the keyboard";
  {
    Disc disc;
    Picture empty;
    ASSERT_TRUE(WaitUntil([&] { return (disc = DiscIn(empty = SteadyView(x, first))).found; }, seconds(20)))
        << "the first designer's view shows no disc";
    ASSERT_TRUE(TakeRectangleTool(x, first, "two-designers-palette"));
    const Box view = first.View();
    const int fromX = view.left + static_cast<int>(disc.x - 0.5 * disc.radius);
    const int fromY = view.top + static_cast<int>(disc.y + 0.45 * disc.radius);
    const int toX = view.left + static_cast<int>(disc.x + 0.5 * disc.radius);
    const int toY = view.top + static_cast<int>(disc.y + 0.8 * disc.radius);
    x.Drag(fromX, fromY, toX, toY);
    Picture drawn;
    const bool outlined = WaitUntil(
        [&] {
          drawn = x.Capture(view);
          return OutlinedSolid(empty, drawn,
                               Box{fromX - view.left, fromY - view.top, toX + 1 - view.left, toY + 1 - view.top});
        },
        seconds(10));
    Keep(drawn, "two-designers-rectangle");
    ASSERT_TRUE(outlined) << "the first designer draws no rectangle";
  }
  const std::vector<std::uint8_t> unchanged = ReadBytes(label);
  x.Key("s", {"Control_L"});
  ASSERT_TRUE(WaitUntil([&] { return ReadBytes(label) != unchanged; }, seconds(20)))
      << "Ctrl+S in the first designer does not save the rectangle";
  EXPECT_FALSE(WaitUntil([&] { return x.Titled("Ondix Kavelo").has_value(); }, seconds(2)))
      << "a save over the file the first designer itself wrote asks something";
  const std::vector<std::uint8_t> firsts = ReadBytes(label);

  // The second adds a text and saves.
  ASSERT_TRUE(TurnTo(x, second)) << "Alt+Tab does not bring the second designer's window the keyboard";
  const Picture beforeText = SteadyView(x, second);
  {
    const auto [tx, ty] = second.Centre(Designer::Button("Text"));
    x.Click(tx, ty);
  }
  const auto textSheet = Dialog(x, "Text Settings", "two-designers-text-sheet");
  ASSERT_TRUE(textSheet) << "the Text button shows no Text Settings dialog";
  {
    const auto [ex, ey] = ControlCentre(PageBox(*textSheet), 7, 18, 286, 70);
    x.Click(ex, ey);
    x.Type("SECOND DESIGNER");
    const auto [ox, oy] = SheetOk(*textSheet, 3);
    x.Click(ox, oy);
  }
  ASSERT_TRUE(x.WaitGone("Text Settings", seconds(10))) << "OK does not close the Text Settings dialog";
  const Picture lettered = SteadyView(x, second);
  Keep(lettered, "two-designers-text");
  ASSERT_GT(NewInk(beforeText, lettered).Count(IsDark), 200u) << "the second designer's text does not show";
  const auto secondMain = second.Main();
  ASSERT_TRUE(secondMain);
  ASSERT_TRUE(WaitUntil([&] { return x.ActiveWindow() == secondMain->id; }, seconds(10)))
      << "the second designer's window does not get the keyboard back after Text Settings";
  x.Key("s", {"Control_L"});
  auto question = ShownMessage(x, "two-designers-question");
  ASSERT_TRUE(question) << "the second designer replaces the file the first saved without a word";
  Keep(x.Screen(), "two-designers-question-screen");
  EXPECT_EQ(question->process, second.Process().Pid()) << "the question is not the second designer's";
  EXPECT_EQ(x.OwnerOf(question->id), secondMain->id) << "the question does not stand over the second designer";
  EXPECT_EQ(x.Windows().back().id, question->id) << "the question is under another window";
  EXPECT_EQ(ReadBytes(label), firsts) << "the file was replaced before the question was answered";
  Answer(x, *question, "Escape");
  ASSERT_TRUE(WaitUntil([&] { return !x.Titled("Ondix Kavelo").has_value(); }, seconds(20)))
      << "Escape does not close the question";
  EXPECT_EQ(ReadBytes(label), firsts) << "Escape replaced the first designer's label";
  // The temporary file goes once the question has returned, a moment after
  // its window went.
  EXPECT_TRUE(WaitUntil(only, seconds(10))) << "Escape left a temporary file beside the label";
  ASSERT_TRUE(second.Process().Running()) << "Escape ended the second designer";

  // Saved again (once its window has the keyboard back), it asks again;
  // Yes replaces the file.
  ASSERT_TRUE(WaitUntil([&] { return x.ActiveWindow() == secondMain->id; }, seconds(10)))
      << "the second designer's window does not get the keyboard back after the question";
  x.Key("s", {"Control_L"});
  ASSERT_TRUE(question = ShownMessage(x, "two-designers-question-again"))
      << "after No the label is no longer taken for changed";
  Answer(x, *question, "y");
  ASSERT_TRUE(WaitUntil([&] { return !x.Titled("Ondix Kavelo").has_value() && ReadBytes(label) != firsts; },
                        seconds(20)))
      << "Yes does not replace the file with the second designer's label";
  EXPECT_TRUE(only()) << "a temporary file is left beside the label";
  EXPECT_TRUE(second.Quit(seconds(30))) << "closing the saved label does not end the second designer";
  EXPECT_TRUE(first.Quit(seconds(30))) << "closing the first designer's saved label does not end it";
}

// The start of a PNG file whose header declares a picture of `width` x
// `height` pixels, with the first few of its pixels after it (a reader
// learns the size only where they begin).
std::string PngDeclaring(std::uint32_t width, std::uint32_t height) {
  const auto big = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  const auto chunk = [&](const std::string& typeAndData) {
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), static_cast<uInt>(typeAndData.size())));
    return big(static_cast<std::uint32_t>(typeAndData.size() - 4)) + typeAndData + big(crc);
  };
  // 8-bit RGB, not interlaced; then a row of black, compressed.
  std::vector<Bytef> row(1 + 3 * static_cast<std::size_t>(width), 0);
  std::vector<Bytef> packed(compressBound(static_cast<uLong>(row.size())));
  uLongf packedSize = static_cast<uLongf>(packed.size());
  compress(packed.data(), &packedSize, row.data(), static_cast<uLong>(row.size()));
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         chunk("IHDR" + big(width) + big(height) + std::string("\x08\x02\x00\x00\x00", 5)) +
         chunk("IDAT" + std::string(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize)));
}

// Pictures another program offers on the display's clipboard, each under
// its own type alone (as screenshot tools and browsers offer them), pasted
// with Ctrl+V: each becomes a picture part, red on the left and blue on the
// right as offered, whichever of PNG, TIFF, BMP, JPEG and GIF it came as; a
// PNG's transparent half shows white, laid over the label stock as a
// picture file's is; a large photograph is placed 400 pixels wide, as any
// pasted bitmap is. A damaged picture, or one larger than the program
// reads, says the clipboard's data is not supported, places nothing and
// leaves nothing to undo (the label stays unchanged). A
// picture part copied with Ctrl+C is offered to other programs as parts
// ("KaveloParts") alone.
TEST_F(Journey, PicturesOtherProgramsOfferArePastedAndACopiedPartIsOfferedAsParts) {
  XSession& x = *s_x;
  const auto user = FreshUser("paste");
  auto designer = StartDesigner(x, user, {}, "paste-start");
  ASSERT_TRUE(designer);
  Designer& kavelo = *designer;
  const Box view = kavelo.View();
  const Picture empty = SteadyView(x, kavelo);
  const Disc disc = DiscIn(empty);
  ASSERT_TRUE(disc.found) << "the new label shows no disc";
  // Pasted parts are centred on the point last clicked: on the ring below
  // the hole.
  const int atX = view.left + static_cast<int>(disc.x);
  const int atY = view.top + static_cast<int>(disc.y + 0.65 * disc.radius);
  OtherProgramClipboard clipboard(Output());
  const auto isRed = [](std::uint32_t p) { return Red(p) > 180 && Green(p) < 80 && Blue(p) < 80; };
  const auto isBlue = [](std::uint32_t p) { return Blue(p) > 180 && Red(p) < 80 && Green(p) < 80; };
  // After a message the next click and keys wait, as a person does, until
  // the main window has the keyboard back.
  const auto mainHasKeyboard = [&] {
    return WaitUntil([&] { return kavelo.Main() && x.ActiveWindow() == kavelo.Main()->id; }, seconds(20));
  };

  // The picture offered, a click where it is to land, Ctrl+V: the view once
  // the picture's red shows in it, or none when the program says something
  // instead (its message is kept as a picture and answered).
  const auto paste = [&](const std::string& bytes, const std::string& type,
                         const std::string& shot) -> std::optional<Picture> {
    if (!clipboard.Offer(bytes, type, seconds(20))) {
      ADD_FAILURE() << "xclip does not offer the picture as " << type;
      return std::nullopt;
    }
    x.Click(atX, atY);
    x.Key("v", {"Control_L"});
    WaitUntil([&] { return x.Titled("Ondix Kavelo") || x.Capture(view).Count(isRed) > 50; }, seconds(60));
    if (x.Titled("Ondix Kavelo")) {
      if (const auto message = ShownMessage(x, shot + "-message")) Answer(x, *message, "Return");
      WaitUntil([&] { return !x.Titled("Ondix Kavelo"); }, seconds(20));
      mainHasKeyboard();
      return std::nullopt;
    }
    Picture shown = SteadyView(x, kavelo);
    Keep(shown, shot);
    return shown;
  };
  // The selected part deleted: the label is as it was.
  const auto removeAndCheck = [&](const std::string& what) {
    x.Key("Delete");
    std::size_t left = 0;
    EXPECT_TRUE(WaitUntil([&] { return (left = SteadyView(x, kavelo).Differing(empty)) == 0; }, seconds(20)))
        << "deleting the " << what << " leaves " << left << " pixels changed";
  };
  // The red and blue halves of a pasted picture in the view, side by side
  // and as high as each other; false when they are not.
  struct Halves {
    Box red, blue;
    int Width() const { return blue.right - red.left; }
  };
  const auto halvesIn = [&](const Picture& shown, Halves* halves) {
    halves->red = shown.InkBox(isRed);
    halves->blue = shown.InkBox(isBlue);
    const bool sideBySide = !halves->red.Empty() && !halves->blue.Empty() &&
                            std::abs(halves->red.right - halves->blue.left) <= 3 &&
                            std::abs(halves->red.top - halves->blue.top) <= 2 &&
                            std::abs(halves->red.bottom - halves->blue.bottom) <= 2;
    if (!sideBySide) {
      ADD_FAILURE() << "the pasted picture does not show red on the left and blue on the right: red at "
                    << halves->red.left << "-" << halves->red.right << ", blue at " << halves->blue.left << "-"
                    << halves->blue.right;
    }
    return sideBySide;
  };

  // A picture that cannot be read: the message that the clipboard's data
  // is not supported, the same for each, and nothing placed: the label is
  // as it was, with nothing to undo (the Undo button stays greyed). A
  // picture cut short is one, though its reader shows its first rows (and
  // grey below them in a JPEG).
  const Box undo = kavelo.OnScreen(Designer::Button("Undo"));
  const Picture nothingToUndo = x.Capture(undo);
  const std::string signature("\x89PNG\r\n\x1a\n", 8);
  const struct {
    const char* what;
    const char* shot;
    std::string bytes;
    const char* type;
  } unreadable[] = {
      {"a damaged picture", "damaged", signature + "cut short, no picture", "image/png"},
      {"a picture larger than the program reads", "huge", PngDeclaring(20000, 20000), "image/png"},
      {"a PNG cut to 3000 bytes", "png-cut", HalvesPicture("image/png", 1600, 800).substr(0, 3000), "image/png"},
      {"a JPEG cut to 1500 bytes", "jpeg-cut", HalvesPicture("image/jpeg", 800, 400).substr(0, 1500), "image/jpeg"},
  };
  std::optional<Picture> notSupported;
  for (const auto& picture : unreadable) {
    SCOPED_TRACE(picture.what);
    ASSERT_TRUE(clipboard.Offer(picture.bytes, picture.type, seconds(20)));
    x.Click(atX, atY);
    x.Key("v", {"Control_L"});
    const auto refused = ShownMessage(x, std::string("paste-refused-") + picture.shot);
    EXPECT_TRUE(refused) << "pasting " << picture.what << " says nothing";
    if (refused) {
      const Picture said = x.Capture(refused->frame);
      if (!notSupported) notSupported = said;
      EXPECT_EQ(said.Differing(*notSupported), 0u)
          << "pasting " << picture.what << " says something else than pasting " << unreadable[0].what;
      Answer(x, *refused, "Return");
    }
    EXPECT_TRUE(WaitUntil([&] { return !x.Titled("Ondix Kavelo"); }, seconds(20)))
        << "Return does not close the message";
    EXPECT_TRUE(mainHasKeyboard()) << "the main window does not get the keyboard back after the message";
    std::size_t placed = 0;
    EXPECT_TRUE(WaitUntil([&] { return (placed = SteadyView(x, kavelo).Differing(empty)) == 0; }, seconds(20)))
        << "pasting " << picture.what << " changes " << placed << " pixels of the label";
    EXPECT_EQ(x.Capture(undo).Differing(nothingToUndo), 0u)
        << "pasting " << picture.what << " leaves something to undo";
  }

  // Each type, 160 x 80 pixels: placed as wide as the others, twice as wide
  // as high.
  int smallWidth = 0;
  for (const char* type : {"image/png", "image/tiff", "image/bmp", "image/jpeg", "image/gif"}) {
    SCOPED_TRACE(type);
    const std::string name = std::string(type).substr(6);
    const auto shown = paste(HalvesPicture(type, 160, 80), type, "paste-" + name);
    if (!shown) {
      ADD_FAILURE() << "a picture offered as " << type << " is not pasted: a message says something instead";
      continue;
    }
    EXPECT_TRUE(WaitUntil([&] { return x.Capture(undo).Differing(nothingToUndo) > 0; }, seconds(10)))
        << "a pasted picture leaves nothing to undo: the Undo button stays greyed";
    Halves halves;
    if (halvesIn(*shown, &halves)) {
      EXPECT_NEAR(halves.Width(), 2.0 * halves.red.Height(), 0.1 * halves.Width()) << "the picture is distorted";
      if (smallWidth == 0) smallWidth = halves.Width();
      EXPECT_NEAR(halves.Width(), smallWidth, 3) << "pictures of one size are placed at different sizes";
    }
    // The part copied goes to other programs as parts, and only so.
    if (std::string(type) == "image/png") {
      x.Key("c", {"Control_L"});
      EXPECT_TRUE(WaitUntil([&] { return !clipboard.Offering(); }, seconds(20)))
          << "Ctrl+C does not take the clipboard from the program that offered the picture";
      std::vector<std::string> targets;
      EXPECT_TRUE(WaitUntil(
          [&] {
            targets = clipboard.Targets();
            return std::find(targets.begin(), targets.end(), "KaveloParts") != targets.end();
          },
          seconds(20)))
          << "a copied picture part is not offered as KaveloParts";
      for (const std::string& target : targets) {
        EXPECT_EQ(target.rfind("image/", 0), std::string::npos) << "a copied picture part is offered as " << target;
      }
    }
    removeAndCheck(name + " picture");
  }

  // A PNG whose right half is transparent: white there, not black.
  if (const auto shown = paste(HalvesPicture("image/png", 160, 80, true), "image/png", "paste-png-alpha")) {
    const Box red = shown->InkBox(isRed);
    ASSERT_FALSE(red.Empty()) << "the PNG with alpha shows no red";
    EXPECT_NEAR(red.Width(), smallWidth / 2.0, 3);
    const Picture clear = shown->Crop(Box{red.right + 2, red.top + 2, red.right + red.Width() - 2, red.bottom - 2});
    const std::size_t white = clear.Count([](std::uint32_t p) { return p == 0xFFFFFF; });
    EXPECT_GE(white, static_cast<std::size_t>(clear.Width() * clear.Height()) * 8 / 10)
        << "the transparent half of the picture shows " << clear.Count(IsDark) << " dark pixels of "
        << clear.Width() * clear.Height() << ", not the white under it";
    removeAndCheck("picture with alpha");
  } else {
    ADD_FAILURE() << "a PNG with alpha is not pasted: a message says something instead";
  }

  // A photograph of 4000 x 2000 pixels: 400 pixels wide where the small
  // ones are 160.
  if (const auto shown = paste(HalvesPicture("image/jpeg", 4000, 2000), "image/jpeg", "paste-large")) {
    Halves halves;
    if (halvesIn(*shown, &halves) && smallWidth > 0) {
      EXPECT_NEAR(halves.Width(), smallWidth * 400.0 / 160.0, smallWidth * 0.1)
          << "the large photograph is placed " << halves.Width() << " pixels wide on the screen, the small pictures "
          << smallWidth;
    }
    removeAndCheck("large photograph");
  } else {
    ADD_FAILURE() << "a large photograph is not pasted: a message says something instead";
  }

  // The label was changed: closing asks, and No ends the program.
  kavelo.Close(seconds(10));
  const auto question = ShownMessage(x, "paste-save-question");
  ASSERT_TRUE(question) << "closing the changed label asks nothing";
  Answer(x, *question, "n");
  ASSERT_TRUE(kavelo.Process().WaitForExit(seconds(30))) << "No on the save question does not end the designer";
}

}  // namespace
}  // namespace journey

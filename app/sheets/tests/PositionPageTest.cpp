// The position and size page: what it accepts when it is left, how it
// rewrites sizes above the cap, and its spins and slider.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/res/resource.h"
#include "app/sheets/shared/PSheet.h"
#include "app/sheets/shared/PositionPage.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/testing/Driver.h"

using ui::testing::Driver;

namespace {

// Members left out of a case's braces keep these defaults, so a case need only list values up to
// the one it is about: {"1", "2", "0.05"} runs with a height of 40.0 and a rotation of 0.0. The
// defaults must stay acceptable, or such a case would be refused for the wrong box.
struct Typed {
  const char* left = "10.0";
  const char* top = "20.0";
  const char* width = "30.0";
  const char* height = "40.0";
  const char* rotation = "0.0";
};

// The focus stays 0 unless the run was refused, as only the step after the message reads it.
struct Outcome {
  INT_PTR result = 0;
  std::vector<std::string> messages;
  CString width;
  CString height;
  int focus = 0;
};

// The page as an owner fills it: 1.0, 2.0, 3.0 by 4.0 mm, not turned.
void Fill(CPositionPage& page) {
  page.leftText = "1.0";
  page.topText = "2.0";
  page.widthText = "3.0";
  page.heightText = "4.0";
  page.rotationText = "0.0";
}

// Types the values into the page of a sheet, key by key, and presses OK; a
// refusal is answered and the sheet cancelled. No message comes while the
// values are typed: what typing a number passes through (2-, 1e, a lone
// minus) is checked when the page is left.
Outcome RunPage(const Typed& typed, bool refused, BOOL zeroSizeAllowed = FALSE) {
  // Declared before the sheet, which is handed its address, so the page is destroyed after it.
  CPositionPage page;
  Fill(page);
  page.zeroSizeAllowed = zeroSizeAllowed;
  CPSheet sheet("Position");
  sheet.AddPage(&page);
  Driver driver;
  Outcome out;
  // Steps are queued before DoModal, which blocks until the sheet closes and runs them meanwhile.
  // The page's window handle is therefore read inside the step, when the window exists, and
  // capturing locals by reference is sound.
  driver.OnModal([&](HWND hwnd) {
    const std::pair<int, const char*> edits[] = {{IDC_POS_LEFT, typed.left},
                                                 {IDC_POS_TOP, typed.top},
                                                 {IDC_POS_WIDTH, typed.width},
                                                 {IDC_POS_HEIGHT, typed.height},
                                                 {IDC_ROTATION, typed.rotation}};
    for (const auto& [id, text] : edits) {
      // Emptied first so the keys don't join the text the page was filled with. With an empty
      // value nothing is typed after this, which is how the emptied rotation is tested.
      driver.SetText(GetDlgItem(page.m_hWnd, id), "");
      driver.Type(GetDlgItem(page.m_hWnd, id), text);
      EXPECT_EQ(Driver::Text(GetDlgItem(page.m_hWnd, id)), text) << "a key typed went elsewhere";
    }
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(driver.MessageBoxTexts().empty()) << "a message while typing: " << driver.MessageBoxTexts().front();
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  // A refused OK leaves the sheet open, so the run needs two more steps: an answer to the message,
  // then a step that closes the sheet. An accepted run must queue neither, or they would be left
  // pending.
  if (refused) {
    driver.AnswerMessageBox(IDOK);
    driver.OnModal([&](HWND hwnd) {
      // Read before Cancel is pressed, while the sheet still holds the focus the refusal gave it.
      out.focus = GetDlgCtrlID(GetFocus());
      driver.Click(GetDlgItem(hwnd, IDCANCEL));
    });
  }
  out.result = sheet.DoModal();
  // Shows that the run went the expected way: had the page accepted a value that should be
  // refused, the message's answer and the closing step would still be waiting.
  EXPECT_EQ(driver.PendingSteps(), 0u);
  out.messages = driver.MessageBoxTexts();
  out.width = page.widthText;
  out.height = page.heightText;
  return out;
}

}  // namespace

TEST(PositionPage, LeavingChecksNumbersRangesAndSizes) {
  struct Case {
    const char* name;
    Typed typed;
    // TRUE relaxes the size rule without dropping it: 0 by 5 is taken, but 0 by 0 is still
    // refused. With FALSE each side must reach 0.1 by itself.
    BOOL zeroSizeAllowed;
    const char* message;  // null: accepted
    // The control expected to have the focus after a refusal; accepted cases put 0 here and it is
    // not compared.
    int focus;
  } cases[] = {
      {"a negative left", {"-12.5"}, FALSE, nullptr, 0},
      {"two decimal points", {"1.2.3"}, FALSE, "Please enter a number.", IDC_POS_LEFT},
      {"a width typed over half of it", {"1", "2", "34.40.5"}, FALSE, "Please enter a number.", IDC_POS_WIDTH},
      {"a minus between digits", {"1", "2-5"}, FALSE, "Please enter a number.", IDC_POS_TOP},
      {"a lone minus", {"-"}, FALSE, "Please enter a number.", IDC_POS_LEFT},
      {"an emptied rotation", {"1", "2", "3", "4", ""}, FALSE, "Please enter a number.", IDC_ROTATION},
      {"a negative width", {"1", "2", "-1"}, FALSE, "Please enter a number.", IDC_POS_WIDTH},
      {"a letter in the top", {"1", "2x"}, FALSE, "Please enter a number.", IDC_POS_TOP},
      {"a width of 2-5", {"1", "2", "2-5"}, FALSE, "Please enter a number.", IDC_POS_WIDTH},
      {"a width of 1e", {"1", "2", "1e"}, FALSE, "Please enter a number.", IDC_POS_WIDTH},
      {"a width of 34,", {"1", "2", "34,"}, FALSE, "Please enter a number.", IDC_POS_WIDTH},
      {"a width of a lone minus", {"1", "2", "-"}, FALSE, "Please enter a number.", IDC_POS_WIDTH},
      {"a rotation of 1e", {"1", "2", "3", "4", "1e"}, FALSE, "Please enter a number.", IDC_ROTATION},
      {"a width below 0.1", {"1", "2", "0.05"}, FALSE, "Set the width to 0.1 or wider.", IDC_POS_WIDTH},
      {"a height below 0.1", {"1", "2", "5", "0"}, FALSE, "Set the height to 0.1 or taller.", IDC_POS_HEIGHT},
      {"a line of no size", {"1", "2", "0", "0"}, TRUE, "Set the width or height to 0.1 mm or more.", IDC_POS_WIDTH},
      {"a line of no width", {"1", "2", "0", "5"}, TRUE, nullptr, 0},
      {"a full turn", {"1", "2", "3", "4", "360"}, FALSE, nullptr, 0},
      {"past a full turn", {"1", "2", "3", "4", "360.5"}, FALSE, "Please set the angle between 0 and 360 degrees.",
       IDC_ROTATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whether a message is expected also decides which steps are queued, so a case's message must
    // be null exactly when its values are accepted.
    const Outcome out = RunPage(c.typed, c.message != nullptr, c.zeroSizeAllowed);
    if (c.message == nullptr) {
      EXPECT_EQ(out.result, IDOK);
      EXPECT_TRUE(out.messages.empty());
    } else {
      // This result comes from the Cancel that RunPage presses after the refusal.
      EXPECT_EQ(out.result, IDCANCEL);
      // Comparing the whole list also proves that the message came once and that cancelling did
      // not check the values again.
      EXPECT_EQ(out.messages, std::vector<std::string>{c.message});
      EXPECT_EQ(out.focus, c.focus) << "the focus is on the failing field";
    }
  }
}

// A size above the largest is cut down to it and the page says so, as the
// dialogs that adjust a typed value do, and stays with the keyboard in the
// box; the next OK takes the sizes shown.
TEST(PositionPage, SizesAboveTheCapAreRewrittenAndToldOfBeforeTheyAreTaken) {
  // The first value is a little above the cap of 800.0; the second does not fit in 32 bits and
  // must end at the same cap.
  for (const char* width : {"900", "1234567890123"}) {
    SCOPED_TRACE(width);
    CPositionPage page;
    Fill(page);
    CPSheet sheet("Position");
    sheet.AddPage(&page);
    Driver driver;
    driver.OnModal([&](HWND hwnd) {
      driver.SetText(GetDlgItem(page.m_hWnd, IDC_POS_WIDTH), width);
      // Below the cap, but finer than tenths, so this box is rewritten in the same pass as the
      // width, with one message for both.
      driver.SetText(GetDlgItem(page.m_hWnd, IDC_POS_HEIGHT), "12.34");
      driver.Click(GetDlgItem(hwnd, IDOK));
    });
    driver.AnswerMessageBox(IDOK);
    driver.OnModal([&](HWND hwnd) {
      EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_POS_WIDTH);
      EXPECT_EQ(Driver::Text(GetDlgItem(page.m_hWnd, IDC_POS_WIDTH)), "800.0");
      EXPECT_EQ(Driver::Text(GetDlgItem(page.m_hWnd, IDC_POS_HEIGHT)), "12.3") << "both texts are rewritten";
      // 800.0 and 12.3 need no further change, so this OK closes the sheet without a second
      // message.
      driver.Click(GetDlgItem(hwnd, IDOK));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_EQ(driver.MessageBoxTexts(),
              std::vector<std::string>{"An incorrect value was set. The value has been automatically adjusted."});
    EXPECT_EQ(page.widthText, CString("800.0"));
    EXPECT_EQ(page.heightText, CString("12.3"));
  }
}

// A width, height or rotation typed finer than the tenths the part takes
// is rewritten as the tenths it is taken as and the page says so, staying
// with the keyboard in the box; the next OK takes what the box shows. The
// page let 12.35 go, and the part took 12.3 without a word. X and Y are
// taken as typed.
TEST(PositionPage, AValueFinerThanTheTenthsThePartTakesIsRewrittenAndToldOf) {
  // The digits past the tenths are cut, not rounded: rounding half up would give 12.4, 0.2 and
  // 45.6. The height also lands exactly on the smallest size allowed, 0.1.
  const struct {
    int id;
    const char* typed;
    const char* shown;
  } cases[] = {{IDC_POS_WIDTH, "12.35", "12.3"}, {IDC_POS_HEIGHT, "0.19", "0.1"}, {IDC_ROTATION, "45.55", "45.5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CPositionPage page;
    Fill(page);
    CPSheet sheet("Position");
    sheet.AddPage(&page);
    Driver driver;
    driver.OnModal([&](HWND hwnd) {
      // Two decimals in a position must neither be rewritten nor take the focus from the box under
      // test.
      driver.SetText(GetDlgItem(page.m_hWnd, IDC_POS_LEFT), "1.25");
      driver.SetText(GetDlgItem(page.m_hWnd, c.id), c.typed);
      driver.Click(GetDlgItem(hwnd, IDOK));
    });
    driver.AnswerMessageBox(IDOK);
    driver.OnModal([&](HWND hwnd) {
      EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.id);
      EXPECT_EQ(Driver::Text(GetDlgItem(page.m_hWnd, c.id)), c.shown);
      EXPECT_EQ(Driver::Text(GetDlgItem(page.m_hWnd, IDC_POS_LEFT)), "1.25") << "a position is taken as typed";
      driver.Click(GetDlgItem(hwnd, IDOK));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_EQ(driver.MessageBoxTexts(),
              std::vector<std::string>{"An incorrect value was set. The value has been automatically adjusted."});
  }
}

TEST(PositionPage, SpinsAndSliderStepInTenths) {
  CPositionPage page;
  // Starts between two tenths, to see what a spin makes of such a value.
  page.leftText = "-0.05";
  page.topText = "0.0";
  page.widthText = "0.0";
  page.heightText = "5.0";
  page.rotationText = "359.9";
  CPSheet sheet("Position");
  sheet.AddPage(&page);
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    auto text = [&](int id) { return Driver::Text(GetDlgItem(page.m_hWnd, id)); };
    auto spin = [&](int id, int delta) { driver.Spin(GetDlgItem(page.m_hWnd, id), delta); };
    // The slider counts tenths of a degree, so 359.9 is position 3599.
    EXPECT_EQ(SendDlgItemMessageW(page.m_hWnd, IDC_ROTATION_SLIDER, TBM_GETPOS, 0, 0), 3599);
    spin(IDC_ROTATION_SPIN, 1);
    EXPECT_EQ(text(IDC_ROTATION), "359.9") << "the spin stops at 359.9";
    spin(IDC_ROTATION_SPIN, -1);
    EXPECT_EQ(text(IDC_ROTATION), "359.8");
    EXPECT_EQ(SendDlgItemMessageW(page.m_hWnd, IDC_ROTATION_SLIDER, TBM_GETPOS, 0, 0), 3598) << "the slider follows";
    // Now the other way round, from slider to box: position 900 is 90.0 degrees.
    driver.Scroll(GetDlgItem(page.m_hWnd, IDC_ROTATION_SLIDER), TB_THUMBPOSITION, 900);
    EXPECT_EQ(text(IDC_ROTATION), "90.0");
    spin(IDC_POS_LEFT_SPIN, 1);
    // The exact sum is 0.05, which the box shows with one decimal as 0.1.
    EXPECT_EQ(text(IDC_POS_LEFT), "0.1") << "-0.05 + 0.1";
    // A position may go below 0, unlike the width that is spun down next.
    spin(IDC_POS_TOP_SPIN, -1);
    EXPECT_EQ(text(IDC_POS_TOP), "-0.1");
    spin(IDC_POS_WIDTH_SPIN, -1);
    EXPECT_EQ(text(IDC_POS_WIDTH), "0.0") << "a size does not go below 0";
    spin(IDC_POS_HEIGHT_SPIN, 1);
    EXPECT_EQ(text(IDC_POS_HEIGHT), "5.1");
    // Cancel leaves without the check made on OK, so the width of 0.0 brings up no message here.
    driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST(PositionPage, FixedTextsInPlaceOfEditsAndTheArcTextsPlace) {
  // The page keeps a pointer to this, so it is declared first and outlives the page.
  int autoArch = 1;
  CPositionPage page;
  page.leftText = "1.0";
  page.topText = "2.0";
  page.widthText = "3.0";
  page.heightText = "4.0";
  page.rotationText = "0.0";
  page.sizeEditable = FALSE;
  page.rotationEnabled = FALSE;
  page.autoArch = &autoArch;
  CPSheet sheet("Position");
  sheet.AddPage(&page);
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    // IsWindowVisible is also false when a parent is hidden, so the checks that find a text
    // visible show that the hidden edits are hidden themselves and not merely on a hidden page.
    auto visible = [&](int id) { return IsWindowVisible(GetDlgItem(page.m_hWnd, id)) != FALSE; };
    EXPECT_FALSE(visible(IDC_POS_WIDTH));
    EXPECT_TRUE(visible(IDC_POS_WIDTH_TEXT));
    EXPECT_EQ(Driver::Text(GetDlgItem(page.m_hWnd, IDC_POS_HEIGHT_TEXT)), "4.0");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page.m_hWnd, IDC_ROTATION_SLIDER)));
    EXPECT_FALSE(visible(IDC_POS_LEFT)) << "a text laid round the disc keeps its place";
    EXPECT_EQ(Driver::Text(GetDlgItem(page.m_hWnd, IDC_POS_LEFT_TEXT)), "1.0");
    // No answer to a message is queued: OK must take the fixed values as they stand.
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
}

// What a person types into a box that refuses it: a key past the box's
// limit, or one its owner takes back, leaves the box as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/ui/detail/UserActions.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/window/WinUser.h"

using ui::DialogTemplateBuilder;
using ui::testing::Driver;

namespace {

constexpr int kEdit = 100;
constexpr int kCombo = 101;
constexpr int kNumber = 102;

// The owner of a number box: it keeps the last text of digits typed and
// puts it back over any other, refusing the key. One that writes the value
// again as it takes it writes the number without leading zeros and at most
// 50, as a spacing box does; and it takes a text typed into the combo box
// into its list and chooses it there, as the Open dialog takes a folder.
// One that writes every new value again writes it though it is the text
// typed, as a page that formats each value it takes does.
struct Owner {
  std::string digits;
  std::vector<WORD> notifications;
  bool writesValue = false;
  bool writesEveryValue = false;
};

bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

INT_PTR OwnerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message != WM_COMMAND || owner == nullptr) return FALSE;
  owner->notifications.push_back(HIWORD(wParam));
  if (LOWORD(wParam) == kEdit && HIWORD(wParam) == EN_CHANGE) {
    const HWND box = reinterpret_cast<HWND>(lParam);
    const std::string text = Driver::Text(box);
    if (!AllDigits(text)) {
      SetWindowTextA(box, owner->digits.c_str());
    } else if (owner->writesValue && !text.empty()) {
      const std::string before = owner->digits;
      owner->digits = std::to_string(std::min(50, std::stoi(text)));
      if (owner->digits != text || (owner->writesEveryValue && owner->digits != before)) {
        SetWindowTextA(box, owner->digits.c_str());
      }
    } else {
      owner->digits = text;
    }
  }
  if (LOWORD(wParam) == kCombo && HIWORD(wParam) == CBN_EDITCHANGE && owner->writesValue) {
    const HWND box = reinterpret_cast<HWND>(lParam);
    const std::string text = Driver::Text(box);
    SendMessageA(box, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(box, CB_SETCURSEL, 0, 0);
  }
  return TRUE;
}

class TypedText : public ::testing::Test {
 protected:
  void SetUp() override {
    DialogTemplateBuilder b(DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 200, 80, u"Numbers");
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    b.Item(DialogTemplateBuilder::kEdit, u"", kEdit, kChild | ES_AUTOHSCROLL, 10, 10, 60, 12)
        .Item(DialogTemplateBuilder::kComboBox, u"", kCombo, kChild | CBS_DROPDOWN, 10, 30, 60, 50)
        .Item(DialogTemplateBuilder::kEdit, u"", kNumber, kChild | ES_NUMBER, 100, 10, 60, 12);
    const auto bytes = b.Build();
    dialog = CreateDialogIndirectParamW(nullptr, DialogTemplateBuilder::AsTemplate(bytes), nullptr, &OwnerProc,
                                        reinterpret_cast<LPARAM>(&owner));
    ASSERT_TRUE(dialog);
    edit = GetDlgItem(dialog, kEdit);
    combo = GetDlgItem(dialog, kCombo);
    number = GetDlgItem(dialog, kNumber);
  }
  void TearDown() override {
    if (dialog) DestroyWindow(dialog);
  }

  // The box holds the text, as its program put it there, with the caret
  // or selection from start to end.
  void Put(HWND box, const char* text, int start, int end) {
    SetWindowTextA(box, text);
    if (box == edit) SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(start), end);
    owner.digits = text;
    owner.notifications.clear();
  }
  std::pair<DWORD, DWORD> Selection() const {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  bool MaxTextTold() const {
    return std::find(owner.notifications.begin(), owner.notifications.end(), EN_MAXTEXT) != owner.notifications.end();
  }

  Owner owner;
  Driver driver;
  HWND dialog = nullptr;
  HWND edit = nullptr;
  HWND combo = nullptr;
  HWND number = nullptr;
};

}  // namespace

// Page Layout's percentage, say: 150 in a box of three characters, the
// caret after 15. The edit box tells its owner EN_MAXTEXT; an editable
// combo box has no such notification.
TEST_F(TypedText, AKeyThatWouldPassTheLimitIsRefusedAndLeavesTheBoxAsItWas) {
  const struct {
    const char* held;
    const char* typed;
    bool taken;
    const char* shown;
  } cases[] = {
      {"150", "1570", false, "150"},   {"150", "7150", false, "150"}, {"150", "15", true, "15"},
      {"150", "750", true, "750"},     {"150", "1234567", false, "150"},
      // A text a program made longer than the limit can be shortened, not
      // lengthened.
      {"12345", "1234", true, "1234"}, {"12345", "123456", false, "12345"},
  };
  SendMessageW(edit, EM_LIMITTEXT, 3, 0);
  SendMessageW(combo, CB_LIMITTEXT, 3, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.held) + " -> " + c.typed);
    Put(edit, c.held, 2, 2);
    EXPECT_EQ(driver.SetText(edit, c.typed), c.taken);
    EXPECT_EQ(Driver::Text(edit), c.shown);
    EXPECT_EQ(MaxTextTold(), !c.taken);
    if (!c.taken) EXPECT_EQ(Selection(), std::make_pair(DWORD{2}, DWORD{2})) << "the caret stays";
    Put(combo, c.held, 0, 0);
    EXPECT_EQ(driver.SetText(combo, c.typed), c.taken);
    EXPECT_EQ(Driver::Text(combo), c.shown);
  }
}

// A key that its owner takes back, by putting back the text the box had,
// is refused: the box keeps its selection, its undo and its modified flag,
// so that the next key lands where this one was typed.
TEST_F(TypedText, AKeyTheOwnerTakesBackIsRefusedAndLeavesTheSelectionAsItWas) {
  const struct {
    const char* name;
    int start, end;
    const char* typed;  // what the box shows after the key
    bool taken;
    const char* shown;
  } cases[] = {
      {"a letter over the whole value", 0, 2, "a", false, "12"},
      {"a letter over its last digit", 1, 2, "1a", false, "12"},
      {"a letter between its digits", 1, 1, "1a2", false, "12"},
      {"a digit over its last digit", 1, 2, "15", true, "15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put(edit, "12", c.start, c.end);
    EXPECT_EQ(driver.SetText(edit, c.typed), c.taken);
    EXPECT_EQ(Driver::Text(edit), c.shown);
    EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0), c.taken ? TRUE : FALSE);
    EXPECT_EQ(SendMessageW(edit, EM_CANUNDO, 0, 0), c.taken ? TRUE : FALSE);
    if (!c.taken) EXPECT_EQ(Selection(), std::make_pair(DWORD(c.start), DWORD(c.end)));
  }
  // A key typed as a character, the caret after the 1, is refused alike.
  Put(edit, "12", 1, 1);
  driver.Type(edit, "a");
  EXPECT_EQ(Driver::Text(edit), "12");
  EXPECT_EQ(Selection(), std::make_pair(DWORD{1}, DWORD{1}));
  driver.Type(edit, "5");
  EXPECT_EQ(Driver::Text(edit), "152") << "the next key lands where the refused one was typed";
}

// Every change a box takes is one undo step back to the text it had, in an
// edit box and in an editable combo box's field, though the owner wrote
// the value again (05 as 5, 70 as 50) or chose the typed text in its list
// as it took it; undo again brings the change back. A text the program put
// in leaves nothing to undo.
TEST_F(TypedText, EveryChangeABoxTakesIsOneUndoStepThoughItsOwnerWritesTheValueAgain) {
  const struct {
    const char* typed;
    const char* taken;  // what the box holds once its owner took it
  } cases[] = {{"7", "7"}, {"05", "5"}, {"70", "50"}};
  for (const bool writesValue : {false, true}) {
    owner.writesValue = writesValue;
    for (const HWND box : {edit, combo}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (box == edit ? " in the edit box" : " in the combo box") +
                     (writesValue ? ", the value written again" : ""));
        Put(box, "12", 0, 2);
        EXPECT_EQ(SendMessageW(box, WM_UNDO, 0, 0), FALSE) << "the program's text left something to undo";
        ASSERT_TRUE(driver.SetText(box, c.typed));
        const std::string taken = box == edit && writesValue ? c.taken : c.typed;
        EXPECT_EQ(Driver::Text(box), taken);
        EXPECT_EQ(SendMessageW(box, WM_UNDO, 0, 0), TRUE);
        EXPECT_EQ(Driver::Text(box), "12") << "undo";
        SendMessageW(box, WM_UNDO, 0, 0);
        EXPECT_EQ(Driver::Text(box), taken) << "undo again";
      }
    }
  }
}

// A run of keys typed one after another is one undo step back to the text
// the box had before it, in an edit box and in an editable combo box's
// field alike, and undo again types it again; a change of another kind (a
// paste, a deletion), a key typed elsewhere and an undo end the run, and a
// key whose value the owner writes again (05 as 5) or chooses in its list
// goes on with it. An
// edit box hears of a key as a character typed where its caret is; a combo
// box's field, as the backend tells of a key typed into it, with its new
// text and where the key left the caret.
TEST_F(TypedText, ARunOfTypingIsOneUndoStep) {
  struct Step {
    int start, end;   // the selection a key is typed over
    const char* put;  // the key, or the text another change leaves
    bool key = true;
  };
  const auto changed = [](const char* text) { return Step{0, 0, text, false}; };
  const Step undo{0, 0, nullptr, false};
  const struct {
    const char* name;
    std::vector<Step> steps;
    const char* then;
    const char* undone;  // after Ctrl+Z
    bool writesValue = false;
    const char* inCombo = nullptr;  // what the combo box holds, where its owner takes another text
    bool writesEveryValue = false;
  } cases[] = {
      {"367 typed over 24", {{0, 2, "3"}, {1, 1, "6"}, {2, 2, "7"}}, "367", "24"},
      {"36 typed after 24", {{2, 2, "3"}, {3, 3, "6"}}, "2436", "24"},
      {"7 pasted after 36 typed", {{0, 2, "3"}, {1, 1, "6"}, changed("367")}, "367", "36"},
      {"1 typed before 36 typed", {{0, 2, "3"}, {1, 1, "6"}, {0, 0, "1"}}, "136", "36"},
      {"7 typed after 36 was deleted back to 3", {{0, 2, "3"}, {1, 1, "6"}, changed("3"), {1, 1, "7"}}, "37", "3"},
      {"7 typed after 36 typed was undone and done again", {{0, 2, "3"}, {1, 1, "6"}, undo, undo, {2, 2, "7"}}, "367",
       "36"},
      {"050 typed over 24, 05 written as 5 or chosen", {{0, 2, "0"}, {1, 1, "5"}, {2, 2, "0"}}, "50", "24", true,
       "050"},
      {"36 typed over 24, every value written again", {{0, 2, "3"}, {1, 1, "6"}}, "36", "24", true, nullptr, true},
  };
  for (const HWND box : {edit, combo}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (box == edit ? " in the edit box" : " in the combo box"));
      owner.writesValue = c.writesValue;
      owner.writesEveryValue = c.writesEveryValue;
      Put(box, "24", 0, 2);
      driver.Focus(box);
      for (const Step& step : c.steps) {
        if (step.put == nullptr) {
          SendMessageW(box, WM_UNDO, 0, 0);
        } else if (!step.key) {
          driver.SetText(box, step.put);
        } else if (box == edit) {
          SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(step.start), step.end);
          driver.Type(edit, step.put);
        } else {
          std::string text = Driver::Text(combo);
          text.replace(static_cast<size_t>(step.start), static_cast<size_t>(step.end - step.start), step.put);
          const WString typed = Utf8ToUtf16(text);
          SendMessageW(combo, ui::detail::UIM_USER_SETTEXT, ui::detail::KeyTyped(static_cast<size_t>(step.start) + 1),
                       reinterpret_cast<LPARAM>(typed.c_str()));
        }
      }
      const std::string then = box == combo && c.inCombo ? c.inCombo : c.then;
      EXPECT_EQ(Driver::Text(box), then);
      EXPECT_EQ(SendMessageW(box, WM_UNDO, 0, 0), TRUE);
      EXPECT_EQ(Driver::Text(box), c.undone) << "undo";
      SendMessageW(box, WM_UNDO, 0, 0);
      EXPECT_EQ(Driver::Text(box), then) << "undo again";
    }
  }
}

// A key a number box refuses (the decimal comma or point of 34,5, a minus, a
// letter), typed or as a change of its whole text, is told at the box: a
// note under it says "You can only type a number here.", where the box
// only beeped and 34,5 became 345 without a sign. The note goes with the
// next key the box takes and when the box loses the keyboard, and with
// the box.
TEST_F(TypedText, ANumberBoxTellsAKeyItRefusesAtTheBox) {
  Put(number, "34", 2, 2);
  driver.Focus(number);
  SendMessageW(number, EM_SETSEL, 2, 2);
  const auto noted = [&] { return Driver::Text(Driver::NoteUnder(number)); };
  for (const char* key : {",", ".", "-", "a"}) {
    SCOPED_TRACE(key);
    driver.Type(number, key);
    EXPECT_EQ(Driver::Text(number), "34");
    EXPECT_EQ(noted(), "You can only type a number here.");
    driver.Type(number, "5");
    EXPECT_EQ(Driver::Text(number), "345");
    EXPECT_EQ(noted(), "") << "the note stays after a key the box took";
    SendMessageW(number, WM_CHAR, u'\b', 0);
  }
  EXPECT_FALSE(driver.SetText(number, "34.5"));
  EXPECT_EQ(noted(), "You can only type a number here.");
  driver.Focus(edit);
  EXPECT_EQ(noted(), "") << "the note stays after the box lost the keyboard";
  driver.Focus(number);
  driver.Type(number, ",");
  const HWND tip = Driver::NoteUnder(number);
  ASSERT_NE(tip, nullptr);
  DestroyWindow(dialog);
  dialog = nullptr;
  EXPECT_FALSE(IsWindow(tip)) << "the note outlived its box";
}

// A note shows by its box where it covers no other control of the box's
// window: under the box's left edge where that is free, else over the box,
// to its right or to its left, else just outside the window, the nearest
// side first. A group box round the box and its neighbours is no control
// in the way. The note under the box lay over the control below it, which
// a click then never reached.
TEST(BoxNote, ShowsWhereItCoversNoOtherControl) {
  constexpr int kBox = 200;
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  struct Neighbour {
    WORD kind;
    DWORD style;
    short x, y, cx, cy;
  };
  const Neighbour under{DialogTemplateBuilder::kButton, BS_PUSHBUTTON, 90, 84, 40, 12};
  const Neighbour over{DialogTemplateBuilder::kEdit, ES_AUTOHSCROLL, 90, 56, 40, 12};
  const Neighbour right{DialogTemplateBuilder::kStatic, SS_LEFT, 134, 71, 20, 8};
  const Neighbour left{DialogTemplateBuilder::kButton, BS_AUTOCHECKBOX, 20, 70, 60, 10};
  const Neighbour group{DialogTemplateBuilder::kButton, BS_GROUPBOX, 10, 40, 220, 70};
  enum Where { kUnder, kOver, kRight, kLeft, kBelowTheWindow };
  const struct {
    const char* what;
    std::vector<Neighbour> around;
    Where where;
  } cases[] = {
      {"nothing round the box", {}, kUnder},
      {"a button under it", {under}, kOver},
      {"a button under it and a box over it", {under, over}, kRight},
      {"a label to its right besides", {under, over, right}, kLeft},
      {"a check box to its left too", {under, over, right, left}, kBelowTheWindow},
      {"a group box round it and a button far off", {group, {DialogTemplateBuilder::kButton, BS_PUSHBUTTON, 20, 90, 40, 12}}, kUnder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DialogTemplateBuilder b(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE, 120, 100, 240, 120, u"Notes");
    b.Item(DialogTemplateBuilder::kEdit, u"", kBox, kChild | WS_TABSTOP | ES_NUMBER, 90, 70, 40, 12);
    int id = kBox;
    for (const Neighbour& n : c.around) b.Item(n.kind, u"x", ++id, kChild | n.style, n.x, n.y, n.cx, n.cy);
    const auto bytes = b.Build();
    const HWND dialog = CreateDialogIndirectParamW(nullptr, DialogTemplateBuilder::AsTemplate(bytes), nullptr, nullptr, 0);
    ASSERT_TRUE(dialog);
    const HWND box = GetDlgItem(dialog, kBox);
    SetFocus(box);
    SendMessageW(box, WM_CHAR, u',', 0);
    const HWND note = Driver::NoteUnder(box);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(Driver::ControlsUnderNote(box), std::vector<int>{});
    RECT at{}, boxAt{}, window{};
    GetWindowRect(note, &at);
    GetWindowRect(box, &boxAt);
    GetWindowRect(dialog, &window);
    const POINT expected[] = {{boxAt.left, boxAt.bottom},
                              {boxAt.left, boxAt.top - (at.bottom - at.top)},
                              {boxAt.right, boxAt.top},
                              {boxAt.left - (at.right - at.left), boxAt.top},
                              {boxAt.left, window.bottom}};
    EXPECT_EQ(at.left, expected[c.where].x);
    EXPECT_EQ(at.top, expected[c.where].y);
    if (c.where == kUnder) {
      // A check box a pixel below where the note under the box ends is
      // kept clear of too: a window manager's frame may set the controls
      // a little off their places on the screen.
      SendMessageW(box, EM_HIDEBALLOONTIP, 0, 0);
      POINT below{at.left, at.bottom + 1};
      ScreenToClient(dialog, &below);
      CreateWindowExW(0, u"Button", u"x", kChild | BS_AUTOCHECKBOX, below.x, below.y, 60, 16, dialog, nullptr, nullptr, nullptr);
      SendMessageW(box, WM_CHAR, u',', 0);
      RECT kept{};
      GetWindowRect(Driver::NoteUnder(box), &kept);
      EXPECT_NE(kept.top, at.top) << "the note stays a pixel off the check box under it";
    }
    DestroyWindow(dialog);
  }
}

// An owner's note at the box (EM_SHOWBALLOONTIP): its title, where it has
// one, is the first line; a note without a text is none; EM_HIDEBALLOONTIP
// lets it go.
TEST_F(TypedText, AnOwnersNoteShowsUnderTheBoxItsTitleFirst) {
  const auto show = [&](LPCWSTR title, LPCWSTR text) {
    EDITBALLOONTIP note{sizeof(EDITBALLOONTIP), title, text, TTI_NONE};
    return SendMessageW(edit, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&note));
  };
  EXPECT_EQ(show(nullptr, nullptr), FALSE);
  EXPECT_EQ(Driver::NoteUnder(edit), nullptr);
  EXPECT_EQ(show(u"Too long", u"Please enter no more than 3 characters."), TRUE);
  EXPECT_EQ(Driver::Text(Driver::NoteUnder(edit)), "Too long\nPlease enter no more than 3 characters.");
  EXPECT_EQ(show(nullptr, u"Only this."), TRUE);
  EXPECT_EQ(Driver::Text(Driver::NoteUnder(edit)), "Only this.");
  EXPECT_EQ(SendMessageW(edit, EM_HIDEBALLOONTIP, 0, 0), TRUE);
  EXPECT_EQ(Driver::NoteUnder(edit), nullptr);
}

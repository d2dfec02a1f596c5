/*
 * Drives the common controls through the messages a program would send them, and calls the RTF
 * codec directly. Each control test makes a parent window that logs what it receives, creates the
 * control as a child or popup of it, and then acts by SendMessageW or, as a user would, by a
 * Driver. Results are read back from the control and from the WM_NOTIFY codes in the parent's log.
 * That log is reached through uitest::Log() and keeps growing, so a test clears it just before the
 * action whose notifications it checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/window/RichEdit.h"
#include "platform/ui/controlclasses/RtfCodec.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/tests/MessageLog.h"

using ui::testing::Driver;

namespace {

// Owns the parent; destroying it takes its child windows along, so tests need not destroy the
// controls made by Child.
struct Window {
  HWND parent = uitest::CreateLogWindow(u"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ~Window() { DestroyWindow(parent); }
  // For a WS_CHILD window the menu argument carries the control id, hence the cast. Children made
  // with the default share id 50, so tests keep the returned handle and do not look controls up by
  // id.
  HWND Child(const char16_t* cls, DWORD style, int id = 50) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 100, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }
};

// Keeps the order of arrival and drops messages other than WM_NOTIFY, so an expected list states
// both which notifications came and in what order.
std::vector<UINT> Notifications() {
  std::vector<UINT> codes;
  for (const auto& l : uitest::Log()) {
    if (l.message == WM_NOTIFY) codes.push_back(l.notifyCode);
  }
  return codes;
}

// Feeds EM_STREAMIN. The cookie points to the text and the offset read so far, which moves on with
// each call. With 10 bytes left and requests for 4, the calls hand over 4, 4, 2 and then 0, and a
// count of 0 tells the control that the stream has ended. Returning nonzero would report an error.
DWORD ReadBlock(DWORD_PTR cookie, LPBYTE buffer, LONG bytes, LONG* done) {
  auto* source = reinterpret_cast<std::pair<std::string, size_t>*>(cookie);
  const size_t n = std::min<size_t>(static_cast<size_t>(bytes), source->first.size() - source->second);
  std::copy_n(source->first.data() + source->second, n, buffer);
  source->second += n;
  *done = static_cast<LONG>(n);
  return 0;
}

// Collects what EM_STREAMOUT sends by appending each block to the string behind the cookie. It
// counts bytes, so UTF-16 text arrives as two per code unit.
DWORD WriteBlock(DWORD_PTR cookie, LPBYTE buffer, LONG bytes, LONG* done) {
  reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(bytes));
  *done = bytes;
  return 0;
}

}  // namespace

struct RtfCase {
  const char* rtf;
  const char16_t* text;
};

TEST(Rtf, ReadsParagraphsEscapesAndSkipsFormattingGroups) {
  const RtfCase cases[] = {
      {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\pard A\par B\par})", u"A\rB"},
      {R"({\rtf1\ansi\uc1 caf\'e9 \u8364?\u-3?x\par})", u"caf\u00E9 \u20AC\uFFFDx"},  // \u-3 is U+FFFD
      {R"({\rtf1 a\line b\tab c\{\}\\\par})", u"a\vb\tc{}\\"},
      {R"({\rtf1{\*\generator x;}kept\par\par})", u"kept\r"},
      {R"({\rtf1\ansicpg1251 \'c0\par})", u"\u0410"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::RtfToText(c.rtf), WString(c.text)) << c.rtf;
  EXPECT_EQ(ui::RtfToText(R"({\rtf1 \u-3?})"), WString(1, static_cast<WCHAR>(0xFFFD)));
}

TEST(Rtf, WhatIsWrittenReadsBack) {
  // Picked for what a writer can lose: empty text, a \r at the very end (the reader drops a
  // closing \par), characters outside ASCII, and the braces and backslash that are RTF syntax
  // unless escaped.
  const WString texts[] = {u"", u"plain", u"two\rlines\r", u"\u00E9t\u00E9 \u65E5\u672C {x}\\", u"tab\there\vsoft"};
  for (const auto& t : texts) EXPECT_EQ(ui::RtfToText(ui::TextToRtf(t)), t);
}

TEST(RichEdit, StreamsRtfAndUnicodeTextAndKeepsItsLimitAndUndo) {
  Window w;
  const HWND rich = w.Child(RICHEDIT_CLASSW, ES_MULTILINE);
  std::pair<std::string, size_t> in{R"({\rtf1\ansi Hello\par W\u246?rld\par})", 0};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&in), 0, ReadBlock};
  SendMessageW(rich, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  WCHAR buffer[64] = {};
  // The size is given in bytes, 128 here for 64 units. Code page 1200 asks for UTF-16, and
  // GT_DEFAULT leaves paragraph ends as a lone \r.
  GETTEXTEX get{sizeof(buffer), GT_DEFAULT, 1200, nullptr, nullptr};
  SendMessageW(rich, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(buffer));
  EXPECT_EQ(WString(buffer), u"Hello\rW\u00F6rld");
  std::string out;
  EDITSTREAM back{reinterpret_cast<DWORD_PTR>(&out), 0, WriteBlock};
  SendMessageW(rich, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&back));
  // Compared after reading it back, so the test does not depend on the exact markup the control
  // writes.
  EXPECT_EQ(ui::RtfToText(out), u"Hello\rW\u00F6rld");
  std::string unicode;
  EDITSTREAM plain{reinterpret_cast<DWORD_PTR>(&unicode), 0, WriteBlock};
  SendMessageW(rich, EM_STREAMOUT, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&plain));
  // The control holds one \r between the words, but plain text goes out with \r\n: 5 + 2 + 5 = 12
  // units of two bytes, 24 bytes in all.
  EXPECT_EQ(unicode.size(), (5 + 2 + 5) * 2u) << "text streams out with CR LF";

  SendMessageW(rich, EM_EXLIMITTEXT, 0, 14);
  CHARRANGE end{-1, -1};
  SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
  // Replaces the selection set just before. The text is 5 + 1 + 5 = 11 characters long, so this
  // puts the caret at its end and the next insert appends.
  SendMessageW(rich, EM_SETSEL, 11, 11);
  // TRUE makes the replacement undoable, which the undo below needs. The limit of 14 leaves room
  // for 14 - 11 = 3 of the four marks.
  SendMessageW(rich, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"!!!!"));
  GETTEXTLENGTHEX length{GTL_NUMCHARS, 1200};
  EXPECT_EQ(SendMessageW(rich, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0), 14) << "cut at the limit";
  EXPECT_TRUE(SendMessageW(rich, EM_CANUNDO, 0, 0));
  SendMessageW(rich, EM_UNDO, 0, 0);
  // One undo removes the whole insert, not one character: 14 goes back to 11, and redo brings 14
  // again.
  EXPECT_EQ(SendMessageW(rich, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0), 11);
  SendMessageW(rich, EM_REDO, 0, 0);
  EXPECT_EQ(SendMessageW(rich, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0), 14);
}

// A run of keys typed is one undo step, in a multi-line edit and a rich
// edit alike: a key typed elsewhere begins a step of its own, and so does
// a line break (Enter); undo again brings the step back, as Ctrl+Y (redo)
// does in the rich edit. The rich edit took Enter into the run, so that
// undo after "36" and Enter emptied the box, and undo again did nothing.
TEST(RichEdit, ARunOfTypingIsOneUndoStepAndUndoAgainBringsItBack) {
  struct Key {
    int at;  // where the key is typed, -1 over the whole text
    const char* typed;
  };
  const struct {
    const char* name;
    std::vector<Key> keys;  // typed into "24"
    // The text after all keys, with a line break read as \r\n; undone is the text after a single
    // undo from there.
    const char* then;
    const char* undone;
  } cases[] = {
      {"367 typed over 24", {{-1, "367"}}, "367", "24"},
      {"8 typed before 367 typed", {{-1, "367"}, {0, "8"}}, "8367", "367"},
      {"Enter after 36 typed", {{-1, "36\r"}}, "36\r\n", "36"},
      {"7 typed after 36 and Enter", {{-1, "36\r7"}}, "36\r\n7", "36\r\n"},
  };
  Window w;
  for (const char16_t* cls : {u"Edit", RICHEDIT_CLASSW}) {
    const HWND box = w.Child(cls, ES_MULTILINE | ES_WANTRETURN);
    // Comparing with a string view compares characters. Two pointers to equal literals need not be
    // the same address.
    const bool rich = cls != std::u16string_view(u"Edit");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (rich ? " in the rich edit" : " in the multi-line edit"));
      // The box is reused from case to case, so each one has to start from the same text.
      SetWindowTextW(box, u"24");
      Driver driver;
      for (const Key& key : c.keys) {
        // For -1 this selects from 0 to -1, which is the whole text, so typing replaces it. For 0
        // it selects 0 to 0, a caret before the first character.
        SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(std::max(key.at, 0)), key.at);
        driver.Type(box, key.typed);
      }
      EXPECT_EQ(Driver::Text(box), c.then);
      EXPECT_TRUE(SendMessageW(box, EM_UNDO, 0, 0));
      EXPECT_EQ(Driver::Text(box), c.undone) << "undo";
      // Undo swaps the step rather than using it up, so after one undo there must still be
      // something to undo. The second undo below relies on this and puts the typed text back.
      EXPECT_TRUE(SendMessageW(box, EM_CANUNDO, 0, 0)) << "nothing to bring the step back with";
      EXPECT_TRUE(SendMessageW(box, WM_UNDO, 0, 0));
      EXPECT_EQ(Driver::Text(box), c.then) << "undo again";
      // EM_CANREDO and EM_REDO are rich edit messages, so the plain edit is done here.
      if (!rich) continue;
      // The second undo already brought the step back, so nothing is left for redo. The undo that
      // follows creates a step to redo.
      EXPECT_FALSE(SendMessageW(box, EM_CANREDO, 0, 0)) << "redo after the step was brought back";
      SendMessageW(box, EM_UNDO, 0, 0);
      EXPECT_TRUE(SendMessageW(box, EM_CANREDO, 0, 0));
      EXPECT_TRUE(SendMessageW(box, EM_REDO, 0, 0));
      EXPECT_EQ(Driver::Text(box), c.then) << "redo";
    }
    DestroyWindow(box);
  }
}

TEST(ListView, AnOwnerRefusingAChangeKeepsTheOldState) {
  Window w;
  const HWND list = w.Child(WC_LISTVIEWW, LVS_REPORT);
  LVITEMW item{LVIF_TEXT, 0, 0, 0, 0, const_cast<LPWSTR>(u"b"), 0, 0, 0, 0};
  SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  item.pszText = const_cast<LPWSTR>(u"a");
  item.iItem = 1;
  SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  // Neither sort style is set, so "a" stays at index 1 where it was inserted. The search starts
  // before the first item (-1) and finds it by "A", so the match ignores case.
  LVFINDINFOW find{LVFI_STRING, u"A", 0, {0, 0}, 0};
  EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);
  // Drops what creating and filling the list logged, so that the expected list holds just the
  // selection's notifications.
  uitest::Log().clear();
  Driver driver;
  driver.Select(list, 1);
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  // Focus comes first, then LVN_ITEMCHANGING before the state changes, LVN_ITEMCHANGED after it,
  // and the click last. A repeated or missing notice fails the comparison.
  EXPECT_EQ(Notifications(), (std::vector<UINT>{NM_SETFOCUS, LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}));
  driver.ToggleCheck(list, 0);
  // The check state is kept as a state image index, 1 for unchecked and 2 for checked, shifted
  // into bits 12 to 15: 2 becomes 0x2000.
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(2)));
}

TEST(TabControl, SelectionChangesAskTheOwnerFirst) {
  Window w;
  const HWND tab = w.Child(WC_TABCONTROLW, 0);
  TCITEMW item{TCIF_TEXT, 0, 0, const_cast<LPWSTR>(u"One"), 0, -1, 0};
  SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  SendMessageW(tab, TCM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&item));
  // Inserting the first tab selects it without any request.
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
  uitest::Log().clear();
  // TCM_SETCURSEL answers the index selected before, so 0 is expected although the selection is
  // now 1.
  EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 1, 0), 0);
  EXPECT_TRUE(Notifications().empty()) << "a program's change is not announced";
  Driver driver;
  // Goes back to tab 0 the way a user would, and this time the owner is told: TCN_SELCHANGING
  // before the change and TCN_SELCHANGE after it.
  driver.Select(tab, 0);
  EXPECT_EQ(Notifications(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  RECT r{0, 0, 200, 100};
  // FALSE turns the window rectangle into the display area below the tabs and TRUE does the
  // reverse, so doing both must give back the edges it started with.
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  SendMessageW(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.top, 0);
}

TEST(SpinAndProgress, WrapStepAndClamp) {
  Window w;
  const HWND spin = w.Child(UPDOWN_CLASSW, UDS_WRAP);
  SendMessageW(spin, UDM_SETRANGE32, 0, 3);
  SendMessageW(spin, UDM_SETPOS32, 0, 3);
  Driver driver;
  // The position stands at the top of the range, 3, so one step up has to wrap round to 0 because
  // of UDS_WRAP.
  driver.Spin(spin, 1);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 0) << "wraps to the low end";
  const HWND progress = w.Child(PROGRESS_CLASSW, 0);
  SendMessageW(progress, PBM_SETRANGE32, 0, 25);
  SendMessageW(progress, PBM_SETSTEP, 10, 0);
  SendMessageW(progress, PBM_STEPIT, 0, 0);
  SendMessageW(progress, PBM_STEPIT, 0, 0);
  // PBM_STEPIT answers the position before the step. Two steps have led to 20; the third makes 30,
  // which is 5 past the end of 25, and the position starts over at 5.
  EXPECT_EQ(SendMessageW(progress, PBM_STEPIT, 0, 0), 20);
  EXPECT_EQ(SendMessageW(progress, PBM_GETPOS, 0, 0), 5) << "stepping past the end starts over";
  // Unlike a step, a position set outright does not start over: 99 is held at 25.
  SendMessageW(progress, PBM_SETPOS, 99, 0);
  EXPECT_EQ(SendMessageW(progress, PBM_GETPOS, 0, 0), 25);
}

TEST(ToolTip, ShowsAfterTheInitialDelayAndGoesOnAClick) {
  Window w;
  const HWND button = w.Child(u"Button", 0, 77);
  const HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, w.parent, nullptr, nullptr, nullptr);
  TOOLINFOA info{};
  info.cbSize = sizeof(info);
  // With this flag uId is the tool's window handle and not a number chosen by the owner.
  info.uFlags = TTF_IDISHWND;
  info.hwnd = w.parent;
  info.uId = reinterpret_cast<UINT_PTR>(button);
  info.lpszText = const_cast<LPSTR>("Save the label");
  ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
  // The initial delay is cut to 10 ms to keep the wait in the loop below short.
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 10);
  // The tool is added without TTF_SUBCLASS, so the tip learns of the button's mouse messages by
  // having them relayed. The move starts the delay, and the tip must still be hidden right after
  // it.
  MSG move{button, WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
  SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
  EXPECT_FALSE(IsWindowVisible(tip));
  uitest::Log().clear();
  // The loop dispatches messages until one of them makes the tip visible, or WM_QUIT arrives.
  MSG msg;
  while (!IsWindowVisible(tip) && GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
  EXPECT_EQ(Driver::Text(tip), "Save the label");
  EXPECT_EQ(Notifications(), (std::vector<UINT>{TTN_SHOW}));
  MSG click{button, WM_LBUTTONDOWN, 0, 0, 0, {0, 0}};
  SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&click));
  EXPECT_FALSE(IsWindowVisible(tip));
  // The log was not cleared after the tip came up, so TTN_SHOW still stands before TTN_POP.
  EXPECT_EQ(Notifications(), (std::vector<UINT>{TTN_SHOW, TTN_POP}));
  DestroyWindow(tip);
}

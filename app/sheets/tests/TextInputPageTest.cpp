// The text page and its rich-edit box: the limits on the text, RTF in and
// out, plain-text paste, the popup menu and the caret.

#include "app/sheets/tests/TextSheetTestSupport.h"

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/frames/Menu.h"
#include "platform/ui/detail/TextClipboard.h"

namespace {

// Copies exactly the given bytes into a new movable block and adds no terminating zero, so a
// caller who needs one counts it into size. The block belongs to the caller until it is handed to
// the clipboard or freed.
HGLOBAL Block(const void* bytes, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(block), bytes, size);
  GlobalUnlock(block);
  return block;
}

HGLOBAL RtfBlock(const std::string& rtf) { return Block(rtf.data(), rtf.size()); }

WString BoxText(CRichEditCtrlEx& box) {
  // One element more than the longest text the box is limited to, so that a full box still leaves
  // the terminating zero.
  WCHAR text[CFontInputPage::kMaxCharacters + 1] = {};
  box.GetTextW(text, static_cast<int>(sizeof text));
  return text;
}

// A box of its own on a window, as the text page makes it.
class RichEditBox {
 public:
  RichEditBox() {
    parent = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    const HWND control = CreateWindowExW(0, RICHEDIT_CLASSW, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 200, 100,
                                         parent, reinterpret_cast<HMENU>(IDC_TEXT_INPUT), nullptr, nullptr);
    // From here the control's messages pass through the CRichEditCtrlEx under test. The control
    // has to exist first, and the limit below is set through the wrapper, so the order of the
    // three steps matters.
    box.SubclassWindow(control);
    box.LimitTextEx(CFontInputPage::kMaxCharacters);
  }
  ~RichEditBox() {
    // The wrapper lets go of the control before the control is destroyed as a child of the parent
    // window.
    box.UnsubclassWindow();
    DestroyWindow(parent);
  }
  HWND parent;
  CRichEditCtrlEx box;
};

// Offers one clipboard content in two formats whose words differ, so that a test can tell which
// one a paste took. The clipboard owns both blocks once they are set, so nothing is freed here. A
// failed ASSERT leaves only this helper, not the test that called it.
void PutOnClipboard(const std::string& rtf, WStringView plain) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(RegisterClipboardFormatA(CF_RTF), RtfBlock(rtf + '\0'));
  const WString text(plain);
  SetClipboardData(CF_UNICODETEXT, Block(text.c_str(), (text.size() + 1) * sizeof(WCHAR)));
  CloseClipboard();
}

}  // namespace

TEST_F(TextSheetTest, TheTextPageRefusesThe256thLineBreakAndPutsThePreviousTextBack) {
  WString lines;
  // Builds kMaxLines lines with one break fewer than that, the fullest text the page accepts. The
  // next break would start one line too many.
  for (int i = 0; i < CFontInputPage::kMaxLines; ++i) lines += i == 0 ? u"a" : u"\ra";
  auto part = MakeWide(lines, "DejaVu Sans", 120);
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  // The step is queued now and runs once DoModal below has the sheet open, so everything it
  // captures by reference must outlive that call. It has to end by closing the sheet, or DoModal
  // would not return.
  driver.OnModal([&](HWND hwnd) {
    const HWND box = Control(sheet.InputPage(), IDC_TEXT_INPUT);
    driver.Type(box, "b");  // the caret goes to the end first
    EXPECT_EQ(WString(sheet.InputPage().GetText()), lines + u"b");
    driver.Type(box, "\r");
    EXPECT_EQ(BoxText(sheet.InputPage().Box()), lines + u"b") << "the box gets the text back";
    EXPECT_EQ(WString(sheet.InputPage().GetText()), lines + u"b");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  // Queued before DoModal as well, because the message comes up while the step above is still
  // typing its line break.
  driver.AnswerMessageBox(IDOK);
  ASSERT_EQ(sheet.DoModal(), IDOK);
  // Exactly one message is expected: the "b" typed at the line limit adds no line and must pass
  // without one.
  EXPECT_EQ(driver.MessageBoxTexts(), std::vector<std::string>{"The line buffer is full. Cannot add any more."});
  EXPECT_EQ(WString(sheet.text), lines + u"b");
}

TEST_F(TextSheetTest, TheTextPageOpensOnPlainTextOrRichTextAndKeepsAClosingLineBreak) {
  struct Case {
    const char16_t* text;
    const char* rtf;  // the part's block, or none
    const char16_t* box;
    const char16_t* afterOk;
  } cases[] = {
      {u"ab\r", nullptr, u"ab\r", u"ab\r"},                          // a closing line break survives
      {u"old text", "{\\rtf1 one\\line two\\par}", u"one\vtwo", u"one\rtwo"},  // a soft break is stored as CR
      {u"\u00E9t\u00E9 \u65E5\u672C", nullptr, u"\u00E9t\u00E9 \u65E5\u672C", u"\u00E9t\u00E9 \u65E5\u672C"},
  };
  for (const Case& c : cases) {
    auto part = MakeWide(c.text, "DejaVu Sans", 120);
    // With a block set, the box shows the RTF and the part's own "old text" does not appear. The
    // closing \par of that RTF leaves no break at the end, unlike the closing CR of the plain text
    // "ab\r".
    if (c.rtf != nullptr) part->SetEditData(RtfBlock(c.rtf));
    CFontSheet sheet(IDS_TEXT_SETTINGS);
    sheet.LoadFromPart(*part);
    driver.OnModal([&](HWND hwnd) {
      EXPECT_EQ(BoxText(sheet.InputPage().Box()), WString(c.box));
      driver.Click(GetDlgItem(hwnd, IDOK));
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(WString(sheet.text), WString(c.afterOk));
  }
}

TEST_F(TextSheetTest, TheCaretGoesToTheEndOnTheFirstFocusAndAfterAnotherPage) {
  auto part = MakeWide(u"Hello", "DejaVu Sans", 120);
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  driver.OnModal([&](HWND hwnd) {
    CRichEditCtrlEx& box = sheet.InputPage().Box();
    // Neither value is a possible caret position here, so a GetSel that wrote nothing would fail
    // the checks below.
    long start = -1, end = -1;
    driver.Focus(box.m_hWnd);
    box.GetSel(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 5);
    // Moves the caret away from the end, so that the second focus shows whether the page moves it
    // again.
    box.SetSel(0, 0);
    driver.Focus(GetDlgItem(hwnd, IDOK));
    driver.Focus(box.m_hWnd);
    box.GetSel(start, end);
    EXPECT_EQ(start, 0) << "only once";
    // A visit to another page arms the jump to the end again; losing the focus to a button, as
    // above, does not.
    ShowPage(driver, sheet, sheet.ShadowPage());
    ShowPage(driver, sheet, sheet.InputPage());
    driver.Focus(box.m_hWnd);
    box.GetSel(start, end);
    EXPECT_EQ(start, 5) << "again after another page";
    driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  sheet.DoModal();
}

TEST_F(TextSheetTest, APasteBringsPlainTextOnlyAndLeavesOnlyItOnTheClipboard) {
  struct Case {
    const char* how;
    // The box is passed along for the menu case, which needs its place on the screen; the two key
    // cases go to whatever has the focus.
    std::function<void(ui::testing::Driver&, CRichEditCtrlEx&)> paste;
  } cases[] = {
      {"Ctrl+V", [](ui::testing::Driver& d, CRichEditCtrlEx&) { d.KeyWith(VK_CONTROL, 'V'); }},
      {"Shift+Insert", [](ui::testing::Driver& d, CRichEditCtrlEx&) { d.KeyWith(VK_SHIFT, VK_INSERT); }},
      {"the popup menu",
       [](ui::testing::Driver& d, CRichEditCtrlEx& box) {
         CRect r;
         box.GetWindowRect(&r);
         // The answer has to be waiting before the message is sent, because the menu opens while
         // WM_CONTEXTMENU is being handled. The point lies 5 pixels inside the box, in screen
         // coordinates, since a point outside gets no menu.
         d.AnswerMenu(ID_EDIT_PASTE);
         box.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box.m_hWnd), MAKELPARAM(r.left + 5, r.top + 5));
         d.Pump();
       }},
  };
  for (const Case& c : cases) {
    auto part = MakeWide(u"", "DejaVu Sans", 120);
    CFontSheet sheet(IDS_TEXT_SETTINGS);
    sheet.LoadFromPart(*part);
    // Filled anew for each case, because the paste before it has taken the RTF off the clipboard.
    PutOnClipboard("{\\rtf1 {\\b formatted}\\par}", u"plain \u65E5\u672C");
    driver.OnModal([&](HWND hwnd) {
      CRichEditCtrlEx& box = sheet.InputPage().Box();
      driver.Focus(box.m_hWnd);
      c.paste(driver, box);
      EXPECT_EQ(BoxText(box), u"plain \u65E5\u672C") << c.how;
      EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormatA(CF_RTF))) << c.how;
      EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
      driver.Click(GetDlgItem(hwnd, IDOK));
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(WString(sheet.text), u"plain \u65E5\u672C") << c.how;
  }
}

// A paste past the text's limit of 1024 characters keeps what fits, and the
// page says so at the box, as a key typed into a full box, where a paste of
// 10,000 characters was cut to 1,024 without a word; the note goes with the
// next change the box takes.
TEST_F(TextSheetTest, WhatIsPastedOrTypedPastTheTextsLimitIsToldAtTheBox) {
  auto part = MakeWide(u"", "DejaVu Sans", 120);
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  const WString pasted(10000, u'x');
  ui::detail::SetClipboardText(pasted);
  // The first 1,024 of the 10,000 characters, which is what the paste should leave.
  const WString kept = pasted.substr(0, CFontInputPage::kMaxCharacters);
  driver.OnModal([&](HWND hwnd) {
    CRichEditCtrlEx& box = sheet.InputPage().Box();
    driver.Focus(box.m_hWnd);
    // Looks the note up at each call, since it comes and goes between the checks.
    const auto note = [&] { return ui::testing::Driver::Text(ui::testing::Driver::NoteUnder(box.m_hWnd)); };
    driver.KeyWith(VK_CONTROL, 'V');
    EXPECT_EQ(BoxText(box), kept);
    EXPECT_EQ(note(), "Please enter characters between 1 - 1024.") << "the paste was cut without a word";
    driver.Key(VK_BACK);
    EXPECT_EQ(note(), "") << "the note stays after a change the box took";
    // After the Backspace the box holds 1,023 characters: "y" fills it to 1,024 and "z" is the key
    // refused. That is why the expected text is the pasted one less one "x", with "y" at its end.
    driver.Type(box.m_hWnd, "yz");
    EXPECT_EQ(BoxText(box), kept.substr(1) + u"y");
    EXPECT_EQ(note(), "Please enter characters between 1 - 1024.") << "a key past the limit";
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(WString(sheet.text), kept.substr(1) + u"y");
}

TEST_F(TextSheetTest, AClipboardTextThatCannotBeReadLeavesTheBoxAndTheClipboardAlone) {
  auto part = MakeWide(u"kept", "DejaVu Sans", 120);
  CFontSheet sheet(IDS_TEXT_SETTINGS);
  sheet.LoadFromPart(*part);
  // The text's block is gone by the time it is pasted.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(RegisterClipboardFormatA(CF_RTF), RtfBlock(std::string("{\\rtf1 rich}") + '\0'));
  HGLOBAL gone = Block(u"lost", 5 * sizeof(WCHAR));
  SetClipboardData(CF_UNICODETEXT, gone);
  // Freed after the clipboard has taken it, so the text format is still listed while its data
  // can't be had. The RTF set beside it shows afterwards whether the paste emptied the clipboard
  // before it had text to put back.
  GlobalFree(gone);
  CloseClipboard();
  driver.OnModal([&](HWND hwnd) {
    CRichEditCtrlEx& box = sheet.InputPage().Box();
    driver.Focus(box.m_hWnd);
    driver.KeyWith(VK_CONTROL, 'V');
    EXPECT_EQ(BoxText(box), u"kept");
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatA(CF_RTF))) << "the clipboard was not emptied";
    driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(driver.PendingSteps(), 0u);
}

TEST(RichEditCtrlEx, ThePopupMenuEnablesWhatTheBoxCanDo) {
  CWinApp winApp{"RichEditMenu"};
  RichEditBox b;
  b.box.SetTextW(u"Text");
  CMenu menu;
  ASSERT_TRUE(menu.Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_RICHEDIT_POPUP))));
  // A menu resource loads as a bar, and the popup is the submenu of its first item.
  CMenu* popup = menu.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  CRect r;
  b.box.GetWindowRect(&r);
  EXPECT_FALSE(b.box.PrepareContextMenu(CWnd::FromHandle(b.parent), r.CenterPoint(), popup)) << "another window";
  EXPECT_FALSE(b.box.PrepareContextMenu(&b.box, CPoint(r.right + 5, r.top), popup)) << "outside the box";
  // Reads the state that the last PrepareContextMenu left in the popup, so each check has to
  // follow a fresh call.
  auto enabled = [&](UINT id) { return !(popup->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED); };
  struct Case {
    long start, end;
    bool clipboard;
    bool copy, selectAll, paste;
  } cases[] = {
      {0, 0, false, false, true, false},
      {1, 3, true, true, true, true},
      {0, -1, true, true, false, true},  // all selected
      {0, 4, false, true, false, false},
  };
  // One popup serves all cases, so items greyed in one have to be enabled again in the next: Copy
  // is off for 0-0 and on for 1-3. "Text" has 4 characters, so both 0 to -1 and 0 to 4 select it
  // whole and switch Select All off.
  for (const Case& c : cases) {
    if (c.clipboard) {
      ui::detail::SetClipboardText(u"x");
    } else if (OpenClipboard(nullptr)) {
      // Without this the "x" of an earlier case would still be there and keep Paste enabled.
      EmptyClipboard();
      CloseClipboard();
    }
    b.box.SetSel(c.start, c.end);
    ASSERT_TRUE(b.box.PrepareContextMenu(&b.box, r.CenterPoint(), popup));
    for (UINT id : {UINT{ID_EDIT_COPY}, UINT{ID_EDIT_CUT}, UINT{ID_EDIT_CLEAR_PARTS}}) {
      EXPECT_EQ(enabled(id), c.copy) << c.start << "-" << c.end << " " << id;
    }
    EXPECT_EQ(enabled(ID_EDIT_SELECT_ALL_PARTS), c.selectAll) << c.start << "-" << c.end;
    EXPECT_EQ(enabled(ID_EDIT_PASTE), c.paste);
    EXPECT_FALSE(enabled(ID_EDIT_UNDO)) << "nothing to undo after setting the text";
  }
  // The last case left 0-4 selected, so this deletes the whole text and gives the box something to
  // undo.
  b.box.DoEditCommand(ID_EDIT_CLEAR_PARTS);
  EXPECT_EQ(BoxText(b.box), u"");
  ASSERT_TRUE(b.box.PrepareContextMenu(&b.box, r.CenterPoint(), popup));
  EXPECT_TRUE(enabled(ID_EDIT_UNDO));
  EXPECT_FALSE(enabled(ID_EDIT_SELECT_ALL_PARTS)) << "no text";
  EXPECT_FALSE(b.box.DoEditCommand(IDOK)) << "not an edit command";
}

TEST(RichEditCtrlEx, RtfOutThenInGivesTheSameText) {
  RichEditBox out;
  RichEditBox in;
  // The texts cover characters outside ASCII, breaks inside and at the end, and the tab, braces
  // and backslash that RTF has to escape.
  const WString texts[] = {u"plain", u"Caf\u00E9 cr\u00E8me\r\u65E5\u672C\u8A9E", u"two\rlines\r", u"tab\there {x}\\"};
  for (const WString& text : texts) {
    out.box.SetTextW(text.c_str());
    // Streaming out returns a new block that the caller frees. Streaming in only reads it, so it
    // is freed once, after both boxes are done with it.
    HGLOBAL block = out.box.StreamRtf(CRichEditCtrlEx::kStreamOut, nullptr, nullptr);
    ASSERT_NE(block, nullptr);
    in.box.StreamRtf(CRichEditCtrlEx::kStreamIn, block, nullptr);
    EXPECT_EQ(BoxText(in.box), text);
    GlobalFree(block);
  }
  // Without a block the text goes in plain, and an empty text changes nothing.
  in.box.StreamRtf(CRichEditCtrlEx::kStreamIn, nullptr, u"{\\rtf1 not rtf}");
  EXPECT_EQ(BoxText(in.box), u"{\\rtf1 not rtf}");
  in.box.StreamRtf(CRichEditCtrlEx::kStreamIn, nullptr, u"");
  EXPECT_EQ(BoxText(in.box), u"{\\rtf1 not rtf}");
}

TEST(RichEditCtrlEx, TheStreamCallbacksHandOverChunksAndGrowTheirBlock) {
  BYTE chunk[8] = {};
  LONG done = -1;
  // A zero cookie carries no stream to work on, and the nonzero result tells the rich edit control
  // to stop streaming.
  EXPECT_EQ(CRichEditCtrlEx::StreamTextCallback(0, chunk, 8, &done), static_cast<DWORD>(-1));
  EXPECT_EQ(CRichEditCtrlEx::StreamRtfCallback(0, chunk, 8, &done), static_cast<DWORD>(-1));

  HGLOBAL source = RtfBlock("0123456789");
  CRichEditCtrlEx::RTF_STREAM in{CRichEditCtrlEx::kStreamIn, source, 0};
  std::string read;
  // Ten bytes asked for in fours come as 4, 4 and 2, and the final 0 marks the end. Only the first
  // done bytes of the chunk count, so the append below uses done and not 4.
  for (LONG expected : {4, 4, 2, 0}) {
    ASSERT_EQ(CRichEditCtrlEx::StreamRtfCallback(reinterpret_cast<DWORD_PTR>(&in), chunk, 4, &done), 0u);
    EXPECT_EQ(done, expected);
    read.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(done));
  }
  EXPECT_EQ(read, "0123456789");
  GlobalFree(source);
  CRichEditCtrlEx::RTF_STREAM none{CRichEditCtrlEx::kStreamIn, nullptr, 0};
  EXPECT_EQ(CRichEditCtrlEx::StreamRtfCallback(reinterpret_cast<DWORD_PTR>(&none), chunk, 4, &done), 0u);
  EXPECT_EQ(done, 0) << "no block gives nothing";

  // Starts without a block: the callback makes it at the first piece and enlarges it for the
  // others, 7 + 3 + 1 = 11 bytes. The result has no terminating zero, so the string is built with
  // its length, and the test frees the block.
  CRichEditCtrlEx::RTF_STREAM out{CRichEditCtrlEx::kStreamOut, nullptr, 0};
  for (const char* piece : {"{\\rtf1 ", "abc", "}"}) {
    BYTE bytes[16];
    const auto n = static_cast<LONG>(std::strlen(piece));
    std::memcpy(bytes, piece, static_cast<size_t>(n));
    ASSERT_EQ(CRichEditCtrlEx::StreamRtfCallback(reinterpret_cast<DWORD_PTR>(&out), bytes, n, &done), 0u);
    EXPECT_EQ(done, n);
  }
  ASSERT_NE(out.block, nullptr);
  ASSERT_EQ(GlobalSize(out.block), 11u);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(out.block)), 11), "{\\rtf1 abc}");
  GlobalUnlock(out.block);
  GlobalFree(out.block);

  const std::string text = "ab";
  // Only 2 bytes are left although 8 are asked for, so done has to report 2.
  CRichEditCtrlEx::TEXT_STREAM plain{reinterpret_cast<const BYTE*>(text.data()), 0, 2};
  EXPECT_EQ(CRichEditCtrlEx::StreamTextCallback(reinterpret_cast<DWORD_PTR>(&plain), chunk, 8, &done), 0u);
  EXPECT_EQ(done, 2);
}

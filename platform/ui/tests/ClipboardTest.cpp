// The clipboard of the process: who may open it, text in both forms,
// named formats, and what the rich-edit control pastes from it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/types/WinError.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/RichEdit.h"
#include "platform/ui/controlclasses/RichEditCtrl.h"
#include "platform/ui/tests/MessageLog.h"

namespace {

// Clipboard data has to be movable global memory, whose address holds only between lock and
// unlock. A successful SetClipboardData takes the block over, so the tests do not free what they
// have placed.
HGLOBAL Block(const void* bytes, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(block), bytes, size);
  GlobalUnlock(block);
  return block;
}

// The extra byte carries the terminator, which is how a reader of CF_TEXT finds the end.
HGLOBAL AnsiBlock(const std::string& text) { return Block(text.c_str(), text.size() + 1); }

// The text is copied before the unlock, after which the pointer must not be used. When the lock
// gives no address, the result is an empty string.
std::string AnsiOf(HANDLE block) {
  const auto* p = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(block)));
  std::string text = p ? p : "";
  GlobalUnlock(static_cast<HGLOBAL>(block));
  return text;
}

WString WideOf(HANDLE block) {
  const auto* p = static_cast<const WCHAR*>(GlobalLock(static_cast<HGLOBAL>(block)));
  WString text = p ? p : u"";
  GlobalUnlock(static_cast<HGLOBAL>(block));
  return text;
}

// Emptying first removes what an earlier test left. The formats are set in the order given, which
// the enumeration test relies on. A failed ASSERT_TRUE leaves only this function, not the calling
// test.
void Put(std::vector<std::pair<UINT, HGLOBAL>> formats) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  for (auto [format, block] : formats) SetClipboardData(format, block);
  CloseClipboard();
}

}  // namespace

TEST(Clipboard, OneThreadAtATimeAndOnlyWhileOpen) {
  // Cleared so that the error read below can only come from the refused calls.
  SetLastError(0);
  EXPECT_EQ(SetClipboardData(CF_TEXT, AnsiBlock("x")), nullptr) << "not open";
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
  EXPECT_FALSE(CloseClipboard());
  const HWND owner = uitest::CreateLogWindow(u"owner", WS_OVERLAPPEDWINDOW);
  ASSERT_TRUE(OpenClipboard(owner));
  BOOL elsewhere = TRUE;
  DWORD error = 0;
  // The last error belongs to a thread, so it is read inside the lambda. The join ends the thread
  // before the plain variables are read.
  std::thread([&] {
    elsewhere = OpenClipboard(nullptr);
    error = GetLastError();
  }).join();
  EXPECT_FALSE(elsewhere) << "another thread has to wait";
  EXPECT_EQ(error, ERROR_ACCESS_DENIED);
  EXPECT_TRUE(EmptyClipboard());
  // EmptyClipboard is what makes the opening window the owner, so the owner is asked for only
  // after it.
  EXPECT_EQ(GetClipboardOwner(), owner);
  EXPECT_TRUE(CloseClipboard());
  std::thread([&] {
    elsewhere = OpenClipboard(nullptr);
    // Closed by the thread that opened it; otherwise the clipboard would stay open for the tests
    // that follow.
    CloseClipboard();
  }).join();
  EXPECT_TRUE(elsewhere);
  DestroyWindow(owner);
}

TEST(Clipboard, TextIsOfferedInBothFormsAndNamedFormatsKeepTheirOrder) {
  const UINT rtf = RegisterClipboardFormatA(CF_RTF);
  // Registered formats are numbered from 0xC000 up, apart from the predefined ones.
  EXPECT_GE(rtf, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatW(u"rich text format"), rtf) << "names compare without case";
  EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
  char name[8];
  // The buffer of 8 takes 7 characters and the terminator, so the name is cut and 7 is returned.
  EXPECT_EQ(GetClipboardFormatNameA(rtf, name, sizeof name), 7);
  EXPECT_STREQ(name, "Rich Te");

  Put({{rtf, AnsiBlock("{\\rtf1 x}")}, {CF_TEXT, AnsiBlock("caf\xE9")}});
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  // Two formats were set; the third is the wide text derived from CF_TEXT.
  EXPECT_EQ(CountClipboardFormats(), 3);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(WideOf(GetClipboardData(CF_UNICODETEXT)), u"caf\u00E9");
  std::vector<UINT> order;
  // Passing 0 starts the walk, passing a format asks for the one after it, and 0 ends it. The
  // derived form is expected after those that were set.
  for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) order.push_back(f);
  EXPECT_EQ(order, (std::vector<UINT>{rtf, CF_TEXT, CF_UNICODETEXT}));
  // New text replaces both forms.
  const WString wide = u"\u65E5\u672C";
  // The size is in bytes: two characters and the terminator take 6.
  SetClipboardData(CF_UNICODETEXT, Block(wide.c_str(), (wide.size() + 1) * sizeof(WCHAR)));
  EXPECT_EQ(WideOf(GetClipboardData(CF_UNICODETEXT)), wide);
  // Neither character exists in that code page, so each becomes a question mark.
  EXPECT_EQ(AnsiOf(GetClipboardData(CF_TEXT)), "??") << "made anew in the ANSI code page";
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  CloseClipboard();
}

TEST(Clipboard, WhatIsSharedWithOtherProgramsKeepsNamesAndOffersAnsiTextAsWide) {
  const UINT parts = RegisterClipboardFormatA("Shared Parts");
  const BYTE payload[] = {1, 2, 3};
  Put({{parts, Block(payload, sizeof payload)}, {CF_TEXT, AnsiBlock("abc")}});
  const std::vector<ui::ClipboardContent> shared = ui::ClipboardSnapshot();
  // Two formats were placed and the derived wide text makes three.
  ASSERT_EQ(shared.size(), 3u);
  EXPECT_EQ(shared[0].name, "Shared Parts");
  EXPECT_EQ(shared[0].bytes, std::vector<BYTE>(payload, payload + 3));
  EXPECT_EQ(shared[1].format, CF_TEXT);
  EXPECT_EQ(shared[2].format, CF_UNICODETEXT);
  EXPECT_EQ(shared[2].bytes.size(), 4 * sizeof(WCHAR)) << "three characters and the terminator";

  // Another program's content replaces all of it; its names are
  // registered here under the same numbers as ours.
  ui::ClipboardContent other;
  // The name differs from the registered one in case only, yet it must lead to the same number,
  // which is looked up below as parts.
  other.name = "shared parts";
  other.bytes = {9, 8};
  ui::ReplaceClipboard({other});
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The text placed by Put must be gone, which shows a replacement and not a merge.
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  HANDLE block = GetClipboardData(parts);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 2u);
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  CloseClipboard();
}

TEST(Clipboard, TheRichEditPastesRichTextBeforePlainTextAndCopiesPlainText) {
  const HWND parent = uitest::CreateLogWindow(u"parent", WS_OVERLAPPEDWINDOW);
  const HWND rich = CreateWindowExW(0, RICHEDIT_CLASSW, u"", WS_CHILD | ES_MULTILINE, 0, 0, 100, 40, parent, nullptr,
                                    nullptr, nullptr);
  // The two formats hold different words, so the text read back tells which one was pasted.
  Put({{RegisterClipboardFormatA(CF_RTF), AnsiBlock("{\\rtf1 {\\b bold}\\par}")}, {CF_TEXT, AnsiBlock("plain")}});
  EXPECT_TRUE(SendMessageW(rich, EM_CANPASTE, 0, 0));
  SendMessageW(rich, WM_PASTE, 0, 0);
  WCHAR text[32] = {};
  // The first field is the buffer's size in bytes, not characters, and 1200 is the code page
  // number of UTF-16.
  GETTEXTEX get{sizeof text, GT_DEFAULT, 1200, nullptr, nullptr};
  SendMessageW(rich, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(WString(text), u"bold");
  // The range 0 to -1 selects the whole text; WM_COPY takes only what is selected.
  SendMessageW(rich, EM_SETSEL, 0, -1);
  SendMessageW(rich, WM_COPY, 0, 0);
  // The copy has replaced the earlier content, so the rich text placed by the test is no longer
  // there.
  EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormatA(CF_RTF)));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(AnsiOf(GetClipboardData(CF_TEXT)), "bold");
  CloseClipboard();
  DestroyWindow(parent);
}

TEST(RichEditLibrary, TheFrameworksInitialisationMakesTheLibraryLoadable) {
  EXPECT_TRUE(AfxInitRichEdit2());
  HMODULE library = LoadLibraryA("riched20.dll");
  ASSERT_NE(library, nullptr);
  // The name is found whatever its case. This lookup adds no reference, so the single FreeLibrary
  // below balances the LoadLibraryA above.
  EXPECT_EQ(GetModuleHandleA("RICHED20.DLL"), library);
  EXPECT_TRUE(FreeLibrary(library));
  EXPECT_NE(GetModuleHandleA("RICHED20.DLL"), nullptr) << "the framework keeps it loaded";
}

/*
 * Runs the file, colour and folder dialogs modally and checks both what they show and what they
 * answer. A modal call does not return until its dialog ends, so a test first queues its steps on
 * a Driver, with OnModal for work on the open dialog and AnswerMessageBox for a box it raises, and
 * then opens the dialog. The steps are queued in the order the windows will need them. The file
 * and folder tests work in the folder that Sample prepares.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/ui/commondialogs/ColorDialog.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/commondialogs/FileDialog.h"
#include "platform/ui/commondialogs/ShlObj.h"
#include "platform/ui/testing/Driver.h"

namespace fs = std::filesystem;
using ui::testing::Driver;

namespace {

// A folder with two labels, a picture and a subfolder.
fs::path Sample() {
  // Uses the test's data folder when it is set and the system's temporary folder otherwise.
  // Calling it again is fine: existing folders are accepted and the three files are rewritten,
  // while nothing is removed.
  const char* home = std::getenv("XDG_DATA_HOME");
  const fs::path folder = fs::path(home ? home : fs::temp_directory_path().string()) / "dialogs";
  fs::create_directories(folder / "covers");
  for (const char* name : {"one.kv4", "two.kv4", "cover.png"}) std::ofstream(folder / name) << "x";
  // By its path with links followed, as the dialog answers paths.
  return fs::canonical(folder);
}

// Reads a list box row by row as UTF-8. LB_GETTEXT is not told the buffer's size, so a row has to
// fit in 259 characters and the terminator.
std::vector<std::string> Items(HWND list) {
  std::vector<std::string> out;
  for (int i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
    WCHAR text[260] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.push_back(Utf16ToUtf8(text));
  }
  return out;
}

}  // namespace

TEST(FileDialog, OpenListsTheFilteredFilesAndAnswersTheFullPath) {
  const fs::path folder = Sample();
  // TRUE makes this an open dialog. The filter string holds pairs of label and pattern separated
  // by bars and closed by two.
  CFileDialog dialog(TRUE, "kv4", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "Labels (*.kv4)|*.kv4|All files (*.*)|*.*||");
  // The structure borrows the pointer, so folder has to live until DoModal returns.
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(Items(GetDlgItem(hwnd, lst1)), (std::vector<std::string>{"one.kv4", "two.kv4"}));
    EXPECT_EQ(Items(GetDlgItem(hwnd, lst2)), (std::vector<std::string>{"[..]", "[covers]"}));
    // Row 1 is the second filter, all files, which brings cover.png into the list and makes three.
    driver.Select(GetDlgItem(hwnd, cmb1), 1);
    EXPECT_EQ(Items(GetDlgItem(hwnd, lst1)).size(), 3u);
    // The name gets the default extension and becomes missing.kv4, which does not exist. OK then
    // raises a message box, and the dialog stays open for the choice below.
    driver.SetText(GetDlgItem(hwnd, edt1), "missing");
    driver.Click(GetDlgItem(hwnd, IDOK));  // refused: the file must exist
    // Under the wider filter the rows are cover.png, one.kv4 and two.kv4, so row 2 is two.kv4.
    driver.Select(GetDlgItem(hwnd, lst1), 2);
    EXPECT_EQ(Driver::Text(GetDlgItem(hwnd, edt1)), "two.kv4");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  driver.AnswerMessageBox(IDOK);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // Exactly one box: the refused name raised it, and the second OK went through without any.
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_NE(driver.MessageBoxTexts()[0].find("missing.kv4\nFile not found."), std::string::npos)
      << "the default extension was added before looking";
  EXPECT_STREQ(dialog.GetPathName(), (folder / "two.kv4").string().c_str());
  EXPECT_STREQ(dialog.GetFileName(), "two.kv4");
  EXPECT_STREQ(dialog.GetFileExt(), "kv4");
  EXPECT_STREQ(dialog.GetFileTitle(), "two");
  // Filters count from 1 here, while the combo box rows count from 0, so row 1 is reported as 2.
  EXPECT_EQ(dialog.m_ofn.nFilterIndex, 2u);
}

TEST(FileDialog, SaveAsksBeforeReplacingAndTooSmallABufferIsReported) {
  const fs::path folder = Sample();
  // The suggested name "one" with the default extension is one.kv4, a file Sample has made, so OK
  // has to ask before replacing it.
  CFileDialog dialog(FALSE, "kv4", "one", OFN_OVERWRITEPROMPT, "Labels|*.kv4||");
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  Driver driver;
  driver.OnModal([&](HWND hwnd) { driver.Click(GetDlgItem(hwnd, IDOK)); });
  driver.AnswerMessageBox(IDNO);
  // Answering No returns to the same dialog, and this second step then carries on there with a
  // name that is not taken yet. DoModal is called once for both steps.
  driver.OnModal([&](HWND hwnd) {
    driver.SetText(GetDlgItem(hwnd, edt1), "new label");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_STREQ(dialog.GetFileName(), "new label.kv4");

  // Four bytes cannot hold a full path. The call therefore fails even though OK was clicked on an
  // existing file, and CommDlgExtendedError is what tells this from a cancel, for which it gives
  // 0.
  char tiny[4] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.lpstrFile = tiny;
  ofn.nMaxFile = sizeof(tiny);
  ofn.lpstrInitialDir = folder.c_str();
  driver.OnModal([&](HWND hwnd) {
    driver.SetText(GetDlgItem(hwnd, edt1), "cover.png");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
}

TEST(ColorDialog, PickingAndTypingSetTheColour) {
  CColorDialog dialog(RGB(1, 2, 3));
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(Driver::Text(GetDlgItem(hwnd, COLOR_GREEN)), "2");
    driver.Click(GetDlgItem(hwnd, COLOR_BASIC_FIRST + 8));  // pure red
    EXPECT_EQ(Driver::Text(GetDlgItem(hwnd, COLOR_RED)), "255");
    driver.SetText(GetDlgItem(hwnd, COLOR_BLUE), "64");
    // Stores the current colour among the custom ones. The check of the first saved entry after
    // the dialog has closed depends on this click.
    driver.Click(GetDlgItem(hwnd, COLOR_ADD));
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Red 255 and green 0 come from the swatch, which replaced the starting 1, 2, 3; blue 64 was
  // typed afterwards.
  EXPECT_EQ(dialog.GetColor(), RGB(255, 0, 64));
  EXPECT_EQ(CColorDialog::GetSavedCustomColors()[0], RGB(255, 0, 64));
}

// A channel typed past 255 is taken as 255, which the box then shows and
// says so in the note under it, where it kept showing 345 and the colour
// took 255 without a word.
TEST(ColorDialog, AChannelTypedPast255IsTakenAs255AndToldAtTheBox) {
  CColorDialog dialog(RGB(1, 2, 3));
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    const HWND green = GetDlgItem(hwnd, COLOR_GREEN);
    // The cases run in order on one box. 345 is just too large for a channel, and 99999999999 is
    // also beyond 32 bits, so it must not wrap round to some small number. The closing 200 shows
    // that a good value clears the note again.
    const struct {
      const char* typed;
      const char* shown;
      const char* told;
    } cases[] = {{"34", "34", ""},
                 {"345", "255", "Enter a number between 0 and 255."},
                 {"99999999999", "255", "Enter a number between 0 and 255."},
                 {"200", "200", ""}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      driver.SetText(green, c.typed);
      EXPECT_EQ(Driver::Text(green), c.shown);
      EXPECT_EQ(Driver::Text(Driver::NoteUnder(green)), c.told);
    }
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The last value typed, 200, is the one taken; red and blue keep the 1 and 3 the dialog was
  // opened with.
  EXPECT_EQ(dialog.GetColor(), RGB(1, 200, 3));
}

TEST(FolderPicker, OpensToTheSelectionItIsGivenAndAnswersAPath) {
  const fs::path folder = Sample();
  const WString target = Utf8ToUtf16((folder / "covers").string());
  BROWSEINFOW info{};
  info.lpszTitle = u"Choose a folder of pictures";
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  // The callback captures nothing, so that it converts to a plain function pointer. The path
  // reaches it through lParam, which comes back as data, and target has to outlive the call.
  info.lParam = reinterpret_cast<LPARAM>(target.c_str());
  info.lpfn = [](HWND hwnd, UINT message, LPARAM, LPARAM data) -> int {
    // The selection is set once the picker reports that it is ready. TRUE says that data is a path
    // and not an item list.
    if (message == BFFM_INITIALIZED) SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
  };
  Driver driver;
  driver.OnModal([&](HWND hwnd) { driver.Click(GetDlgItem(hwnd, IDOK)); });
  WCHAR name[MAX_PATH] = {};
  // Receives the folder's own name, "covers", and not the whole path. The caller supplies the
  // MAX_PATH buffer.
  info.pszDisplayName = name;
  PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
  ASSERT_TRUE(list);
  WCHAR path[MAX_PATH] = {};
  EXPECT_TRUE(SHGetPathFromIDListW(list, path));
  EXPECT_EQ(WString(path), target);
  EXPECT_EQ(WString(name), u"covers");
  // The returned list belongs to the caller and is released with the COM allocator.
  CoTaskMemFree(list);
}

namespace {

// What the picker shows of a tree item.
std::string ItemText(HWND tree, HTREEITEM item) {
  // The tree copies the text into this buffer. The mask says that the handle names the item and
  // that its text is wanted, and 260 is the room there is.
  WCHAR text[260] = {};
  TVITEMW t{TVIF_TEXT | TVIF_HANDLE, item, 0, 0, text, 260, 0, 0, 0, 0};
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&t));
  return Utf16ToUtf8(text);
}

}  // namespace

// A folder named in another system's characters (Latin-1 bytes, not
// UTF-8) shows in the picker and is taken on OK by its own bytes, as the
// A calls give paths. (OK did nothing: the picker kept the name converted
// to UTF-8, which names no folder.)
TEST(FolderPicker, TakesAFolderWhoseNameIsNotUtf8ByItsOwnBytes) {
  const fs::path folder = Sample();
  // The byte E9 is é in Latin-1, but alone at the end of a string it is not valid UTF-8.
  const std::string cafe = "caf\xe9";
  fs::create_directories(folder / cafe);
  const std::string start = (folder / cafe).string();
  BROWSEINFOA info{};
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lParam = reinterpret_cast<LPARAM>(start.c_str());
  info.lpfn = [](HWND hwnd, UINT message, LPARAM, LPARAM data) -> int {
    // The A message passes the path as bytes, so the name is not converted on its way in.
    if (message == BFFM_INITIALIZED) SendMessageA(hwnd, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
  };
  char name[MAX_PATH] = {};
  info.pszDisplayName = name;
  std::string shown;
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    const HWND tree = GetDlgItem(hwnd, kFolderTree);
    const auto selected = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    // Read while the picker is open and kept for later, since the tree is gone once the modal call
    // returns. An empty string stands for no selection.
    shown = selected ? ItemText(tree, selected) : "";
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  PIDLIST_ABSOLUTE list = SHBrowseForFolderA(&info);
  EXPECT_TRUE(driver.MessageBoxTexts().empty());
  ASSERT_TRUE(list) << "OK does not take the folder";
  // Shown as a window shows such a name: read in the ANSI code page.
  EXPECT_EQ(shown, "caf\u00e9");
  char path[MAX_PATH] = {};
  EXPECT_TRUE(SHGetPathFromIDListA(list, path));
  EXPECT_EQ(std::string(path), start);
  EXPECT_EQ(std::string(name), cafe);
  WCHAR wide[MAX_PATH] = {};
  EXPECT_TRUE(SHGetPathFromIDListW(list, wide));
  // The wide call gives the name as characters, so é becomes two bytes in UTF-8 and this path
  // differs from start. The bytes of the real name come from the A call above.
  EXPECT_EQ(Utf16ToUtf8(wide), (folder / "caf\u00e9").string());
  CoTaskMemFree(list);
}

// Where the folder chosen cannot be taken, OK says why and the picker stays
// for another choice: nothing chosen, a folder gone since it was shown, a
// file named in the box, a path longer than the callers' buffers take.
// (OK did nothing, without a word.)
TEST(FolderPicker, OkSaysWhyAFolderCannotBeTaken) {
  const fs::path folder = Sample();
  fs::create_directories(folder / "gone");
  // Grows the path to at least MAX_PATH + 10 characters so that it cannot fit a MAX_PATH buffer.
  // It is built from many short names because a single file name has a limit of its own.
  std::string deep = folder.string();
  while (deep.size() < MAX_PATH + 10) deep += "/a-rather-long-folder-name";
  fs::create_directories(deep);
  struct Case {
    const char* what;
    std::string start;                 // the folder selected as the picker opens
    // May be empty, as in the cases that need no step between opening and OK; the handler tests it
    // before calling.
    std::function<void(HWND)> before;  // done before OK
    std::string said;
  };
  // Where the system gives the reason, the message is the path, the reason on its own line and, in
  // two of the cases, a line of advice. The folder "gone" is removed only after the picker has
  // opened on it, so the picker still has it selected when OK is clicked.
  const Case cases[] = {
      {"nothing chosen", "", nullptr, "Choose a folder."},
      {"a folder gone since it was shown", (folder / "gone").string(),
       [&](HWND) { fs::remove(folder / "gone"); },
       (folder / "gone").string() + "\nNo such file or directory.\nCheck the folder and try again."},
      {"a file named in the box", folder.string(),
       [&](HWND hwnd) { SetDlgItemTextW(hwnd, kFolderEdit, Utf8ToUtf16((folder / "one.kv4").string()).c_str()); },
       (folder / "one.kv4").string() + "\nNot a directory.\nCheck the folder and try again."},
      {"a path too long", deep, nullptr, deep + "\nFile name too long."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BROWSEINFOA info{};
    // BIF_EDITBOX adds the text box that the third case fills with a file's path.
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX;
    info.lParam = reinterpret_cast<LPARAM>(c.start.c_str());
    info.lpfn = [](HWND hwnd, UINT message, LPARAM, LPARAM data) -> int {
      const char* start = reinterpret_cast<const char*>(data);
      // An empty start sends no selection, which leaves the picker with nothing chosen for the
      // first case.
      if (message == BFFM_INITIALIZED && *start) SendMessageA(hwnd, BFFM_SETSELECTIONA, TRUE, data);
      return 0;
    };
    bool stayed = false;
    Driver driver;
    driver.OnModal([&](HWND hwnd) {
      if (c.before) c.before(hwnd);
      driver.Click(GetDlgItem(hwnd, IDOK));
    });
    driver.AnswerMessageBox(IDOK);
    // Runs on the same picker after its message box has been answered. It records that the window
    // is still visible and then cancels, which is why the call below answers null.
    driver.OnModal([&](HWND hwnd) {
      stayed = IsWindowVisible(hwnd) != FALSE;
      driver.Click(GetDlgItem(hwnd, IDCANCEL));
    });
    EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
    ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
    EXPECT_EQ(driver.MessageBoxTexts()[0], c.said);
    EXPECT_TRUE(stayed);
  }
}

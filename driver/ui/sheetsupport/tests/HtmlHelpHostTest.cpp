// The HTML help host: topic addresses, the window types it defines (and the
// priming of a book without its own type), context help by the dialog's
// help table, the popup's place at the cursor, and the callback block.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/ui/sheetsupport/help/HtmlHelpHost.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/system/registry/Registry.h"
#include "platform/ui/window/HtmlHelp.h"
#include "platform/ui/testing/Driver.h"

namespace {

// A help book with two topic pages, and a desktop opener that writes down
// what it was asked to open.
class HelpBook {
 public:
  HelpBook(const std::string& name, bool withTitle) {
    folder_ = SheetTestContext::OutputFolder("help-" + name);
    book_ = folder_ + "/pravhelp.html";
    std::ofstream(book_) << (withTitle ? "<html><head><title>Printer help</title></head></html>" : "<html></html>");
    std::filesystem::create_directories(folder_ + "/pravhelp/html");
    for (const char* page : {"0X01F4.htm", "0X1234.htm"}) std::ofstream(folder_ + "/pravhelp/html/" + page) << page;
    const std::string bin = folder_ + "/bin";
    std::filesystem::create_directories(bin);
    // The script appends the requested address to a file that Opened reads back. It needs nothing
    // from PATH, since the shell is named in full and echo is built into it.
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\necho \"$1\" >> " << folder_ << "/opened.txt\n";
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    // PATH is replaced rather than extended, so a real desktop opener cannot be started. The old
    // value was saved just above and the destructor puts it back, so the object must outlive the
    // calls that open topics.
    setenv("PATH", bin.c_str(), 1);
    RegisterHtmlHelpControl();
  }
  ~HelpBook() { setenv("PATH", path_.c_str(), 1); }
  WString Book() const { return Utf8ToUtf16(book_); }
  // What the opener was asked for, once its runs have finished.
  std::string Opened() const {
    // The opener runs as a separate process, so its output may arrive late. The file is polled up
    // to 200 times at 10 ms, about two seconds, and an empty string means nothing was opened in
    // that time.
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(folder_ + "/opened.txt");
      std::stringstream all;
      all << in.rdbuf();
      if (!all.str().empty()) return all.str();
      usleep(10000);
    }
    return "";
  }
  std::string Folder() const { return folder_; }

 private:
  std::string folder_, book_, path_;
};

}  // namespace

TEST(HtmlHelpHost, TopicAddressesAndPopupPlaces) {
  WCHAR address[260];
  // Topic numbers are padded to four hex digits, so 0x1F4 becomes 01F4, while the five digits of
  // 0x12345 are kept whole. A window type, when given, follows after ">".
  FormatTopicAddress(address, 260, u"/d/help.html", 0x1F4, nullptr);
  EXPECT_EQ(Utf16ToUtf8(address), "/d/help.html::/html/0X01F4.htm");
  FormatTopicAddress(address, 260, u"/d/help.html", 0x12345, u"OdHelpType2");
  EXPECT_EQ(Utf16ToUtf8(address), "/d/help.html::/html/0X12345.htm>OdHelpType2");
  struct Case {
    POINT cursor;
    RECT place;
  } cases[] = {{{100, 100}, {100, 100, 300, 250}},
               {{750, 100}, {550, 100, 750, 250}},
               {{100, 550}, {100, 400, 300, 550}}};
  // The popup is 200 x 150 with a corner at the cursor. At x = 750 it would reach 950 on an
  // 800-wide screen, so it flips left to 550..750; at y = 550 it would reach 700 of 600, so it
  // flips up to 400..550.
  for (const Case& c : cases) {
    const RECT r = PlaceHelpWindow(c.cursor, 800, 600);
    EXPECT_EQ(r.left, c.place.left);
    EXPECT_EQ(r.top, c.place.top);
    EXPECT_EQ(r.right, c.place.right);
    EXPECT_EQ(r.bottom, c.place.bottom);
  }
}

TEST(HtmlHelpHost, TopicsOpenInTheBrowserInTheirWindowType) {
  HelpBook book("topics", true);
  CHtmlHelpHost host;
  ASSERT_TRUE(host.IsHtmlHelpPresent());
  EXPECT_EQ(Utf16ToUtf8(host.MenuText()), "&Help");
  EXPECT_EQ(Utf16ToUtf8(host.HelperProgramName()), "quirhh.exe");
  EXPECT_EQ(host.ShowTopic(nullptr, book.Book().c_str(), 0x1F4, nullptr), 1);
  EXPECT_NE(book.Opened().find("pravhelp/html/0X01F4.htm"), std::string::npos);
  ASSERT_TRUE(host.TopicWindow());
  EXPECT_EQ(host.HiddenWindow(), nullptr) << "a book with its own window type needs no priming";
  HH_WINTYPE* type = nullptr;
  const WString query = book.Book() + u">OdHelpType1";
  // The query reports an unknown type as a negative number, so the result is compared as a signed
  // value instead of being tested for null.
  ASSERT_GE(reinterpret_cast<INT_PTR>(HtmlHelpW(nullptr, query.c_str(), HH_GET_WIN_TYPE,
                                                reinterpret_cast<DWORD_PTR>(&type))), 0);
  EXPECT_EQ(Utf16ToUtf8(type->pszCaption), "Printer help") << "the caption of the book's own type";
  EXPECT_EQ(type->fsValidMembers, 0xF52u);
  EXPECT_EQ(type->nShowState, SW_RESTORE);
  // The book has pages only for 0x1F4 and 0x1234, so this address leads to no file.
  EXPECT_EQ(host.ShowTopic(nullptr, book.Book().c_str(), 0x999, nullptr), 0) << "a topic the book lacks";
  host.Close();
}

TEST(HtmlHelpHost, ABookWithoutItsOwnTypeIsPrimedOnce) {
  HelpBook book("priming", false);
  CHtmlHelpHost host;
  EXPECT_EQ(host.ShowTopic(nullptr, book.Book().c_str(), 0x1F4, nullptr), 1);
  EXPECT_NE(host.HiddenWindow(), nullptr) << "the first topic opened hidden first";
  // The handle is kept so that the second topic can prove no new hidden window was made.
  HWND hidden = host.HiddenWindow();
  EXPECT_EQ(host.ShowTopic(nullptr, book.Book().c_str(), 0x1234, nullptr), 1);
  EXPECT_EQ(host.HiddenWindow(), hidden) << "later topics skip the hidden step";
  host.Close();
}

TEST(HtmlHelpHost, ContextHelpFollowsTheHelpTable) {
  HelpBook book("context", true);
  CHtmlHelpHost host;
  HWND dialog = CreateWindowExW(0, u"#32770", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                nullptr);
  HWND withHelp = CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, dialog,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(11)), nullptr, nullptr);
  HWND noHelp = CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE, 60, 0, 50, 20, dialog,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(12)), nullptr, nullptr);
  // Control 11 has a topic, control 12 is marked as having no help, and the zero id ends the
  // table.
  const HelpIdEntry table[] = {{11, 0x1234}, {12, -1}, {0, 0}};
  // Request kind 12 acts at once without a menu, whereas kind 10 further down offers the menu
  // first.
  EXPECT_EQ(host.ShowContextHelp(nullptr, noHelp, book.Book().c_str(), 12, table), 0);
  EXPECT_EQ(host.ShowContextHelp(nullptr, withHelp, book.Book().c_str(), 12, table), 1);
  EXPECT_NE(book.Opened().find("0X1234.htm"), std::string::npos);
  ASSERT_NE(host.PopupWindow(), nullptr);
  // The context menu asks first; dismissing it shows nothing.
  ui::testing::Driver driver;
  driver.AnswerMenu(0);
  // This point lies inside the button with id 11, which covers 0..50 by 0..20, while the calls
  // below pass the dialog itself as target.
  SetCursorPos(5, 5);
  const HWND popup = host.PopupWindow();
  EXPECT_EQ(host.ShowContextHelp(nullptr, dialog, book.Book().c_str(), 10, table), 0);
  // Choosing the menu item instead of dismissing the menu turns the same request into a shown
  // topic.
  driver.AnswerMenu(1);
  EXPECT_EQ(host.ShowContextHelp(nullptr, dialog, book.Book().c_str(), 10, table), 1);
  EXPECT_EQ(host.PopupWindow(), popup) << "the open popup is reused";
  host.Close();
  // Destroying the dialog takes both child buttons with it.
  DestroyWindow(dialog);
}

TEST(HtmlHelpHost, CallbackBlockReachesTheHost) {
  HelpBook book("callbacks", true);
  CHtmlHelpHost host;
  // The entries are plain function pointers that take the host as their first argument, so each
  // call below passes it explicitly.
  HelpHostCallbacks* table = host.GetCallbackTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->host, &host);
  EXPECT_EQ(table->isUsable(&host), 1);
  table->setMenuText(&host, u"Help on this item");
  EXPECT_EQ(Utf16ToUtf8(host.MenuText()), "Help on this item");
  EXPECT_EQ(table->showTopic(&host, nullptr, book.Book().c_str(), 0x1F4, nullptr), 1);
  host.Close();
  // Closing ends the host's usability, which the table reported as 1 before.
  EXPECT_FALSE(host.IsUsable());
}

TEST(HtmlHelpHost, WithoutTheControlNothingShows) {
  // Removing the class key makes the control look uninstalled. Tests that need it are unaffected,
  // because each HelpBook registers it again.
  RegDeleteTreeW(HKEY_CLASSES_ROOT, kHtmlHelpClassKey);
  CHtmlHelpHost host;
  // Being usable and having the control are separate states: a new host is usable even here, but
  // its menu text is empty and topics answer 0.
  EXPECT_TRUE(host.IsUsable());
  EXPECT_FALSE(host.IsHtmlHelpPresent());
  EXPECT_EQ(Utf16ToUtf8(host.MenuText()), "");
  EXPECT_EQ(host.ShowTopic(nullptr, u"/nowhere/help.html", 1, nullptr), 0);
}

// The driver's own help book, as installed beside the driver: a title for
// its main window type and a page for every topic the pages ask for.
TEST(HtmlHelpHost, TheDriversBookHasAPageForEveryTopic) {
  // The test run has to provide this environment variable, naming the folder that holds the
  // installed driver data.
  const std::filesystem::path folder = std::filesystem::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
  // A missing file reads as an empty string, so it shows up below as a page without a title.
  auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  };
  const std::string book = read(folder / "pravhelp.html");
  EXPECT_NE(book.find("<title>"), std::string::npos);
  // Topics are listed in decimal but the files are named in hex: 1189 is 0x4A5 and gives
  // 0X04A5.htm, and 0 gives 0X0000.htm. Each page must both exist with a title and be linked from
  // the book's main file.
  for (unsigned topic : {0u, 256u, 384u, 512u, 768u, 1024u, 1189u, 1280u, 1536u, 2304u, 4864u, 8192u}) {
    char name[16];
    std::snprintf(name, sizeof name, "0X%04X.htm", topic);
    const std::string page = read(folder / "pravhelp" / "html" / name);
    EXPECT_NE(page.find("<title>"), std::string::npos) << name;
    EXPECT_NE(book.find(std::string("pravhelp/html/") + name), std::string::npos) << name << " is in the contents";
  }
}

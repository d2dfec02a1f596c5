/*
 * Checks menus and keyboard accelerators: loading menu templates from memory and from a resource
 * file, changing item states, picking from a popup, and turning key presses into commands.
 * MenuTemplate builds the bytes that both menu tests start from. Popup choices are queued in the
 * driver before the menu is tracked, and the commands that result are read from the log of a test
 * window.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/resources/ResourceBundleFormat.h"
#include "platform/system/resources/ResourceTypes.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/frames/Menu.h"
#include "platform/ui/frames/Wnd.h"
#include "platform/ui/detail/Input.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/tests/MessageLog.h"
#include "testing/TestOutput.h"

using ui::testing::Driver;

namespace {

// A MENU template: "&File" with Open (100), a separator and Exit (101),
// then "&Help" (102) at the top level.
std::vector<BYTE> MenuTemplate() {
  std::vector<BYTE> b;
  // Words are stored low byte first, so the id 100 becomes the bytes 64 00 in hex.
  auto w = [&](WORD v) {
    b.push_back(static_cast<BYTE>(v & 0xFF));
    b.push_back(static_cast<BYTE>(v >> 8));
  };
  // Texts are UTF-16 and end with a zero word; an empty text is just that word.
  auto text = [&](const char16_t* s) {
    for (; *s; ++s) w(*s);
    w(0);
  };
  w(0), w(0);                                  // version, offset
  // A popup item has no id word: its text follows the flags, and its children come next, up to the
  // one marked MF_END. "E&xit" closes the submenu in this way and "&Help" the top level.
  w(MF_POPUP), text(u"&File");
  w(0), w(100), text(u"&Open...\tCtrl+O");
  w(0), w(0), text(u"");                       // separator
  w(MF_END), w(101), text(u"E&xit");
  w(MF_END), w(102), text(u"&Help");
  return b;
}

}  // namespace

TEST(Menus, TemplatesStatesAndAScriptedPopup) {
  const auto bytes = MenuTemplate();
  CMenu bar;
  ASSERT_TRUE(bar.LoadMenuIndirect(bytes.data()));
  ASSERT_EQ(bar.GetMenuItemCount(), 2);
  CMenu* file = bar.GetSubMenu(0);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->GetMenuItemCount(), 3);
  EXPECT_EQ(file->GetMenuItemID(1), 0u) << "a separator";
  EXPECT_TRUE(file->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR);
  char label[64] = {};
  file->GetMenuString(100, label, sizeof(label), MF_BYCOMMAND);
  EXPECT_STREQ(label, "&Open...\tCtrl+O");
  // The return value is the state before the change, so MF_ENABLED here means the item was enabled
  // until now.
  EXPECT_EQ(bar.EnableMenuItem(101, MF_GRAYED), MF_ENABLED) << "found in the submenu by command";
  EXPECT_EQ(bar.CheckMenuItem(100, MF_CHECKED), MF_UNCHECKED);
  EXPECT_TRUE(file->GetMenuState(100, MF_BYCOMMAND) & MF_CHECKED);

  const HWND owner = uitest::CreateLogWindow(u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Driver driver;
  driver.AnswerMenu(101);  // disabled: a user cannot pick it
  EXPECT_EQ(file->TrackPopupMenu(TPM_RETURNCMD, 10, 10, CWnd::FromHandle(owner)), FALSE);
  driver.AnswerMenu(100);
  EXPECT_EQ(file->TrackPopupMenu(TPM_RETURNCMD, 10, 10, CWnd::FromHandle(owner)), 100);
  uitest::Log().clear();
  driver.AnswerMenu(100);
  EXPECT_TRUE(file->TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, CWnd::FromHandle(owner)));
  // Only the popup's opening has been logged so far; the command sits in the queue until Pump runs
  // the loop.
  EXPECT_EQ(uitest::Messages({WM_INITMENUPOPUP, WM_COMMAND}), std::vector<UINT>{WM_INITMENUPOPUP})
      << "without TPM_RETURNCMD the command is posted";
  driver.Pump();
  EXPECT_EQ(uitest::Messages({WM_INITMENUPOPUP, WM_COMMAND}), (std::vector<UINT>{WM_INITMENUPOPUP, WM_COMMAND}));
  // Both queued kinds of answer are used up, so tracking throws instead of waiting for a user.
  EXPECT_THROW(file->TrackPopupMenu(TPM_RETURNCMD, 10, 10, CWnd::FromHandle(owner)), ui::UnansweredModal);
  DestroyWindow(owner);
}

// A menu resource is read within its size: one whose items run past its
// end, or whose popups nest deeper than any real menu, is refused whole.
TEST(Menus, AResourceTemplateThatRunsPastItsEndOrNestsTooDeepIsRefused) {
  // The cut copy lacks the last 4 bytes, which are the "p" of "&Help" and the zero word that ends
  // it.
  const std::vector<BYTE> intact = MenuTemplate();
  // Found by fuzzing: the last item's text is not ended within the resource.
  const std::vector<BYTE> cut(intact.begin(), intact.end() - 4);
  // Starts with the zero version and offset. Each of the 40 levels then adds 6 bytes, a popup that
  // is also the last item, its text "x" and the terminator, and a plain item with id 1 closes the
  // innermost one.
  std::vector<BYTE> deep = {0, 0, 0, 0};
  for (int level = 0; level < 40; ++level) deep.insert(deep.end(), {MF_POPUP | MF_END, 0, 'x', 0, 0, 0});
  deep.insert(deep.end(), {MF_END, 0, 1, 0, 0, 0});
  const struct {
    WORD id;
    const std::vector<BYTE>* bytes;
    bool loads;
  } cases[] = {{1, &intact, true}, {2, &cut, false}, {3, &deep, false}};
  std::vector<ResourceBundleItem> items;
  for (const auto& c : cases) items.push_back({RT_MENU.id, c.id, 0, *c.bytes});
  const std::vector<std::uint8_t> bundle = WriteResourceBundle(items);
  const std::string path = testing_support::TestOutputPath("menus.res");
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before it is loaded below.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bundle.data()),
                                              static_cast<std::streamsize>(bundle.size()));
  const HMODULE module = LoadLibraryExW(Utf8ToUtf16(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  for (const auto& c : cases) {
    const HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(c.id));
    EXPECT_EQ(menu != nullptr, c.loads) << "menu " << c.id;
    if (menu) DestroyMenu(menu);
  }
  FreeLibrary(module);
}

TEST(Accelerators, KeysWithTheirModifiersBecomeCommands) {
  const HWND owner = uitest::CreateLogWindow(u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  const ACCEL table[] = {{FVIRTKEY | FCONTROL, 'O', 100}, {FVIRTKEY, VK_DELETE, 101}};
  const HACCEL accel = CreateAcceleratorTableW(table, 2);
  MSG msg{owner, WM_KEYDOWN, 'O', 0, 0, {0, 0}};
  EXPECT_EQ(TranslateAcceleratorW(owner, accel, &msg), 0) << "Ctrl is not down";
  // Ctrl goes down through the queue, as the user's key would.
  ui::detail::PostInput(owner, WM_KEYDOWN, VK_CONTROL, 0, POINT{0, 0});
  MSG taken;
  // The state of the Ctrl key changes when its message is taken from the queue, not when it is
  // posted. Without this call the next translation would fail like the first.
  PeekMessageW(&taken, nullptr, 0, 0, PM_REMOVE);
  uitest::Log().clear();
  EXPECT_EQ(TranslateAcceleratorW(owner, accel, &msg), 1);
  ASSERT_EQ(uitest::Messages({WM_COMMAND}).size(), 1u);
  // The high word 1 marks a command that came from an accelerator; a menu would give 0.
  EXPECT_EQ(uitest::Log().back().wParam, static_cast<WPARAM>(MAKEWPARAM(100, 1)));
  // Ctrl has to be up again, because the Delete entry names no modifier and matches only when none
  // is held.
  ui::detail::PostInput(owner, WM_KEYUP, VK_CONTROL, 0, POINT{0, 0});
  PeekMessageW(&taken, nullptr, 0, 0, PM_REMOVE);
  MSG del{owner, WM_KEYDOWN, VK_DELETE, 0, 0, {0, 0}};
  EXPECT_EQ(TranslateAcceleratorW(owner, accel, &del), 1);
  EXPECT_TRUE(DestroyAcceleratorTable(accel));
  DestroyWindow(owner);
}

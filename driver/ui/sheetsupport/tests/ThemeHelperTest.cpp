// Visual styles: our module bound by name from the system folder, not
// active without a display (the pages then draw their classic way), and
// themed controls that give their window procedure back when detached.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "driver/ui/sheetsupport/drawing/ThemeHelper.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/files/SpecialFolders.h"

namespace {

struct Window {
  Window() {
    dialog = CreateWindowExW(0, u"#32770", u"Page", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                             nullptr);
    button = CreateWindowExW(0, u"Button", u"Go", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 5, 5, 60, 20, dialog,
                             reinterpret_cast<HMENU>(10), nullptr, nullptr);
    edit = CreateWindowExW(0, u"Edit", u"5", WS_CHILD | WS_VISIBLE, 70, 5, 40, 20, dialog,
                           reinterpret_cast<HMENU>(11), nullptr, nullptr);
    sign = CreateWindowExW(0, u"Static", u"+", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 110, 5, 12, 20, dialog,
                           reinterpret_cast<HMENU>(12), nullptr, nullptr);
  }
  ~Window() { DestroyWindow(dialog); }
  HWND dialog, button, edit, sign;
};

LONG_PTR Procedure(HWND window) { return GetWindowLongPtrW(window, GWLP_WNDPROC); }

// The machine of the test has our visual-styles module in its system
// folder, as an installed one has.
void InstallThemeModule() {
  WCHAR folder[MAX_PATH] = {};
  ASSERT_GT(GetSystemDirectoryW(folder, MAX_PATH), 0u);
  const std::filesystem::path system = Utf16ToUtf8(folder);
  std::filesystem::create_directories(system);
  // A new file renamed over the old one: a loaded module keeps its own.
  std::filesystem::copy_file(UXTHEME_MODULE_PATH, system / "libuxtheme.so.new",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::rename(system / "libuxtheme.so.new", system / "libuxtheme.so");
}

}  // namespace

TEST(ThemeHelper, HeadlessTheModuleIsNotActive) {
  InstallThemeModule();
  std::unique_ptr<CThemeHelper> helper(CreateThemeHelper(nullptr));
  ASSERT_NE(helper, nullptr);
  ASSERT_NE(helper->Library(), nullptr) << "the visual-styles module is in the system folder";
  EXPECT_TRUE(helper->OwnsLibrary());
  EXPECT_FALSE(helper->IsThemeActive());
  Window w;
  EXPECT_EQ(helper->OpenThemeData(w.button, u"Button"), nullptr);

  // A library without the functions: each call is skipped.
  HMODULE other = LoadLibraryW(u"libkavelo_base.so");
  CThemeHelper bare(other);
  EXPECT_FALSE(bare.IsThemeActive());
  EXPECT_EQ(bare.OpenThemeData(w.button, u"Button"), nullptr);
  EXPECT_FALSE(bare.OwnsLibrary());
  if (other) FreeLibrary(other);
}

TEST(ThemeHelper, DetachedControlsGetTheirProceduresBack) {
  InstallThemeModule();
  std::unique_ptr<CThemeHelper> helper(CreateThemeHelper(nullptr));
  ASSERT_NE(helper, nullptr);
  Window w;
  const LONG_PTR button = Procedure(w.button), edit = Procedure(w.edit), sign = Procedure(w.sign);
  AttachThemedButton(w.button, helper.get());
  AttachThemedEditPair(w.edit, w.sign, helper.get());
  EXPECT_NE(Procedure(w.button), button);
  EXPECT_NE(Procedure(w.edit), edit);
  EXPECT_NE(Procedure(w.sign), sign);
  EXPECT_NE(GetWindowLongPtrW(w.button, GWLP_USERDATA), 0);
  // The controls still answer through the procedures they had.
  SetWindowTextW(w.edit, u"12");
  WCHAR text[8] = {};
  GetWindowTextW(w.edit, text, 8);
  EXPECT_EQ(std::u16string(text), u"12");
  DetachThemedButton(w.button);
  DetachThemedEditPair(w.edit, w.sign);
  EXPECT_EQ(Procedure(w.button), button);
  EXPECT_EQ(Procedure(w.edit), edit);
  EXPECT_EQ(Procedure(w.sign), sign);
  EXPECT_EQ(GetWindowLongPtrW(w.button, GWLP_USERDATA), 0);
  // Detaching again, or a control never attached, does nothing.
  DetachThemedButton(w.button);
  EXPECT_EQ(Procedure(w.button), button);
}

// The program's parts without a display: rulers, placement, the dialogs of
// the shell driven as a user drives them, settings migration, start-up and
// the rules by which paths are opened.

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/LbxWinApp.h"
#include "app/SelectFormDlg.h"
#include "app/SelectTypeDlg.h"
#include "app/document/sheetdefinitions/SheetDefinition.h"
#include "app/shell/SDIDocTemplate.h"
#include "app/shell/SplashWnd.h"
#include "app/editor/dialogs/ChangeLabelDlg.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/editor/dialogs/ChangeColorDlg.h"
#include "app/editor/dialogs/GridDialog.h"
#include "app/editor/dialogs/SetEffectDlg.h"
#include "app/shell/TraySizeDlg.h"
#include "app/text/widetext/CDWTextParts.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/application/RecentFileList.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/dialogs/PropertyPage.h"
#include "platform/ui/window/CommCtrl.h"
#include "app/editor/dialogs/FileOpenDlg.h"
#include "app/editor/view/LbxView.h"
#include "app/editor/frame/MainFrm.h"
#include "app/editor/dialogs/OptionDlg.h"
#include "app/editor/frame/RulerBar.h"
#include "app/res/resource.h"
#include "platform/base/types/WinError.h"
#include "platform/base/strings/WideString.h"
#include "platform/ui/commondialogs/CommDlg.h"
#include "platform/framework/documents/DocumentHost.h"
#include "platform/system/registry/Registry.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/backend/WindowSurfaces.h"
#include "testing/PaperLocale.h"
#include "testing/ScopedEnvironment.h"
#include "testing/ShortFolder.h"
#include "testing/TestOutput.h"
#include "testing/UnreadableFiles.h"

namespace fs = std::filesystem;

namespace {

fs::path Scratch(const std::string& name) { return testing_support::FreshTestFolder("app/" + name); }

// Every test starts from a user without settings and with a runtime folder
// of its own, short enough for the instance socket wherever the checkout
// lies.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\ONDIX");
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\MIRSOL");
    setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
  }

 private:
  const testing_support::ShortFolder m_runtime{"kavelo-runtime"};
};

TEST(Rulers, StepsFollowTheLabelAndTheZoom) {
  struct Case {
    const char* name;
    int length, mm, otherLength, otherMm;
    bool vertical;
    char kind;
  };
  const Case cases[] = {
      {"small labels always A", 40, 80, 40, 80, false, 'A'},
      {"10 mm wider than 45 pixels: A", 600, 120, 600, 120, false, 'A'},
      {"B", 360, 120, 360, 120, false, 'B'},
      {"C", 144, 120, 144, 120, false, 'C'},
      {"D", 120, 120, 120, 120, false, 'D'},
      {"the vertical ruler's first test takes the width", 80, 40, 600, 120, true, 'A'},
      {"the horizontal ruler does not", 600, 120, 80, 40, false, 'A'},
      {"vertical, narrow width: its own steps", 144, 120, 120, 120, true, 'C'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseRulerSteps(c.length, c.mm, c.otherLength, c.otherMm, c.vertical).kind, c.kind) << c.name;
  }
}

TEST(Rulers, TicksAndNumbersStayInsideTheRuler) {
  // A 120 mm disc at 12 pixels per 10 mm: case C.
  const RulerSteps c = ChooseRulerSteps(144, 120, 144, 120, false);
  const RulerMarks marks = LayOutRuler(c, 175, 144, 120, 1, 350, 0, 18);
  EXPECT_TRUE(marks.finest.empty());
  EXPECT_EQ(marks.shorts.front(), 175);
  EXPECT_EQ(marks.shorts[1] - marks.shorts[0], 6) << "5 mm ticks, 6 pixels apart";
  EXPECT_EQ(marks.labels, (std::vector<std::pair<int, int>>{{175, 0}, {235, 50}, {295, 100}, {115, -50}, {55, -100}}));
  // Scrolled by 100 pixels the limits move with the scroll position.
  const RulerMarks scrolled = LayOutRuler(c, 175, 144, 120, 1, 350, 100, 18);
  EXPECT_EQ(scrolled.labels.back(), (std::pair<int, int>{115, -50}));
  // Zoomed far out, a small label keeps only "0" and its 10 mm ticks.
  const RulerSteps a = ChooseRulerSteps(40, 80, 40, 80, false);
  const RulerMarks small = LayOutRuler(a, 100, 40, 80, 1, 300, 0, 18);
  EXPECT_TRUE(small.shorts.empty());
  EXPECT_TRUE(small.middles.empty());
  EXPECT_FALSE(small.longs.empty());
  EXPECT_EQ(small.labels, (std::vector<std::pair<int, int>>{{100, 0}}));
}

// Until the user chooses in the Options, jackets are laid out and printed
// on the paper of the user's paper locale. The locales made here say the
// opposite of what their regions would.
TEST(JacketPaper, ThePaperLocaleChoosesUntilTheUserDoes) {
  using testing_support::ScopedEnvironment;
  const testing_support::ScratchFolder locales("paper-locales");
  ASSERT_TRUE(testing_support::MakePaperLocale(locales.Path(), "de_DE@kvletter", 216, 279));
  ASSERT_TRUE(testing_support::MakePaperLocale(locales.Path(), "en_US@kva4", 210, 297));
  const ScopedEnvironment path("LOCPATH", locales.Path().c_str());
  const ScopedEnvironment all("LC_ALL", nullptr);
  struct Case {
    const char* locale;
    int sheetType;
  };
  for (const Case& c : {Case{"de_DE@kvletter", 1}, Case{"en_US@kva4", 0}, Case{"C", 0}}) {
    const ScopedEnvironment paper("LC_PAPER", c.locale);
    EXPECT_EQ(CLbxWinApp::RegionSheetType(), c.sheetType) << c.locale;
  }
}

TEST(WindowPlacement, TheStoredTextOrTheCentredDefault) {
  WINDOWPLACEMENT p{};
  ASSERT_TRUE(ParseWindowPlacement("0,1,-1,-1,-1,-1,10,20,810,620", &p));
  EXPECT_EQ(p.showCmd, 1u);
  EXPECT_EQ(p.rcNormalPosition.right, 810);
  EXPECT_EQ(FormatWindowPlacement(p), CString("0,1,-1,-1,-1,-1,10,20,810,620"));
  ASSERT_TRUE(ParseWindowPlacement("0,2,-1,-1,-1,-1,10,20,810,620", &p));
  EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWNORMAL)) << "stored while minimised, shown normal";
  EXPECT_TRUE(ParseWindowPlacement("2,3,-1,-1,0,0,10,20,810,620", &p));
  EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_FALSE(ParseWindowPlacement("0,1,-1,-1,-1,-1,10,20,810", &p));
  EXPECT_FALSE(ParseWindowPlacement("", &p));

  const WINDOWPLACEMENT d = DefaultWindowPlacement(1280, 1000, 20);
  EXPECT_EQ(d.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(d.ptMinPosition.x, -1);
  // 85 % of 1280 x 1020, centred.
  EXPECT_EQ(d.rcNormalPosition.left, 96);
  EXPECT_EQ(d.rcNormalPosition.top, 76);
  EXPECT_EQ(d.rcNormalPosition.right, 96 + 1088);
  EXPECT_EQ(d.rcNormalPosition.bottom, 76 + 867);
}

TEST(OpenDialog, PreviewsAreDrawnWithTheirLongerSide200Pixels) {
  struct Case {
    int w, h, cx, cy;
  };
  const Case cases[] = {{400, 100, 200, 50}, {50, 100, 100, 200}, {200, 200, 200, 200}, {3, 2, 200, 133}};
  for (const Case& c : cases) {
    EXPECT_EQ(CFileOpenDlg::PreviewDrawSize(c.w, c.h), CSize(c.cx, c.cy)) << c.w << "x" << c.h;
  }
}

// An application object for the dialogs, its settings in the registry.
class ShellApp : public CLbxShellApp {
 public:
  ShellApp() { UseRegistry("ONDIX", "Kavelo"); }
};

TEST_F(AppTest, TheOpenDialogKeepsFiveFoldersWithTheCurrentOneOnTop) {
  ShellApp app;
  ui::testing::Driver driver;
  std::vector<fs::path> folders;
  for (int i = 0; i < 7; ++i) {
    folders.push_back(Scratch("history-" + std::to_string(i)));
  }
  std::ofstream(folders[0] / "a.kv4") << "not really";
  app.WriteProfileString("UseFolderList", "DefFolder", (folders[0].string() + "/").c_str());
  app.m_strDocumentsFolder = folders[1].c_str();
  for (int i = 1; i <= 5; ++i) {
    app.WriteProfileString("UseFolderList", CString("LogFolder0") + char('0' + i), folders[static_cast<size_t>(i + 1)].c_str());
  }
  std::vector<std::string> history;
  CString listed;
  driver.OnModal([&](HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_FOLDER_COMBO);
    for (int i = 0; i < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) {
      char text[512] = {};
      SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      history.emplace_back(text);
    }
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  CFileOpenDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(history.size(), 5u);
  EXPECT_EQ(history[0], folders[0].string()) << "the folder without its trailing separator, on top";
  EXPECT_EQ(history[1], folders[1].string());
  EXPECT_EQ(history[4], folders[4].string());
  EXPECT_EQ(dialog.m_strFileName, CString("a.kv4"));
  // The history is written when the dialog goes.
  EXPECT_EQ(app.GetProfileString("UseFolderList", "LogFolder01", ""), CString(folders[0].c_str()));
  EXPECT_EQ(app.GetProfileString("UseFolderList", "LogFolder05", ""), CString(folders[4].c_str()));
}

TEST_F(AppTest, OkWithoutAFileAsksForOne) {
  ShellApp app;
  ui::testing::Driver driver;
  app.m_strDocumentsFolder = Scratch("empty").c_str();
  driver.OnModal([&](HWND dialog) { driver.Click(GetDlgItem(dialog, IDOK)); });
  driver.AnswerMessageBox(IDOK);
  driver.OnModal([&](HWND dialog) { driver.Click(GetDlgItem(dialog, IDCANCEL)); });
  CFileOpenDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.MessageBoxTexts()[0], "Please select a file.");
}

TEST_F(AppTest, TheOpenDialogShowsNamesAsWrittenAndReturnOpensTheSelectedOne) {
  ShellApp app;
  ui::testing::Driver driver;
  const fs::path folder = Scratch("open-\xC3\xA9t\xC3\xA9");
  const std::string name = "Mon \xC3\xA9tiquette \xC3\xA9t\xC3\xA9 2.kv4";
  std::ofstream(folder / name) << "x";
  app.WriteProfileString("UseFolderList", "DefFolder", folder.c_str());
  app.m_strDocumentsFolder = folder.c_str();
  std::string listed;
  std::string shown;
  std::string history;
  bool focused = false;
  driver.OnModal([&](HWND dialog) {
    WCHAR text[512] = {};
    SendMessageW(GetDlgItem(dialog, IDC_FILE_LIST), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    listed = Utf16ToUtf8(text);
    SendMessageW(GetDlgItem(dialog, IDC_FOLDER_COMBO), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    history = Utf16ToUtf8(text);
    shown = ui::testing::Driver::Text(GetDlgItem(dialog, IDC_OPEN_NAME));
    // Return, with the focus where the dialog puts it: on the files.
    focused = GetFocus() == GetDlgItem(dialog, IDC_FILE_LIST);
    driver.Key(VK_RETURN);
  });
  CFileOpenDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(focused);
  EXPECT_EQ(listed, name);
  EXPECT_EQ(shown, name);
  EXPECT_EQ(history, folder.string());
  EXPECT_EQ(std::string(dialog.m_strFileName.GetString()), name);
  EXPECT_EQ(std::string(dialog.m_strFolder.GetString()), folder.string());
}

// Enter in the folder box goes to the folder typed there, as Tab does, and
// keeps the dialog open; a folder that cannot be entered changes nothing.
TEST_F(AppTest, EnterInTheOpenDialogsFolderBoxGoesToTheTypedFolder) {
  ShellApp app;
  ui::testing::Driver driver;
  const fs::path first = Scratch("enter-first");
  const fs::path second = Scratch("enter-second");
  std::ofstream(first / "a.kv4") << "x";
  std::ofstream(second / "b.kv4") << "x";
  app.WriteProfileString("UseFolderList", "DefFolder", first.c_str());
  app.m_strDocumentsFolder = first.c_str();
  std::vector<std::string> listed;
  driver.OnModal([&](HWND dialog) {
    const HWND combo = GetDlgItem(dialog, IDC_FOLDER_COMBO);
    const auto listedName = [&] {
      WCHAR text[512] = {};
      SendMessageW(GetDlgItem(dialog, IDC_FILE_LIST), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
      return Utf16ToUtf8(text);
    };
    driver.Focus(combo);
    driver.SetText(combo, (second / "missing").string());
    driver.Key(VK_RETURN);
    listed.push_back(listedName());
    driver.SetText(combo, second.string() + "/");
    driver.Key(VK_RETURN);
    listed.push_back(listedName());
    listed.push_back(ui::testing::Driver::Text(combo));
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  CFileOpenDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "Enter opened a file";
  EXPECT_EQ(listed, (std::vector<std::string>{"a.kv4", "b.kv4", second.string()}));
  EXPECT_EQ(std::string(dialog.m_strFolder.GetString()), second.string());
}

TEST_F(AppTest, TheKindDialogFollowsItsWidestText) {
  ShellApp app;
  ui::testing::Driver driver;
  struct Case {
    int text;
    int change;
  };
  const Case cases[] = {{125, 0}, {140, 15}, {110, -15}};
  for (const Case& c : cases) {
    CRect before[4];
    CRect after[4];
    const auto measure = [](HWND dialog, CRect* out) {
      GetWindowRect(dialog, &out[0]);
      int i = 1;
      for (const int id : {IDC_DISC_LABEL, IDC_DISC_JACKET, IDCANCEL}) GetWindowRect(GetDlgItem(dialog, id), &out[i++]);
    };
    driver.OnModal([&](HWND dialog) {
      auto* select = dynamic_cast<CSelectTypeDlg*>(CWnd::FromHandlePermanent(dialog));
      measure(dialog, before);
      select->FitTextWidth(c.text);
      measure(dialog, after);
      driver.Click(GetDlgItem(dialog, IDCANCEL));
    });
    CSelectTypeDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(after[0].Width() - before[0].Width(), c.change) << c.text;
    EXPECT_EQ(after[1].Width() - before[1].Width(), c.change) << c.text;
    EXPECT_EQ(after[2].Width() - before[2].Width(), c.change) << c.text;
    EXPECT_EQ(after[3].left - before[3].left, c.change) << c.text;
    EXPECT_EQ(after[3].Width(), before[3].Width()) << c.text;
  }
  // A click chooses; Enter only clicks the kind button with the focus.
  driver.OnModal([&](HWND dialog) {
    driver.Focus(GetDlgItem(dialog, IDC_DISC_JACKET));
    driver.Key(VK_RETURN);
  });
  CSelectTypeDlg jacket;
  EXPECT_EQ(jacket.DoModal(), IDOK);
  EXPECT_EQ(jacket.m_nKind, 2);
}

// The kind button with the keyboard's focus shows it (the buttons are
// pictures the program draws), and Space presses it.
TEST_F(AppTest, TheKindButtonWithTheFocusShowsItAndSpacePressesIt) {
  ShellApp app;
  ui::testing::Driver driver;
  // What the screen shows of a control (its top-level window's surface).
  const auto pixels = [](HWND control) {
    const HWND root = GetAncestor(control, GA_ROOT);
    cairo_surface_t* surface = ui::WindowSurfaces::Instance().SurfaceOf(root);
    std::vector<uint32_t> shown;
    if (surface == nullptr) return shown;
    cairo_surface_flush(surface);
    CRect box, window;
    GetWindowRect(control, &box);
    GetWindowRect(root, &window);
    box.OffsetRect(-window.left, -window.top);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = box.top; y < box.bottom; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      shown.insert(shown.end(), row + box.left, row + box.right);
    }
    return shown;
  };
  std::vector<uint32_t> focused, unfocused;
  driver.OnModal([&](HWND dialog) {
    const HWND label = GetDlgItem(dialog, IDC_DISC_LABEL);
    driver.Focus(label);
    driver.Pump();
    focused = pixels(label);
    driver.Focus(GetDlgItem(dialog, IDC_DISC_JACKET));
    driver.Pump();
    unfocused = pixels(label);
    driver.Focus(label);
    driver.Key(VK_SPACE);
  });
  CSelectTypeDlg select;
  EXPECT_EQ(select.DoModal(), IDOK);
  EXPECT_EQ(select.m_nKind, 1) << "Space presses the button with the focus";
  ASSERT_FALSE(focused.empty());
  EXPECT_NE(focused, unfocused) << "nothing shows which button has the keyboard";
}

TEST_F(AppTest, OptionsStoreOnlyWhatChangedAndKeepTheCustomSize) {
  ShellApp app;
  ui::testing::Driver driver;
  app.m_nSmallImageType = 1;
  app.m_nWorkingPictureSize = 2300;
  // Nothing changed: no notice, nothing written.
  driver.OnModal([&](HWND dialog) { driver.Click(GetDlgItem(dialog, IDOK)); });
  COptionDlg unchanged;
  EXPECT_EQ(unchanged.DoModal(), IDOK);
  EXPECT_TRUE(driver.MessageBoxTexts().empty());
  EXPECT_EQ(static_cast<int>(app.GetProfileInt("Config", "SmallImageType", -7)), -7);

  // Custom 5000, Standard, back to Custom: the typed size comes back within
  // the range; OK then stores it and asks for a restart.
  std::string standardText;
  std::string customText;
  driver.OnModal([&](HWND dialog) {
    driver.Click(GetDlgItem(dialog, IDC_SIZE_CUSTOM));
    driver.SetText(GetDlgItem(dialog, IDC_SIZE_VALUE), "5000");
    driver.Click(GetDlgItem(dialog, IDC_SIZE_STANDARD));
    standardText = ui::testing::Driver::Text(GetDlgItem(dialog, IDC_SIZE_VALUE));
    driver.Click(GetDlgItem(dialog, IDC_SIZE_CUSTOM));
    customText = ui::testing::Driver::Text(GetDlgItem(dialog, IDC_SIZE_VALUE));
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  driver.AnswerMessageBox(IDOK);
  COptionDlg custom;
  EXPECT_EQ(custom.DoModal(), IDOK);
  EXPECT_EQ(standardText, "2300");
  EXPECT_EQ(customText, "3000");
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.MessageBoxTexts()[0], "Restart application to enable settings.");
  EXPECT_EQ(app.GetProfileInt("Config", "SmallImageType", 0), 2u);
  EXPECT_EQ(app.GetProfileInt("Config", "SmallImageSize", 0), 3000u);
  EXPECT_EQ(app.m_nSmallImageType, 1) << "the application keeps its values until the next start";
}

TEST_F(AppTest, DisplayColourCancelBringsTheStoredPatternBack) {
  ShellApp app;
  ui::testing::Driver driver;
  app.WriteProfileInt("Config", "ColorPattern", 2);
  app.SetColorPattern(-1);
  COLORREF previewed = 0;
  driver.OnModal([&](HWND dialog) {
    auto* colour = dynamic_cast<CChangeColorDlg*>(CWnd::FromHandlePermanent(dialog));
    const CPoint cell = colour->m_cells[4].CenterPoint();
    SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
    previewed = app.m_crViewBack;
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  CChangeColorDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(previewed, 0xC0C0C0u);
  EXPECT_EQ(app.m_crViewBack, 0xFFFFFFu);
  EXPECT_EQ(app.GetProfileInt("Config", "ColorPattern", 0), 2u);
}

// Values of the older product's key.
void WriteOlder(LPCSTR value, DWORD type, const void* data, DWORD bytes) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\MIRSOL\\ONDIX Kavelo\\Printings", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, value, 0, type, static_cast<const BYTE*>(data), bytes);
  RegCloseKey(key);
}

TEST_F(AppTest, OlderSettingsAreCopiedOnceByTheirType) {
  CLbxWinApp app;
  app.UseRegistry("ONDIX", "Kavelo");
  const DWORD bore = 20;
  WriteOlder("Bore", REG_DWORD, &bore, 4);
  WriteOlder("External", REG_SZ, "118", 4);
  WriteOlder("PrintCardinality", REG_BINARY, "\x05\x00\x00\x00", 4);
  const DWORD inner = 17;
  const DWORD outer = 119;
  WriteOlder("LblInfInner00", REG_DWORD, &inner, 4);
  WriteOlder("LblInfOuter00", REG_DWORD, &outer, 4);
  WriteOlder("LblInfName00", REG_SZ, "Mini", 5);
  WriteOlder("LblInfInner01", REG_DWORD, &inner, 4);
  WriteOlder("LblInfName01", REG_SZ, "Half", 5);
  WriteOlder("LblInfInner02", REG_SZ, "12a", 4);
  WriteOlder("LblInfOuter02", REG_SZ, "120", 4);

  app.MigrateOlderSettings();
  EXPECT_EQ(app.GetProfileInt("Printings", "RecentInfo", 0), 1u);
  EXPECT_EQ(app.GetProfileInt("Printings", "Bore", 0), 20u);
  EXPECT_EQ(app.GetProfileInt("Printings", "External", 0), 118u) << "a string holding a number";
  EXPECT_EQ(app.GetProfileInt("Printings", "PrintCardinality", 9), 0u) << "another type: the default";
  EXPECT_EQ(app.GetProfileInt("Printings", "LblInfInner00", 0), 17u);
  EXPECT_EQ(app.GetProfileString("Printings", "LblInfName00", ""), CString("Mini"));
  EXPECT_EQ(static_cast<int>(app.GetProfileInt("Printings", "LblInfInner01", 999)), 999) << "half a pair stays";
  EXPECT_EQ(static_cast<int>(app.GetProfileInt("Printings", "LblInfInner02", 999)), 999) << "not a number";

  // Once only, until RecentInfo goes.
  const DWORD otherBore = 30;
  WriteOlder("Bore", REG_DWORD, &otherBore, 4);
  app.MigrateOlderSettings();
  EXPECT_EQ(app.GetProfileInt("Printings", "Bore", 0), 20u);
  app.WriteProfileString("Printings", "RecentInfo", nullptr);
  app.MigrateOlderSettings();
  EXPECT_EQ(app.GetProfileInt("Printings", "Bore", 0), 30u);

  // Without the older key the current values are written.
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\MIRSOL");
  app.WriteProfileString("Printings", "RecentInfo", nullptr);
  app.m_nBore = 41;
  app.MigrateOlderSettings();
  EXPECT_EQ(app.GetProfileInt("Printings", "Bore", 0), 41u);
}

// A document host that keeps the name Save As proposes and cancels.
class ProposalHost : public CDocumentHost {
 public:
  ProposalHost() : m_previous(AfxSetDocumentHost(this)) {}
  ~ProposalHost() override { AfxSetDocumentHost(m_previous); }
  int MessageBox(LPCSTR text, UINT) override {
    messages.emplace_back(text);
    return IDCANCEL;
  }
  BOOL PromptSaveFileName(CString& path, LPCSTR, LPCSTR, LPCSTR) override {
    proposed = path;
    return FALSE;
  }
  void AddToRecentFileList(LPCSTR) override {}
  CString proposed;
  std::vector<std::string> messages;

 private:
  CDocumentHost* m_previous;
};

// The program started with its arguments, without a display, from its own
// folder or from `programFolder`.
class StartedApp {
 public:
  explicit StartedApp(std::vector<const char*> arguments, const fs::path& programFolder = {}) {
    arguments.insert(arguments.begin(), "kavelo");
    if (!programFolder.empty()) app.m_strProgramFolder = programFolder.c_str();
    app.SetCommandLine(static_cast<int>(arguments.size()), arguments.data());
    started = app.InitInstance();
  }
  ~StartedApp() {
    if (app.m_pMainWnd != nullptr && ::IsWindow(app.m_pMainWnd->m_hWnd)) app.m_pMainWnd->DestroyWindow();
    app.ExitInstance();
    // The main window asked the thread to quit; the next program starts
    // afresh.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  CLbxWinApp app;
  BOOL started = FALSE;
};

// A label document saved under the name.
void SaveLabel(const fs::path& path) {
  StartedApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxDoc* doc = running.app.ActiveDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
}

TEST_F(AppTest, LabelDocumentsOpenAndOlderOnesAreSavedAnew) {
  const fs::path folder = Scratch("opening");
  SaveLabel(folder / "label.KV4");
  fs::copy_file(folder / "label.KV4", folder / "label.KV2");
  struct Case {
    const char* file;
    bool modified;
    const char* path;
  };
  const Case cases[] = {
      {"label.KV4", false, nullptr},
      {"label.KV2", true, "label.KV2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string full = (folder / c.file).string();
    StartedApp running({full.c_str()});
    ASSERT_TRUE(running.started);
    CLbxDoc* doc = running.app.ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->IsModified() != FALSE, c.modified);
    EXPECT_EQ(doc->GetPathName(), CString(c.path ? c.path : full.c_str()));
    EXPECT_FALSE(running.app.m_bNewWithoutDialog) << "a file was opened: the next File New asks";
    if (c.modified) {
      ProposalHost host;
      doc->OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr);
      EXPECT_EQ(host.proposed, CString("label.kv4"));
    }
  }
}

// A label cut short is refused with the reader's reason, and the label that
// was open stays in the window under its own name.
TEST_F(AppTest, ALabelCutShortLeavesTheOpenOneInTheWindow) {
  const fs::path folder = Scratch("cut-short");
  SaveLabel(folder / "label.kv4");
  std::ifstream whole(folder / "label.kv4", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
  std::ofstream(folder / "cut.kv4", std::ios::binary) << bytes.substr(0, bytes.size() / 2);

  const std::string open = (folder / "label.kv4").string();
  StartedApp running({open.c_str()});
  ASSERT_TRUE(running.started);
  CLbxDoc* doc = running.app.ActiveDocument();
  ASSERT_NE(doc, nullptr);
  CLbxView* view = running.app.MainFrame()->m_pView;
  ASSERT_NE(view, nullptr);
  CVwPartsContainer* shown = view->GetCurrentContainer();
  ASSERT_NE(shown, nullptr);

  ProposalHost host;
  EXPECT_EQ(running.app.OpenDocumentFile((folder / "cut.kv4").c_str()), nullptr);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("past its end"), std::string::npos) << host.messages[0];
  EXPECT_EQ(running.app.ActiveDocument(), doc);
  EXPECT_EQ(std::string(doc->GetPathName().GetString()), open);
  EXPECT_EQ(doc->GetTitle(), CString("label.kv4"));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(view->GetCurrentContainer(), shown);
  EXPECT_EQ(doc->containers.front().get(), shown);
}

TEST_F(AppTest, ANameWithAccentsShowsInTheTitleAndSaveAsAndIsWrittenAsGiven) {
  // By its path with links followed, as the program names a document.
  const fs::path folder = fs::canonical(Scratch("accents"));
  const std::string name = "Mon \xC3\xA9tiquette \xC3\xA9t\xC3\xA9 2.kv4";
  SaveLabel(folder / name);
  const std::string full = (folder / name).string();
  StartedApp running({full.c_str()});
  ASSERT_TRUE(running.started);
  CLbxDoc* doc = running.app.ActiveDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(std::string(doc->GetPathName().GetString()), full);
  // The title is text of the ANSI code page; the window shows it right.
  EXPECT_EQ(std::string(doc->GetTitle().GetString()), "Mon \xE9tiquette \xE9t\xE9 2.kv4");
  EXPECT_EQ(ui::testing::Driver::Text(running.app.m_pMainWnd->m_hWnd).rfind(name, 0), 0u)
      << ui::testing::Driver::Text(running.app.m_pMainWnd->m_hWnd);

  // Save As proposes the name as written, in the document's folder, and
  // writes the name typed.
  ui::testing::Driver driver;
  std::string proposed;
  std::string start;
  const std::string copy = "Copie d'\xC3\xA9t\xC3\xA9 \xE3\x83\xA9\xE3\x83\x99\xE3\x83\xAB.kv4";
  driver.OnModal([&](HWND dialog) {
    proposed = ui::testing::Driver::Text(GetDlgItem(dialog, edt1));
    start = ui::testing::Driver::Text(GetDlgItem(dialog, stc1));
    driver.SetText(GetDlgItem(dialog, edt1), copy);
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  running.app.m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SAVE_AS, 0), 0);
  driver.Pump();
  EXPECT_EQ(proposed, name);
  EXPECT_EQ(start, folder.string());
  EXPECT_TRUE(fs::exists(folder / copy));
  EXPECT_EQ(std::string(doc->GetPathName().GetString()), (folder / copy).string());
  // The title is text of the ANSI code page, whose '?' stand for the
  // letters it lacks; the window shows them all.
  EXPECT_EQ(std::string(doc->GetTitle().GetString()), "Copie d'\xE9t\xE9 ???.kv4");
  running.app.OnIdle(0);
  EXPECT_EQ(ui::testing::Driver::Text(running.app.m_pMainWnd->m_hWnd).rfind(copy, 0), 0u)
      << ui::testing::Driver::Text(running.app.m_pMainWnd->m_hWnd);
}

// A start on a file that is not a label document (empty, or not one at
// all) says so and goes on with a new disc label; the next File New asks.
TEST_F(AppTest, AStartOnAFileThatIsNoLabelDocumentSaysSoAndGoesOnWithANewLabel) {
  const fs::path folder = Scratch("not-a-label");
  std::ofstream(folder / "empty.kv4").close();
  std::ofstream(folder / "words.kv4") << "not a label document at all";
  for (const char* file : {"empty.kv4", "words.kv4"}) {
    SCOPED_TRACE(file);
    const std::string path = (folder / file).string();
    ui::testing::Driver driver;
    std::vector<std::string> said;
    driver.OnModal([&](HWND box) {
      said.push_back(ui::testing::Driver::Text(GetDlgItem(box, 0xFFFF)));
      // The splash's time runs out while the message is up.
      if (CSplashWnd* splash = CSplashWnd::Current()) splash->HideSplashScreen();
      ASSERT_TRUE(IsWindow(box)) << "the message went with the splash";
      driver.Click(GetDlgItem(box, IDOK));
    });
    StartedApp running({path.c_str()});
    ASSERT_TRUE(running.started) << "the program ends";
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], path + "\nThis is not an Ondix Kavelo file or the file is damaged.");
    CLbxDoc* doc = running.app.ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    EXPECT_FALSE(doc->IsModified());
    ASSERT_NE(running.app.MainFrame()->m_pView->GetCurrentContainer(), nullptr) << "no label on the screen";
    EXPECT_EQ(running.app.m_nLabelKind, CLbxApp::kLabelDisc);
    EXPECT_FALSE(running.app.m_bNewWithoutDialog) << "the next File New asks for the kind";
  }
}

// Sheet definitions that are there but cannot be read are told, naming the
// file and why, and the program starts without them, as it starts when
// there are none. (A read that failed ended the program with an exception
// nothing caught, and a folder in the file's place was passed over.)
TEST_F(AppTest, SheetDefinitionsThatCannotBeReadAreToldAndTheProgramStartsWithoutThem) {
  const fs::path program = Scratch("unreadable-sheets");
  const fs::path sheets = program / "Kavelo.sft";
  for (const auto& c : testing_support::kUnreadableFiles) {
    SCOPED_TRACE(c.kind);
    fs::remove_all(sheets);
    c.make(sheets);
    ui::testing::Driver driver;
    driver.AnswerMessageBox(IDOK);
    StartedApp running({"-nologo"}, program);
    ASSERT_TRUE(running.started) << "the program ends";
    ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
    EXPECT_EQ(driver.MessageBoxTexts()[0], "The sheet definitions cannot be read, and labels are made without them:\n"
                                           "cannot read " + sheets.string() + ": " + c.reason);
    EXPECT_TRUE(running.app.m_listForms.empty());
    ASSERT_NE(running.app.ActiveDocument(), nullptr) << "no label on the screen";
  }
}

TEST_F(AppTest, APathThatIsNoLabelDocumentIsAPictureOnlyAtStartUp) {
  const fs::path folder = Scratch("pictures");
  // A picture, and a list naming it.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 30);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.9, 0.2, 0.1);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(surface, (folder / "cover.png").c_str());
  cairo_surface_destroy(surface);
  std::ofstream(folder / "list.txt") << (folder / "cover.png").string() << "\n";
  std::ofstream(folder / "bad.txt") << (folder / "missing.png").string() << "\n";
  std::ofstream(folder / "words.jpg") << "a line of text, not a picture\n";
  fs::copy_file(fs::path(std::getenv("KAVELO_BINARY_DIR")) / "bin" / "Sample1.kvt", folder / "Sample1.kvt");

  for (const char* given : {"cover.png", "list.txt"}) {
    SCOPED_TRACE(given);
    const std::string path = (folder / given).string();
    StartedApp running({"-nologo", path.c_str()});
    ASSERT_TRUE(running.started);
    CLbxDoc* doc = running.app.ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsModified());
    CVwPartsContainer* label = running.app.MainFrame()->m_pView->GetCurrentContainer();
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->GetBackground(), nullptr) << "the picture is the label's background";
  }
  // A picture that does not load: named in a message that the main window
  // waits for (a list names its picture; a template is no picture).
  struct Unloaded {
    const char* given;
    const char* named;
  };
  for (const Unloaded& c : {Unloaded{"bad.txt", "missing.png"}, Unloaded{"words.jpg", "words.jpg"},
                            Unloaded{"Sample1.kvt", "Sample1.kvt"}}) {
    SCOPED_TRACE(c.given);
    ui::testing::Driver driver;
    driver.OnModal([](HWND box) {
      CWnd* main = AfxGetMainWnd();
      ASSERT_NE(main, nullptr);
      EXPECT_EQ(GetWindow(box, GW_OWNER), main->m_hWnd) << "the message is not the main window's";
      EXPECT_FALSE(main->IsWindowEnabled()) << "the main window takes input under its message";
    });
    driver.AnswerMessageBox(IDOK);
    const std::string path = (folder / c.given).string();
    StartedApp running({"-nologo", path.c_str()});
    ASSERT_TRUE(running.started);
    ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
    EXPECT_EQ(driver.MessageBoxTexts()[0], (folder / c.named).string() + "\nCould not load image.");
    CLbxDoc* doc = running.app.ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(running.app.MainFrame()->m_pView->GetCurrentContainer()->GetBackground(), nullptr);

    // Once started, a picture is refused with a message and nothing opens.
    driver.AnswerMessageBox(IDOK);
    EXPECT_EQ(running.app.OpenDocumentFile((folder / "cover.png").c_str()), nullptr);
    ASSERT_EQ(driver.MessageBoxTexts().size(), 2u);
    EXPECT_EQ(driver.MessageBoxTexts()[1], (folder / "cover.png").string() + "\nThis is not an Ondix Kavelo file.");
    EXPECT_EQ(running.app.ActiveDocument(), doc);
  }
}

TEST_F(AppTest, PlacementAndDefaultAttributesSurviveARestart) {
  WINDOWPLACEMENT first{};
  {
    StartedApp running({"-nologo"});
    ASSERT_TRUE(running.started);
    CMainFrame* frame = running.app.MainFrame();
    ASSERT_NE(frame, nullptr);
    // A first start: 85 % of the screen, centred.
    const WINDOWPLACEMENT expected = DefaultWindowPlacement(::GetSystemMetrics(SM_CXFULLSCREEN),
                                                            ::GetSystemMetrics(SM_CYFULLSCREEN),
                                                            ::GetSystemMetrics(SM_CYMENU));
    first.length = sizeof first;
    ::GetWindowPlacement(frame->m_hWnd, &first);
    EXPECT_EQ(CRect(first.rcNormalPosition), CRect(expected.rcNormalPosition));
    frame->MoveWindow(30, 40, 700, 500);
    frame->m_defaultAttributes.textGradation.startY = 7.5;
    frame->m_defaultAttributes.textFont.size = 105;
    frame->SendMessage(WM_CLOSE);
  }
  CLbxWinApp reader;
  reader.UseRegistry("ONDIX", "Kavelo");
  EXPECT_EQ(reader.GetProfileString("Settings", "WindowsPosition", ""), CString("0,1,-1,-1,-1,-1,30,40,730,540"));
  EXPECT_EQ(reader.GetProfileString("Settings", "TextGradStartPtY", ""), CString("7.500000"));
}

TEST_F(AppTest, TheNextStartReadsWhatTheLastOneLeft) {
  {
    StartedApp running({"-nologo"});
    ASSERT_TRUE(running.started);
    running.app.MainFrame()->MoveWindow(30, 40, 700, 500);
    running.app.MainFrame()->m_defaultAttributes.textFont.size = 105;
    running.app.m_nBore = 21;
    running.app.MainFrame()->SendMessage(WM_CLOSE);
  }
  StartedApp again({"-nologo"});
  ASSERT_TRUE(again.started);
  CRect rect;
  again.app.MainFrame()->GetWindowRect(&rect);
  EXPECT_EQ(rect, CRect(30, 40, 730, 540));
  EXPECT_EQ(again.app.MainFrame()->m_defaultAttributes.textFont.size, 105);
  EXPECT_EQ(again.app.m_nBore, 21);
  EXPECT_EQ(again.app.ActiveDocument()->defaults.parts.textFont.size, 105) << "a new document takes the frame's";
}

// A start while the designer runs: it hands the running one what it was
// given, and ends there, its work done: its start asks the program to end
// with status 0 (which the test takes from the queue), without a window.
bool EndsAsAHandOver(CLbxWinApp& later, std::vector<const char*> argv) {
  later.SetCommandLine(static_cast<int>(argv.size()), argv.data());
  const BOOL started = later.InitInstance();
  MSG quit{};
  const bool ends = ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) && quit.wParam == 0;
  return started && ends && later.m_pMainWnd == nullptr;
}

TEST_F(AppTest, ASecondStartEndsWhileTheFirstRuns) {
  StartedApp first({"-nologo"});
  ASSERT_TRUE(first.started);
  CLbxWinApp second;
  EXPECT_TRUE(EndsAsAHandOver(second, {"kavelo", "-nologo"}));
  // The first one was asked to come forward.
  EXPECT_TRUE(first.app.m_instance.TakeRaiseRequest());
  EXPECT_FALSE(first.app.m_instance.TakeRaiseRequest());
  // The settings are the running program's: the second start, which read
  // none of them, writes none as it ends.
  second.ExitInstance();
  EXPECT_EQ(second.GetProfileInt("Printings", "Bore", -1), -1) << "the second start wrote settings it never read";
}

// The same in a process of its own, as it is for the user, given a file:
// status 0 once it has handed the file over, 1 for any other end.
[[noreturn]] void RunLaterStart(const char* file) {
  CLbxWinApp later;
  _exit(EndsAsAHandOver(later, {"kavelo", "-nologo", file}) ? 0 : 1);
}

// A start with a file while the designer runs hands the file over: the
// running one opens it, and the second start ends.
TEST_F(AppTest, ASecondStartHandsItsFileToTheRunningDesigner) {
  const fs::path folder = Scratch("handed-over");
  SaveLabel(folder / "handed.kv4");
  StartedApp first({"-nologo"});
  ASSERT_TRUE(first.started);
  const CString before = first.app.ActiveDocument()->GetPathName();
  const std::string path = (folder / "handed.kv4").string();
  // The second start is a process of its own, as it is for the user.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) RunLaterStart(path.c_str());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the second start ends, its work done, without a window";
  EXPECT_EQ(first.app.ActiveDocument()->GetPathName(), before) << "nothing opens before the request is read";
  first.app.AnswerLaterStarts();
  ASSERT_NE(first.app.ActiveDocument(), nullptr);
  EXPECT_EQ(first.app.ActiveDocument()->GetPathName(), CString(path.c_str()));
}

// Files that later starts hand over while the designer waits for an
// answer (a message is up, or a print job holds the window disabled) wait
// for it: the label the message is about stays shown until it is answered,
// and then each file is opened in the order the starts came, none lost.
TEST_F(AppTest, FilesHandedOverWaitUntilNothingWaitsForAnAnswer) {
  const fs::path folder = Scratch("handed-over-later");
  SaveLabel(folder / "first.kv4");
  SaveLabel(folder / "second.kv4");
  const std::string first = (folder / "first.kv4").string();
  const std::string second = (folder / "second.kv4").string();
  ui::testing::Driver driver;
  struct Case {
    const char* name;
    // Holds the designer waiting while `meanwhile` runs.
    std::function<void(CLbxWinApp& app, const std::function<void()>& meanwhile)> hold;
  };
  const Case cases[] = {
      {"a message box",
       [&](CLbxWinApp&, const std::function<void()>& meanwhile) {
         driver.OnModal([&](HWND box) {
           meanwhile();
           driver.Click(GetDlgItem(box, IDOK));
         });
         AfxMessageBox("Held.", MB_OK);
       }},
      {"a print job holding the window disabled",
       [](CLbxWinApp& app, const std::function<void()>& meanwhile) {
         app.m_pMainWnd->EnableWindow(FALSE);
         meanwhile();
         app.m_pMainWnd->EnableWindow(TRUE);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The recent files start empty, so that they show what was opened.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\ONDIX");
    StartedApp running({"-nologo"});
    ASSERT_TRUE(running.started);
    CLbxWinApp& app = running.app;
    const CString before = app.ActiveDocument()->GetPathName();
    c.hold(app, [&] {
      for (const std::string& file : {first, second}) {
        CSingleInstance later;
        EXPECT_EQ(later.Claim(CLbxWinApp::kInstanceName, {file}), CSingleInstance::Outcome::kRunning);
        app.AnswerLaterStarts();
        EXPECT_EQ(app.ActiveDocument()->GetPathName(), before) << "a file opened under what waits for an answer";
      }
    });
    app.AnswerLaterStarts();
    ASSERT_NE(app.ActiveDocument(), nullptr);
    EXPECT_EQ(app.ActiveDocument()->GetPathName(), CString(second.c_str()));
    const CRecentFileList* recent = app.GetRecentFileList();
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->GetCount(), 2) << "not each file was opened once";
    EXPECT_EQ((*recent)[1], CString(first.c_str())) << "the first file was not opened before the second";
  }
}

// A file named relative to the folder the program is started in is that
// folder's file, at a first start and when a later start hands it over,
// although the program changes to its own folder while it starts.
TEST_F(AppTest, AFileNamedRelativeToTheStartingFolderIsThatFoldersFile) {
  const fs::path folder = Scratch("relative");
  SaveLabel(folder / "saved.kv4");
  SaveLabel(folder / "handed.kv4");
  const fs::path started = fs::current_path();
  fs::current_path(folder);
  StartedApp first({"-nologo", "saved.kv4"});
  fs::current_path(started);
  ASSERT_TRUE(first.started);
  ASSERT_NE(first.app.ActiveDocument(), nullptr);
  EXPECT_EQ(std::string(first.app.ActiveDocument()->GetPathName().GetString()),
            fs::canonical(folder / "saved.kv4").string());

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    fs::current_path(folder);
    RunLaterStart("handed.kv4");
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the second start ends, its work done, without a window";
  first.app.AnswerLaterStarts();
  ASSERT_NE(first.app.ActiveDocument(), nullptr);
  EXPECT_EQ(std::string(first.app.ActiveDocument()->GetPathName().GetString()),
            fs::canonical(folder / "handed.kv4").string());
}

// Without $XDG_RUNTIME_DIR the lock lies in "kavelo-<uid>" of the temporary
// folder, but only in a private folder of this user: a name taken by
// anything else is passed over for the next numbered one, which every start
// of this user finds again.
TEST_F(AppTest, ARuntimeFolderThatIsNotOursIsPassedOver) {
  // A temporary folder short enough for the socket's path: from a deeper
  // one the program rightly falls back to /tmp.
  const testing_support::ShortFolder temporary("kavelo-tmp");
  const fs::path& tmp = temporary.Path();
  const testing_support::ScopedEnvironment tmpdir("TMPDIR", tmp.c_str());
  unsetenv("XDG_RUNTIME_DIR");
  const std::string uid = std::to_string(getuid());
  const fs::path taken = tmp / ("kavelo-" + uid);
  struct Case {
    const char* name;
    std::function<bool()> take;  // false: the case cannot be set up here
  };
  const fs::path elsewhere = tmp / "elsewhere";
  fs::create_directories(elsewhere);
  const Case cases[] = {
      {"a folder others may enter",
       [&] { return fs::create_directory(taken) && chmod(taken.c_str(), 0777) == 0; }},
      {"a link to a folder", [&] {
         fs::create_directory_symlink(elsewhere, taken);
         return true;
       }},
      {"a file", [&] { return static_cast<bool>(std::ofstream(taken) << "x"); }},
      {"another user's folder",
       [&] { return getuid() == 0 && fs::create_directory(taken) && chmod(taken.c_str(), 0700) == 0 &&
                    chown(taken.c_str(), 65534, 65534) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(taken);
    fs::remove_all(tmp / ("kavelo-" + uid + "-1"));
    if (!c.take()) continue;
    const std::string socket = CSingleInstance::SocketPath(CLbxWinApp::kInstanceName);
    EXPECT_EQ(fs::path(socket).parent_path(), tmp / ("kavelo-" + uid + "-1"));
    EXPECT_EQ(fs::status(fs::path(socket).parent_path()).permissions(), fs::perms::owner_all);
    StartedApp first({"-nologo"});
    EXPECT_TRUE(first.started);
    CSingleInstance second;
    EXPECT_EQ(second.Claim(CLbxWinApp::kInstanceName), CSingleInstance::Outcome::kRunning);
    EXPECT_TRUE(first.app.m_instance.TakeRaiseRequest());
    EXPECT_TRUE(fs::is_empty(elsewhere));
  }
  // Every name taken: the start fails and says which folder is wrong.
  for (int n = 0; n <= 8; ++n) {
    const fs::path name = n == 0 ? taken : tmp / ("kavelo-" + uid + "-" + std::to_string(n));
    fs::remove_all(name);
    fs::create_directory(name);
    chmod(name.c_str(), 0777);
  }
  CSingleInstance blocked;
  EXPECT_EQ(blocked.Claim(CLbxWinApp::kInstanceName), CSingleInstance::Outcome::kFailed);
  EXPECT_NE(blocked.Problem().find(taken.string()), std::string::npos) << blocked.Problem();
}

// What the update handlers of a command say.
struct UpdateState : CCmdUI {
  void Enable(BOOL on) override { enabled = on; }
  void SetCheck(int check) override { checked = check; }
  BOOL enabled = -1;
  int checked = -1;
};

UpdateState Update(CCmdTarget* target, UINT id) {
  UpdateState state;
  state.m_nID = id;
  state.DoUpdate(target, TRUE);
  return state;
}

TEST_F(AppTest, TheFrameEnablesFaceAndDiameterCommandsByLabelKind) {
  StartedApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CMainFrame* frame = running.app.MainFrame();
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, CString("Untitled - Ondix Kavelo"));
  EXPECT_TRUE(Update(frame, ID_DIAMETER_SETTINGS).enabled);
  EXPECT_FALSE(Update(frame, ID_EDITING_FACE).enabled);
  frame->UpdateSizePane();
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(CMainFrame::kSizePane), CString("In=43 mm, Out=116 mm"));
  running.app.m_nLabelKind = CLbxApp::kLabelJacket;
  EXPECT_FALSE(Update(frame, ID_DIAMETER_SETTINGS).enabled);
  EXPECT_TRUE(Update(frame, ID_EDITING_FACE).enabled);
  // The label's own size, rounded to millimetres (a 116 mm disc here).
  frame->UpdateSizePane();
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(CMainFrame::kSizePane), CString("W=116 mm, H=116 mm"));
}

TEST_F(AppTest, ZoomPresetsFitAndTheirLimits) {
  StartedApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  ui::testing::Driver driver;
  CMainFrame* frame = running.app.MainFrame();
  CLbxView* view = frame->m_pView;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetZoomMode(), CLbxView::kFitInWindow);
  const double fit = view->GetZoomPercent();
  EXPECT_EQ(static_cast<int>(fit) % 10, 0) << fit;
  EXPECT_GE(fit, 25.0);
  EXPECT_LE(fit, 400.0);
  EXPECT_TRUE(Update(frame, ID_FIT_IN_WINDOW).checked);
  EXPECT_FALSE(Update(frame, ID_ZOOM_100).checked);

  frame->OnCmdMsg(ID_ZOOM_300, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(view->GetZoomMode(), CLbxView::kFixedZoom);
  EXPECT_EQ(view->GetZoomPercent(), 300.0);
  EXPECT_TRUE(Update(frame, ID_ZOOM_300).checked);
  EXPECT_FALSE(Update(frame, ID_FIT_IN_WINDOW).checked);
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(CMainFrame::kZoomPane), CString("300% "));
  // Enlarge from 300 reaches 400; at 400 it says so and stays.
  EXPECT_TRUE(view->ZoomIn(nullptr));
  EXPECT_EQ(view->GetFixedZoom(), 400.0);
  driver.AnswerMessageBox(IDOK);
  EXPECT_FALSE(view->ZoomIn(nullptr));
  EXPECT_EQ(driver.MessageBoxTexts().back(), "Cannot enlarge any more!");
  frame->OnCmdMsg(ID_ZOOM_25, CN_COMMAND, nullptr, nullptr);
  driver.AnswerMessageBox(IDOK);
  EXPECT_FALSE(view->ZoomOut(nullptr));
  EXPECT_EQ(driver.MessageBoxTexts().back(), "Cannot reduce any more!");
  // The page is 800 mm square: at 100 % 3023 pixels at 96 per inch.
  frame->OnCmdMsg(ID_ZOOM_100, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(view->GetTotalSize(), CSize(3023, 3023));
  frame->OnCmdMsg(ID_FIT_IN_WINDOW, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(view->GetZoomMode(), CLbxView::kFitInWindow);
}

// A text of 30 points on the face, as the size box's tests find it.
CCDWTextParts* AddText(CVwPartsContainer* face) {
  auto* text = new CCDWTextParts;
  TEXTSTYLE style;
  std::strncpy(style.face, "DejaVu Sans", TEXTSTYLE::kFaceBytes - 1);
  style.size = 300;
  text->SetTextStyle(style);
  text->SetWideText(u"Label");
  const DRECT place{-300, -60, 300, 60};
  text->SetFrameDRect(&place);
  face->AddPart(text);
  return text;
}

// Sizes typed in the box go to the document's defaults with nothing
// selected, and to the selected text (leaving the defaults) with a text
// selected; either way only sizes from 1 to 999 points are taken, and only
// a text that is wholly a number: any other is refused with Text Settings'
// message, the box showing the size it had again and keeping the keyboard.
// A size finer than the tenths of a point kept is taken as them, shown so
// and said so, where 12.55 became 12.5 without a word.
TEST_F(AppTest, TheFontSizeBoxTakesSizesFromOneTo999Points) {
  StartedApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  ui::testing::Driver driver;
  CMainFrame* frame = running.app.MainFrame();
  CLbxDoc* doc = running.app.ActiveDocument();
  HWND sizes = ::GetDlgItem(frame->m_wndSubBar.m_hWnd, ID_FONT_SIZE);
  ASSERT_NE(sizes, nullptr);
  ASSERT_EQ(::GetWindowLongPtrW(sizes, GWL_STYLE) & 3, CBS_DROPDOWN) << "a size can be typed";
  CVwPartsContainer* face = frame->m_pView->GetCurrentFace();
  ASSERT_NE(face, nullptr);
  CCDWTextParts* text = AddText(face);
  struct Case {
    const char* typed;
    int size;
    const char* shown;
    bool refused = false;
    bool adjusted = false;
  };
  const Case cases[] = {
      {"12.5", 125, "12.5"},          {"12.55", 125, "12.5", false, true}, {"0.5", 125, "12.5", true},
      {"1000", 125, "12.5", true},    {"7000", 125, "12.5", true},         {"10,5", 125, "12.5", true},
      {"12", 120, "12"},              {"abc", 120, "12", true},            {"45a0", 120, "12", true},
      {"12.5.5", 120, "12", true},    {"8.25", 82, "8.2", false, true},    {"8.20", 82, "8.2"},
  };
  for (const bool selected : {false, true}) {
    const WORD defaultSize = doc->defaults.style.size;
    if (selected) face->Select(text, 0);
    frame->UpdateFontBar();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + (selected ? ", text selected" : ", nothing selected"));
      const size_t told = driver.MessageBoxTexts().size();
      std::string shownAtMessage;
      if (c.refused || c.adjusted) {
        driver.OnModal([&](HWND) { shownAtMessage = ui::testing::Driver::Text(sizes); });
        driver.AnswerMessageBox(IDOK);
      }
      ::SendMessageA(sizes, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      ::SetWindowTextA(sizes, c.typed);
      frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FONT_SIZE, CBN_SELENDOK), reinterpret_cast<LPARAM>(sizes));
      EXPECT_EQ(selected ? text->GetTextStyle().size : doc->defaults.style.size, c.size);
      EXPECT_EQ(selected ? doc->defaults.style.size : text->GetTextStyle().size, selected ? defaultSize : 300)
          << "the other stays";
      if (!c.refused) frame->UpdateFontBar();
      EXPECT_EQ(ui::testing::Driver::Text(sizes), c.shown);
      if (c.refused) {
        ASSERT_EQ(driver.MessageBoxTexts().size(), told + 1) << "refused without a word";
        EXPECT_EQ(driver.MessageBoxTexts().back(), "Please set the font size between 1.0 and 999.0.");
        EXPECT_EQ(::GetFocus(), sizes) << "the box gave up the keyboard";
      } else if (c.adjusted) {
        ASSERT_EQ(driver.MessageBoxTexts().size(), told + 1) << "taken as " << c.shown << " without a word";
        EXPECT_EQ(driver.MessageBoxTexts().back(),
                  "An incorrect value was set. The value has been automatically adjusted.");
        EXPECT_EQ(shownAtMessage, c.shown) << "the box showed another size as it told";
      } else {
        EXPECT_EQ(driver.MessageBoxTexts().size(), told) << driver.MessageBoxTexts().back();
      }
    }
  }
}

// The size box shows the size a text was given in its Text Settings at
// once, turned or not, where it kept the size the text had before (24 for a
// turned text made 36 points) until the text was selected again.
TEST_F(AppTest, TheFontSizeBoxShowsTheSizeATextWasGivenInItsSheet) {
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned right by 90 degrees" : "upright");
    StartedApp running({"-nologo"});
    ASSERT_TRUE(running.started);
    ui::testing::Driver driver;
    CMainFrame* frame = running.app.MainFrame();
    HWND sizes = ::GetDlgItem(frame->m_wndSubBar.m_hWnd, ID_FONT_SIZE);
    CVwPartsContainer* face = frame->m_pView->GetCurrentFace();
    ASSERT_NE(face, nullptr);
    CCDWTextParts* text = AddText(face);
    face->Select(text, 0);
    if (turned) frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ROTATE_RIGHT, 0), 0);
    frame->UpdateFontBar();
    ASSERT_EQ(ui::testing::Driver::Text(sizes), "30");
    driver.OnModal([&](HWND sheet) {
      auto* shown = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(sheet));
      ASSERT_NE(shown, nullptr);
      driver.Select(shown->GetTabControl(), 1);
      driver.SetText(::GetDlgItem(shown->GetActivePage()->m_hWnd, IDC_FONT_SIZE), "36");
      driver.Click(::GetDlgItem(sheet, IDOK));
    });
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PROPERTIES, 0), 0);
    EXPECT_EQ(driver.PendingSteps(), 0u) << "the text's sheet";
    EXPECT_EQ(text->GetTextStyle().size, 360);
    EXPECT_EQ(text->GetAngle(), turned ? 270 : 0);
    EXPECT_EQ(ui::testing::Driver::Text(sizes), "36");
  }
}

// Escape in the size box, or the box left for the label, shows the size the
// selection has again, not the one typed and never taken, and Escape gives
// the keyboard back to the label, where the next keys act on it.
TEST_F(AppTest, EscapeOrLeavingTheFontSizeBoxShowsTheSelectedTextsSizeAgain) {
  StartedApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  ui::testing::Driver driver;
  CMainFrame* frame = running.app.MainFrame();
  const HWND sizes = ::GetDlgItem(frame->m_wndSubBar.m_hWnd, ID_FONT_SIZE);
  CVwPartsContainer* face = frame->m_pView->GetCurrentFace();
  ASSERT_NE(face, nullptr);
  CCDWTextParts* text = AddText(face);
  face->Select(text, 0);
  frame->UpdateFontBar();
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "a click on the label");
    driver.Focus(sizes);
    ASSERT_TRUE(driver.SetText(sizes, "3"));
    if (escape) {
      MSG press{sizes, WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
      EXPECT_TRUE(running.app.PreTranslateMessage(&press));
    } else {
      frame->m_pView->SetFocus();
    }
    driver.Pump();
    EXPECT_EQ(ui::testing::Driver::Text(sizes), "30");
    EXPECT_EQ(::GetFocus(), frame->m_pView->m_hWnd);
    EXPECT_EQ(text->GetTextStyle().size, 300) << "the size typed was taken";
  }
}

TEST_F(AppTest, GridPitchOutsideItsRangeIsRefused) {
  ShellApp app;
  ui::testing::Driver driver;
  std::string inch;
  driver.OnModal([&](HWND dialog) {
    inch = ui::testing::Driver::Text(GetDlgItem(dialog, IDC_GRID_INCH));
    driver.SetText(GetDlgItem(dialog, IDC_GRID_PITCH), "101");
  });
  driver.AnswerMessageBox(IDOK);
  driver.OnModal([&](HWND dialog) { driver.Click(GetDlgItem(dialog, IDOK)); });
  driver.AnswerMessageBox(IDOK);
  driver.OnModal([&](HWND dialog) {
    driver.SetText(GetDlgItem(dialog, IDC_GRID_PITCH), "40");
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  CGridDialog dialog;
  dialog.m_bDisplayGrid = TRUE;
  dialog.m_nPattern = 0;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(inch, "(  0.984 inch  )");
  ASSERT_EQ(driver.MessageBoxTexts().size(), 2u) << "when typed and again on OK";
  EXPECT_EQ(driver.MessageBoxTexts()[0], "Please set the grid pitch between 1 and 100.");
  EXPECT_EQ(dialog.m_nPitch, 40);
}

TEST_F(AppTest, BlurStrengthStaysWithinItsRangeAndNoneDisablesTheRest) {
  ShellApp app;
  ui::testing::Driver driver;
  bool positionEnabled = true;
  bool strengthEnabled = true;
  LRESULT track = -1;
  driver.OnModal([&](HWND dialog) {
    positionEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_BLUR_INNER));
    strengthEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_BLUR_STRENGTH));
    driver.Click(GetDlgItem(dialog, IDC_BLUR_ALL));
    driver.SetText(GetDlgItem(dialog, IDC_BLUR_STRENGTH), "40");
    driver.SetText(GetDlgItem(dialog, IDC_BLUR_STRENGTH), "100");
  });
  driver.AnswerMessageBox(IDOK);
  driver.OnModal([&](HWND dialog) {
    track = SendMessageA(GetDlgItem(dialog, IDC_BLUR_TRACK), TBM_GETPOS, 0, 0);
    driver.SetText(GetDlgItem(dialog, IDC_BLUR_STRENGTH), "40");
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  CSetEffectDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(positionEnabled);
  EXPECT_FALSE(strengthEnabled);
  EXPECT_EQ(driver.MessageBoxTexts().at(0), "Set the strength within the range of 0 to 99.");
  EXPECT_EQ(track, 40) << "the track bar keeps its position";
  EXPECT_EQ(dialog.m_nTarget, 2);
  EXPECT_EQ(dialog.m_nStrength, 40);
}

// OK never takes a strength that the field's message refused: with a
// target chosen it shows the message again and gives the field the focus,
// and the dialog stays open; with None the field takes back the last
// strength taken.
TEST_F(AppTest, BlurSettingsOkRefusesAStrengthOutsideItsRange) {
  ShellApp app;
  struct Row {
    const char* what;
    const char* typed;
    bool none;      // None chosen after typing
    int closesWith; // the strength OK ends with, or -1: it stays open
  };
  const Row rows[] = {{"700 with a target", "700", false, -1},
                      {"no number with a target", "", false, -1},
                      {"700, then None", "700", true, 40}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ui::testing::Driver driver;
    bool open = false;
    bool focused = false;
    driver.OnModal([&](HWND dialog) {
      driver.Click(GetDlgItem(dialog, IDC_BLUR_ALL));
      driver.SetText(GetDlgItem(dialog, IDC_BLUR_STRENGTH), "40");
      driver.SetText(GetDlgItem(dialog, IDC_BLUR_STRENGTH), row.typed);
    });
    driver.AnswerMessageBox(IDOK);
    driver.OnModal([&](HWND dialog) {
      if (row.none) driver.Click(GetDlgItem(dialog, IDC_BLUR_NONE));
      driver.Click(GetDlgItem(dialog, IDOK));
    });
    if (row.closesWith < 0) {
      driver.AnswerMessageBox(IDOK);
      driver.OnModal([&](HWND dialog) {
        open = IsWindowVisible(dialog) != FALSE;
        focused = GetFocus() == GetDlgItem(dialog, IDC_BLUR_STRENGTH);
        driver.Click(GetDlgItem(dialog, IDCANCEL));
      });
    }
    CSetEffectDlg dialog;
    const INT_PTR ended = dialog.DoModal();
    const std::vector<std::string> messages(row.closesWith < 0 ? 2 : 1,
                                            "Set the strength within the range of 0 to 99.");
    EXPECT_EQ(driver.MessageBoxTexts(), messages);
    if (row.closesWith < 0) {
      EXPECT_TRUE(open) << "OK closed the dialog";
      EXPECT_TRUE(focused) << "the field has not the focus";
      EXPECT_EQ(ended, IDCANCEL);
    } else {
      EXPECT_EQ(ended, IDOK);
      EXPECT_EQ(dialog.m_nTarget, 0);
      EXPECT_EQ(dialog.m_nStrength, row.closesWith);
    }
  }
}

TEST_F(AppTest, TheTrayDialogShowsAGivenTrayAndStoresAChosenOne) {
  ShellApp app;
  ui::testing::Driver driver;
  app.m_nTrayUser = 0;
  bool enabled = false;
  driver.OnModal([&](HWND dialog) {
    enabled = IsWindowEnabled(GetDlgItem(dialog, IDC_TRAY_1));
    driver.Click(GetDlgItem(dialog, IDC_TRAY_2));
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  CTraySizeDlg chosen;
  EXPECT_EQ(chosen.DoModal(), IDOK);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(app.m_nTray, 1);
  EXPECT_EQ(app.m_nTrayUser, 1);

  driver.OnModal([&](HWND dialog) {
    enabled = IsWindowEnabled(GetDlgItem(dialog, IDC_TRAY_1));
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  CTraySizeDlg given;
  given.m_nTray = 0;
  EXPECT_EQ(given.DoModal(), IDOK);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(app.m_nTray, 0);
  EXPECT_EQ(app.m_nTrayUser, 1) << "a given tray is not the user's choice";
}

// The first jacket form of a product.
const FORMDATA* JacketForm(const CLbxApp& app, LPCSTR product) {
  for (const auto& form : app.m_listForms) {
    if (form->definition.groupName == sheet_group::kJacket && form->definition.productName == product) return form.get();
  }
  return nullptr;
}

// A client point of a dialog's preview area at fractions of its size.
CPoint InPreview(HWND dialog, int id, double fx, double fy) {
  CRect area;
  ::GetWindowRect(::GetDlgItem(dialog, id), &area);
  ::ScreenToClient(dialog, reinterpret_cast<POINT*>(&area.left));
  ::ScreenToClient(dialog, reinterpret_cast<POINT*>(&area.right));
  return CPoint(area.left + static_cast<int>(area.Width() * fx), area.top + static_cast<int>(area.Height() * fy));
}

TEST_F(AppTest, TheLayoutChooserPicksALabelOnlyOnSheetsOfSeveral) {
  ShellApp app;
  ui::testing::Driver driver;
  app.LoadFormDefinitions();
  struct Case {
    LPCSTR product;
    int labels;
    int chosen;
  };
  const Case cases[] = {{sheet_group::kStandardTwoUp, 2, 1}, {sheet_group::kDoubleFold, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    const FORMDATA* form = JacketForm(app, c.product);
    ASSERT_NE(form, nullptr);
    std::string imposition;
    driver.OnModal([&](HWND dialog) {
      imposition = ui::testing::Driver::Text(GetDlgItem(dialog, IDC_IMPOSITION));
      const CPoint lower = InPreview(dialog, IDC_LAYOUT_PREVIEW, 0.5, 0.75);
      SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(lower.x, lower.y));
      SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(lower.x, lower.y));
      driver.Click(GetDlgItem(dialog, IDOK));
    });
    CSelectFormDlg dialog(app.m_listForms);
    dialog.m_pForm = form;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_pForm, form) << "the preselected layout";
    EXPECT_EQ(imposition, std::to_string(c.labels));
    EXPECT_EQ(dialog.m_nLabel, c.chosen);
  }
}

// The paper shown by Select Layout, the jacket layouts and the open jacket
// follow one setting: the locale's paper at first, the one chosen in the
// Options at once.
TEST_F(AppTest, TheJacketPaperIsTheLocalesUntilChosenAndTheChoiceHoldsAtOnce) {
  using testing_support::ScopedEnvironment;
  const testing_support::ScratchFolder locales("paper-locales");
  ASSERT_TRUE(testing_support::MakePaperLocale(locales.Path(), "en_US@kva4", 210, 297));
  const ScopedEnvironment path("LOCPATH", locales.Path().c_str());
  const ScopedEnvironment all("LC_ALL", nullptr);
  const ScopedEnvironment paper("LC_PAPER", "en_US@kva4");
  StartedApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  ui::testing::Driver driver;
  const auto shownPaper = [&] {
    std::string shown;
    driver.OnModal([&](HWND dialog) {
      for (const int id : {IDC_PAPER_A4, IDC_PAPER_LETTER, IDC_PAPER_BOTH}) {
        if (IsWindowVisible(GetDlgItem(dialog, id))) shown += ui::testing::Driver::Text(GetDlgItem(dialog, id));
      }
      driver.Click(GetDlgItem(dialog, IDCANCEL));
    });
    CSelectFormDlg dialog(app.m_listForms);
    dialog.m_pForm = JacketForm(app, sheet_group::kStandardTwoUp);
    dialog.DoModal();
    return shown;
  };
  const auto expectJackets = [&](double width, double height) {
    for (const auto& form : app.m_listForms) {
      if (form->definition.groupName != sheet_group::kJacket) continue;
      EXPECT_DOUBLE_EQ(form->definition.width, width);
      EXPECT_DOUBLE_EQ(form->definition.height, height);
    }
  };

  EXPECT_EQ(app.m_nSheetType, 0);
  expectJackets(2100, 2970);
  EXPECT_EQ(shownPaper(), "A4(210.0 x 297.0 mm)");

  app.m_pNewForm = JacketForm(app, sheet_group::kStandardTwoUp);
  ASSERT_NE(app.m_pDocTemplate->OpenDocumentFile(nullptr), nullptr);
  app.m_nLabelKind = CLbxApp::kLabelJacket;
  CLbxDoc* doc = app.ActiveDocument();
  EXPECT_DOUBLE_EQ(doc->sheet.definition.width, 2100);

  driver.OnModal([&](HWND dialog) {
    driver.Click(GetDlgItem(dialog, IDC_SHEET_LETTER));
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  // A box after OK would ask for a restart; it is answered (and noted) so
  // that the test goes on instead of waiting. The next dialog is the
  // layout chooser's, which this step leaves to its own.
  std::vector<std::string> notices;
  driver.OnModal([&](HWND modal) {
    if (ui::testing::Driver::Text(modal) == "Select Layout") return;
    notices.push_back(ui::testing::Driver::Text(GetDlgItem(modal, 0xFFFF)));
    SendMessageW(modal, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  app.m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(ID_OPTIONS, 0), 0);
  driver.Pump();
  EXPECT_TRUE(notices.empty()) << "no restart for the paper";
  EXPECT_EQ(app.m_nSheetType, 1);
  EXPECT_EQ(app.GetProfileInt("Config", "SheetType", 9), 1u);
  expectJackets(2159, 2794);
  EXPECT_DOUBLE_EQ(doc->sheet.definition.width, 2159);
  EXPECT_DOUBLE_EQ(doc->sheet.definition.height, 2794);
  EXPECT_EQ(shownPaper(), "Letter(8 1/2 x 11 in)");
}

TEST_F(AppTest, EditingFacesCopiesOnlyOntoAnotherLabelAndOnlyWithOk) {
  StartedApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  ui::testing::Driver driver;
  app.m_pNewForm = JacketForm(app, sheet_group::kStandardTwoUp);
  ASSERT_NE(app.m_pNewForm, nullptr);
  ASSERT_NE(app.m_pDocTemplate->OpenDocumentFile(nullptr), nullptr);
  app.m_nLabelKind = CLbxApp::kLabelJacket;
  CLbxDoc* doc = app.ActiveDocument();
  ASSERT_EQ(doc->containers.size(), 2u);
  doc->containers[0]->SetBlur(FACE_BLUR{1, 2, 0, 33});
  doc->SetModifiedFlag(FALSE);
  CMainFrame* frame = app.MainFrame();

  // The labels hold no parts, so what a paste carries over shows in the
  // blur values it copies.
  struct Run {
    const char* name;
    bool otherLabel;
    int end;
    bool copied;
  };
  const Run runs[] = {
      {"pasted onto the same label", false, IDOK, false},
      {"pasted onto the other label, cancelled", true, IDCANCEL, false},
      {"pasted onto the other label", true, IDOK, true},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.name);
    bool copyEnabled = false;
    bool pasteBefore = true;
    bool pasteAfterCopy = false;
    driver.OnModal([&](HWND dialog) {
      copyEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_COPY_FACE));
      pasteBefore = IsWindowEnabled(GetDlgItem(dialog, IDC_PASTE_FACE));
      driver.Click(GetDlgItem(dialog, IDC_COPY_FACE));
      pasteAfterCopy = IsWindowEnabled(GetDlgItem(dialog, IDC_PASTE_FACE));
      if (r.otherLabel) {
        const CPoint lower = InPreview(dialog, IDC_LAYOUT_PREVIEW, 0.5, 0.75);
        SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(lower.x, lower.y));
      }
      driver.Click(GetDlgItem(dialog, IDC_PASTE_FACE));
      driver.Click(GetDlgItem(dialog, r.end));
    });
    CChangeLabelDlg dialog(frame);
    dialog.m_pView = frame->m_pView;
    dialog.m_nSelected = 0;
    EXPECT_EQ(dialog.DoModal(), r.end);
    EXPECT_TRUE(copyEnabled);
    EXPECT_FALSE(pasteBefore);
    EXPECT_TRUE(pasteAfterCopy);
    if (!r.copied) {
      EXPECT_FALSE(doc->IsModified());
    }
    EXPECT_EQ(doc->containers[1]->GetBlur().strength, r.copied ? 33u : FACE_BLUR{}.strength);
  }
}

TEST_F(AppTest, TheFrameShowsItsTemplatesViewWithTheTemplatesMenu) {
  StartedApp running({"-nologo"});
  ASSERT_TRUE(running.started);
  CLbxWinApp& app = running.app;
  CMainFrame* frame = app.MainFrame();
  ASSERT_EQ(app.GetDocTemplateCount(), 1);
  CLbxView* view = frame->m_pView;
  EXPECT_EQ(app.m_pDocTemplate->m_pView, view);
  EXPECT_EQ(app.FindTemplateOfView(view), app.m_pDocTemplate);
  EXPECT_EQ(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST), view->m_hWnd);
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_EQ(frame->m_nIDHelp, static_cast<UINT>(IDR_MAINFRAME));
  HMENU menu = ::GetMenu(frame->m_hWnd);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(::GetMenuItemCount(menu), 7);

  // The same view class, or one no template has: nothing changes.
  frame->SwitchView(RUNTIME_CLASS(CLbxView));
  frame->SwitchView(RUNTIME_CLASS(CMainFrame));
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), menu);

  // A template without a menu of its own leaves the frame's default menu.
  CSDIDocTemplate bare(999, RUNTIME_CLASS(CLbxDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CLbxView));
  frame->ApplyTemplateResources(&bare);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), frame->m_hMenuDefault);
  EXPECT_EQ(frame->m_nIDHelp, 999u);
  frame->ApplyTemplateResources(app.m_pDocTemplate);
}

}  // namespace

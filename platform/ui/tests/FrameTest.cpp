// The frame/view side of the framework, headless: command routing and
// update handlers, bar layout, the status bar, scrolling views, document
// templates, recent files, the command line and window placement.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/framework/archive/Archive.h"
#include "platform/system/processes/Thread.h"
#include "platform/framework/documents/Document.h"
#include "platform/framework/documents/DocumentHost.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/application/CommandLineInfo.h"
#include "platform/ui/frames/DialogBar.h"
#include "platform/ui/application/DocTemplate.h"
#include "platform/ui/frames/FrameWnd.h"
#include "platform/ui/frames/FrameworkMessages.h"
#include "platform/ui/frames/Menu.h"
#include "platform/ui/frames/PaintDC.h"
#include "platform/ui/application/RecentFileList.h"
#include "platform/ui/frames/ScrollView.h"
#include "platform/ui/frames/StatusBar.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"
#include "platform/ui/application/WinApp.h"
#include "platform/ui/tests/NoteFrame.h"
#include "platform/ui/tests/data/FrameTest.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/window/HtmlHelp.h"
#include "testing/ScopedEnvironment.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/detail/Input.h"
#include "testing/TestOutput.h"

namespace fs = std::filesystem;

using namespace uitest;

namespace {

fs::path OutputFolder(const std::string& name) { return testing_support::FreshTestFolder("frame/" + name); }

// Answers the documents' questions from a script.
class ScriptedHost : public CDocumentHost {
 public:
  std::deque<int> answers;
  std::vector<std::string> questions;
  CString saveAs;
  int MessageBox(LPCSTR text, UINT) override {
    questions.emplace_back(text);
    if (answers.empty()) return IDCANCEL;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // Questions that name files come whole, kept in UTF-8.
  int MessageBoxW(WStringView text, UINT type) override { return MessageBox(Utf16ToUtf8(text).c_str(), type); }
  BOOL PromptSaveFileName(CString& path, LPCSTR, LPCSTR, LPCSTR) override {
    if (saveAs.IsEmpty()) return FALSE;
    path = saveAs;
    return TRUE;
  }
  void AddToRecentFileList(LPCSTR path) override { AfxGetApp()->AddToRecentFileList(path); }
};

class FrameworkFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    handled.clear();
    app.LoadStdProfileSettings(4);
    app.AddNoteTemplate();
    previousHost = AfxSetDocumentHost(&host);
    app.OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
    ASSERT_NE(app.m_pMainWnd, nullptr);
    driver.Pump();
  }
  void TearDown() override {
    if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
    AfxSetDocumentHost(previousHost);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  // Sends a command as a menu would.
  void Command(UINT id) { app.m_pMainWnd->SendMessage(WM_COMMAND, id, 0); }
  CRect InFrame(CWnd* wnd) {
    CRect rect;
    wnd->GetWindowRect(&rect);
    app.m_pMainWnd->ScreenToClient(&rect);
    return rect;
  }

  ui::testing::Driver driver;
  CNoteApp app;
  ScriptedHost host;
  CDocumentHost* previousHost = nullptr;
};

TEST_F(FrameworkFrame, CommandsGoToTheViewItsDocumentTheFrameAndTheApplication) {
  struct Case {
    UINT id;
    const char* target;
  } cases[] = {{ID_VIEW_COMMAND, "view"}, {ID_DOC_COMMAND, "document"}, {ID_FRAME_COMMAND, "frame"}, {ID_APP_COMMAND, "application"}};
  for (const Case& c : cases) {
    handled.clear();
    Command(c.id);
    EXPECT_EQ(handled, std::vector<std::string>{c.target}) << c.id;
  }
  handled.clear();
  Command(ID_NO_HANDLER);
  EXPECT_TRUE(handled.empty());

  // A button of a bar sends its command like a menu item.
  CWnd* button = app.Frame()->top.GetDlgItem(ID_VIEW_COMMAND);
  driver.Click(button->m_hWnd);
  EXPECT_EQ(handled, std::vector<std::string>{"view"});

  // Accelerators are translated before a key reaches the focused window.
  handled.clear();
  MSG key{app.View()->m_hWnd, WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
  EXPECT_TRUE(app.PreTranslateMessage(&key));
  driver.Pump();
  EXPECT_EQ(handled, std::vector<std::string>{"view"});
}

// A key that a box of a bar takes while it has the keyboard (the editing
// keys, the clipboard's and undo) is the box's, never one of the frame's
// accelerators, which here are the view's commands: Ctrl+X there cuts the
// box's text, not what the view has selected. The same keys anywhere else,
// and the keys a box does not take, still reach the accelerators.
TEST_F(FrameworkFrame, AKeyABoxOfABarTakesNeverReachesTheFramesAccelerators) {
  CNoteFrame* frame = app.Frame();
  const HWND edit = frame->top.GetDlgItem(IDC_BAR_EDIT)->m_hWnd;
  const HWND sizes = frame->top.GetDlgItem(IDC_BAR_SIZES)->m_hWnd;
  const HWND list = frame->top.GetDlgItem(IDC_BAR_COMBO)->m_hWnd;
  struct Key {
    const char* name;
    int modifier;  // held down meanwhile, or 0
    UINT vk;
  };
  const Key boxKeys[] = {{"Ctrl+X", VK_CONTROL, 'X'},   {"Ctrl+C", VK_CONTROL, 'C'},    {"Ctrl+V", VK_CONTROL, 'V'},
                         {"Ctrl+A", VK_CONTROL, 'A'},   {"Ctrl+Z", VK_CONTROL, 'Z'},    {"Delete", 0, VK_DELETE},
                         {"Shift+Delete", VK_SHIFT, VK_DELETE}, {"Ctrl+Insert", VK_CONTROL, VK_INSERT},
                         {"Shift+Insert", VK_SHIFT, VK_INSERT}, {"Alt+Backspace", VK_MENU, VK_BACK}};
  // Whether the frame's accelerators take the key pressed on the window, as
  // the application's loop takes it: its command is then the view's.
  const auto translated = [&](HWND window, const Key& key) {
    handled.clear();
    POINT pt{};
    if (key.modifier) ui::detail::PostInput(window, WM_KEYDOWN, static_cast<WPARAM>(key.modifier), 1, pt);
    driver.Pump();
    MSG press{window, key.modifier == VK_MENU ? static_cast<UINT>(WM_SYSKEYDOWN) : WM_KEYDOWN, key.vk, 1, 0, {0, 0}};
    if (!app.PreTranslateMessage(&press)) {
      TranslateMessage(&press);
      DispatchMessageW(&press);
    }
    if (key.modifier) {
      ui::detail::PostInput(window, WM_KEYUP, static_cast<WPARAM>(key.modifier), static_cast<LPARAM>(0xC0000001u), pt);
    }
    driver.Pump();
    return handled == std::vector<std::string>{"view"};
  };
  for (const Key& key : boxKeys) {
    SCOPED_TRACE(key.name);
    EXPECT_FALSE(translated(edit, key)) << "the bar's edit box";
    EXPECT_FALSE(translated(sizes, key)) << "the bar's editable combo box";
    EXPECT_TRUE(translated(app.View()->m_hWnd, key)) << "the view";
    EXPECT_TRUE(translated(list, key)) << "a list to choose from, which takes no typing";
  }
  EXPECT_TRUE(translated(edit, Key{"F5", 0, VK_F5})) << "a key the box does not take";
}

// Escape in a control of a bar leaves the bar, as a click on the view does:
// the keyboard goes back to the view and the control's owner hears that it
// lost the focus, where it shows the document's value again; the key never
// reaches the frame's accelerators (the view's Escape). In the view Escape
// is the view's.
TEST_F(FrameworkFrame, EscapeInAControlOfABarGivesTheKeyboardBackToTheView) {
  CNoteFrame* frame = app.Frame();
  const HWND view = app.View()->m_hWnd;
  const auto escape = [&](HWND window) {
    handled.clear();
    MSG press{window, WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
    if (!app.PreTranslateMessage(&press)) {
      TranslateMessage(&press);
      DispatchMessageW(&press);
    }
    driver.Pump();
  };
  for (const int id : {IDC_BAR_EDIT, IDC_BAR_SIZES, IDC_BAR_COMBO}) {
    SCOPED_TRACE(id);
    const HWND control = frame->top.GetDlgItem(id)->m_hWnd;
    SetFocus(control);
    ASSERT_EQ(GetFocus(), control);
    escape(control);
    EXPECT_EQ(GetFocus(), view) << "the keyboard stays in the bar";
    EXPECT_TRUE(handled.empty()) << "Escape in the bar reached the frame's accelerators";
  }
  escape(view);
  EXPECT_EQ(handled, std::vector<std::string>{"view"});
  EXPECT_EQ(GetFocus(), view);
}

TEST_F(FrameworkFrame, AMenuIsUpdatedWhenItOpens) {
  CMenu* commands = app.Frame()->GetMenu()->GetSubMenu(1);
  app.m_pMainWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(commands->m_hMenu), 1);
  for (UINT id : {ID_VIEW_COMMAND, ID_DOC_COMMAND, ID_FRAME_COMMAND, ID_APP_COMMAND}) {
    EXPECT_EQ(commands->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED, 0u) << id;
  }
  EXPECT_NE(commands->GetMenuState(ID_NO_HANDLER, MF_BYCOMMAND) & MF_GRAYED, 0u) << "no handler: disabled";
  EXPECT_NE(commands->GetMenuState(ID_CHECKED, MF_BYCOMMAND) & MF_CHECKED, 0u);

  // The recent files take the place of their item, numbered.
  CMenu* file = app.Frame()->GetMenu()->GetSubMenu(0);
  app.AddToRecentFileList("/tmp/a.note");
  app.AddToRecentFileList("/tmp/b.note");
  const int before = file->GetMenuItemCount();
  app.m_pMainWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->m_hMenu), 0);
  EXPECT_EQ(file->GetMenuItemCount(), before + 1);
  char text[64] = {};
  file->GetMenuString(ID_FILE_MRU_FILE1, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&1 /tmp/b.note");
  file->GetMenuString(ID_FILE_MRU_FILE2, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&2 /tmp/a.note");
  EXPECT_EQ(file->GetMenuState(ID_FILE_MRU_FILE2, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(file->GetMenuState(ID_APP_EXIT, MF_BYCOMMAND) & MF_GRAYED, 0u) << "items after the list still updated";
}

TEST_F(FrameworkFrame, BarsTakeTheirEdgesAndTheViewTheRest) {
  CNoteFrame* frame = app.Frame();
  CRect client;
  frame->GetClientRect(&client);
  const CRect status = InFrame(&frame->status);
  const CRect top = InFrame(&frame->top);
  const CRect side = InFrame(&frame->side);
  const CRect view = InFrame(app.View());
  EXPECT_EQ(status.bottom, client.bottom);
  EXPECT_EQ(status.Width(), client.Width());
  EXPECT_EQ(top.top, 0);
  EXPECT_EQ(top.Width(), client.Width()) << "a top bar stretches";
  EXPECT_EQ(top.Height(), frame->top.m_sizeDefault.cy);
  EXPECT_EQ(side.top, top.bottom);
  EXPECT_EQ(side.bottom, status.top);
  EXPECT_EQ(view, CRect(side.right, top.bottom, client.right, status.top));

  frame->ShowControlBar(&frame->top, FALSE, FALSE);
  EXPECT_EQ(InFrame(app.View()).top, 0) << "a hidden bar gives its room back";
  frame->ShowControlBar(&frame->top, TRUE, FALSE);
  EXPECT_EQ(InFrame(app.View()).top, top.bottom);

  // Idle time: a bar's controls follow their commands' handlers.
  app.OnIdle(0);
  EXPECT_TRUE(frame->top.GetDlgItem(ID_VIEW_COMMAND)->IsWindowEnabled());
  EXPECT_FALSE(frame->top.GetDlgItem(ID_NO_HANDLER)->IsWindowEnabled());
}

TEST_F(FrameworkFrame, TheStatusBarShowsPromptsAndIndicators) {
  CStatusBar& status = app.Frame()->status;
  ASSERT_EQ(status.GetCount(), 3);
  EXPECT_EQ(status.CommandToIndex(ID_INDICATOR_CAPS), 2);
  EXPECT_EQ(status.GetPaneText(2), CString("CAP"));
  status.SetPaneInfo(1, ID_INDICATOR_OWN, SBPS_NORMAL, 120);
  CRect stretch, own, caps, client;
  status.GetItemRect(0, &stretch);
  status.GetItemRect(1, &own);
  status.GetItemRect(2, &caps);
  status.GetClientRect(&client);
  EXPECT_EQ(stretch.left, 0);
  EXPECT_GT(own.Width(), 120) << "the width is the text's, the pane adds its edges";
  EXPECT_EQ(caps.right, client.right) << "the stretching pane takes what the others leave";
  EXPECT_LT(stretch.right, own.left);

  // Prompts: the text before the line feed.
  app.m_pMainWnd->SendMessage(WM_SETMESSAGESTRING, ID_VIEW_COMMAND);
  EXPECT_EQ(status.GetPaneText(0), CString("Handled by the view"));
  app.m_pMainWnd->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_FRAME_COMMAND, 0), 1);
  EXPECT_EQ(status.GetPaneText(0), CString("Handled by the frame"));
  app.m_pMainWnd->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_EQ(status.GetPaneText(0), CString("Ready"));

  // The lock-key indicators are disabled (no text shown) while the key is off.
  app.OnIdle(0);
  EXPECT_NE(status.GetPaneStyle(2) & SBPS_DISABLED, 0u);
}

TEST_F(FrameworkFrame, AScrollViewScrollsWithinItsSize) {
  CNoteView* view = app.View();
  app.m_pMainWnd->MoveWindow(0, 0, 400, 400);
  ASSERT_TRUE(view->GetStyle() & WS_VSCROLL) << "2000 high does not fit";
  EXPECT_EQ(view->Page(), CSize(100, 200));
  EXPECT_EQ(view->Line(), CSize(10, 20));

  view->ScrollToPosition(CPoint(0, 150));
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 150));
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 210)) << "one notch scrolls three lines";
  view->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 410));
  view->SendMessage(WM_VSCROLL, SB_BOTTOM);
  CRect client;
  view->GetClientRect(&client);
  EXPECT_EQ(view->GetScrollPosition().y, 2000 - client.Height());
  view->ScrollToPosition(CPoint(0, 99999));
  EXPECT_EQ(view->GetScrollPosition().y, 2000 - client.Height()) << "clamped to the end";

  CClientDC dc(view);
  view->OnPrepareDC(&dc);
  EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, -(2000 - client.Height())));

  // Growing the window past the content drops the bars and the offset.
  app.m_pMainWnd->MoveWindow(0, 0, 1400, 2400);
  EXPECT_FALSE(view->GetStyle() & (WS_VSCROLL | WS_HSCROLL));
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
}

TEST_F(FrameworkFrame, TheSingleTemplateReusesItsDocumentAndAsksBeforeDroppingChanges) {
  const fs::path folder = OutputFolder("template");
  auto* doc = static_cast<CNoteDoc*>(app.Frame()->GetActiveDocument());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetTitle(), CString("Note"));
  EXPECT_EQ(app.View()->GetDocument(), doc);

  // Saved as a file, then read back into the same document object.
  doc->text = "hello";
  const CString path = (folder / "first.note").c_str();
  ASSERT_TRUE(doc->OnSaveDocument(path));
  doc->text = "changed";
  doc->SetModifiedFlag();
  host.answers = {IDCANCEL};
  EXPECT_EQ(app.OpenDocumentFile(path), nullptr) << "cancelled at the save question";
  EXPECT_EQ(doc->text, CString("changed"));
  host.answers = {IDNO};
  const int updatesBefore = app.View()->updates;
  EXPECT_EQ(app.OpenDocumentFile(path), doc);
  EXPECT_EQ(doc->text, CString("hello"));
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_EQ(doc->GetTitle(), CString("first.note"));
  EXPECT_GT(app.View()->updates, updatesBefore) << "the views start again";
  EXPECT_EQ((*app.GetRecentFileList())[0], path);

  // The same path again is the open document.
  EXPECT_EQ(app.OpenDocumentFile(path), doc);

  // A file that cannot be read leaves the unmodified document as it was.
  EXPECT_EQ(app.OpenDocumentFile((folder / "missing.note").c_str()), nullptr);
  EXPECT_EQ(doc->text, CString("hello"));
  EXPECT_EQ(app.Frame()->GetActiveDocument(), doc);

  // File New empties it again.
  Command(ID_FILE_NEW);
  EXPECT_TRUE(doc->text.IsEmpty());
  EXPECT_EQ(doc->GetTitle(), CString("Note"));
}

// A file's name reaches the window whole, whatever its letters (the ANSI
// code page of the program's texts has none of these): in the title, the
// recent files and the question before its changes are dropped.
TEST_F(FrameworkFrame, AFileNameShowsWholeInTheTitleTheRecentFilesAndTheSaveQuestion) {
  const fs::path folder = OutputFolder("names");
  const std::string name = "\xC3\x89t\xC3\xA9 \xE3\x83\xA9\xE3\x83\x99\xE3\x83\xAB\xE3\x81\xAE.note";
  const WString wide = u"\u00C9t\u00E9 \u30E9\u30D9\u30EB\u306E.note";
  auto* doc = static_cast<CNoteDoc*>(app.Frame()->GetActiveDocument());
  const CString path = (folder / name).c_str();
  ASSERT_TRUE(doc->OnSaveDocument(path));
  ASSERT_EQ(app.OpenDocumentFile(path), doc);
  driver.Pump();
  WCHAR title[128] = {};
  ::GetWindowTextW(app.m_pMainWnd->m_hWnd, title, 128);
  EXPECT_EQ(WString(title).find(wide), 0u) << Utf16ToUtf8(title);

  CMenu* file = app.Frame()->GetMenu()->GetSubMenu(0);
  app.m_pMainWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->m_hMenu), 0);
  WCHAR item[260] = {};
  ::GetMenuStringW(file->m_hMenu, ID_FILE_MRU_FILE1, item, 260, MF_BYCOMMAND);
  const WString shown(item);
  EXPECT_TRUE(shown.rfind(u"&1 /", 0) == 0 && shown.size() > wide.size() &&
              shown.compare(shown.size() - wide.size(), wide.size(), wide) == 0)
      << Utf16ToUtf8(shown);

  doc->SetModifiedFlag();
  host.answers = {IDCANCEL};
  Command(ID_FILE_NEW);
  ASSERT_FALSE(host.questions.empty());
  EXPECT_EQ(host.questions.back(), "Save changes to " + name + "?");
}

// A control of a bar with tips and fly-by prompts shows its command's tip
// by the pointer once the pointer rests on it, and its prompt in the
// status bar while the pointer is over it; both go when the pointer goes.
TEST_F(FrameworkFrame, ABarControlShowsItsTipAndPromptOnlyWhileThePointerIsOnIt) {
  CNoteFrame* frame = app.Frame();
  frame->top.SetBarStyle(frame->top.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
  app.OnIdle(0);
  const HWND button = frame->top.GetDlgItem(ID_VIEW_COMMAND)->m_hWnd;
  CRect box;
  ::GetWindowRect(button, &box);
  const POINT at{box.CenterPoint().x, box.CenterPoint().y};
  // The thread's loop, as the application runs it, until the condition
  // holds (the tip waits for the pointer to rest).
  const auto runUntil = [&](const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!app.PreTranslateMessage(&msg)) {
          TranslateMessage(&msg);
          DispatchMessageW(&msg);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  };
  const auto shownTip = [] {
    HWND shown = nullptr;
    ::EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM found) -> BOOL {
          WCHAR cls[32] = {};
          ::GetClassNameW(hwnd, cls, 32);
          if (WString(cls) == TOOLTIPS_CLASSW && ::IsWindowVisible(hwnd)) *reinterpret_cast<HWND*>(found) = hwnd;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    return shown;
  };
  CPoint client(at);
  ::ScreenToClient(button, &client);
  ui::detail::PostInput(button, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y), at);
  ASSERT_TRUE(runUntil([&] { return shownTip() != nullptr; })) << "no tip shows";
  EXPECT_EQ(ui::testing::Driver::Text(shownTip()), "View");
  CRect tip;
  ::GetWindowRect(shownTip(), &tip);
  EXPECT_GT(tip.left, at.x);
  EXPECT_LT(tip.left, at.x + 40) << "the tip shows by the pointer";
  EXPECT_EQ(frame->status.GetPaneText(0), CString("Handled by the view"));

  // The pointer leaves the button.
  ui::detail::PostInput(button, WM_MOUSELEAVE, 0, 0, POINT{box.right + 50, box.bottom + 50});
  EXPECT_TRUE(runUntil([&] { return shownTip() == nullptr; })) << "the tip stays after the pointer left";
  EXPECT_NE(frame->status.GetPaneText(0), CString("Handled by the view"))
      << "the prompt stays in the status bar after the pointer left";
}

// A frame deletes itself as its window goes: destroying it through the
// object, or closing it while closing the documents destroys it, must not
// read the object afterwards (the sanitizers stop the run if it does).
TEST_F(FrameworkFrame, AFrameThatDeletesItselfAsItsWindowGoesIsNotReadAfterwards) {
  const HWND frame = app.m_pMainWnd->m_hWnd;
  EXPECT_TRUE(app.m_pMainWnd->DestroyWindow());
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

// A frame or view whose window cannot be made: each counts its deletions,
// so that one deleted twice, or never, shows (and one read after it went
// stops the sanitizer build).
int framesDeleted = 0;
int viewsDeleted = 0;

class CCountedFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CCountedFrame)

 public:
  ~CCountedFrame() override { ++framesDeleted; }
};
IMPLEMENT_DYNCREATE(CCountedFrame, CFrameWnd)

class CUnmadeFrame : public CCountedFrame {
  DECLARE_DYNCREATE(CUnmadeFrame)

 public:
  BOOL PreCreateWindow(CREATESTRUCTA&) override { return FALSE; }
};
IMPLEMENT_DYNCREATE(CUnmadeFrame, CCountedFrame)

class CRefusingView : public CView {
  DECLARE_DYNCREATE(CRefusingView)

 public:
  ~CRefusingView() override { ++viewsDeleted; }
  void OnDraw(CDC*) override {}

 protected:
  int OnCreate(LPCREATESTRUCT) { return -1; }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRefusingView, CView)
BEGIN_MESSAGE_MAP(CRefusingView, CView)
ON_WM_CREATE()
END_MESSAGE_MAP()

// A frame whose view refuses its window goes with its own window, and one
// whose window is never made goes as well: the template gives no frame,
// and each object is deleted once.
TEST_F(FrameworkFrame, AFrameOrViewWhoseWindowCannotBeMadeIsDeletedOnce) {
  struct Case {
    const char* name;
    CRuntimeClass* frame;
    int viewsMade;
  };
  for (const Case& c : {Case{"the view refuses", RUNTIME_CLASS(CCountedFrame), 1},
                        Case{"the frame's window is never made", RUNTIME_CLASS(CUnmadeFrame), 0}}) {
    SCOPED_TRACE(c.name);
    framesDeleted = viewsDeleted = 0;
    CSingleDocTemplate refusing(IDR_NOTE, RUNTIME_CLASS(CNoteDoc), c.frame, RUNTIME_CLASS(CRefusingView));
    CNoteDoc document;
    EXPECT_EQ(refusing.CreateNewFrame(&document, nullptr), nullptr);
    EXPECT_EQ(framesDeleted, 1);
    EXPECT_EQ(viewsDeleted, c.viewsMade);
  }
}

TEST_F(FrameworkFrame, ClosingTheMainFrameAsksAndEndsTheProgram) {
  auto* doc = static_cast<CNoteDoc*>(app.Frame()->GetActiveDocument());
  doc->SetModifiedFlag();
  host.answers = {IDCANCEL};
  app.m_pMainWnd->SendMessage(WM_CLOSE);
  ASSERT_NE(app.m_pMainWnd, nullptr) << "cancelled: the frame stays";
  host.answers = {IDNO};
  const HWND frame = app.m_pMainWnd->m_hWnd;
  app.m_pMainWnd->SendMessage(WM_CLOSE);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  MSG msg{};
  bool quit = false;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) quit = quit || msg.message == WM_QUIT;
  EXPECT_TRUE(quit);
  EXPECT_EQ(app.GetDocTemplate(0)->GetDocumentCount(), 0);
}

INT_PTR EndOnOk(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(dialog, IDOK);
  return message == WM_COMMAND;
}

// The window manager's close of the main window, or File > Exit, while a
// message box or modal dialog waits for its answer (the frame's own, which
// holds it, or one of no window, which does not) leaves the frame, its view
// and its document to the code that waits for the answer; so does a close
// while a print job holds the frame disabled. Answered, the frame closes
// as ever.
TEST_F(FrameworkFrame, AFrameIsNotClosedUnderAMessageBoxOrModalDialog) {
  ui::DialogTemplateBuilder builder(DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 120, 40, u"Waiting");
  builder.Item(ui::DialogTemplateBuilder::kButton, u"OK", IDOK, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 35, 15, 50,
               14);
  const std::vector<BYTE> waiting = builder.Build();
  struct Case {
    const char* name;
    std::function<INT_PTR(HWND frame)> show;
  };
  const Case cases[] = {
      {"a message box of the frame",
       [](HWND frame) { return MessageBoxA(frame, "Could not load image.", "Note", MB_OK); }},
      {"a message box of no window",
       [](HWND) { return MessageBoxA(nullptr, "Could not load image.", "Note", MB_OK); }},
      {"a dialog of the frame",
       [&](HWND frame) {
         return DialogBoxIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(waiting), frame, EndOnOk, 0);
       }},
      {"a dialog of no window",
       [&](HWND) {
         return DialogBoxIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(waiting), nullptr, EndOnOk, 0);
       }},
  };
  const HWND frame = app.m_pMainWnd->m_hWnd;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The window manager's close comes through the queue, File > Exit as a
    // command; the answer comes once both have been handled.
    driver.OnModal([&](HWND) {
      PostMessageW(frame, WM_CLOSE, 0, 0);
      SendMessageW(frame, WM_COMMAND, ID_APP_EXIT, 0);
    });
    driver.OnModal([&](HWND modal) {
      EXPECT_TRUE(IsWindow(frame)) << "the frame closed under its modal window";
      driver.Click(GetDlgItem(modal, IDOK));
    });
    EXPECT_EQ(c.show(frame), IDOK) << "the modal window went before its answer";
    ASSERT_TRUE(IsWindow(frame));
    ASSERT_NE(app.m_pMainWnd, nullptr);
    EXPECT_NE(app.Frame()->GetActiveDocument(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(frame));
  }
  EnableWindow(frame, FALSE);
  PostMessageW(frame, WM_CLOSE, 0, 0);
  driver.Pump();
  ASSERT_TRUE(IsWindow(frame)) << "the frame closed while a print job held it";
  EnableWindow(frame, TRUE);

  app.m_pMainWnd->SendMessage(WM_CLOSE);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST(CommandLine, ParsesSwitchesAndTheFile) {
  struct Case {
    std::vector<const char*> arguments;
    int command;
    const char* file;
    BOOL splash;
  } cases[] = {
      {{"kavelo"}, CCommandLineInfo::FileNew, "", TRUE},
      {{"kavelo", "/home/u/label.kv4"}, CCommandLineInfo::FileOpen, "/home/u/label.kv4", TRUE},
      {{"kavelo", "-nologo", "a.kv4"}, CCommandLineInfo::FileOpen, "a.kv4", FALSE},
      {{"kavelo", "-p", "a.kv4"}, CCommandLineInfo::FilePrint, "a.kv4", TRUE},
      {{"kavelo", "-pt", "a.kv4", "Printer", "Driver", "Port"}, CCommandLineInfo::FilePrintTo, "a.kv4", TRUE},
      {{"kavelo", "-Embedding"}, CCommandLineInfo::FileNew, "", FALSE},
      {{"kavelo", "-Unregister"}, CCommandLineInfo::AppUnregister, "", TRUE},
  };
  for (const Case& c : cases) {
    CWinApp app("test");
    app.SetCommandLine(static_cast<int>(c.arguments.size()), c.arguments.data());
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, c.command) << c.arguments.back();
    EXPECT_EQ(info.m_strFileName, CString(c.file));
    EXPECT_EQ(info.m_bShowSplash, c.splash);
    if (c.command == CCommandLineInfo::FilePrintTo) {
      EXPECT_EQ(info.m_strPortName, CString("Port"));
    }
  }
}

TEST(RecentFiles, KeepTheNewestOnceAndLiveInTheProfile) {
  CWinApp app("RecentFilesTest");
  CRecentFileList list(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 4);
  for (const char* path : {"/a", "/b", "/c", "/b", "/d", "/e"}) list.Add(path);
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list[0], CString("/e"));
  EXPECT_EQ(list[1], CString("/d"));
  EXPECT_EQ(list[2], CString("/b")) << "added again: moved up, not doubled";
  EXPECT_EQ(list[3], CString("/c"));
  list.WriteList(app);
  CRecentFileList again(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 4);
  again.ReadList(app);
  ASSERT_EQ(again.GetCount(), 4);
  EXPECT_EQ(again[3], CString("/c"));

  CRecentFileList names(ID_FILE_MRU_FILE1, "x", "File%d", 4);
  names.Add("/home/someone/Documents/Labels/Summer & Winter/label.kv4");
  names.Add("/short & sweet.kv4");
  // A name in any script (its UTF-8 holds bytes the ANSI code page leaves
  // undefined) shows whole and reads back from the profile as it was.
  const char* japanese = "/\xE5\x86\x99\xE7\x9C\x9F/\xE5\xA4\x8F\xE3\x81\xAE \xC3\xA9t\xC3\xA9.kv4";
  names.Add(japanese);
  EXPECT_EQ(names.MenuText(1), WString(u"&2 /short && sweet.kv4"));
  EXPECT_EQ(names.MenuText(2, 40), WString(u"&3 /home/.../Summer && Winter/label.kv4"));
  EXPECT_EQ(names.MenuText(0), WString(u"&1 /\u5199\u771F/\u590F\u306E \u00E9t\u00E9.kv4"));
  names.WriteList(app);
  CRecentFileList read(ID_FILE_MRU_FILE1, "x", "File%d", 4);
  read.ReadList(app);
  ASSERT_EQ(read.GetCount(), 3);
  EXPECT_EQ(std::string(read[0].GetString()), japanese);
}

TEST(WindowPlacement, KeepsTheNormalRectangleWhileMinimisedOrMaximised) {
  WNDCLASSA wc{0, DefWindowProcW, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "PlacementTest"};
  RegisterClassA(&wc);
  const HWND hwnd = CreateWindowExA(0, "PlacementTest", "w", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(hwnd);
  ShowWindow(hwnd, SW_SHOW);
  WINDOWPLACEMENT placement{};
  ASSERT_TRUE(GetWindowPlacement(hwnd, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(CRect(placement.rcNormalPosition), CRect(10, 20, 310, 220));

  ShowWindow(hwnd, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(hwnd));
  GetWindowPlacement(hwnd, &placement);
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(CRect(placement.rcNormalPosition), CRect(10, 20, 310, 220));
  ShowWindow(hwnd, SW_MINIMIZE);
  GetWindowPlacement(hwnd, &placement);
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(placement.flags, WPF_RESTORETOMAXIMIZED);
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(hwnd)) << "restored to where it was: maximised";
  ShowWindow(hwnd, SW_SHOWNORMAL);
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  EXPECT_EQ(CRect(rect), CRect(10, 20, 310, 220));

  placement.showCmd = SW_SHOWNORMAL;
  placement.rcNormalPosition = RECT{50, 60, 450, 360};
  ASSERT_TRUE(SetWindowPlacement(hwnd, &placement));
  GetWindowRect(hwnd, &rect);
  EXPECT_EQ(CRect(rect), CRect(50, 60, 450, 360));
  // A place left on a larger screen comes back on this one (1920 x 1080).
  placement.rcNormalPosition = RECT{1700, 900, 4100, 2400};
  ASSERT_TRUE(SetWindowPlacement(hwnd, &placement));
  GetWindowRect(hwnd, &rect);
  EXPECT_EQ(CRect(rect), CRect(0, 0, 1920, 1080));
  placement.rcNormalPosition = RECT{1700, -50, 2100, 250};
  ASSERT_TRUE(SetWindowPlacement(hwnd, &placement));
  GetWindowRect(hwnd, &rect);
  EXPECT_EQ(CRect(rect), CRect(1520, 0, 1920, 300));
  DestroyWindow(hwnd);
}

}  // namespace

// A popup centres on its owner while the owner is shown, and on the screen
// while the owner is still hidden (a splash shown while the main window is
// being made).
TEST(CenterWindow, OnAShownOwnerOrElseOnTheScreen) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
  CWnd popup;
  ASSERT_TRUE(popup.CreateEx(0, AfxRegisterWndClass(0), "popup", WS_POPUP, CRect(0, 0, 100, 50), &owner, 0));
  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    bool ownerShown;
    CPoint topLeft;
  };
  for (const Case& c : {Case{false, CPoint((screenW - 100) / 2, (screenH - 50) / 2)}, Case{true, CPoint(50, 25)}}) {
    owner.ShowWindow(c.ownerShown ? SW_SHOW : SW_HIDE);
    popup.CenterWindow();
    CRect at;
    popup.GetWindowRect(&at);
    EXPECT_EQ(at.TopLeft(), c.topLeft) << (c.ownerShown ? "shown" : "hidden");
  }
  popup.DestroyWindow();
  owner.DestroyWindow();
}

// Help whose pages are installed but that nothing could show says which
// page was handed to which program.
TEST_F(FrameworkFrame, HelpThatCannotBeShownSaysWhatWasTried) {
  const fs::path folder = OutputFolder("help");
  fs::create_directories(folder / "note-help");
  std::ofstream(folder / "note-help" / "index.html") << "<html></html>";
  const CString before = app.m_strHelpFilePath;
  app.m_strHelpFilePath = (folder / "note.chm").c_str();
  // No desktop opener on the way.
  const fs::path empty = OutputFolder("help-no-programs");
  const testing_support::ScopedEnvironment path("PATH", empty.c_str());
  driver.AnswerMessageBox(IDOK);
  static_cast<CFrameWnd*>(app.m_pMainWnd)->HtmlHelp(0, HH_DISPLAY_TOPIC);
  app.m_strHelpFilePath = before;
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  const std::string page = (folder / "note-help" / "index.html").string();
  EXPECT_EQ(driver.MessageBoxTexts()[0], "Failed to launch help.\nTried to open " + page + " with xdg-open.");
}

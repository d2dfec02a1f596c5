/*
 * Shows HTML help topics in a larger topic window or in a small popup at the cursor. A request
 * normally defines its window type, then opens the topic in it, and the window handle is kept for
 * later moving or closing. If the help file's main type is not known yet, a hidden window is
 * opened on the file first; m_priming carries that step from DefineWindowType to
 * ShowTopicInWindow. Calls to the help control go through CallHelp, which waits on a named mutex.
 */
#include "driver/ui/sheetsupport/help/HtmlHelpHost.h"

#include <cstring>

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/processes/Thread.h"
#include "platform/system/kernelobjects/Wait.h"
#include "platform/ui/window/HtmlHelp.h"
#include "platform/ui/window/WinUser.h"

namespace {

constexpr UINT kHelpContextMenu = 10;
constexpr WCHAR kTopicType[] = u"OdHelpType1";
constexpr WCHAR kPopupType[] = u"OdHelpType2";
constexpr DWORD kMutexWaitMs = 10000;

// The hidden type lives in writable memory, as the help control may keep it.
WCHAR g_dummyType[] = u"ODDUMMY";

bool IsEmpty(LPCWSTR text) { return !text || !text[0]; }

SIZE DisplaySize(HWND owner) {
  HDC dc = GetDC(owner);
  const SIZE size{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
  ReleaseDC(owner, dc);
  return size;
}

LONG ShowTopicEntry(CHtmlHelpHost* host, HWND owner, LPCWSTR file, LONG topic, LPCWSTR type) {
  return host->ShowTopic(owner, file, topic, type);
}
LONG ShowContextHelpEntry(CHtmlHelpHost* host, HWND owner, HWND window, LPCWSTR file, UINT command,
                          const HelpIdEntry* table) {
  return host->ShowContextHelp(owner, window, file, command, table);
}
void SetMenuTextEntry(CHtmlHelpHost* host, LPCWSTR text) { host->SetMenuText(text); }
LONG IsUsableEntry(CHtmlHelpHost* host) { return host->IsUsable(); }

}  // namespace

// A quarter of the display each way, flipped to the other side of the cursor on an axis where it
// would pass the edge. On 1600 x 1200 with the cursor at (1400, 100), 1400 + 400 passes 1600, so
// the window spans 1000 to 1400 across; 100 + 300 fits, so it spans 100 to 400 down.
RECT PlaceHelpWindow(POINT cursor, LONG w, LONG h) {
  RECT r{cursor.x, cursor.y, cursor.x + w / 4, cursor.y + h / 4};
  if (cursor.x + w / 4 > w) {
    r.right = cursor.x;
    r.left = cursor.x - w / 4;
  }
  if (cursor.y + h / 4 > h) {
    r.bottom = cursor.y;
    r.top = cursor.y - h / 4;
  }
  return r;
}

// The part after ">" names the window type to open the page in. Topic 42 with type "OdHelpType2"
// gives "::/html/0X002A.htm>OdHelpType2" after the file name.
void FormatTopicAddress(LPWSTR out, UINT capacity, LPCWSTR file, LONG topic, LPCWSTR type) {
  if (!IsEmpty(type))
    SafeStrPrintfW(out, capacity, u"%s::/html/0X%04X.htm>%s", file, static_cast<unsigned>(topic), type);
  else
    SafeStrPrintfW(out, capacity, u"%s::/html/0X%04X.htm", file, static_cast<unsigned>(topic));
}

CHtmlHelpHost::CHtmlHelpHost() {
  WCHAR name[64];
  // The name is the same for each host, so hosts in other processes of the session share this
  // mutex.
  SafeStrPrintfW(name, 64, u"ondix.chhelp.%x.mutex", 1u);
  m_mutex = CreateMutexW(nullptr, FALSE, name);
  HKEY key = nullptr;
  // The registered class key is the test for an installed help control; without it DisplayTopic
  // returns 0 and opens nothing.
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kHtmlHelpClassKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    RegCloseKey(key);
    m_present = 1;
    SafeStrCopyW(m_menuText, 260, u"&Help");
    SafeStrCopyW(m_helperProgram, 260, u"quirhh.exe");
  }
  m_usable = 1;
  HGLOBAL block = GlobalAlloc(GHND, sizeof(HelpHostCallbacks));
  m_callbacks = block ? static_cast<HelpHostCallbacks*>(GlobalLock(block)) : nullptr;
}

CHtmlHelpHost::~CHtmlHelpHost() { Close(); }

// Going through "%s" copies percent signs in the text as they are. A null text keeps the present
// one.
void CHtmlHelpHost::SetMenuText(LPCWSTR text) {
  if (text) SafeStrPrintfW(m_menuText, 260, u"%s", text);
}

// The table belongs to the host: Close frees it, so the pointer must not be used afterwards.
HelpHostCallbacks* CHtmlHelpHost::GetCallbackTable() {
  if (!m_callbacks) return nullptr;
  m_callbacks->host = this;
  m_callbacks->showTopic = &ShowTopicEntry;
  m_callbacks->showContextHelp = &ShowContextHelpEntry;
  m_callbacks->setMenuText = &SetMenuTextEntry;
  m_callbacks->isUsable = &IsUsableEntry;
  return m_callbacks;
}

HWND CHtmlHelpHost::CallHelp(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data) {
  // A wait that times out does not stop the call; the release then fails.
  if (m_mutex) WaitForSingleObject(m_mutex, kMutexWaitMs);
  HWND result = HtmlHelpW(caller, file, command, data);
  if (m_mutex) ReleaseMutex(m_mutex);
  return result;
}

LONG CHtmlHelpHost::DisplayTopic(HWND owner, LPCWSTR file, LONG topic, LPCWSTR typeName, int windowKind) {
  if (!m_present) return 0;
  WCHAR address[1024];
  FormatTopicAddress(address, 1024, file, topic, typeName);
  HWND window = CallHelp(owner, address, HH_DISPLAY_TOPIC, 0);
  // On failure the handle stored earlier is kept.
  if (!window) return 0;
  (windowKind == 1 ? m_topicWindow : windowKind == 2 ? m_popupWindow : m_hiddenWindow) = window;
  return 1;
}

LONG CHtmlHelpHost::DefineWindowType(HWND owner, LPCWSTR file, LPCWSTR typeName) {
  WCHAR address[1024];
  SafeStrPrintfW(address, 1024, u"%s>%s", file, u"main");
  HH_WINTYPE* main = nullptr;
  const auto found = reinterpret_cast<INT_PTR>(CallHelp(owner, address, HH_GET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&main)));
  LPCWSTR type = typeName;
  // A negative answer means the main type is unknown. The hidden type is then defined in place of
  // the requested one, and ShowTopicInWindow completes the work; once a hidden window exists this
  // is not repeated.
  if (found < 0) {
    if (m_hiddenWindow) return static_cast<LONG>(found);
    m_priming = 1;
    type = g_dummyType;
  }
  HH_WINTYPE record{};
  record.cbStruct = sizeof record;
  record.fUniCodeStrings = TRUE;
  record.pszType = type;
  // Declared out here because the record points into it until the help call at the end.
  WString caption;
  if (found >= 0 && !m_priming && main && main->pszCaption) {
    caption = main->fUniCodeStrings ? WString(main->pszCaption)
                                    : AnsiToWide(reinterpret_cast<const char*>(main->pszCaption));
    record.pszCaption = caption.c_str();
  }
  record.hwndCaller = owner;
  record.nShowState = m_priming ? SW_HIDE : SW_RESTORE;
  record.tabpos = 0;  // navigation tabs on top
  for (int i = 0; i <= HH_MAX_TABS; ++i)
    record.tabOrder[i] = static_cast<BYTE>(i <= 4 ? i : i <= 10 ? 255 : i);
  POINT cursor{};
  GetCursorPos(&cursor);
  const SIZE display = DisplaySize(owner);
  if (lstrcmpW(type, kPopupType) == 0) {
    record.rcWindowPos = PlaceHelpWindow(cursor, display.cx, display.cy);
    // The mask tells the control which members to read: one filled in without its bit has no
    // effect.
    record.fsValidMembers = 0xD58;
    record.dwExStyles = WS_EX_TOOLWINDOW;
    record.fsToolBarFlags = 0;
  } else {
    // The right third of the display and half its height: on 1920 x 1080 left 1279, top 10, right
    // 1919, bottom 550. The hidden type takes this branch too.
    record.rcWindowPos = {display.cx - display.cx / 3 - 1, 10, display.cx - 1, display.cy / 2 + 10};
    record.fsValidMembers = 0xF52;
    record.fsWinProperties = 0x3520;
    record.fsToolBarFlags = 0x2006;
    record.fNotExpanded = TRUE;
  }
  return CallHelp(owner, file, HH_SET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&record)) ? 1 : 0;
}

LONG CHtmlHelpHost::ShowTopicInWindow(HWND owner, LPCWSTR file, LONG topic, LPCWSTR typeName, int windowKind) {
  if (m_priming) {
    // Cleared before DefineWindowType runs again, which would otherwise define the real type as
    // hidden and without a caption.
    m_priming = 0;
    if (m_present) {
      WCHAR address[1024];
      FormatTopicAddress(address, 1024, file, topic, g_dummyType);
      if (HWND hidden = CallHelp(owner, address, HH_DISPLAY_TOPIC, 0)) m_hiddenWindow = hidden;
    }
    DefineWindowType(owner, file, typeName);
  }
  return DisplayTopic(owner, file, topic, typeName, windowKind);
}

LONG CHtmlHelpHost::ShowTopic(HWND owner, LPCWSTR file, LONG topic, LPCWSTR windowType) {
  if (!owner) owner = GetDesktopWindow();
  LPCWSTR type = windowType;
  // A type named by the caller is not defined here, so it must already be known to the help
  // control.
  if (IsEmpty(type)) {
    DefineWindowType(owner, file, kTopicType);
    type = kTopicType;
  }
  return ShowTopicInWindow(owner, file, topic, type, 1);
}

LONG CHtmlHelpHost::ShowContextHelp(HWND owner, HWND window, LPCWSTR file, UINT command, const HelpIdEntry* table) {
  if (!owner) owner = GetDesktopWindow();
  POINT cursor{};
  GetCursorPos(&cursor);
  POINT inWindow = cursor;
  ScreenToClient(window, &inWindow);
  HWND under = ChildWindowFromPoint(window, inWindow);
  // Null means the point is outside the window, the window itself that no child lies there; both
  // widen the search to whatever is under the cursor.
  if (!under || under == window) under = WindowFromPoint(cursor);
  if (!m_present) return 0;
  const int id = GetDlgCtrlID(command == kHelpContextMenu ? under : window);
  // Control id 0 ends the table, so it cannot be looked up.
  if (id == 0 || !table) return 0;
  LONG context = 0;
  bool found = false;
  for (const HelpIdEntry* row = table; row->controlId != 0; ++row) {
    if (row->controlId == id) {
      context = row->context;
      found = true;
      break;
    }
  }
  if (!found || context == 0 || context == -1) return 0;
  if (command == kHelpContextMenu) {
    if (HMENU menu = CreatePopupMenu()) {
      AppendMenuW(menu, MF_STRING, 1, m_menuText);
      // TPM_RETURNCMD returns the chosen item's id, or 0 when the menu is dismissed, which ends
      // the request. If no menu can be created, the topic is shown without asking.
      const BOOL chosen = TrackPopupMenu(menu, TPM_RETURNCMD, cursor.x, cursor.y, 0, under, nullptr);
      DestroyMenu(menu);
      if (chosen != 1) return 0;
    }
  }
  const SIZE display = DisplaySize(owner);
  bool moved = false;
  if (m_popupWindow) {
    WCHAR address[1024];
    SafeStrPrintfW(address, 1024, u"%s>%s", file, kPopupType);
    HH_WINTYPE* type = nullptr;
    const auto known = reinterpret_cast<INT_PTR>(CallHelp(owner, address, HH_GET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&type)));
    // An open popup is moved to the cursor instead of being defined again. The user may have
    // closed it since, hence IsWindow.
    if (known > 0 && IsWindow(m_popupWindow)) {
      const RECT r = PlaceHelpWindow(cursor, display.cx, display.cy);
      MoveWindow(m_popupWindow, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
      moved = true;
    }
  }
  if (!moved) DefineWindowType(owner, file, kPopupType);
  return ShowTopicInWindow(owner, file, context, kPopupType, 2);
}

void CHtmlHelpHost::DismissHelperWindow() {
  WCHAR className[64], windowName[64];
  // The process id limits the search to this process's helper: id 4660 gives
  // "ONDIX.ODECLASS.1234".
  SafeStrPrintfW(className, 64, u"ONDIX.%s.%X", u"ODECLASS", static_cast<unsigned>(GetCurrentProcessId()));
  SafeStrPrintfW(windowName, 64, u"ONDIX.%s.%X", u"ODEMENU", static_cast<unsigned>(GetCurrentProcessId()));
  HWND helper = FindWindowW(className, windowName);
  if (!helper) return;
  const LRESULT reply = SendMessageW(helper, 0x800A, 0, 0);
  if (reply & 0xFFFF) SendMessageW(reinterpret_cast<HWND>(static_cast<UINT_PTR>(reply & 0xFFFF)), 0x800C, 0, 0);
}

void CHtmlHelpHost::CloseHelpWindows() {
  // Posted rather than sent, so closing does not wait for the help windows.
  for (HWND window : {m_topicWindow, m_popupWindow, m_hiddenWindow})
    if (window && IsWindow(window)) PostMessageW(window, WM_CLOSE, 0, 0);
}

// Can run twice, as when the destructor follows an explicit call: the cleared pointers and
// m_usable leave the second run nothing to do.
void CHtmlHelpHost::Close() {
  if (m_callbacks) {
    HGLOBAL block = GlobalHandle(m_callbacks);
    GlobalUnlock(block);
    GlobalFree(block);
    m_callbacks = nullptr;
  }
  if (m_usable && m_present) {
    DismissHelperWindow();
    CloseHelpWindows();
  }
  if (m_mutex) CloseHandle(m_mutex);
  m_mutex = nullptr;
  m_usable = 0;
}

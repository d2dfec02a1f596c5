#pragma once
// The sheet's HTML help host: whole topics of the driver's help book for a
// page or dialog in a topic window, and context help for one control in a
// small popup at the cursor. Every call of the help control is serialised
// across processes by one named mutex (10-second wait). The host also hands
// a block of callbacks to the watermark dialog module so that its dialogs
// show help the same way.

#include <cstddef>
#include <cstdint>

#include "platform/base/types/WinTypes.h"

struct HelpIdEntry;

class CHtmlHelpHost;

// The callback block (40 bytes, 64-bit pointers) the watermark dialog
// module receives.
struct HelpHostCallbacks {
  CHtmlHelpHost* host;
  LONG (*showTopic)(CHtmlHelpHost* host, HWND owner, LPCWSTR file, LONG topic, LPCWSTR windowType);
  LONG (*showContextHelp)(CHtmlHelpHost* host, HWND owner, HWND window, LPCWSTR file, UINT command,
                          const HelpIdEntry* table);
  void (*setMenuText)(CHtmlHelpHost* host, LPCWSTR text);
  LONG (*isUsable)(CHtmlHelpHost* host);
};
static_assert(sizeof(HelpHostCallbacks) == 40);
static_assert(offsetof(HelpHostCallbacks, showTopic) == 8);
static_assert(offsetof(HelpHostCallbacks, isUsable) == 32);

class CHtmlHelpHost {
 public:
  CHtmlHelpHost();
  ~CHtmlHelpHost();
  CHtmlHelpHost(const CHtmlHelpHost&) = delete;
  CHtmlHelpHost& operator=(const CHtmlHelpHost&) = delete;

  BOOL IsUsable() const { return m_usable; }
  BOOL IsHtmlHelpPresent() const { return m_present; }
  void SetMenuText(LPCWSTR text);
  LPCWSTR MenuText() const { return m_menuText; }
  LPCWSTR HelperProgramName() const { return m_helperProgram; }

  // Topic help; a null owner is the desktop, a null or empty window type
  // defines and uses "OdHelpType1".
  LONG ShowTopic(HWND owner, LPCWSTR file, LONG topic, LPCWSTR windowType);
  // Context help for HELP_WM_HELP (12, the window is the control) or
  // HELP_CONTEXTMENU (10, the control is the child under the cursor).
  LONG ShowContextHelp(HWND owner, HWND window, LPCWSTR file, UINT command, const HelpIdEntry* table);
  HelpHostCallbacks* GetCallbackTable();
  // At the sheet's end, before the host is freed.
  void Close();
  // The pages dismiss the helper program's window on apply and reset.
  void DismissHelperWindow();

  HWND TopicWindow() const { return m_topicWindow; }
  HWND PopupWindow() const { return m_popupWindow; }
  HWND HiddenWindow() const { return m_hiddenWindow; }

 private:
  LONG DisplayTopic(HWND owner, LPCWSTR file, LONG topic, LPCWSTR typeName, int windowKind);
  LONG DefineWindowType(HWND owner, LPCWSTR file, LPCWSTR typeName);
  LONG ShowTopicInWindow(HWND owner, LPCWSTR file, LONG topic, LPCWSTR typeName, int windowKind);
  HWND CallHelp(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);
  void CloseHelpWindows();

  BOOL m_usable = 1;
  BOOL m_present = 0;
  BOOL m_priming = 0;
  HelpHostCallbacks* m_callbacks = nullptr;
  WCHAR m_menuText[260] = {};
  WCHAR m_helperProgram[260] = {};
  HANDLE m_mutex = nullptr;
  HWND m_topicWindow = nullptr;
  HWND m_popupWindow = nullptr;
  HWND m_hiddenWindow = nullptr;
};

// Where a help popup of a quarter of the display goes at the cursor: to the
// right and below it, or to the left or above it where the display ends.
RECT PlaceHelpWindow(POINT cursor, LONG displayWidth, LONG displayHeight);
// "<file>::/html/0X<topic>.htm[><type>]", the topic as four or more
// upper-case hexadecimal digits.
void FormatTopicAddress(LPWSTR out, UINT capacity, LPCWSTR file, LONG topic, LPCWSTR windowType);

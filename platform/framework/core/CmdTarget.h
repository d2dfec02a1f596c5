#pragma once
// CCmdTarget: the root of everything that has a message map and takes
// commands: windows, and documents, which take the commands their views
// pass on.

#include "platform/base/types/CommandMessages.h"
#include "platform/framework/core/Object.h"

class CCmdTarget;
class CCmdUI;
struct AFX_MSGMAP_ENTRY;

// The command codes of OnCmdMsg beside the control notification codes.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// What a message-map entry is called with.
struct AFX_MSGCALL {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UINT id = 0;
  int code = 0;
  void* extra = nullptr;  // CCmdUI* for updates, NMHDR* for notifications
  LRESULT result = 0;
};

using AFX_PMSGTHUNK = BOOL (*)(CCmdTarget* target, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  AFX_PMSGTHUNK pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled by OnCmdMsg when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget = nullptr;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Routes a command (code CN_COMMAND or a control notification), an update
  // request (CN_UPDATE_COMMAND_UI, extra = CCmdUI*) or a notification
  // (code MAKELONG(notify code, WM_NOTIFY) is not used: WM_NOTIFY entries are
  // looked up with their own message) through the message map. With a
  // handler info, only answers whether a handler exists.
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  // The entry of the map chain for a message (and, for commands and
  // notifications, a code and an id), or null.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
  // Calls the entry for a command-style message; answers whether handled.
  BOOL DispatchEntry(UINT message, UINT code, UINT id, AFX_MSGCALL& call, AFX_CMDHANDLERINFO* handlerInfo);
};

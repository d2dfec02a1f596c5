#pragma once
// Message maps in the framework's style. A class declares its map with
// DECLARE_MESSAGE_MAP() and defines it between BEGIN_MESSAGE_MAP and
// END_MESSAGE_MAP; each ON_ entry turns the message into a call of the
// handler with the framework's signature. Entries call the handler through
// a small function made by the macro, so the compiler checks each signature.
//
// This header holds the map itself and the command entries that any command
// target (a document too) uses; the window layer's MessageMap.h adds the
// window messages and control notifications.

#include "platform/framework/core/CmdTarget.h"

class CCmdUI;

#define DECLARE_MESSAGE_MAP()                  \
 protected:                                    \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                   \
  {0, 0, 0, 0, nullptr}};                                                                   \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                       \
  }

#define AFX_THUNK(...) [](CCmdTarget* t_, AFX_MSGCALL& c_) -> BOOL { \
    [[maybe_unused]] ThisClass* self_ = static_cast<ThisClass*>(t_); \
    [[maybe_unused]] AFX_MSGCALL& call_ = c_;                       \
    __VA_ARGS__                                                      \
  }

// Commands and their updates.
#define ON_COMMAND(nId, memberFxn) \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(nId), static_cast<UINT>(nId), AFX_THUNK((self_->*(memberFxn))(); return TRUE;)},
#define ON_COMMAND_EX(nId, memberFxn)                                 \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(nId), static_cast<UINT>(nId), \
   AFX_THUNK(return (self_->*(memberFxn))(call_.id);)},
#define ON_COMMAND_EX_RANGE(nId, nIdLast, memberFxn)                          \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(nId), static_cast<UINT>(nIdLast), \
   AFX_THUNK(return (self_->*(memberFxn))(call_.id);)},
#define ON_COMMAND_RANGE(nId, nIdLast, memberFxn)                          \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(nId), static_cast<UINT>(nIdLast), \
   AFX_THUNK((self_->*(memberFxn))(call_.id); return TRUE;)},
#define ON_UPDATE_COMMAND_UI(nId, memberFxn)                                                    \
  {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(nId), static_cast<UINT>(nId), \
   AFX_THUNK((self_->*(memberFxn))(static_cast<CCmdUI*>(call_.extra)); return TRUE;)},
#define ON_UPDATE_COMMAND_UI_RANGE(nId, nIdLast, memberFxn)                                          \
  {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(nId), static_cast<UINT>(nIdLast), \
   AFX_THUNK((self_->*(memberFxn))(static_cast<CCmdUI*>(call_.extra)); return TRUE;)},

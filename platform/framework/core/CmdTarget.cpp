/*
 * Routes commands to handlers through chained message maps. OnCmdMsg packs the command into a call
 * record, and DispatchEntry looks up the entry and either runs its thunk or only reports the
 * target.
 */
#include "platform/framework/core/CmdTarget.h"

#include "platform/framework/core/MessageMap.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The null pfn ends the table, so the root map matches nothing.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      // The first match wins, so a derived class's entry hides its base's.
      if (e->nMessage == message && e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::DispatchEntry(UINT message, UINT code, UINT id, AFX_MSGCALL& call,
                               AFX_CMDHANDLERINFO* handlerInfo) {
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, code, id);
  if (!entry) return FALSE;
  if (handlerInfo) {
    handlerInfo->pTarget = this;
    return TRUE;
  }
  call.id = id;
  return entry->pfn(this, call);
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  AFX_MSGCALL call;
  call.message = WM_COMMAND;
  call.code = code;
  call.extra = extra;
  // The cast turns CN_UPDATE_COMMAND_UI (-1) into 0xFFFFFFFF, as its map entries store it.
  return DispatchEntry(WM_COMMAND, static_cast<UINT>(code), id, call, handlerInfo);
}

#pragma once
// Services every page and dialog of the driver's property sheet stands on:
// marking a page changed, page and control help, modal dialogs from the
// language module, putting a saved DEVMODE back when a dialog is cancelled,
// releasing the sheet's shared blocks, placing the preview panel beside the
// sheet, a few checks and notices, and two one-line control operations.
// None of them keeps state of its own.

#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

struct SheetContext;
struct SheetState;

// A dialog's help table: pairs of control id and help context, ended by a
// control id of 0; a context of 0 or -1 means no help.
struct HelpIdEntry {
  LONG controlId;
  LONG context;
};

BOOL MarkPageChanged(HWND page, const SheetContext* context);
void ShowPageHelp(HWND page, const SheetContext* context, LONG topic);
void ShowControlHelp(HWND dialog, HWND target, UINT requestKind, const HelpIdEntry* table);
INT_PTR RunModalDialog(HWND owner, DLGPROC procedure, UINT templateId);
void FreeGlobalBlock(void** block);
void RestoreDevMode(const SheetContext* context, const void* savedCopy);
void EndDialogRestoringDevMode(HWND dialog, const SheetContext* context, void** savedCopy, LONG dialogKind,
                               INT_PTR result);
void ReleasePageSharedData(SheetContext* context);
void PositionBesideParent(HWND window, SheetState* state);
BOOL IsUserAdministrator();
BOOL IsBrowserAvailable();
void ShowSupportButton(HWND dialog, const SheetContext* context, int controlId);
void OpenSupportPage(HWND dialog, const SheetContext* context);
BOOL IsRegionWJP(const SheetContext* context);
BOOL IsMessageFlag8InRegionWJP(const SheetContext* context);
void SetMessageSuppressFlag(const SheetContext* context, BOOL on);
// The panel procedures belong to the pages; they are handed in.
void ShowInfoPanel(HWND page, const SheetContext* context, DLGPROC panelProcedure);
void ShowMediaNotice(HWND owner, const SheetContext* context);
void ShowMediaAdviceDialog(HWND owner, const SheetContext* context, DLGPROC adviceProcedure);
BOOL CheckLayoutValueLimit(HWND owner, const SheetContext* context);
BOOL ShowScaleLimitMessage(HWND owner, const SheetContext* context, LONG value);
void SetLayoutMode(const SheetContext* context, LONG requestedMode);
void ShowDriverVersionText(HWND window, const SheetContext* context);
void ShowAndEnableControl(HWND dialog, int controlId, BOOL flag);
void EnableVisibleControl(HWND dialog, int controlId, BOOL flag);

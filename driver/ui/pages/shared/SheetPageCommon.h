#pragma once
// What the three document pages do alike: keeping the sheet's context as
// window data, putting the DEVMODE back on PSN_RESET, handing the final
// DEVMODE to the common property-sheet UI on apply, making the sheet's
// preview panel when the layout or maintenance page opens first, and the
// clean-up of the windows they own.

#include "platform/ui/window/WinUser.h"

struct SheetContext;
struct SheetState;
class CDriverSettings;

// The context of a page's PROPSHEETPAGE (WM_INITDIALOG's lParam), kept as
// the page's DWLP_USER data; null when there is none.
SheetContext* AttachPageContext(HWND page, LPARAM initParam);
// PSN_RESET: the help helper dismissed, the DEVMODE copy of the main page
// put back, the shared blocks released.
void ResetSheetPage(SheetContext* context);
void DismissHelp(SheetContext* context);
// Apply's hand-over: the public DEVMODE into the session's result, the
// shared blocks released and CPSFUNC_SET_RESULT(CPSUI_OK) with the page
// handle of document page `pageIndex`. Nothing without a session.
void HandOverDevMode(HWND page, SheetContext* context, int pageIndex);
// The layout and maintenance pages make the preview panel when none exists
// and "MESDLG_FLAG" asks for it; `owner` is their panel-owner bit.
void CreatePanelForPage(HWND page, SheetContext* context, DWORD messageFlags, unsigned owner);
// "PMFlag" (2 bytes, 0 when absent): bits 0x2, 0x1 and 0x4 rewritten from
// option flags 0x80, 0x40 and 0x800, the other bits kept.
void WritePmFlagFromOptions(CDriverSettings* settings);
// A sheet opened without permission to change settings shows every
// control of a child disabled; the children call this as they paint.
void DisableWithoutPermission(HWND child, const SheetContext* context);
// Places a page's child at the client origin, shown.
void PlaceChild(HWND child);
void DestroyAndClear(HWND* window);
// A string of the driver data file (at most capacity characters).
void ReadDataFileText(CDriverSettings* settings, LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR out,
                      int capacity);
bool WStringEquals(LPCWSTR a, LPCWSTR b);
// The page-request handling the layout and maintenance pages share.
void OnPanelRequest(HWND page, SheetContext* context, LPARAM code, unsigned owner);

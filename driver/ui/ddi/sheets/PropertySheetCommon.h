#pragma once
// What the document and device sheets share: the common property-sheet
// UI called for a sheet, the page record they add their pages with, and the
// sheet's resource modules for the settings' printer.

#include "driver/ui/ddi/sheets/SheetRecords.h"
#include "platform/ui/window/PropSheet.h"

// The common property-sheet UI ("compstui.dll", loaded for the call) runs
// the sheet function with lParam and stores its result in *result. -1, with
// *result untouched, when the module or its entry point is missing;
// otherwise what the UI answered.
LONG CallCommonPropertySheetUI(HWND owner, PFNPROPSHEETUI sheet, LPARAM lParam, DWORD* result);

// A page record in the session's heap as the sheets add pages with it: 96
// bytes, the page record followed by the fields a newer host reads.
struct SheetPageRecord {
  PROPSHEETPAGEW page;
  LPCWSTR headerTitle;
  LPCWSTR headerSubTitle;
  HANDLE activationContext;
};
static_assert(sizeof(SheetPageRecord) == 96);
SheetPageRecord* NewSheetPageRecord(SheetSession* session, DWORD flags, HINSTANCE instance, LPARAM context);

// Creates the page of a template and adds it through the common UI:
// the page handle the UI answered, or 0 when the page has no procedure, it
// cannot be made or the UI refused it.
LONG_PTR AddSheetPage(SheetSession* session, SheetPageRecord* record, WORD templateId, WORD iconId, DLGPROC procedure);

// The sheet's resource modules, for the printer and driver names of the
// settings; null when the object cannot be made.
CUiResources* LoadSheetResources(CDriverSettings* settings, HANDLE printer);
// DESTROY of a sheet: its resource modules, then the session.
void DestroySheet(PROPSHEETUI_INFO* info, SheetSession* session);

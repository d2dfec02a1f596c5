#pragma once
// The three records every page and dialog of a driver property sheet
// shares. A SheetSession owns everything the sheet allocates: it lives in a
// private heap of its own, and the SheetContext, the SheetState and the
// property-page records are allocated from that heap and go with it.

#include "driver/ui/ddi/PrinterPropertyRecord.h"
#include "driver/ui/settings/DriverDevMode.h"
#include "platform/base/WinTypes.h"
#include "platform/print/DriverUi.h"

class CDriverSettings;
class CUiResources;

// Pages of a document sheet, in the order they are added.
constexpr int kDocumentPageCount = 3;

struct SheetSession {
  HANDLE heap;                      // destroyed last by FreeSheetSession
  PFNCOMPROPSHEET callback;         // the common UI's service routine
  HANDLE comPropSheet;              // its first argument
  DWORD permission;                 // 1 unless the caller's fMode has DM_NOPERMISSION
  PrinterPropertyRecord property;
  BYTE resultDevMode[kDriverDevModeSize];
  HANDLE printer;                   // the caller's printer handle
  LONG_PTR pageHandles[kDocumentPageCount];
  CUiResources* resources;
  CDriverSettings* settings;        // the one settings object of the sheet
};

// Shared by the pages of one document sheet, their child dialogs, the
// preview panel and the modal dialogs.
struct SheetState {
  HWND sheetWindow;
  WORD layoutKindCopy;
  WORD pageOrder;
  WORD savedPageOrder;
  WORD paperListRefresh;
  SHORT lastUserPaper;
  LONG bindingMarginMax;
  LONG bindingMarginMin;
  WORD sliderGuards[6];
  BYTE* devModeCopy;
  BYTE* dialogDevModeCopy;
  BYTE* bindingDialogDevModeCopy;
  WORD pictureButtonBitmap;
  void* watermarkBitmap;
  HANDLE watermarkBitmapHandle;
  DWORD watermarkBitmapSize;
  DWORD statusMonitorUsable;
  HPALETTE palette;
  HWND mainChild;
  HWND messagePanel;
  HFONT messagePanelFont;
  HBRUSH messagePanelBrush;
  HWND maintenanceChild;
  HWND advancedChild;
  DWORD modeMarker;
  DWORD messageFlagCopy;
  HWND layoutChild;
  HWND previewPanel;
  DWORD changedSettingsMask;
  DWORD panelSide;
  WORD panelOwner;
  WORD previewTextOffset;
  HMENU popupMenu;
  DWORD popupState[2];
  WORD tempFolderRequest;
  WCHAR tempFolderPath[MAX_PATH];
  WORD regionCode;
  HWND infoPanel;
  HBRUSH infoPanelBrush;
  DWORD monitorOff;
  WORD monitorFlagBackup;
  DWORD inkDisplayFlags;
};

// The lParam of every page of a sheet, kept by each page and dialog.
struct SheetContext {
  CDriverSettings* settings;
  SheetState* state;  // document sheets only
  SheetSession* session;
  CUiResources* resources;
};

// Mode 1 (device sheet) ignores the input DEVMODE; mode 2 (document sheet
// and the no-UI paths) merges it. Null when any step fails.
constexpr int kSessionDevice = 1;
constexpr int kSessionDocument = 2;
SheetSession* CreateSheetSession(HANDLE printer, const DEVMODEW* input, int mode);
// Deletes the settings object and destroys the heap (the session with it).
void FreeSheetSession(SheetSession* session);
// A zero-filled block of the session's heap, or null.
void* SessionAlloc(SheetSession* session, SIZE_T bytes);

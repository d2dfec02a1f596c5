#pragma once
// The records every page and dialog of a driver property sheet shares: the
// context each of them keeps as its window data (DWLP_USER) and the state
// block that the pages of one document sheet share. The sheet's entry
// points make them (zero-filled) with the session that owns them; the
// support services and the pages only read and write their fields.

#include "platform/base/types/WinTypes.h"

class CDriverSettings;
class CThemeHelper;
class CHtmlHelpHost;
class UiResourceServices;
struct SheetSession;
struct SheetState;

struct SheetContext {
  CDriverSettings* settings;
  SheetState* state;  // null on the device sheet
  SheetSession* session;
  CThemeHelper* themeHelper;
  UiResourceServices* resources;
  CHtmlHelpHost* helpHost;  // may be null
};

// Where a mode button of the simple page and its radio button sit, and the
// radio's text, as the page was laid out; the compact layout with the
// saved-settings button is made from it and undone to it.
struct ModeRowButton {
  RECT picture;
  RECT radio;
  WCHAR text[MAX_PATH];
};

// The shared block of one document sheet. The pages and dialogs that use
// each member say what it means; its field order carries no meaning.
struct SheetState {
  HWND propertySheet;
  SHORT layoutKindCopy;
  SHORT pageOrderValue;
  SHORT savedPageOrder;
  SHORT paperListRefresh;
  SHORT lastUserPaperSelection;
  LONG bindingMarginRange[2];
  WORD sliderGuards[6];
  void* devModeCopy;          // locked global blocks of 1016 bytes
  void* dialogDevModeCopy;
  void* dialog4100DevModeCopy;
  WORD pictureButtonBitmap;
  // The watermark's packed bitmap as loaded, its display copy (both
  // locked global blocks) and their size in bytes.
  BYTE* watermarkDib;
  BYTE* watermarkDisplayDib;
  DWORD watermarkDibSize;
  LONG statusMonitorUsable;
  HPALETTE sharedPalette;
  HWND mainChild;
  HWND messagePanel;
  HFONT messagePanelFont;
  HBRUSH messagePanelBrush;
  HWND maintenanceChild;
  HWND advancedChild;
  LONG modeMarker;
  LONG messageFlag8Copy;
  HWND layoutChild;
  HWND previewPanel;
  DWORD changedSettingsMask;
  LONG panelSide;  // 1: the preview panel sits left of the sheet
  WORD panelOwner;
  SHORT previewTextOffset;
  HMENU popupMenu;
  LONG popupState[2];  // custom state, compact layout
  ModeRowButton modeRow[5];
  SHORT tempFolderRequest;
  WCHAR tempFolderPath[MAX_PATH];
  SHORT regionCode;  // 1 A, 2 W, 3 J, 4 P, 5 L
  HWND infoPanel;
  HBRUSH infoPanelBrush;
  LONG monitorOff;
  WORD monitorFlagBackup;
  LONG inkDisplayFlags;
  SHORT sourceUnchanged;  // the last source event changed nothing
};

// The context a page or dialog keeps as its window data.
SheetContext* ContextOfWindow(HWND window);

#pragma once
// The WM_USER requests the pages, their children and the preview panel
// send each other (wParam 0, the code in lParam), and the sheet-wide ids
// they share.

#include "platform/base/types/WinTypes.h"

constexpr LPARAM kRequestMouseHook = 512;
constexpr LPARAM kRequestMainChanged = 2300;      // also the main child's template
constexpr LPARAM kRequestAdvancedChanged = 2500;  // also the advanced child's template
constexpr LPARAM kRequestLayoutChanged = 3250;
constexpr LPARAM kRequestMaintenanceChanged = 910;
constexpr LPARAM kRequestColourSync = 2331;
constexpr LPARAM kRequestPreviewToggle = 2342;
constexpr LPARAM kRequestAdvancedMode = 2343;
constexpr LPARAM kRequestSimpleMode = 2620;
constexpr LPARAM kRequestPreviewRedraw = 3930;
constexpr LPARAM kRequestPanelClosed = 3932;
constexpr LPARAM kRequestMessagePanelClosed = 3650;
constexpr LPARAM kRequestInfoPanelClose = 3680;
constexpr LPARAM kRequestLayoutActive = static_cast<LPARAM>(0xFFFFFF38u);

constexpr UINT kPreviewPanelTemplate = 3930;
constexpr UINT kConfirmAdvancedTemplate = 4050;

// The panel owner bits of the sheet state.
constexpr WORD kPanelOwnerMain = 1;
constexpr WORD kPanelOwnerLayout = 2;
constexpr WORD kPanelOwnerMaintenance = 4;

// Message flags (the DEVMODE's word, mirrored in "MESDLG_FLAG").
constexpr DWORD kMessagePhotoOff = 0x1;
constexpr DWORD kMessageNoConfirm = 0x2;
constexpr DWORD kMessageOpenAdvanced = 0x4;
constexpr DWORD kMessageAdvancedUsed = 0x8;
constexpr DWORD kMessagePreviewPanel = 0x20;
constexpr DWORD kMessageNoInfoPanel = 0x40;
constexpr DWORD kMessageNoMediaAdvice = 0x80;

// Sends a request to a window when it exists.
LRESULT SendPageRequest(HWND target, LPARAM code);

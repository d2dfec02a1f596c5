#pragma once
// The graphics driver's entry points (the DRVFN table) and its helpers of
// the module keys. The library's three exports forward to the first three.

#include "driver/gfx/Pdev.h"

BOOL GfxEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA* data);
BOOL GfxQueryDriverInfo(DWORD mode, void* buffer, DWORD size, DWORD* needed);
void GfxDisableDriver();

DHPDEV DrvEnablePDEV(DEVMODEW* devMode, LPWSTR logAddress, ULONG patterns, HSURF* patternHandles, ULONG capsBytes,
                     GDIINFO* gdiInfo, ULONG devInfoBytes, DEVINFO* devInfo, HDEV hdev, LPWSTR deviceName,
                     HANDLE printer);
void DrvCompletePDEV(DHPDEV pdev, HDEV hdev);
void DrvDisablePDEV(DHPDEV pdev);
HSURF DrvEnableSurface(DHPDEV pdev);
void DrvDisableSurface(DHPDEV pdev);
BOOL DrvResetPDEV(DHPDEV oldPdev, DHPDEV newPdev);
BOOL DrvStartDoc(SURFOBJ* surface, LPWSTR documentName, DWORD jobId);
BOOL DrvEndDoc(SURFOBJ* surface, FLONG flags);
BOOL DrvStartPage(SURFOBJ* surface);
BOOL DrvSendPage(SURFOBJ* surface);
ULONG DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inputBytes, void* input, ULONG outputBytes, void* output);

// The library's stream functions (index: function) from its constant list.
void GfxFillStreamTable(GfxModuleRecord* record);
// The buffer size of the streams this library creates.
constexpr DWORD kGfxStreamCapacity = 40960;

// The value of a module number's key in the data file's section "User Mode
// Printer Driver Information"; 0 when the number has no key or the key is
// missing.
int GfxGetModuleKeyName(DWORD module, LPCWSTR dataFile, LPWSTR value, DWORD size);
// The data file's folder followed by the key's value (260 characters).
int GfxGetModulePath(HANDLE printer, DWORD module, LPWSTR path);
int GfxBindJobModule(GfxPdev* pdev);

// Page numbers, GDIINFO and DEVINFO from the job settings (DrvEnablePDEV
// step 6).
void GfxComputeDevice(GfxPdev* pdev, LONG margin1, LONG margin2, GDIINFO* gdi, DEVINFO* devInfo);

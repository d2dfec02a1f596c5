#pragma once
// The watermark bitmap chain of the layout page and the preview: a mark's
// bitmap (a built-in mark of the resource module, a text mark drawn by the
// preview module, or a user's BMP file) reduced to a small 1- or 8-bit DIB
// that is cached on disk as an "SWB" file, and the display copy the
// preview paints in the mark's colour and density. The loaded DIB and its
// display copy live in the SheetState.

#include "platform/base/types/WinTypes.h"

class CDrvFile;
struct SheetContext;

// Results of LoadWatermarkBitmap.
enum WatermarkLoadResult : LONG {
  kWatermarkLoaded = 0,
  kWatermarkTooLarge = 1,
  kWatermarkNoMemory = 2,
  kWatermarkCannotOpen = 3,
  kWatermarkNotABitmap = 4,
  kWatermarkNoResource = 5,
  kWatermarkReadFailed = 6,
};

// A file of the mark's own larger than this is not taken.
constexpr unsigned long long kWatermarkFileLimit = 0xF00000;

// The DIB being loaded: a locked global block and its size.
struct WorkingDib {
  BYTE* dib = nullptr;
  DWORD size = 0;
  void Free();
};

void FillWatermarkCombo(HWND dialog, const SheetContext* context);
LONG LoadWatermarkBitmap(HWND owner, LPCWSTR sourcePath, SheetContext* context, LONG record);
BOOL LoadCurrentWatermarkBitmap(HWND owner, SheetContext* context);
void BuildWatermarkDisplayBitmap(HWND window, SheetContext* context);

// The steps, each on the DIB being loaded.
DWORD LoadCachedWatermarkDib(HWND window, LONG record, SheetContext* context, LPCWSTR sourcePath, WorkingDib* working);
DWORD MakeScaledWatermarkDib(HWND window, SheetContext* context, WORD bits, LPCWSTR sourcePath, LONG record,
                             WorkingDib* working);
void SaveSwbFile(HWND window, const WorkingDib& working, SheetContext* context, LPCWSTR sourcePath, LONG record);
BOOL OpenBuiltInSwbFile(const SheetContext* context, LONG record, CDrvFile* file);

// The SWB name of a user's mark: the source's name with "-" and a hash of
// its whole path before the extension "SWB", so that two marks of the same
// name in different folders keep apart.
void UserSwbFileName(LPCWSTR sourcePath, LPWSTR out, UINT capacity);

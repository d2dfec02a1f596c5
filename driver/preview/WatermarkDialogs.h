#pragma once
// The watermark dialogs of the driver's preview module, ours: the layout
// page hands them the watermark list's own record array and takes back a
// new one. Both exports take the same eleven arguments in this order and
// answer null when the user cancelled or the dialog could not be shown, or
// else a new locked movable global block (the caller unlocks and frees it)
// with the whole record array as the dialog left it; the record count and
// the selected record (0xFFFF for none) are left in arguments 4 and 5.
//
// "PreWaterAddDeleteDlg" (template 3700 of the resource module) adds a
// user mark (a bitmap file of the user's with a name) after the last mark
// and deletes user marks; "PreWatermarkDialog" (template 3710) edits the
// selected mark's size and density, and the name of a user mark. Built-in
// marks (kinds 2 and 3) come first and are never deleted or renamed; more
// user marks than the capacity are never added.

#include <cstddef>

#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

// Argument 10: the help file and the colour kind of the page.
#pragma pack(push, 1)
struct WatermarkHelpBlock {
  WCHAR helpFile[MAX_PATH];  // 0
  WORD colourKind;           // 520: 0 monochrome, 4 colour
};
#pragma pack(pop)
static_assert(sizeof(WatermarkHelpBlock) == 522);
static_assert(offsetof(WatermarkHelpBlock, colourKind) == 520);

using WatermarkDialogProc = void* (*)(HWND owner, HMODULE resources, BYTE* records, LONG* count, WORD* selected,
                                      WORD userCapacity, ULONGLONG pageSize, const LONG* margins,
                                      ULONGLONG reserved, const WatermarkHelpBlock* help, const void* helpCallbacks);

// The page size of argument 7: width in the low 32 bits, height in the high.
constexpr ULONGLONG PackWatermarkPageSize(LONG width, LONG height) {
  return static_cast<ULONGLONG>(static_cast<DWORD>(width)) | static_cast<ULONGLONG>(static_cast<DWORD>(height)) << 32;
}

extern "C" {
void* PreWatermarkDialog(HWND owner, HMODULE resources, BYTE* records, LONG* count, WORD* selected,
                         WORD userCapacity, ULONGLONG pageSize, const LONG* margins, ULONGLONG reserved,
                         const WatermarkHelpBlock* help, const void* helpCallbacks);
void* PreWaterAddDeleteDlg(HWND owner, HMODULE resources, BYTE* records, LONG* count, WORD* selected,
                           WORD userCapacity, ULONGLONG pageSize, const LONG* margins, ULONGLONG reserved,
                           const WatermarkHelpBlock* help, const void* helpCallbacks);
}

#pragma once
// The clipboard: blocks of movable global memory by format, owned by the
// clipboard once set. Formats registered by name get numbers from 0xC000
// on, the same number for the same name (compared without case). Without
// a display the clipboard lives in the process; with one the backend
// offers what is set to other programs and reads what they offer.

#include <string>
#include <vector>

#include "platform/ui/WinUser.h"

// The error of a clipboard call made while the clipboard is not open.
constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;

UINT RegisterClipboardFormatA(LPCSTR name);
UINT RegisterClipboardFormatW(LPCWSTR name);
// The registered name of a format; 0 for a standard or unknown one.
int GetClipboardFormatNameA(UINT format, LPSTR name, int size);
// One window (or the task, for null) holds the clipboard open at a time.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Drops every block; the opener becomes the owner.
BOOL EmptyClipboard();
// The clipboard takes the block (and frees it when it is replaced or
// emptied); null on failure, when the block is not the caller's any more.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard's block, still owned by it; null when there is none.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();

namespace ui {

// What a backend that shares the clipboard with other programs needs:
// the formats set (after CloseClipboard) and the bytes of one of them.
struct ClipboardContent {
  UINT format = 0;
  std::string name;  // the registered name, empty for standard formats
  std::vector<BYTE> bytes;
};
std::vector<ClipboardContent> ClipboardSnapshot();
// Replaces what the process holds by what another program offers (the
// backend's reader calls it when the system's clipboard changed hands).
void ReplaceClipboard(const std::vector<ClipboardContent>& content);

}  // namespace ui

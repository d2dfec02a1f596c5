#pragma once
// The clipboard of the process: formats with their data in movable global
// memory blocks, opened by one thread at a time. Data given to
// SetClipboardData belongs to the clipboard from then on; the blocks that
// GetClipboardData answers stay the clipboard's and live until it is
// emptied. Text is kept in one form and offered in the other as well: text
// put as CF_TEXT (the ANSI code page) can be read as CF_UNICODETEXT and the
// other way round. The edit and rich-edit controls cut, copy and paste
// through it. Without a display the clipboard lives in the process; with
// one the backend offers what is set to other programs and reads what they
// offer.

#include <string>
#include <vector>

#include "platform/ui/window/WinUser.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;

// FALSE (ERROR_ACCESS_DENIED) while another thread has it open.
BOOL OpenClipboard(HWND owner);
// FALSE (ERROR_CLIPBOARD_NOT_OPEN) unless this thread has it open.
BOOL CloseClipboard();
// Frees every format; the window that opened the clipboard becomes its
// owner. Only while open.
BOOL EmptyClipboard();
// Replaces the format's data by the block; null when the clipboard is not
// open or there is no block (data rendered later is not offered).
HANDLE SetClipboardData(UINT format, HANDLE data);
// The format's block, or null when it has none or the clipboard is not
// open.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// The format after `format` (0 starts), in the order they were set; 0 at the
// end. Only while open.
UINT EnumClipboardFormats(UINT format);
// The number of a named format (0xC000 and up, the same for the same name in
// any case); 0 for an empty name.
UINT RegisterClipboardFormatW(LPCWSTR name);
UINT RegisterClipboardFormatA(LPCSTR name);
// The name of a registered format, cut to fit; 0 for others.
int GetClipboardFormatNameA(UINT format, LPSTR name, int maxChars);
HWND GetClipboardOwner();

namespace ui {

// What a backend that shares the clipboard with other programs needs: the
// formats set (after CloseClipboard) and the bytes of each.
struct ClipboardContent {
  UINT format = 0;
  std::string name;  // the registered name in UTF-8, empty for standard formats
  std::vector<BYTE> bytes;
};
std::vector<ClipboardContent> ClipboardSnapshot();
// Replaces what the process holds by what another program offers (the
// backend's reader calls it when the system's clipboard changed hands).
void ReplaceClipboard(const std::vector<ClipboardContent>& content);

}  // namespace ui

/*
 * Converts names between the file system's bytes and the wide text that controls hold, so each
 * text message here is a W one. A null name is taken as an empty one.
 */
#include "platform/ui/controlclasses/FileNameItems.h"

#include <vector>

#include "platform/base/strings/FileNames.h"

int InsertFileName(HWND control, UINT message, int index, LPCSTR name) {
  const WString shown = FileNameToWide(name != nullptr ? name : "");
  return static_cast<int>(
      ::SendMessageW(control, message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(shown.c_str())));
}

CString ComboFileName(HWND combo, int index) {
  // CB_ERR is negative, so an index outside the list and an empty entry both come back as an empty
  // name.
  const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return CString();
  std::vector<WCHAR> text(static_cast<size_t>(length) + 1, 0);
  ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  return CString(WideToFileName(text.data()).c_str());
}

CString WindowFileName(HWND window) {
  // The extra element holds the terminator and keeps the buffer valid for a window without text.
  std::vector<WCHAR> text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, 0);
  ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  return CString(WideToFileName(text.data()).c_str());
}

void SetWindowFileName(HWND window, LPCSTR name) {
  ::SetWindowTextW(window, FileNameToWide(name != nullptr ? name : "").c_str());
}

/*
 * Shows message boxes with an owner, a caption and an icon filled in. The overload for a string
 * number loads the text and passes it to the narrow one; that and the UTF-16 one each call the
 * system's box. The caption is one shared name, read and set under the mutex.
 */
#include "platform/ui/application/AfxMessageBox.h"

#include <mutex>

#include "platform/base/strings/CodePage.h"
#include "platform/framework/types/String.h"
#include <string>

namespace {

std::mutex mutex;
std::string& AppName() {
  static std::string name = "Kavelo";
  return name;
}

}  // namespace

void AfxSetAppName(LPCTSTR name) {
  std::lock_guard lock(mutex);
  // A null name gives an empty caption, not the default one.
  AppName() = name ? name : "";
}

LPCTSTR AfxGetAppName() {
  std::lock_guard lock(mutex);
  return AppName().c_str();
}

namespace {

// The framework's box is owned by the active window's top-level window.
HWND BoxOwner() {
  // With no active window the box has no owner.
  const HWND active = GetActiveWindow();
  return active ? GetAncestor(active, GA_ROOT) : nullptr;
}

// A box without an icon gets the one its buttons suggest.
UINT WithIcon(UINT type) {
  // An icon the caller chose is kept. MB_YESNO alone gains the question mark; button sets not
  // listed below stay without an icon.
  if (type & MB_ICONMASK) return type;
  switch (type & MB_TYPEMASK) {
    case MB_OK:
    case MB_OKCANCEL:
      return type | MB_ICONEXCLAMATION;
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return type | MB_ICONQUESTION;
    default:
      return type;
  }
}

}  // namespace

int AfxMessageBox(LPCTSTR text, UINT type, UINT) { return MessageBoxA(BoxOwner(), text, AfxGetAppName(), WithIcon(type)); }

int AfxMessageBox(const WCHAR* text, UINT type, UINT) {
  const WString caption = AnsiToWide(AfxGetAppName());
  return MessageBoxW(BoxOwner(), text, caption.c_str(), WithIcon(type));
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
  CString prompt;
  prompt.LoadString(promptId);
  return AfxMessageBox(prompt, type, helpId == UINT(-1) ? promptId : helpId);
}

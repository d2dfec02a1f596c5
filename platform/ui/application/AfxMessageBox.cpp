#include "platform/ui/application/AfxMessageBox.h"

#include <mutex>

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
  AppName() = name ? name : "";
}

LPCTSTR AfxGetAppName() {
  std::lock_guard lock(mutex);
  return AppName().c_str();
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
  HWND owner = GetActiveWindow();
  if (owner) owner = GetAncestor(owner, GA_ROOT);
  // A box without an icon gets the one its buttons suggest.
  if (!(type & MB_ICONMASK)) {
    switch (type & MB_TYPEMASK) {
      case MB_OK:
      case MB_OKCANCEL:
        type |= MB_ICONEXCLAMATION;
        break;
      case MB_YESNO:
      case MB_YESNOCANCEL:
        type |= MB_ICONQUESTION;
        break;
      default:
        break;
    }
  }
  return MessageBoxA(owner, text, AfxGetAppName(), type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
  CString prompt;
  prompt.LoadString(promptId);
  return AfxMessageBox(prompt, type, helpId == UINT(-1) ? promptId : helpId);
}

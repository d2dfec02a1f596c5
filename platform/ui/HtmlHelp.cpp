#include "platform/ui/HtmlHelp.h"

#include <sys/stat.h>

#include "platform/system/ShellExecute.h"

namespace {

bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string HelpPagesFolder(const std::string& helpFile) {
  std::string base = helpFile;
  const size_t dot = base.rfind('.');
  const size_t slash = base.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  return base + "-help";
}

bool IsHelpInstalled(const std::string& helpFile) { return IsFile(HelpPagesFolder(helpFile) + "/index.html"); }

HWND HtmlHelpA(HWND caller, LPCSTR helpFile, UINT command, DWORD_PTR data) {
  if (command == HH_CLOSE_ALL) return caller;
  if (!helpFile || !IsHelpInstalled(helpFile)) return nullptr;
  const std::string folder = HelpPagesFolder(helpFile);
  std::string page = folder + "/index.html";
  if (command == HH_HELP_CONTEXT) {
    const std::string context = folder + "/context-" + std::to_string(data) + ".html";
    if (IsFile(context)) page = context;
  }
  const INT_PTR result = reinterpret_cast<INT_PTR>(ShellExecuteA(caller, "open", page.c_str(), nullptr, nullptr, 1));
  if (result <= 32) return nullptr;
  return caller ? caller : GetDesktopWindow();
}

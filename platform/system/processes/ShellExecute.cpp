/*
 * Opens documents, folders and addresses, or starts programs, by running a child process, and
 * finds the program that would open a file. Both ShellExecute entry points turn null strings into
 * empty ones and meet in Execute, which settles the verb, resolves the target and then starts
 * either the target itself or the desktop's opener. The FindExecutable pair shares FindOpener,
 * which starts nothing. Results travel as small integers cast to HINSTANCE: 42 stands for success,
 * and failures also set the last error.
 */
#include "platform/system/processes/ShellExecute.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/system/processes/CommandLine.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/processes/Process.h"

namespace {

HINSTANCE Answer(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

HINSTANCE Failure(INT_PTR code, DWORD error) {
  SetLastError(error);
  return Answer(code);
}

// "scheme:..." with a scheme of two or more characters, so that a Windows
// drive letter is never taken for one.
bool IsAddress(const std::string& target) {
  const size_t colon = target.find(':');
  // In "c:\a.txt" the colon stands at 1, so the text is a path; in "mailto:x" it stands at 6 and
  // the scheme's characters are checked. A file name such as "ab:c" also counts as an address and
  // is not looked up on disk.
  if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(target[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(target[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool Start(const std::vector<std::string>& arguments, const std::string& directory) {
  PROCESS_INFORMATION info{};
  if (!CreateProcessFromArguments(arguments, directory, &info)) return false;
  // Closing the handles does not end the child: it runs on, and its exit code is not collected
  // here.
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

HINSTANCE Execute(const std::string& verb, const std::string& file, const std::string& parameters,
                  const std::string& directory) {
  if (!verb.empty() && StrCmpIAscii(verb, "open") != 0 && StrCmpIAscii(verb, "explore") != 0) {
    return Failure(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  }
  if (file.empty()) return Failure(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
  std::string target = file;
  if (!IsAddress(target)) {
    // With the directory "/home/u", "a.txt" becomes "/home/u/a.txt"; without a directory,
    // absolute() resolves it against the current folder.
    if (target[0] != '/' && !directory.empty()) target = directory + "/" + target;
    // The opener runs in the given folder; it gets a path that holds anywhere.
    std::error_code error;
    target = std::filesystem::absolute(target, error).string();
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) return Failure(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
    // Folders usually carry the execute bit too, so only a regular file counts as a program;
    // "explore" hands even a program to the opener.
    if (S_ISREG(st.st_mode) && access(target.c_str(), X_OK) == 0 && StrCmpIAscii(verb, "explore") != 0) {
      // The "x" holds the program's place while the parameters are split; the target then replaces
      // it unsplit, so a path with blanks stays one argument.
      std::vector<std::string> arguments = SplitCommandLine("x " + parameters);
      arguments[0] = target;
      if (!Start(arguments, directory)) return Failure(SE_ERR_ACCESSDENIED, GetLastError());
      return Answer(42);
    }
  }
  if (FindProgram(kDesktopOpener).empty()) return Failure(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  if (!Start({kDesktopOpener, target}, directory)) return Failure(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  return Answer(42);
}

HINSTANCE FindOpener(const std::string& file, const std::string& directory, std::string* program) {
  program->clear();
  if (file.empty()) return Failure(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
  std::string target = file[0] != '/' && !directory.empty() ? directory + "/" + file : file;
  struct stat st {};
  if (stat(target.c_str(), &st) != 0) return Failure(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
  *program = FindProgram(kDesktopOpener);
  if (program->empty()) return Failure(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  return Answer(42);
}

}  // namespace

HINSTANCE FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result) {
  std::string program;
  HINSTANCE answer = FindOpener(file ? Utf16ToUtf8(AnsiToWide(file)) : "",
                                directory ? Utf16ToUtf8(AnsiToWide(directory)) : "", &program);
  if (result) {
    const std::string ansi = WideToAnsi(Utf8ToUtf16(program));
    // A path longer than MAX_PATH - 1 characters is cut to leave room for the final null. After a
    // failure program is empty, so the caller's buffer gets an empty string.
    const size_t n = std::min<size_t>(ansi.size(), MAX_PATH - 1);
    ansi.copy(result, n);
    result[n] = 0;
  }
  return answer;
}

HINSTANCE FindExecutableW(LPCWSTR file, LPCWSTR directory, LPWSTR result) {
  std::string program;
  HINSTANCE answer = FindOpener(file ? Utf16ToUtf8(file) : "", directory ? Utf16ToUtf8(directory) : "", &program);
  if (result) {
    const WString wide = Utf8ToUtf16(program);
    const size_t n = std::min<size_t>(wide.size(), MAX_PATH - 1);
    wide.copy(result, n);
    result[n] = 0;
  }
  return answer;
}

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int) {
  return Execute(verb ? verb : "", file ? file : "", parameters ? parameters : "", directory ? directory : "");
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int) {
  return Execute(verb ? Utf16ToUtf8(verb) : "", file ? Utf16ToUtf8(file) : "",
                 parameters ? Utf16ToUtf8(parameters) : "", directory ? Utf16ToUtf8(directory) : "");
}

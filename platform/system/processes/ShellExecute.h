#pragma once
// ShellExecute: opening a document, folder or address the way the desktop
// does. The verbs "open" (or none) and "explore" hand the target to the
// desktop's opener, xdg-open, as a single argument (never through a shell);
// a target that is itself a program is started with the parameters split by
// the Windows rules. Other verbs have no association here.
//
// The answer is greater than 32 on success, else one of the SE_ERR_ codes
// (and the matching error is set): SE_ERR_FNF for a file or folder that does
// not exist, SE_ERR_NOASSOC for a verb without association or when the
// desktop has no opener. Whether the desktop then finds a program for the
// document is not known to the caller, as on Windows.

#include "platform/base/types/WinTypes.h"

// The desktop's opener, which documents and addresses are handed to.
inline constexpr char kDesktopOpener[] = "xdg-open";

constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_PNF = 3;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_OOM = 8;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// `owner` and `showCommand` are accepted for the callers' sake and not used.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int showCommand);
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        int showCommand);

// The program that opens a document: here always the desktop's opener,
// whose full path goes to `result` (MAX_PATH characters). SE_ERR_FNF when
// the document does not exist, SE_ERR_NOASSOC when the desktop has no
// opener; greater than 32 on success.
HINSTANCE FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result);
HINSTANCE FindExecutableW(LPCWSTR file, LPCWSTR directory, LPWSTR result);

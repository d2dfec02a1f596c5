#pragma once
// Processes as kernel objects: CreateProcess starts a program with
// posix_spawn (never through a shell), and its handle is signalled when the
// program ends, keeping its exit code (STILL_ACTIVE while it runs).
//
// The command line is split by the Windows rules (CommandLine.h); without
// an application name its first argument names the program. A program name
// without '/' is looked for in the running program's own folder, then on
// PATH; the current folder is not searched. Windows code names programs
// with ".exe": when no file of that name exists, the name without ".exe" is
// tried. Code of our own passes an argument vector (CreateProcessFromArguments)
// and nothing is split.
//
// The started program shares the standard streams of ours; standard handles
// of the start-up record (STARTF_USESTDHANDLES) are refused with
// ERROR_NOT_SUPPORTED, as this layer has no file handles. The thread handle
// of PROCESS_INFORMATION names the process as well (a program has no
// separate first-thread object here). Every process is reaped when it ends,
// whether or not anyone waits for it.

#include <string>
#include <vector>

#include "platform/base/types/SecurityAttributes.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/kernelobjects/KernelObject.h"

constexpr DWORD CREATE_NEW_CONSOLE = 0x00000010;
constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x00000400;
constexpr DWORD CREATE_NO_WINDOW = 0x08000000;
constexpr DWORD DETACHED_PROCESS = 0x00000008;
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
constexpr DWORD STARTF_USESTDHANDLES = 0x00000100;

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPSTARTUPINFOA = STARTUPINFOA*;
using LPSTARTUPINFOW = STARTUPINFOW*;
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// `environment` is a block of "name=value" strings each ended by a zero,
// the block ended by one more (wide with CREATE_UNICODE_ENVIRONMENT); null
// passes ours on. `currentDirectory` null keeps ours.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation);

// Starts arguments[0] (looked up as above) with exactly these arguments.
// `currentDirectory` empty keeps ours. On success fills the information as
// CreateProcess does.
BOOL CreateProcessFromArguments(const std::vector<std::string>& arguments, const std::string& currentDirectory,
                                LPPROCESS_INFORMATION processInformation);

// STILL_ACTIVE while the process runs; its exit status when it ended, or
// 128 plus the signal that ended it.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Ends the process with SIGKILL; its exit code becomes `exitCode`.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
DWORD GetProcessId(HANDLE process);

// The path that a program name resolves to by the rules above, or an empty
// string when there is none.
std::string FindProgram(const std::string& name);

// Whether the programs started from now on write their standard output and
// error nowhere instead of sharing ours: a tool whose own output must carry
// nothing of what its work starts (the status monitor a print job starts
// reports there) asks for this while the work runs. Programs already
// started keep what they have.
void SetStartedProgramsQuiet(bool quiet);

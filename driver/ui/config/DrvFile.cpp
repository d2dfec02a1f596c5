/*
 * Keeps a file name and at most one open Win32 handle for it, with INI, printer and text
 * conversion helpers beside them. A name has to be set before an opening call can succeed, and
 * INVALID_HANDLE_VALUE stands for the closed state that reading, writing and seeking test first.
 * Create and Open keep a handle that is already there, while Reopen and CreateNew close it and
 * start again. The INI calls work through the name, not the handle.
 */
#include "driver/ui/config/DrvFile.h"

#include <cstring>

#include "driver/ui/config/SafeString.h"
#include "platform/base/CodePage.h"
#include "platform/base/GlobalMemory.h"
#include "platform/print/Printers.h"
#include "platform/system/Files.h"
#include "platform/system/PrivateProfile.h"

namespace {

constexpr DWORD kAllFileRights = 0x1F01FF;
constexpr const WCHAR* kIniMissing = u"INI_ERROR_STRING";

}  // namespace

CDrvFile::CDrvFile() = default;

CDrvFile::CDrvFile(LPCWSTR name) {
  SafeStrCopyW(m_name, MAX_PATH, name);
  m_named = 1;
}

CDrvFile::~CDrvFile() { Close(); }

// Closes first, so that an open handle never belongs to a file other than the one m_name gives.
void CDrvFile::SetFileName(LPCWSTR name) {
  Close();
  SafeStrCopyW(m_name, MAX_PATH, name);
  m_named = 1;
}

void CDrvFile::Close() {
  if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
  m_handle = INVALID_HANDLE_VALUE;
}

BOOL CDrvFile::Create(DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD attributes,
                      HANDLE templateFile) {
  if (!m_named) return FALSE;
  // An open handle is kept and the arguments are ignored; Reopen is the call that makes new rights
  // take effect.
  if (m_handle != INVALID_HANDLE_VALUE) return TRUE;
  m_handle = CreateFileW(m_name, access, share, security, disposition, attributes, templateFile);
  return m_handle != INVALID_HANDLE_VALUE;
}

BOOL CDrvFile::Reopen(DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD attributes,
                      HANDLE templateFile) {
  if (!m_named) return FALSE;
  Close();
  m_handle = CreateFileW(m_name, access, share, security, disposition, attributes, templateFile);
  return m_handle != INVALID_HANDLE_VALUE;
}

BOOL CDrvFile::CreateNew() {
  if (!m_named) return FALSE;
  Close();
  m_handle = CreateFileW(m_name, GENERIC_READ | GENERIC_WRITE, 0, m_security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  return m_handle != INVALID_HANDLE_VALUE;
}

BOOL CDrvFile::Open(DWORD mode) {
  if (!m_named) return FALSE;
  if (m_handle != INVALID_HANDLE_VALUE) return TRUE;
  DWORD access = GENERIC_READ;
  if (mode & 0x1) access |= GENERIC_WRITE;
  if (mode & 0x2) access |= kAllFileRights;
  // Either bit of 0x30 makes the open exclusive: mode 0x11 asks for read and write with share 0,
  // mode 0x1 for the same access with sharing.
  const DWORD share = (mode & 0x30) ? 0 : (FILE_SHARE_READ | FILE_SHARE_WRITE);
  m_handle = CreateFileW(m_name, access, share, m_security, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return m_handle != INVALID_HANDLE_VALUE;
}

BOOL CDrvFile::CreateTempFile(LPCWSTR folder, LPCWSTR prefix, LPWSTR name) {
  if (!GetTempFileNameW(folder, prefix, 0, name)) return FALSE;
  SetFileName(name);
  // GetTempFileNameW with a unique number of 0 has already created the file, hence OPEN_EXISTING.
  m_handle = CreateFileW(m_name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, m_security, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  return m_handle != INVALID_HANDLE_VALUE;
}

BOOL CDrvFile::Exists(LPCWSTR path) {
  HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  CloseHandle(h);
  return TRUE;
}

BOOL CDrvFile::CanOpen() {
  // An open handle answers without a probe: Exists shares reading only and would fail against a
  // handle of our own with write access.
  if (m_handle != INVALID_HANDLE_VALUE) return TRUE;
  return m_named && Exists(m_name);
}

DWORD CDrvFile::Read(void* buffer, DWORD count, void* overlapped) {
  if (m_handle == INVALID_HANDLE_VALUE) return 0;
  DWORD done = 0;
  // 0xFFFFFFFF marks a failed read; 0 means end of file or no open handle.
  if (!ReadFile(m_handle, buffer, count, &done, static_cast<OVERLAPPED*>(overlapped))) return 0xFFFFFFFF;
  return done;
}

DWORD CDrvFile::Write(const void* buffer, DWORD count, void* overlapped) {
  if (m_handle == INVALID_HANDLE_VALUE) return 0;
  DWORD done = 0;
  if (!WriteFile(m_handle, buffer, count, &done, static_cast<OVERLAPPED*>(overlapped))) return 0xFFFFFFFF;
  return done;
}

DWORD CDrvFile::Seek(DWORD method, LONG distance, LONG* distanceHigh) {
  if (m_handle == INVALID_HANDLE_VALUE) return 0xFFFFFFFF;
  return SetFilePointer(m_handle, distance, distanceHigh, method);
}

DWORD CDrvFile::GetSize() {
  if (m_handle == INVALID_HANDLE_VALUE) return 0;
  return GetFileSize(m_handle, nullptr);
}

BOOL CDrvFile::Delete() {
  // Open and CreateNew do not share deletion, so DeleteFileW would fail while their handle is
  // open.
  Close();
  return DeleteFileW(m_name);
}

DWORD CDrvFile::ReadIniString(LPCWSTR section, LPCWSTR key, LPWSTR text, DWORD capacity) {
  if (!section || !key || !CanOpen()) return 0;
  WCHAR scratch[MAX_PATH];
  // Without a caller's buffer the value goes to scratch, so the call can still tell its length.
  const bool ownBuffer = text && capacity != 0;
  LPWSTR out = ownBuffer ? text : scratch;
  const DWORD size = ownBuffer ? capacity : MAX_PATH;
  const DWORD n = GetPrivateProfileStringW(section, key, kIniMissing, out, size, m_name);
  if (lstrcmpW(out, kIniMissing) == 0) {
    // Clears the marker, so a missing key leaves an empty text just as an empty value does.
    std::memset(out, 0, size * sizeof(WCHAR));
    return 0;
  }
  return n;
}

BOOL CDrvFile::WriteIniString(LPCWSTR section, LPCWSTR key, LPCWSTR text) {
  if (!section || !key || !text || !CanOpen()) return FALSE;
  return WritePrivateProfileStringW(section, key, text, m_name);
}

BOOL OpenPrinterWithDefaults(LPCWSTR printerName, HANDLE* printer) {
  PRINTER_DEFAULTSW defaults{};
  defaults.DesiredAccess = PRINTER_ALL_ACCESS;
  return OpenPrinterW(const_cast<LPWSTR>(printerName), printer, &defaults);
}

HGLOBAL AnsiToWideAlloc(LPCSTR text) {
  if (!text) return nullptr;
  // The length -1 counts the terminator too: "abc" gives 4 characters and a block of 8 bytes. The
  // caller gets a movable block, to be locked for use and released with GlobalFree.
  const int chars = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (chars <= 0) return nullptr;
  HGLOBAL block = GlobalAlloc(GHND, static_cast<SIZE_T>(chars) * sizeof(WCHAR));
  if (!block) return nullptr;
  auto* out = static_cast<LPWSTR>(GlobalLock(block));
  const int done = out ? MultiByteToWideChar(CP_ACP, 0, text, -1, out, chars) : 0;
  GlobalUnlock(block);
  if (done <= 0) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

HGLOBAL WideToAnsiAlloc(LPCWSTR text) {
  if (!text) return nullptr;
  // The size is in bytes, which can exceed the number of characters on a multibyte code page.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return nullptr;
  HGLOBAL block = GlobalAlloc(GHND, static_cast<SIZE_T>(bytes));
  if (!block) return nullptr;
  auto* out = static_cast<LPSTR>(GlobalLock(block));
  const int done = out ? WideCharToMultiByte(CP_ACP, 0, text, -1, out, bytes, nullptr, nullptr) : 0;
  GlobalUnlock(block);
  if (done <= 0) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

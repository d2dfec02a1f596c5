// Accelerator tables: keys that become WM_COMMAND (high word 1) for a
// window.

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/types/WinError.h"
#include "platform/system/resources/ResourceTypes.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/detail/ResourceData.h"
#include "platform/ui/detail/Text.h"

namespace {

// Guards both the tables and nextTable. It is not recursive, so no function that takes it may be
// called while it is held.
std::mutex mutex;
std::map<HACCEL, std::vector<ACCEL>>& Tables() {
  static std::map<HACCEL, std::vector<ACCEL>> tables;
  return tables;
}
// Handles are plain numbers, not addresses: 0x30000, then 0x30002 and so on. The counter only
// moves up, so a destroyed table's number is not handed to the next one.
UINT_PTR nextTable = 0x30000;

// The entries of a resource table: fFlags, key, command and a padding word
// each; the last entry has 0x80 in its flags.
std::vector<ACCEL> ParseTable(const BYTE* bytes, size_t size) {
  std::vector<ACCEL> entries;
  // A trailing piece shorter than 8 bytes is ignored: 20 bytes give at most two entries. This also
  // ends the loop when no entry carries the end flag.
  for (size_t at = 0; at + 8 <= size; at += 8) {
    const WORD flags = static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8));
    const WORD key = static_cast<WORD>(bytes[at + 2] | (bytes[at + 3] << 8));
    const WORD cmd = static_cast<WORD>(bytes[at + 4] | (bytes[at + 5] << 8));
    // The end flag is masked off, so flags of 0x81 are stored as 0x01 and the loop then stops.
    entries.push_back(ACCEL{static_cast<BYTE>(flags & 0x7F), key, cmd});
    if (flags & 0x80) break;
  }
  return entries;
}

HACCEL Add(std::vector<ACCEL> entries) {
  std::lock_guard lock(mutex);
  const auto handle = reinterpret_cast<HACCEL>(nextTable);
  nextTable += 2;
  Tables().emplace(handle, std::move(entries));
  return handle;
}

bool Matches(const ACCEL& a, const MSG& msg) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  // Alt also counts as down when the message itself is a system key message, whatever the key
  // state says.
  const bool alt = GetKeyState(VK_MENU) < 0 || msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR;
  if (a.fVirt & FVIRTKEY) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    if (a.key != static_cast<WORD>(msg.wParam)) return false;
    // Modifiers must match exactly in both directions: an entry for Ctrl+S does not fire on
    // Ctrl+Shift+S.
    return shift == ((a.fVirt & FSHIFT) != 0) && control == ((a.fVirt & FCONTROL) != 0) && alt == ((a.fVirt & FALT) != 0);
  }
  if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
  // Shift and Control are not compared for character entries; only the character and Alt decide.
  return a.key == static_cast<WORD>(msg.wParam) && alt == ((a.fVirt & FALT) != 0);
}

}  // namespace

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count) {
  if (!entries || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Add(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  std::lock_guard lock(mutex);
  return Tables().erase(table) ? TRUE : FALSE;
}

int CopyAcceleratorTableW(HACCEL table, ACCEL* entries, int count) {
  std::lock_guard lock(mutex);
  auto it = Tables().find(table);
  if (it == Tables().end()) return 0;
  // A null buffer asks for the number of entries.
  if (!entries) return static_cast<int>(it->second.size());
  const int n = std::min<int>(count, static_cast<int>(it->second.size()));
  std::copy_n(it->second.begin(), n, entries);
  return n;
}

HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name) {
  const auto [bytes, size] = ui::detail::FindResourceBytes(instance, name, RT_ACCELERATOR);
  if (!bytes) return nullptr;
  return Add(ParseTable(static_cast<const BYTE*>(bytes), size));
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
  WString storage;
  return LoadAcceleratorsW(instance, ui::detail::WideName(name, storage));
}

int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg) {
  if (!msg || !IsWindow(hwnd)) return 0;
  WORD command = 0;
  {
    // The lock ends with this block, before the message is sent, so the window procedure can
    // itself create or destroy tables without deadlocking.
    std::lock_guard lock(mutex);
    auto it = Tables().find(table);
    if (it == Tables().end()) return 0;
    for (const ACCEL& a : it->second) {
      if (Matches(a, *msg)) {
        command = a.cmd;
        break;
      }
    }
  }
  // Command 0 stands for no match, so an entry with that command ends the search but sends
  // nothing.
  if (!command) return 0;
  // Command 100 arrives as wParam 0x00010064. The window's answer is dropped; 1 only says that the
  // key was used.
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(command, 1), 0);
  return 1;
}

/*
 * Keeps the clipboard as one process-wide table of global memory blocks by format, guarded by a
 * mutex, and tells the backend when it is opened or has changed. Data can be set, fetched or
 * emptied only between OpenClipboard and CloseClipboard, while format names, availability and the
 * owner can be asked for at any time. Changes only raise a flag, and closing reports them to the
 * backend once, however many there were. The backend is called with the mutex free, since
 * ClipboardSnapshot and ReplaceClipboard lock it themselves and it is not recursive.
 */
#include "platform/ui/Clipboard.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>

#include "platform/base/GlobalMemory.h"
#include "platform/base/WideString.h"
#include "platform/base/WinError.h"
#include "platform/ui/Backend.h"

namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;

struct ClipboardState {
  std::mutex mutex;
  std::vector<std::string> names;  // index + 0xC000 is the format
  std::map<UINT, HGLOBAL> blocks;
  bool open = false;
  // Noted at each opening, but made the owner only by EmptyClipboard, so a window that opens the
  // clipboard just to read does not become its owner.
  HWND opener = nullptr;
  HWND owner = nullptr;
  bool changed = false;
};

ClipboardState& State() {
  // Made on first use and never deleted, so calls made while the process shuts down still find it.
  static auto* state = new ClipboardState;
  return *state;
}

void FreeAll(ClipboardState& s) {
  for (auto& [format, block] : s.blocks) GlobalFree(block);
  s.blocks.clear();
}

}  // namespace

UINT RegisterClipboardFormatA(LPCSTR name) {
  if (name == nullptr || *name == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  ClipboardState& s = State();
  std::lock_guard lock(s.mutex);
  // Names are only ever appended, so a number once given stays valid: the first name gets 0xC000,
  // the second 0xC001, and asking for the first again in other case gives 0xC000.
  for (size_t i = 0; i < s.names.size(); ++i) {
    if (strcasecmp(s.names[i].c_str(), name) == 0) return kFirstRegisteredFormat + static_cast<UINT>(i);
  }
  s.names.emplace_back(name);
  return kFirstRegisteredFormat + static_cast<UINT>(s.names.size() - 1);
}

UINT RegisterClipboardFormatW(LPCWSTR name) {
  if (name == nullptr) return RegisterClipboardFormatA(nullptr);
  return RegisterClipboardFormatA(Utf16ToUtf8(name).c_str());
}

int GetClipboardFormatNameA(UINT format, LPSTR name, int size) {
  ClipboardState& s = State();
  std::lock_guard lock(s.mutex);
  if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= s.names.size() || size <= 0) return 0;
  const std::string& text = s.names[format - kFirstRegisteredFormat];
  // The size counts the terminator: with room for 4, "Hello" is cut to "Hel" and the answer is 3.
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(name, text.data(), n);
  name[n] = '\0';
  return static_cast<int>(n);
}

BOOL OpenClipboard(HWND owner) {
  ClipboardState& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (s.open) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    s.open = true;
    s.opener = owner;
    s.changed = false;
  }
  // What another program put on the system's clipboard since is read in.
  ui::CurrentBackend().ClipboardOpened();
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& s = State();
  bool changed = false;
  {
    std::lock_guard lock(s.mutex);
    if (!s.open) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return FALSE;
    }
    s.open = false;
    // Taken and reset under the lock, so the backend can be told after it is released and a later
    // close without changes stays silent.
    changed = s.changed;
    s.changed = false;
  }
  if (changed) ui::CurrentBackend().ClipboardChanged();
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  FreeAll(s);
  s.owner = s.opener;
  s.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.open || data == nullptr) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  auto it = s.blocks.find(format);
  // Setting the handle that is already held must not free it, or the table would keep a dead
  // block.
  if (it != s.blocks.end() && it->second != data) GlobalFree(it->second);
  s.blocks[format] = static_cast<HGLOBAL>(data);
  s.changed = true;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  auto it = s.blocks.find(format);
  // A format that is not there answers null without setting an error, unlike a closed clipboard.
  return it != s.blocks.end() ? it->second : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  ui::CurrentBackend().ClipboardOpened();
  ClipboardState& s = State();
  std::lock_guard lock(s.mutex);
  return s.blocks.count(format) != 0;
}

HWND GetClipboardOwner() {
  ClipboardState& s = State();
  std::lock_guard lock(s.mutex);
  return s.owner;
}

namespace ui {

std::vector<ClipboardContent> ClipboardSnapshot() {
  ClipboardState& s = State();
  std::lock_guard lock(s.mutex);
  std::vector<ClipboardContent> content;
  for (const auto& [format, block] : s.blocks) {
    ClipboardContent item;
    item.format = format;
    if (format >= kFirstRegisteredFormat && format - kFirstRegisteredFormat < s.names.size()) {
      item.name = s.names[format - kFirstRegisteredFormat];
    }
    // The bytes are copied out, so the snapshot outlives the blocks, which the next emptying
    // frees.
    const SIZE_T size = GlobalSize(block);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
    if (bytes != nullptr) item.bytes.assign(bytes, bytes + size);
    GlobalUnlock(block);
    content.push_back(std::move(item));
  }
  return content;
}

void ReplaceClipboard(const std::vector<ClipboardContent>& content) {
  std::vector<std::pair<UINT, HGLOBAL>> blocks;
  for (const ClipboardContent& item : content) {
    // A named format is registered here by its name, because its number may differ in another
    // program. This comes before the lock below, as registering takes the same mutex.
    const UINT format = item.name.empty() ? item.format : RegisterClipboardFormatA(item.name.c_str());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, item.bytes.size());
    if (block == nullptr) continue;
    if (!item.bytes.empty()) {
      std::memcpy(GlobalLock(block), item.bytes.data(), item.bytes.size());
      GlobalUnlock(block);
    }
    blocks.emplace_back(format, block);
  }
  ClipboardState& s = State();
  std::lock_guard lock(s.mutex);
  FreeAll(s);
  // No window of this process set this content. The changed flag is left alone too, so what was
  // read in is not announced back as a change.
  s.owner = nullptr;
  for (const auto& [format, block] : blocks) s.blocks[format] = block;
}

}  // namespace ui

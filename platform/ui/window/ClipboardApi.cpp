// The clipboard of the process, and the text the edit controls cut, copy
// and paste through it. The backend hears when the clipboard is opened (to
// read in what another program put on the system's clipboard) and when
// what it holds changed (to offer it to other programs).

#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/ui/backend/Backend.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/detail/TextClipboard.h"

namespace {

// A registered name's number is this base plus its index in Store::names: the first is 0xC000, the
// second 0xC001. Names are only appended, so a number stays valid.
constexpr UINT kFirstNamedFormat = 0xC000;

// Once in the store's list, the block belongs to the store and is freed when it is replaced or
// cleared. An id appears at most once in that list.
struct Format {
  UINT id;
  HGLOBAL data;
};

// The single state behind all the clipboard functions. Its methods take no lock: the caller must
// hold the mutex for any that touch the members, and must not call a function that locks it again.
class Store {
 public:
  static Store& Instance() {
    static Store store;
    return store;
  }

  std::mutex mutex;
  std::vector<Format> formats;  // in the order they were set
  std::vector<WString> names;   // registered formats from 0xC000
  // Only meaningful while open is true; closing leaves the old id in place.
  std::thread::id openBy;
  bool open = false;
  // The window given to OpenClipboard. It becomes the owner only if EmptyClipboard follows.
  HWND opener = nullptr;
  HWND owner = nullptr;
  bool changed = false;  // since the clipboard was opened

  bool OpenHere() const { return open && openBy == std::this_thread::get_id(); }

  // The pointer goes into the vector, so it must not be used after a format has been added or
  // erased.
  Format* Find(UINT id) {
    for (Format& f : formats) {
      if (f.id == id) return &f;
    }
    return nullptr;
  }

  // Owner and changed flag are left alone; each caller sets what its case needs.
  void Clear() {
    for (Format& f : formats) GlobalFree(f.data);
    formats.clear();
  }

  void Put(UINT id, HGLOBAL data) {
    if (Format* f = Find(id)) {
      // Setting the same block again must not free it, or the list would hold a dead handle. A
      // replaced format keeps its place in the order.
      if (f->data != data) GlobalFree(f->data);
      f->data = data;
    } else {
      formats.push_back({id, data});
    }
  }

  // The text of a text format up to its terminator, as UTF-16.
  bool ReadText(UINT id, WString* text) {
    const Format* f = Find(id);
    if (!f) return false;
    // The block's size bounds the search, so data without a terminator is still read only to its
    // end. The block may also be larger than the text in it.
    const SIZE_T size = GlobalSize(f->data);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(f->data));
    if (!bytes) return false;
    if (id == CF_UNICODETEXT) {
      text->clear();
      // An odd last byte is left out: a size of 5 gives at most two units.
      for (SIZE_T i = 0; i + 1 < size; i += sizeof(WCHAR)) {
        WCHAR unit;
        std::memcpy(&unit, bytes + i, sizeof unit);
        if (unit == 0) break;
        text->push_back(unit);
      }
    } else {
      const auto* chars = reinterpret_cast<const char*>(bytes);
      *text = AnsiToWide(std::string_view(chars, strnlen(chars, size)));
    }
    GlobalUnlock(f->data);
    return true;
  }

  // The other text format made from the one that is there, kept with the
  // others so that its block lives as long as theirs.
  HGLOBAL Synthesise(UINT id) {
    // Meant for a text format that Find did not find, as in GetClipboardData; otherwise the id
    // would be listed twice.
    const UINT from = id == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
    WString text;
    if (!ReadText(from, &text)) return nullptr;
    HGLOBAL block = id == CF_TEXT ? MakeAnsiBlock(text) : MakeWideBlock(text);
    // Added at the end, where EnumClipboardFormats already lists a text form that can be made. The
    // changed flag stays as it is, since the content is the same.
    if (block) formats.push_back({id, block});
    return block;
  }

  static HGLOBAL MakeWideBlock(WStringView text) {
    // The block is zeroed and one unit longer than the text, which supplies the terminator: "abc"
    // takes 8 bytes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (text.size() + 1) * sizeof(WCHAR));
    if (auto* p = static_cast<WCHAR*>(GlobalLock(block))) {
      std::memcpy(p, text.data(), text.size() * sizeof(WCHAR));
      GlobalUnlock(block);
    }
    return block;
  }

  static HGLOBAL MakeAnsiBlock(WStringView text) {
    const std::string ansi = WideToAnsi(text);
    // Sized from the converted bytes, as their number can differ from the UTF-16 length.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ansi.size() + 1);
    if (auto* p = static_cast<char*>(GlobalLock(block))) {
      std::memcpy(p, ansi.data(), ansi.size());
      GlobalUnlock(block);
    }
    return block;
  }

  bool IsText(UINT id) const { return id == CF_TEXT || id == CF_UNICODETEXT; }
};

bool SameName(WStringView a, WStringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only the letters A to Z are folded; other letters must match exactly.
    auto lower = [](WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  Store& s = Store::Instance();
  {
    std::lock_guard lock(s.mutex);
    // The thread that already has the clipboard open may open it again, and the new window then
    // replaces the opener.
    if (s.open && !s.OpenHere()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    s.open = true;
    s.openBy = std::this_thread::get_id();
    s.opener = owner;
    s.changed = false;
  }
  // Called after the lock is released, because a backend that reads in foreign content does so
  // through ReplaceClipboard, which takes the same mutex.
  ui::CurrentBackend().ClipboardOpened();
  return TRUE;
}

BOOL CloseClipboard() {
  Store& s = Store::Instance();
  bool changed = false;
  {
    std::lock_guard lock(s.mutex);
    if (!s.OpenHere()) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return FALSE;
    }
    // Opening is a flag and not a count, so one close ends it however often the thread opened it.
    s.open = false;
    s.opener = nullptr;
    changed = s.changed;
    s.changed = false;
  }
  // Also outside the lock: a backend that answers with ClipboardSnapshot would otherwise deadlock.
  // Without a change, it is not called.
  if (changed) ui::CurrentBackend().ClipboardChanged();
  return TRUE;
}

BOOL EmptyClipboard() {
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  if (!s.OpenHere()) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  s.Clear();
  // A clipboard opened with a null window therefore ends up without an owner.
  s.owner = s.opener;
  s.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  if (!s.OpenHere()) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (!data || format == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The other text form was made from the old text: it goes with it.
  if (s.IsText(format)) {
    const UINT other = format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
    for (auto it = s.formats.begin(); it != s.formats.end(); ++it) {
      if (it->id == other) {
        GlobalFree(it->data);
        s.formats.erase(it);
        // The erase has invalidated the iterator, and there is no second entry with this id to
        // look for.
        break;
      }
    }
  }
  // From here the store owns the block. On the failed returns above it was not taken, so the
  // caller still has to free it.
  s.Put(format, static_cast<HGLOBAL>(data));
  s.changed = true;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  if (!s.OpenHere()) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (const Format* f = s.Find(format)) return f->data;
  // A text format is made on first request; a second request finds the stored block and answers
  // the same handle.
  return s.IsText(format) ? s.Synthesise(format) : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  // Lets the backend bring in foreign content first, before the lock is taken. The clipboard need
  // not be open for this question.
  ui::CurrentBackend().ClipboardOpened();
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  if (s.Find(format)) return TRUE;
  return s.IsText(format) && s.Find(format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT) ? TRUE : FALSE;
}

int CountClipboardFormats() {
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  int count = static_cast<int>(s.formats.size());
  for (UINT text : {CF_TEXT, CF_UNICODETEXT}) {
    // A single stored text form counts as two formats, which keeps the count equal to what
    // EnumClipboardFormats lists.
    if (!s.Find(text) && s.Find(text == CF_TEXT ? CF_UNICODETEXT : CF_TEXT)) ++count;
  }
  return count;
}

UINT EnumClipboardFormats(UINT format) {
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  if (!s.OpenHere()) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return 0;
  }
  // Stored formats come first, then a text form that could be made. With only CF_UNICODETEXT
  // stored, the calls give 0 to 13, 13 to 1, and 1 to 0.
  std::vector<UINT> order;
  for (const Format& f : s.formats) order.push_back(f.id);
  for (UINT text : {CF_TEXT, CF_UNICODETEXT}) {
    if (!s.Find(text) && s.Find(text == CF_TEXT ? CF_UNICODETEXT : CF_TEXT)) order.push_back(text);
  }
  // Clears the error so that a 0 at the end of the list can be told from the failure above.
  SetLastError(ERROR_SUCCESS);
  if (format == 0) return order.empty() ? 0 : order.front();
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    if (order[i] == format) return order[i + 1];
  }
  return 0;
}

UINT RegisterClipboardFormatW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  for (size_t i = 0; i < s.names.size(); ++i) {
    if (SameName(s.names[i], name)) return kFirstNamedFormat + static_cast<UINT>(i);
  }
  s.names.emplace_back(name);
  return kFirstNamedFormat + static_cast<UINT>(s.names.size() - 1);
}

UINT RegisterClipboardFormatA(LPCSTR name) {
  // Passes the null on so that the wide version sets the error.
  if (!name) return RegisterClipboardFormatW(nullptr);
  return RegisterClipboardFormatW(AnsiToWide(name).c_str());
}

int GetClipboardFormatNameA(UINT format, LPSTR name, int maxChars) {
  Store& s = Store::Instance();
  std::string text;
  {
    std::lock_guard lock(s.mutex);
    // The lower bound is tested first because the subtraction is unsigned and would wrap for a
    // smaller format.
    if (format < kFirstNamedFormat || format - kFirstNamedFormat >= s.names.size() || !name || maxChars <= 0) return 0;
    text = WideToAnsi(s.names[format - kFirstNamedFormat]);
  }
  // One place is kept for the terminator: with maxChars 4, at most three bytes are copied.
  const size_t length = std::min(text.size(), static_cast<size_t>(maxChars - 1));
  std::memcpy(name, text.data(), length);
  name[length] = '\0';
  return static_cast<int>(length);
}

HWND GetClipboardOwner() {
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  return s.owner;
}

namespace ui::detail {

void SetClipboardText(WStringView text) {
  Store& s = Store::Instance();
  {
    std::lock_guard lock(s.mutex);
    // Removes every format, not only text, and works without the clipboard being open. The ANSI
    // form is made later if someone asks for it.
    s.Clear();
    s.owner = nullptr;
    if (HGLOBAL block = Store::MakeWideBlock(text)) s.Put(CF_UNICODETEXT, block);
  }
  ui::CurrentBackend().ClipboardChanged();
}

WString GetClipboardText() {
  ui::CurrentBackend().ClipboardOpened();
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  WString text;
  // UTF-16 is preferred since it needs no conversion; with neither form present the result is
  // empty.
  if (!s.ReadText(CF_UNICODETEXT, &text)) s.ReadText(CF_TEXT, &text);
  return text;
}

}  // namespace ui::detail

namespace ui {

std::vector<ClipboardContent> ClipboardSnapshot() {
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  std::vector<ClipboardContent> content;
  for (const Format& f : s.formats) {
    ClipboardContent item;
    item.format = f.id;
    if (f.id >= kFirstNamedFormat && f.id - kFirstNamedFormat < s.names.size()) {
      item.name = Utf16ToUtf8(s.names[f.id - kFirstNamedFormat]);
    }
    const SIZE_T size = GlobalSize(f.data);
    // The bytes are copied, so the snapshot stays valid after the clipboard is emptied. A block
    // that cannot be locked is still listed, with no bytes.
    if (const auto* bytes = static_cast<const BYTE*>(GlobalLock(f.data))) {
      item.bytes.assign(bytes, bytes + size);
      GlobalUnlock(f.data);
    }
    content.push_back(std::move(item));
  }
  // Other programs read text as UTF-16 made into UTF-8: ANSI text alone is
  // offered in that form too.
  WString text;
  // This form goes into the snapshot only; the store itself is not changed.
  if (!s.Find(CF_UNICODETEXT) && s.ReadText(CF_TEXT, &text)) {
    ClipboardContent item;
    item.format = CF_UNICODETEXT;
    // Makes the terminator part of the bytes: "Hi" becomes 6 bytes.
    text.push_back(0);
    const auto* bytes = reinterpret_cast<const BYTE*>(text.data());
    item.bytes.assign(bytes, bytes + text.size() * sizeof(WCHAR));
    content.push_back(std::move(item));
  }
  return content;
}

void ReplaceClipboard(const std::vector<ClipboardContent>& content) {
  // The blocks are built before the lock is taken, because RegisterClipboardFormatW locks the same
  // mutex. The old content stays readable until the new is ready.
  std::vector<Format> blocks;
  for (const ClipboardContent& item : content) {
    // A named format is registered here by its name, and the number that came with it is ignored,
    // since numbers depend on this process's own list.
    const UINT format = item.name.empty() ? item.format : RegisterClipboardFormatW(Utf8ToUtf16(item.name).c_str());
    if (format == 0) continue;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, item.bytes.size());
    if (block == nullptr) continue;
    if (!item.bytes.empty()) {
      std::memcpy(GlobalLock(block), item.bytes.data(), item.bytes.size());
      GlobalUnlock(block);
    }
    blocks.push_back({format, block});
  }
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  s.Clear();
  s.owner = nullptr;
  // If two items have the same format, Put frees the earlier block and the later one stays.
  // Neither the changed flag nor the backend is touched, so foreign content is not announced back
  // as new.
  for (const Format& f : blocks) s.Put(f.id, f.data);
}

}  // namespace ui

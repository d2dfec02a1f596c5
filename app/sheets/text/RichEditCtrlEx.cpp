/*
 * Moves text in and out of a rich-edit control by streaming: SetTextW and StreamRtf set up a small
 * state record on the stack, and the control calls the matching callback until the data ends or an
 * error code comes back. The record's position advances with each chunk, which is how one call
 * knows where the last one stopped. Paste keys and menu commands meet in DoEditCommand, so both
 * reach PastePlainText instead of the control's own formatted paste. PrepareContextMenu greys the
 * items for the commands DoEditCommand handles.
 */
#include "app/sheets/text/RichEditCtrlEx.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/res/resource.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/ui/window/Clipboard.h"

namespace {

// The Windows code page number of UTF-16 little-endian, the form WCHAR buffers have.
constexpr UINT kUnicodeCodePage = 1200;
constexpr DWORD kStreamFailed = static_cast<DWORD>(-1);
constexpr DWORD kNoMemory = 1;

}  // namespace

BEGIN_MESSAGE_MAP(CRichEditCtrlEx, CRichEditCtrl)
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CRichEditCtrlEx::~CRichEditCtrlEx() {
  // A handle passed in by the caller stays loaded, since m_bOwnLibrary is then FALSE.
  if (m_bOwnLibrary && m_hLibrary != nullptr) FreeLibrary(m_hLibrary);
}

BOOL CRichEditCtrlEx::LoadRichEditLibrary(HMODULE library) {
  if (library != nullptr) {
    m_hLibrary = library;
    m_bOwnLibrary = FALSE;
    return TRUE;
  }
  m_bOwnLibrary = TRUE;
  // With a handle already held, a further call without a library loads nothing more, so the single
  // FreeLibrary in the destructor stays in balance.
  if (m_hLibrary == nullptr && AfxInitRichEdit2()) m_hLibrary = LoadLibraryA("RICHED20.DLL");
  return m_hLibrary != nullptr;
}

void CRichEditCtrlEx::SetDefaultFont() {
  auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  if (font == nullptr && GetParent() != nullptr) font = GetParent()->GetFont();
  if (font == nullptr) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  SetFont(font);
}

void CRichEditCtrlEx::LimitTextEx(long characters) { SendMessage(EM_EXLIMITTEXT, 0, characters); }

// The new bits are joined to the current mask because setting them alone would switch off
// notifications asked for earlier.
void CRichEditCtrlEx::AddEventMask(DWORD bits) { SetEventMask(GetEventMask() | bits); }

void CRichEditCtrlEx::SetSelRange(long start, long end) { SetSel(start, end); }

int CRichEditCtrlEx::GetTextW(WCHAR* buffer, int bytes) {
  // The size counts bytes, not characters: a buffer of 10 WCHARs is passed as 20 and takes at most
  // nine characters and the terminator. GT_DEFAULT leaves paragraph ends as a bare CR.
  GETTEXTEX get{static_cast<DWORD>(bytes), GT_DEFAULT, kUnicodeCodePage, nullptr, nullptr};
  return static_cast<int>(SendMessage(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(buffer)));
}

// A null text counts as empty. The stream-in carries no selection flag, so it replaces the whole
// content, and an empty text clears the box.
void CRichEditCtrlEx::SetTextW(LPCWSTR text) {
  WString units = text != nullptr ? WString(text) : WString();
  // Only the last unit decides: "ab\r" streams in as "ab ", three characters, after which the
  // range 2 to 3 is selected and replaced by the CR.
  const bool closingBreak = !units.empty() && units.back() == u'\r';
  if (closingBreak) units.back() = u' ';
  std::vector<BYTE> bytes(units.size() * sizeof(WCHAR));
  for (size_t i = 0; i < units.size(); ++i) {
    // The low byte goes first, as SF_UNICODE data is UTF-16 little-endian; U+20AC becomes AC 20.
    bytes[2 * i] = static_cast<BYTE>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<BYTE>(units[i] >> 8);
  }
  // The record points into the local vector, which is enough because StreamIn returns only after
  // the last callback.
  TEXT_STREAM source{bytes.data(), 0, static_cast<LONG>(bytes.size())};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, StreamTextCallback};
  StreamIn(SF_TEXT | SF_UNICODE, stream);
  if (closingBreak) {
    const long length = static_cast<long>(units.size());
    SetSel(length - 1, length);
    ReplaceSel("\r");
  }
}

// Stream-in hands the caller's own block back without taking it over, and null after the
// plain-text route, so null there is no sign of failure. Stream-out ignores the block and text
// arguments.
HGLOBAL CRichEditCtrlEx::StreamRtf(StreamDirection direction, HGLOBAL block, LPCWSTR text) {
  if (direction == kStreamIn && block == nullptr) {
    if (text != nullptr && *text != 0) SetTextW(text);
    return nullptr;
  }
  RTF_STREAM state{direction, direction == kStreamIn ? block : nullptr, 0};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&state), 0, StreamRtfCallback};
  if (direction == kStreamIn) {
    StreamIn(SF_RTF, stream);
    return block;
  }
  StreamOut(SF_RTF, stream);
  // A nonzero callback result ends up in dwError. The block may then hold only part of the RTF, so
  // it is freed rather than returned.
  if (stream.dwError != 0 && state.block != nullptr) {
    GlobalFree(state.block);
    return nullptr;
  }
  return state.block;
}

DWORD CRichEditCtrlEx::StreamTextCallback(DWORD_PTR cookie, LPBYTE buffer, LONG bytes, LONG* done) {
  auto* source = reinterpret_cast<TEXT_STREAM*>(cookie);
  if (source == nullptr || buffer == nullptr || done == nullptr) return kStreamFailed;
  // Clamped to what is left: with length 10 and position 8, a request for 4096 bytes gets 2. The
  // next call gets 0, which the control takes as the end of the text.
  const LONG n = std::max<LONG>(0, std::min(bytes, source->length - source->position));
  if (n > 0) std::memcpy(buffer, source->buffer + source->position, static_cast<size_t>(n));
  source->position += n;
  *done = n;
  return 0;
}

DWORD CRichEditCtrlEx::StreamRtfCallback(DWORD_PTR cookie, LPBYTE buffer, LONG bytes, LONG* done) {
  auto* state = reinterpret_cast<RTF_STREAM*>(cookie);
  if (state == nullptr || buffer == nullptr || done == nullptr) return kStreamFailed;
  *done = 0;
  if (state->direction == kStreamIn) {
    // An exhausted, missing or unlockable block answers 0 with no bytes done, so stream-in ends as
    // at the end of data and reports no error.
    if (state->block == nullptr || bytes <= 0) return 0;
    const auto size = static_cast<LONG>(GlobalSize(state->block));
    const LONG n = std::max<LONG>(0, std::min(bytes, size - state->position));
    if (n == 0) return 0;
    const auto* p = static_cast<const BYTE*>(GlobalLock(state->block));
    if (p == nullptr) return 0;
    std::memcpy(buffer, p + state->position, static_cast<size_t>(n));
    GlobalUnlock(state->block);
    state->position += n;
    *done = n;
    return 0;
  }
  if (bytes <= 0) return 0;
  const SIZE_T total = static_cast<SIZE_T>(state->position) + static_cast<SIZE_T>(bytes);
  // The block grows by exactly the chunk: 4096 bytes held and 1000 arriving make 5096.
  HGLOBAL grown = state->block == nullptr ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total)
                                          : GlobalReAlloc(state->block, total, GMEM_MOVEABLE | GMEM_ZEROINIT);
  // A failed GlobalReAlloc leaves the old block valid and still in the state, where StreamRtf
  // finds and frees it.
  if (grown == nullptr) return kNoMemory;
  // Reallocation may answer a different handle, so it is stored before the lock; if the lock
  // fails, StreamRtf can still free the block.
  state->block = grown;
  auto* p = static_cast<BYTE*>(GlobalLock(grown));
  if (p == nullptr) return kNoMemory;
  std::memcpy(p + state->position, buffer, static_cast<size_t>(bytes));
  GlobalUnlock(grown);
  state->position += bytes;
  *done = bytes;
  return 0;
}

// TRUE means the command is one of these, not that it changed anything; Undo with nothing to undo
// answers TRUE as well.
BOOL CRichEditCtrlEx::DoEditCommand(UINT command) {
  switch (command) {
    case ID_EDIT_CLEAR_PARTS:
      Clear();
      return TRUE;
    case ID_EDIT_SELECT_ALL_PARTS:
      SetSel(0, -1);
      return TRUE;
    case ID_EDIT_COPY:
      Copy();
      return TRUE;
    case ID_EDIT_CUT:
      Cut();
      return TRUE;
    case ID_EDIT_UNDO:
      Undo();
      return TRUE;
    case ID_EDIT_PASTE:
      PastePlainText();
      return TRUE;
    default:
      return FALSE;
  }
}

// Swaps the clipboard's content for a copy of its Unicode text and then lets the control paste.
// Other formats, such as RTF, are therefore gone for other programs too. Without Unicode text, or
// when the clipboard cannot be opened, nothing happens.
void CRichEditCtrlEx::PastePlainText() {
  // Text keeps its characters as UTF-16: the narrow form would lose every
  // one outside the ANSI code page.
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(m_hWnd)) return;
  HGLOBAL copy = nullptr;
  if (auto source = static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT))) {
    const SIZE_T size = GlobalSize(source);
    // The source handle belongs to the clipboard and dies with EmptyClipboard, so the text is
    // copied first. SetClipboardData needs a movable block.
    copy = GlobalAlloc(GMEM_MOVEABLE, size);
    const void* from = GlobalLock(source);
    void* to = GlobalLock(copy);
    if (from != nullptr && to != nullptr) std::memcpy(to, from, size);
    GlobalUnlock(source);
    GlobalUnlock(copy);
    // A copy that could not be filled would paste whatever its memory held.
    if ((from == nullptr || to == nullptr) && copy != nullptr) {
      GlobalFree(copy);
      copy = nullptr;
    }
  }
  // The clipboard owns the copy once it has taken it.
  const bool taken = copy != nullptr && EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, copy) != nullptr;
  // Closed before Paste, because the control opens the clipboard itself to read it.
  CloseClipboard();
  if (!taken) {
    if (copy != nullptr) GlobalFree(copy);
    return;
  }
  Paste();
}

void CRichEditCtrlEx::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  // Returning without the base class keeps the control from also running its own paste for these
  // keys.
  if ((key == 'V' && control) || (key == VK_INSERT && shift && !control)) {
    DoEditCommand(ID_EDIT_PASTE);
    return;
  }
  CRichEditCtrl::OnKeyDown(key, repeat, flags);
}

BOOL CRichEditCtrlEx::PrepareContextMenu(CWnd* window, CPoint point, CMenu* menu) {
  if (window == nullptr || window->m_hWnd != m_hWnd || menu == nullptr) return FALSE;
  CRect box;
  GetWindowRect(&box);
  if (!box.PtInRect(point)) return FALSE;
  long start = 0, end = 0;
  GetSel(start, end);
  const long length = GetTextLengthEx(GTL_NUMCHARS);
  const bool selection = start != end;
  // With five characters, a selection from 0 to 5 counts as everything and greys Select All; so
  // does an end of -1.
  const bool allSelected = start == 0 && (end == -1 || end == length);
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    const UINT id = menu->GetMenuItemID(i);
    bool enable = true;
    switch (id) {
      case ID_EDIT_CLEAR_PARTS:
      case ID_EDIT_COPY:
      case ID_EDIT_CUT:
        enable = selection;
        break;
      case ID_EDIT_SELECT_ALL_PARTS:
        enable = length > 0 && !allSelected;
        break;
      case ID_EDIT_PASTE:
        // The same format test as in PastePlainText, so the item is not offered for a clipboard
        // holding only a picture.
        enable = IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
        break;
      case ID_EDIT_UNDO:
        enable = CanUndo() != FALSE;
        break;
      default:
        break;
    }
    // Addressed by position because separators and submenus have no command id of their own; items
    // with other ids are set enabled.
    menu->EnableMenuItem(static_cast<UINT>(i), MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
  }
  return TRUE;
}

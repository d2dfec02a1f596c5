/*
 * Runs one scanner acquisition at a time on a single shared state, climbing three levels in order
 * (manager open, source open, source enabled) and coming down in reverse. Acquire drives the whole
 * path: it opens and enables the source, then pumps messages and offers each one to ProcessEvent.
 * When the source reports a picture ready, TransferImages fetches it and ConvertNativeDib turns it
 * into a packed bitmap held in the shared state. Acquire then closes what is still open and hands
 * that bitmap to its caller. SetIdentity belongs before all this, since the manager receives both
 * the identity and the parent window.
 */
#include "app/drawlib/bitmaps/VwTwain.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include <algorithm>

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/bitmaps/DibFormat.h"
#include "platform/framework/documents/Document.h"
#include "platform/system/files/KaveloFolders.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/modules/ModuleSearch.h"
#include "platform/system/files/SpecialFolders.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/window/WinUser.h"

namespace {

constexpr LPCSTR kManagerName = "TWAIN_32.DLL";
// The program's messages.
constexpr UINT kAccessError = 33167;
constexpr UINT kSourceAccessError = 33168;
constexpr UINT kNoMemory = 33169;
constexpr UINT kSourceOpenError = 33170;
constexpr UINT kManagerError = 33171;

// The three flags nest: sourceEnabled implies sourceOpen, which implies managerOpen. The open and
// close methods refuse a call out of order, so a flag set elsewhere would break the closing
// sequence.
struct TwainState {
  TW_IDENTITY application{};
  TW_IDENTITY source{};
  HWND parent = nullptr;
  HMODULE module = nullptr;
  DSMENTRYPROC entry = nullptr;
  bool managerOpen = false;
  bool sourceOpen = false;
  bool sourceEnabled = false;
  // Kept here rather than in EnableSource because DisableSource passes the same structure to the
  // source again.
  TW_USERINTERFACE ui{};
  TW_UINT16 acquiring = 0;
  // True only while image holds a block converted during the current acquisition; Acquire decides
  // its answer by it.
  bool imageReceived = false;
  // TransferImages frees or replaces this block; Acquire clears the handle when it passes the
  // block on.
  HGLOBAL image = nullptr;
};

TwainState& State() {
  static TwainState state;
  return state;
}

void Say(UINT id, LPCSTR text) { AfxMessageBox(AfxLoadStringOr(id, text), MB_OK); }

// The identity's text fields have a fixed 34 bytes. At most 33 characters are copied, so the
// zeroed last byte ends even a cut text; null gives an empty field.
void CopyText(char (&to)[34], LPCSTR text) {
  std::memset(to, 0, sizeof to);
  std::strncpy(to, text != nullptr ? text : "", sizeof to - 1);
}

// The source manager's file in the Windows folder, or empty.
std::string InstalledManager() {
  char folder[MAX_PATH] = {};
  if (GetWindowsDirectoryA(folder, MAX_PATH) == 0) return {};
  for (const std::string& name : ModuleFileNameCandidates(kManagerName, false)) {
    const std::string path = JoinPath(folder, name);
    struct stat info {};
    // A folder or other entry of the same name is passed over; the first candidate that is a
    // regular file wins.
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return path;
  }
  return {};
}

}  // namespace

CVwTwain::CVwTwain() { State().image = nullptr; }

CVwTwain::~CVwTwain() { State().image = nullptr; }

const TW_IDENTITY& CVwTwain::ApplicationIdentity() { return State().application; }

BOOL CVwTwain::IsAvailable() {
  const std::string path = InstalledManager();
  if (path.empty()) return FALSE;
  // Loading proves that the file is a usable module for this process, not merely present. It is
  // unloaded again at once, so the answer leaves nothing open.
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) return FALSE;
  FreeLibrary(module);
  return TRUE;
}

// Call this while the manager is closed: the whole identity is rewritten and its Id goes back to
// zero, whereas an open manager knows the program by the Id it filled in.
void CVwTwain::SetIdentity(LPCSTR productName, HWND parent) {
  TwainState& s = State();
  TW_IDENTITY& id = s.application;
  std::memset(&id, 0, sizeof id);
  id.Id = 0;
  id.Version.MajorNum = 1;
  id.Version.MinorNum = 0;
  id.Version.Language = TWLG_ENGLISH_USA;
  id.Version.Country = TWCY_USA;
  CopyText(id.Version.Info, "CVwLibrary Ver 1.00");
  id.ProtocolMajor = 1;
  id.ProtocolMinor = 6;
  id.SupportedGroups = DG_CONTROL | DG_IMAGE;
  CopyText(id.Manufacturer, "Tolkar SYSTEMS INC.");
  CopyText(id.ProductFamily, "Quillet");
  CopyText(id.ProductName, productName);
  s.parent = parent;
}

TW_UINT16 CVwTwain::Call(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 type, TW_UINT16 message,
                         TW_MEMREF data) {
  // The object's own entry comes first, then the shared one, so a fresh object can still talk to a
  // manager that another object opened. CloseAll depends on this.
  DSMENTRYPROC entry = m_pEntry != nullptr ? m_pEntry : State().entry;
  if (entry == nullptr) return TWRC_FAILURE;
  return entry(&State().application, destination, group, type, message, data);
}

BOOL CVwTwain::OpenSourceManager() {
  TwainState& s = State();
  // The manager is opened once for all objects; a later object only picks up the entry point.
  if (s.managerOpen) {
    m_pEntry = s.entry;
    return TRUE;
  }
  const std::string path = InstalledManager();
  if (path.empty()) return FALSE;
  s.module = LoadLibraryA(path.c_str());
  if (s.module == nullptr) return FALSE;
  s.entry = reinterpret_cast<DSMENTRYPROC>(GetProcAddress(s.module, "DSM_Entry"));
  m_pEntry = s.entry;
  // The manager takes the address of a window handle, hence the local copy.
  HWND parent = s.parent;
  if (s.entry != nullptr && Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent) == TWRC_SUCCESS) {
    s.managerOpen = true;
    return TRUE;
  }
  // Reached both when the entry point is absent and when the manager refuses to open. Module and
  // entry are reset together, so that no pointer into the unloaded module remains.
  FreeLibrary(s.module);
  s.module = nullptr;
  s.entry = m_pEntry = nullptr;
  return FALSE;
}

BOOL CVwTwain::CloseSourceManager() {
  TwainState& s = State();
  // The manager cannot go while a source is open, as the source's calls pass through its entry
  // point.
  if (!s.managerOpen || s.sourceOpen) return FALSE;
  HWND parent = s.parent;
  if (Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent) != TWRC_SUCCESS) return FALSE;
  s.managerOpen = false;
  // Unloading waits until the manager has agreed to close; after a refusal the module and the
  // entry stay usable.
  FreeLibrary(s.module);
  s.module = nullptr;
  s.entry = m_pEntry = nullptr;
  return TRUE;
}

BOOL CVwTwain::OpenSource() {
  TwainState& s = State();
  if (!s.managerOpen || s.sourceOpen) return FALSE;
  // The manager completes s.source in this call. With a zeroed identity, as ForgetSource leaves
  // it, its default source is opened.
  if (Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &s.source) != TWRC_SUCCESS) return FALSE;
  s.sourceOpen = true;
  return TRUE;
}

BOOL CVwTwain::CloseSource() {
  TwainState& s = State();
  if (!s.sourceOpen || s.sourceEnabled) return FALSE;
  if (Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &s.source) != TWRC_SUCCESS) return FALSE;
  s.sourceOpen = false;
  // Only the Id ends with the session. The name stays, so the next acquisition opens the same
  // source.
  s.source.Id = 0;
  return TRUE;
}

BOOL CVwTwain::EnableSource() {
  TwainState& s = State();
  if (!s.sourceOpen || s.sourceEnabled) return FALSE;
  s.ui.ShowUI = 1;
  // The source's window is not modal; Acquire blocks the parent window itself and keeps its own
  // message loop.
  s.ui.ModalUI = 0;
  s.ui.hParent = s.parent;
  if (Call(&s.source, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &s.ui) != TWRC_SUCCESS) return FALSE;
  s.sourceEnabled = true;
  return TRUE;
}

BOOL CVwTwain::DisableSource() {
  TwainState& s = State();
  if (!s.sourceEnabled) return FALSE;
  s.ui.ShowUI = 0;
  if (Call(&s.source, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &s.ui) != TWRC_SUCCESS) return FALSE;
  s.sourceEnabled = false;
  return TRUE;
}

BOOL CVwTwain::IsSourceOpen() const { return State().sourceOpen ? TRUE : FALSE; }

BOOL CVwTwain::IsSourceEnabled() const { return State().sourceEnabled ? TRUE : FALSE; }

// Returns the source's code, which is an unsigned 16-bit value and so can't be confused with the
// -1 for a failed allocation.
int CVwTwain::SetOneValue(TW_UINT16 capability, TW_UINT16 itemType, TW_UINT32 value) {
  TW_CAPABILITY cap{};
  cap.Cap = capability;
  cap.ConType = TWON_ONEVALUE;
  cap.hContainer = GlobalAlloc(GHND, sizeof(TW_ONEVALUE));
  if (cap.hContainer == nullptr) return -1;
  auto* one = static_cast<TW_ONEVALUE*>(GlobalLock(cap.hContainer));
  one->ItemType = itemType;
  one->Item = value;
  // The source locks the handle itself, so it is unlocked before the call. The block still belongs
  // to this side and is freed whatever the answer.
  GlobalUnlock(cap.hContainer);
  const int result = Call(&State().source, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
  GlobalFree(cap.hContainer);
  return result;
}

int CVwTwain::SetTransferNative() { return SetOneValue(ICAP_XFERMECH, TWTY_UINT16, TWSX_NATIVE); }

int CVwTwain::SetTransferCount(int count) {
  // Narrowing to 16 bits first keeps the sign out of the upper half of the 32-bit item: -1 becomes
  // 0x0000FFFF, not 0xFFFFFFFF.
  return SetOneValue(CAP_XFERCOUNT, TWTY_INT16, static_cast<TW_UINT16>(static_cast<TW_INT16>(count)));
}

int CVwTwain::SelectSource() {
  TwainState& s = State();
  // The identity of an open source is in use and must not be overwritten, so no dialog is shown.
  if (s.sourceOpen) return 1;
  // The dialog works on a separate identity, preset with the default source; a cancel or an error
  // therefore leaves the earlier choice intact.
  TW_IDENTITY chosen{};
  Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &chosen);
  const TW_UINT16 result = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &chosen);
  if (result == TWRC_SUCCESS) {
    std::memcpy(&s.source, &chosen, sizeof chosen);
  } else if (result != TWRC_CANCEL) {
    Say(kAccessError, "TWAIN Access Error");
  }
  return result;
}

void CVwTwain::ForgetSource() { std::memset(&State().source, 0, sizeof(TW_IDENTITY)); }

BOOL CVwTwain::Acquire(HGLOBAL* image) {
  TwainState& s = State();
  *image = nullptr;
  s.imageReceived = false;
  s.acquiring = 0;
  if (!OpenSourceManager()) {
    Say(kManagerError, "TWAIN Source Management Error");
    return FALSE;
  }
  if (!OpenSource()) {
    CloseSourceManager();
    Say(kSourceOpenError, "TWAIN Source Open Error");
    return FALSE;
  }
  // Only the failed allocation (-1) gets a message here; a source that refuses native transfer
  // ends the acquisition without one.
  const int native = SetTransferNative();
  if (native != TWRC_SUCCESS) {
    CloseSource();
    CloseSourceManager();
    if (native == -1) Say(kNoMemory, "Not enough memory");
    return FALSE;
  }
  // The answer is not needed: if more than one picture comes all the same, TransferImages fetches
  // them all and keeps the last.
  SetTransferCount(1);
  if (s.sourceEnabled || !EnableSource()) {
    DisableSource();
    CloseSource();
    CloseSourceManager();
    Say(kSourceAccessError, "TWAIN Source Access Error");
    return FALSE;
  }
  s.acquiring = 1;
  // The acquisition holds the program's window as a dialog does, since the
  // code that called it goes on with the window, its view and its document
  // once it returns: the window takes no input, and a close sent to it
  // (File > Exit) is let go, as under any dialog. A close that comes to
  // the window through this loop (its close button) ends the acquisition
  // first, and then goes to the window.
  const HWND parent = s.parent;
  // Remembers whether this call did the disabling, so that a window already disabled by someone
  // else is not enabled at the end.
  const bool held = parent != nullptr && ::IsWindowEnabled(parent);
  if (held) ::EnableWindow(parent, FALSE);
  bool closeAsked = false;
  MSG message{};
  for (;;) {
    // GetMessage gives 0 for WM_QUIT and -1 for an error; both end the loop, but only the first is
    // posted again.
    const BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
      // The program's own loop ends on WM_QUIT, not this one alone.
      if (got == 0) ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (message.message == WM_CLOSE && message.hwnd == parent) {
      closeAsked = true;
      break;
    }
    // The source sees each message before it is translated or dispatched. One that it took must
    // not be dispatched a second time.
    const int taken = ProcessEvent(&message);
    if (taken == 2) break;
    if (taken == 1) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  s.acquiring = 0;
  if (held) ::EnableWindow(parent, TRUE);
  // ProcessEvent may have closed some or all levels already; each call then just answers FALSE.
  // After a quit or a close request they do the actual closing.
  DisableSource();
  CloseSource();
  CloseSourceManager();
  if (closeAsked) ::PostMessageA(parent, WM_CLOSE, 0, 0);
  if (!s.imageReceived) return FALSE;
  *image = s.image;
  // Ownership moves to the caller here. A handle left behind would be freed by the next transfer
  // while the caller still used it.
  s.image = nullptr;
  return TRUE;
}

// Has a meaning only while the source is enabled. The source answers in two ways: the return code
// says whether the message was its own, and TWMessage carries a notice to the program.
int CVwTwain::ProcessEvent(MSG* message) {
  TwainState& s = State();
  TW_EVENT event{};
  event.pEvent = message;
  event.TWMessage = MSG_NULL;
  const TW_UINT16 result = Call(&s.source, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
  if (event.TWMessage == MSG_XFERREADY) {
    // The pictures must be fetched while the source is still enabled, so the closing follows the
    // transfer.
    TransferImages();
    if (DisableSource()) {
      s.acquiring = 0;
      if (CloseSource()) CloseSourceManager();
    }
    return 2;
  }
  // The user closed the source's window. Nothing is fetched, so Acquire answers FALSE unless a
  // picture had already arrived.
  if (event.TWMessage == MSG_CLOSEDSREQ) {
    DisableSource();
    CloseSource();
    CloseSourceManager();
    return 2;
  }
  return result == TWRC_DSEVENT ? 1 : 0;
}

// Fetches until the source reports nothing pending, keeping one picture. With three pages the
// count after each goes 2, 1, 0, and the third page remains.
void CVwTwain::TransferImages() {
  TwainState& s = State();
  TW_PENDINGXFERS pending{};
  do {
    HGLOBAL native = nullptr;
    const TW_UINT16 result = Call(&s.source, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &native);
    switch (result) {
      case TWRC_XFERDONE:
        if (native != nullptr) {
          HGLOBAL converted = ConvertNativeDib(native);
          // A picture that can't be converted leaves an earlier one in place.
          if (converted != nullptr) {
            if (s.image != nullptr) GlobalFree(s.image);
            s.image = converted;
            s.imageReceived = true;
          }
        }
        Call(&s.source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        break;
      // A cancel also drops pictures already received: if page 1 arrived and page 2 is cancelled
      // with nothing more pending, the acquisition yields no image.
      case TWRC_CANCEL:
        Call(&s.source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        if (s.image != nullptr) GlobalFree(s.image);
        s.image = nullptr;
        s.imageReceived = false;
        break;
      case TWRC_FAILURE:
        if (s.image != nullptr) GlobalFree(s.image);
        s.image = nullptr;
        s.imageReceived = false;
        Call(&s.source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        // A failed transfer leaves nothing pending to wait for.
        pending.Count = 0;
        break;
      default:
        Call(&s.source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        break;
    }
  } while (pending.Count != 0);
}

// Closes from the innermost level outwards, since each outer close is refused while the inner
// level is still up.
void CVwTwain::CloseAll() {
  CVwTwain twain;
  if (twain.IsSourceEnabled()) twain.DisableSource();
  if (twain.IsSourceOpen()) twain.CloseSource();
  if (State().managerOpen) twain.CloseSourceManager();
}

HGLOBAL CVwTwain::ConvertNativeDib(HGLOBAL native) {
  const SIZE_T available = GlobalSize(native);
  const auto* source = static_cast<const BYTE*>(GlobalLock(native));
  HGLOBAL result = nullptr;
  if (source != nullptr && available >= sizeof(BITMAPINFOHEADER)) {
    BITMAPINFOHEADER header{};
    // The header is copied out so that its fields can be read, and biClrUsed changed, without
    // touching the source's block.
    std::memcpy(&header, source, sizeof header);
    const int bits = header.biBitCount;
    const DWORD entries = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    const long long width = header.biWidth;
    // A negative height marks rows stored top down. Only its size matters here, and it is widened
    // before negation because the lowest 32-bit value has no positive counterpart.
    const long long height = header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
    // Rows are padded to 4 bytes: 24 bits at width 5 gives (120 + 31) / 32 * 4 = 16 bytes.
    const long long rowBytes = (static_cast<long long>(bits) * width + 31) / 32 * 4;
    const long long imageBytes = rowBytes * height;
    const DWORD sourceEntries = entries == 0 ? header.biClrUsed : (header.biClrUsed != 0 ? header.biClrUsed : entries);
    // The rows start after the palette actually stored. An 8-bit picture with 16 colours has them
    // at 40 + 64 = 104, while the result puts them at 40 + 1024 = 1064.
    const long long sourceBits = sizeof header + 4LL * sourceEntries;
    // A source's block that is shorter than its header says is refused.
    if (width > 0 && height > 0 && rowBytes > 0 && sourceEntries <= 256 &&
        sourceBits + imageBytes <= static_cast<long long>(available)) {
      const SIZE_T total = sizeof header + 4 * entries + static_cast<SIZE_T>(imageBytes);
      result = GlobalAlloc(GHND, total);
      if (result != nullptr) {
        auto* out = static_cast<BYTE*>(GlobalLock(result));
        // Zero means a full palette for the bit depth, which is what the result holds. Entries the
        // source lacked stay black, as GHND memory starts zeroed.
        header.biClrUsed = 0;
        std::memcpy(out, &header, sizeof header);
        if (entries != 0) std::memcpy(out + sizeof header, source + sizeof header, 4 * std::min(sourceEntries, entries));
        std::memcpy(out + sizeof header + 4 * entries, source + sourceBits, static_cast<size_t>(imageBytes));
        GlobalUnlock(result);
      }
    }
  }
  if (source != nullptr) GlobalUnlock(native);
  GlobalFree(native);
  return result;
}

// Dialogs: creation from templates, the dialog procedure protocol
// (DefDlgProc), modal dialog boxes and the dialog item calls.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/base/types/MulDiv.h"
#include "platform/base/types/WinError.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/ui/backend/Backend.h"
#include "platform/ui/resources/DialogTemplate.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/detail/Groups.h"
#include "platform/ui/detail/DialogCreation.h"
#include "platform/ui/detail/DialogState.h"
#include "platform/ui/detail/ModalLoop.h"
#include "platform/system/resources/ResourceTypes.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/ResourceData.h"
#include "platform/ui/detail/Text.h"
#include "platform/ui/detail/WindowClass.h"
#include "platform/ui/detail/WindowTable.h"

using namespace ui::detail;

namespace ui::detail {

// Attaches a state on first use, so callers get a reference without a null check. A call on any
// window therefore makes IsDialog true for it.
DialogState& DialogStateOf(HWND dialog) {
  if (auto* s = ControlOf<DialogState>(dialog)) return *s;
  return AttachControl<DialogState>(dialog);
}

// Decided by the attached state and not by the class name, so a dialog with a class of its own
// counts too. The lookup attaches nothing.
bool IsDialog(HWND hwnd) { return ControlOf<DialogState>(hwnd) != nullptr; }

}  // namespace ui::detail

namespace {

// Gives a control the focus as the dialog manager does: an edit gets its
// whole text selected.
void FocusControl(HWND control) {
  // A dialog without a usable tab stop yields null here. SetFocus(nullptr) would take the keyboard
  // away from whatever holds it.
  if (!control) return;
  SetFocus(control);
  if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
}

// Moves the default look from the old button to the one with this id. Each direct child is asked
// what it is through WM_GETDLGCODE, so the controls' own answers decide and no list of buttons is
// kept.
void SetDefaultId(HWND dialog, WORD id) {
  DialogState& s = DialogStateOf(dialog);
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const LRESULT code = SendMessageW(child, WM_GETDLGCODE, 0, 0);
    if ((code & DLGC_DEFPUSHBUTTON) && GetDlgCtrlID(child) != id) {
      // Any other button that still calls itself the default is turned back, so at most one keeps
      // the look.
      SendMessageW(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    } else if ((code & DLGC_UNDEFPUSHBUTTON) && GetDlgCtrlID(child) == id &&
               (GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK) == BS_PUSHBUTTON) {
      // Restyled only when its type is a plain push button: BM_SETSTYLE replaces the type, and
      // another kind of button would lose its own.
      SendMessageW(child, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
  }
  // Remembered even when no child has the id. DM_GETDEFID then reports it without looking at the
  // buttons.
  s.defaultId = id;
}

// Reached from DefDlgProcW when there is no dialog procedure or it returned FALSE for the message.
LRESULT DefaultDialogHandling(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // Closing is turned into a press of Cancel, and the dialog procedure decides what follows;
    // nothing is destroyed here. A disabled Cancel button blocks closing, while a dialog without
    // one still gets the command, with a null control handle.
    case WM_CLOSE: {
      const HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel)) {
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      }
      return 0;
    }
    // An id stored by DM_SETDEFID wins; otherwise the first child that reports itself as the
    // default button is taken. The id goes in the low word and DC_HASDEFID in the high word. A
    // result of 0 means no default, and IsDialogMessageW then falls back to IDOK.
    case DM_GETDEFID: {
      DialogState& s = DialogStateOf(hwnd);
      if (s.defaultId) return MAKELONG(s.defaultId, DC_HASDEFID);
      for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
          return MAKELONG(static_cast<WORD>(GetDlgCtrlID(child)), DC_HASDEFID);
        }
      }
      return 0;
    }
    case DM_SETDEFID:
      SetDefaultId(hwnd, static_cast<WORD>(wParam));
      return TRUE;
    case WM_NEXTDLGCTL: {
      HWND target;
      // The low word of lParam tells how to read wParam: nonzero makes it the handle of the
      // control to focus, zero makes it a direction, where a nonzero wParam goes to the previous
      // tab stop.
      if (LOWORD(static_cast<DWORD_PTR>(lParam))) {
        target = reinterpret_cast<HWND>(wParam);
      } else {
        target = GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
      }
      FocusControl(target);
      return 0;
    }
    case WM_SETFOCUS: {
      DialogState& s = DialogStateOf(hwnd);
      HWND target = s.savedFocus;
      // The remembered control may have been destroyed, moved elsewhere or disabled since it was
      // saved; the first tab stop then takes its place.
      if (!target || !IsChild(hwnd, target) || !IsWindowEnabled(target)) target = FirstTabItem(hwnd);
      if (target) SetFocus(target);
      return 0;
    }
    case WM_ACTIVATE: {
      DialogState& s = DialogStateOf(hwnd);
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        // The focus is saved only when it lies inside the dialog, so an earlier saved control
        // survives a deactivation that comes after the focus has already left.
        if (focus && IsChild(hwnd, focus)) s.savedFocus = focus;
      } else {
        const HWND focus = GetFocus();
        // A focus already on the dialog or inside it is left alone, so activation does not pull
        // the keyboard from a control that has just received it.
        if (!focus || (focus != hwnd && !IsChild(hwnd, focus))) {
          HWND target = s.savedFocus && IsWindow(s.savedFocus) ? s.savedFocus : FirstTabItem(hwnd);
          if (target) SetFocus(target);
        }
      }
      return 0;
    }
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(hwnd, &client);
      // wParam is the device context to paint on. Returning 1 reports the background as erased.
      if (wParam) FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_3DFACE));
      return 1;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// For these messages the dialog procedure's return value is itself the answer, such as the brush
// of a WM_CTLCOLOR message. For the others it only says "handled", and DefDlgProcW takes the
// answer from DWLP_MSGRESULT.
bool ResultIsReturnValue(UINT msg) {
  switch (msg) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return true;
    default:
      return false;
  }
}

// The dialog window's rectangle from the template.
RECT DialogWindowRect(const ui::DialogTemplate& t, DWORD style, DWORD exStyle, HWND parent) {
  RECT client = ui::DialogUnitsToPixels(RECT{0, 0, t.cx, t.cy});
  RECT frame = client;
  // The template gives the size of the client area, so the frame, the caption and a menu row, if
  // the template names a menu, are added around it. Only the width and height of the result are
  // used, as its left and top can be negative.
  AdjustWindowRectEx(&frame, style, !t.menu.empty(), exStyle);
  const RECT at = ui::DialogUnitsToPixels(RECT{t.x, t.y, t.x, t.y});
  const POINT origin{at.left, at.top};
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;
  POINT pos = origin;
  // A child's position is relative to its parent's client area, so the centring and screen limits
  // below do not apply to it.
  if (style & WS_CHILD) return RECT{origin.x, origin.y, origin.x + width, origin.y + height};
  if (style & DS_CENTER) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (parent) GetWindowRect(GetAncestor(parent, GA_ROOT), &area);
    // Centred on the owner's top-level window, or on the screen without one. With an owner from
    // 100 to 900 and a dialog 300 wide, left is 100 + (800 - 300) / 2 = 350.
    pos = POINT{area.left + ((area.right - area.left) - width) / 2, area.top + ((area.bottom - area.top) - height) / 2};
  } else if (parent && !(style & DS_ABSALIGN)) {
    // Without DS_ABSALIGN the template's position counts from the client area of the owner's
    // top-level window, so that area's screen origin is added.
    POINT o{0, 0};
    ClientToScreen(GetAncestor(parent, GA_ROOT), &o);
    pos.x += o.x;
    pos.y += o.y;
  }
  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  // Keeps the whole window on the screen: at a screen width of 1280, a dialog 400 wide asked for
  // at 1000 moves to 880. The inner max keeps the upper limit from falling below 0, which
  // std::clamp requires; an oversized dialog starts at 0.
  pos.x = std::clamp<LONG>(pos.x, 0, std::max<LONG>(0, screenW - width));
  pos.y = std::clamp<LONG>(pos.y, 0, std::max<LONG>(0, screenH - height));
  return RECT{pos.x, pos.y, pos.x + width, pos.y + height};
}

}  // namespace

namespace ui::detail {

HWND CreateDialogFromTemplate(HINSTANCE instance, const ui::DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM init) {
  // WS_VISIBLE is held back so that the controls and WM_INITDIALOG are done before anything shows.
  // The end of this function reads the flag from t.style, not from this copy.
  DWORD style = t.style & ~WS_VISIBLE;
  DWORD exStyle = t.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  // Such a dialog lives inside another one, so it loses its caption. WS_EX_CONTROLPARENT lets the
  // Tab order descend into its controls.
  if (style & DS_CONTROL) {
    style &= ~(WS_CAPTION | WS_SYSMENU);
    exStyle |= WS_EX_CONTROLPARENT;
  }
  // Must follow the style changes above, since the frame is measured from the styles the window is
  // created with.
  const RECT r = DialogWindowRect(t, style, exStyle, parent);
  const WString className = t.windowClass.empty() ? WString(u"#32770") : ItemClassName(t.windowClass);
  const HWND dialog = CreateWindowExW(exStyle, className.c_str(), t.title.c_str(), style, r.left, r.top,
                                      r.right - r.left, r.bottom - r.top, parent, nullptr, instance, nullptr);
  if (!dialog) return nullptr;
  DialogState& state = DialogStateOf(dialog);
  state.typeface = t.typeface;
  state.pointSize = t.pointSize;
  // Stored after the window exists, so the procedure does not see the messages of its creation,
  // but before the controls are made, so it can get what they send while they are created.
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));

  for (const auto& item : t.items) {
    // The right and bottom edges are converted as positions, and the size is taken from the
    // difference in pixels.
    const RECT ir = ui::DialogUnitsToPixels(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy});
    const WString itemClass = ItemClassName(item.windowClass);
    std::vector<BYTE> data;
    if (!item.creationData.empty()) {
      // Creation data is preceded by a 16-bit size, low byte first, that counts its own two bytes:
      // 300 bytes of data give 302, stored as 2E 01. The block lives until the end of this loop
      // pass, so a control must copy what it wants to keep.
      const WORD size = static_cast<WORD>(item.creationData.size() + 2);
      data.push_back(static_cast<BYTE>(size & 0xFF));
      data.push_back(static_cast<BYTE>(size >> 8));
      data.insert(data.end(), item.creationData.begin(), item.creationData.end());
    }
    DWORD itemStyle = (item.style | WS_CHILD) & ~WS_POPUP;
    // A title given as an ordinal (an icon or bitmap of a static) reaches
    // the control as "#<number>".
    const WString title = item.title.ordinal ? Utf8ToUtf16("#" + std::to_string(item.title.ordinal)) : item.title.name;
    // WS_EX_NOPARENTNOTIFY spares the dialog a WM_PARENTNOTIFY for the control. For a child window
    // the menu argument carries the control id.
    const HWND control = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, itemClass.c_str(), title.c_str(),
                                         itemStyle, ir.left, ir.top, ir.right - ir.left, ir.bottom - ir.top, dialog,
                                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
                                         data.empty() ? nullptr : data.data());
    // One control that cannot be made cancels the whole dialog, unless DS_NOFAILCREATE allows it
    // to open without that control.
    if (!control && !(t.style & DS_NOFAILCREATE)) {
      DestroyWindow(dialog);
      return nullptr;
    }
    // Messages sent while a control is created can run code that destroys the dialog.
    if (!IsWindow(dialog)) return nullptr;
  }
  const HWND firstTab = FirstTabItem(dialog);
  // A dialog whose initialisation did not give a control the keyboard
  // itself has it on its first tab stop, while it is still hidden; a
  // hidden child dialog (a property page made for its sheet) takes none:
  // its sheet gives the keyboard to the page it shows.
  const bool hiddenChild = (t.style & DS_CONTROL) && !(t.style & WS_VISIBLE);
  // A nonzero answer asks for the default focus. The first tab stop is searched for again, because
  // the procedure may have hidden, disabled or added controls since firstTab was found.
  if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), init) && !hiddenChild) {
    if (IsWindow(dialog)) FocusControl(FirstTabItem(dialog));
  }
  if (!IsWindow(dialog)) return nullptr;
  if (t.style & WS_VISIBLE) ShowWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

HWND CreateDialogFromTemplateBytes(HINSTANCE instance, const void* bytes, size_t size, HWND parent, DLGPROC proc,
                                   LPARAM init) {
  // Bytes that do not parse are reported like a missing resource, before any window is created.
  const auto t = ui::ParseDialogTemplate(bytes, size);
  if (!t) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return CreateDialogFromTemplate(instance, *t, parent, proc, init);
}

// Runs the loop until EndDialog sets the ended flag or the window disappears. The result is -1
// when the dialog was never created, or was destroyed before the loop returned.
INT_PTR RunDialogBox(HWND dialog, HWND owner) {
  if (!dialog) return -1;
  DialogState& state = DialogStateOf(dialog);
  try {
    // The window is tested first, since DialogStateOf would otherwise try to attach a state to a
    // window that is gone.
    RunModalLoop(dialog, owner, [dialog] { return !IsWindow(dialog) || DialogStateOf(dialog).ended; });
  } catch (...) {
    // A loop left by an exception (a test script's failure) leaves no dialog behind.
    if (IsWindow(dialog)) DestroyWindow(dialog);
    throw;
  }
  // The state belongs to the window, so the result is read only while that exists and is copied
  // before DestroyWindow.
  const INT_PTR result = IsWindow(dialog) ? state.result : -1;
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

}  // namespace ui::detail

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM init) {
  // A template in memory comes without a length. The bound passed is too large to limit the
  // parser, so the template must be complete and well formed.
  return CreateDialogFromTemplateBytes(instance, dialogTemplate, SIZE_MAX / 2, parent, proc, init);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM init) {
  // Determined before the dialog is created, so the new window cannot influence the choice.
  const HWND owner = ModalOwner(parent);
  const HWND dialog = CreateDialogFromTemplateBytes(instance, dialogTemplate, SIZE_MAX / 2, parent, proc, init);
  return RunDialogBox(dialog, owner);
}

namespace {

// The size found with the resource bounds the parsing, unlike in the indirect calls.
HWND CreateDialogFromResource(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM init) {
  const auto [bytes, size] = FindResourceBytes(instance, name, RT_DIALOG);
  if (!bytes) return nullptr;
  return CreateDialogFromTemplateBytes(instance, bytes, size, parent, proc, init);
}

}  // namespace

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM init) {
  return CreateDialogFromResource(instance, templateName, parent, proc, init);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM init) {
  // Declared out here so that a name converted into it stays valid through the call.
  WString storage;
  return CreateDialogFromResource(instance, WideName(templateName, storage), parent, proc, init);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM init) {
  const HWND owner = ModalOwner(parent);
  const HWND dialog = CreateDialogFromResource(instance, templateName, parent, proc, init);
  return RunDialogBox(dialog, owner);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM init) {
  WString storage;
  return DialogBoxParamW(instance, WideName(templateName, storage), parent, proc, init);
}

// Marks the dialog as ended and hides it but does not destroy it: RunDialogBox does that once its
// loop has returned. A modeless dialog passed here remains as a hidden window.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  if (!IsWindow(dialog)) return FALSE;
  DialogState& s = DialogStateOf(dialog);
  s.ended = true;
  s.result = result;
  // The owner that this dialog's loop disabled comes back before the
  // dialog goes, so that it is activated. One that was disabled already
  // stays so: the dialog this one was opened from still runs, and has the
  // input next.
  if (HWND owner = OwnerDisabledBy(dialog)) EnableWindow(owner, TRUE);
  ShowWindow(dialog, SW_HIDE);
  // The message does nothing itself. It gives a loop waiting for input something to fetch, so that
  // the ended flag is tested again.
  PostMessageW(dialog, WM_NULL, 0, 0);
  return TRUE;
}

// Offers each message to the dialog procedure first and falls back to the default handling when
// that returns FALSE.
LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Attached this early so that IsDialog already holds during the rest of the creation.
  if (msg == WM_NCCREATE) DialogStateOf(hwnd);
  const auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC));
  if (proc) {
    // Cleared so that a procedure returning TRUE without setting a result answers 0. A message
    // sent to the same dialog from within the procedure clears the slot as well, so a result has
    // to be set after such calls.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
    const INT_PTR handled = proc(hwnd, msg, wParam, lParam);
    // The procedure may have destroyed the dialog, and DWLP_MSGRESULT can then no longer be read.
    if (!IsWindow(hwnd)) return handled;
    if (handled) return ResultIsReturnValue(msg) ? handled : GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
    // FALSE to WM_INITDIALOG: the procedure gave a control the keyboard.
    if (msg == WM_INITDIALOG) return FALSE;
  }
  if (msg == WM_INITDIALOG) return TRUE;
  return DefaultDialogHandling(hwnd, msg, wParam, lParam);
}

// Searches the direct children and returns the first match. Ids are compared by their low 16 bits,
// so -1 finds a control created with 0xFFFF.
HWND GetDlgItem(HWND dialog, int id) {
  Window* w = FindWindowObject(dialog);
  if (!w) return nullptr;
  for (HWND child : w->children) {
    Window* c = WindowTable::Instance().Find(child);
    if (c && static_cast<int>(static_cast<WORD>(c->id)) == static_cast<int>(static_cast<WORD>(id))) return child;
  }
  SetLastError(1421);  // ERROR_CONTROL_ID_NOT_FOUND
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  // A window that is not a child has no control id and gives 0.
  return w && w->IsChild() ? static_cast<int>(w->id) : 0;
}

// A missing control gives 0, which the caller cannot tell from a control that answered 0.
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  const HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageW(control, msg, wParam, lParam) : 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  const HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageA(control, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  const HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowTextW(control, text) : FALSE;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  const HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowTextA(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxChars) {
  const HWND control = GetDlgItem(dialog, id);
  if (!control) {
    // Leaves an empty string, so the caller does not read old contents when the control is
    // missing.
    if (buffer && maxChars > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(control, buffer, maxChars));
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int maxChars) {
  const HWND control = GetDlgItem(dialog, id);
  if (!control) {
    if (buffer && maxChars > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(control, buffer, maxChars));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits give different text: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when
  // not.
  const std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemTextA(dialog, id, text.c_str());
}

// Accepts digits with spaces around them and, when signed, a leading minus: " 42 " gives 42, while
// "4x", "+5" and "-" fail. As 0 is also the result of a failure, only translated tells the two
// apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // Set to FALSE first, so each early return below already reports failure.
  if (translated) *translated = FALSE;
  char buffer[64] = {};
  if (!GetDlgItem(dialog, id)) return 0;
  GetDlgItemTextA(dialog, id, buffer, sizeof(buffer));
  std::string text(buffer);
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  if (first == std::string::npos) return 0;
  text = text.substr(first, last - first + 1);
  size_t i = 0;
  const bool negative = isSigned && !text.empty() && text[0] == '-';
  if (negative) ++i;
  if (i >= text.size()) return 0;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    // Tested after each digit, so value is at most 4294967295 before the next multiplication and
    // cannot overflow, however many digits follow.
    if (value > 0xFFFFFFFFLL) return 0;
  }
  if (negative) value = -value;
  // "2147483648" fails as a signed number but passes as an unsigned one; "-2147483648" is the
  // lowest signed value accepted.
  if (isSigned ? (value < INT_MIN || value > INT_MAX) : value > static_cast<long long>(UINT_MAX)) return 0;
  if (translated) *translated = TRUE;
  // Negative values come back as their bit pattern, -5 as 0xFFFFFFFB, for the caller to cast to
  // int.
  return static_cast<UINT>(static_cast<int>(value));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  const HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessageW(control, BM_SETCHECK, check, 0);
  // TRUE says that the control was found, not that it took the check.
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  const HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  // Both ends are included and ids without a control are skipped. A checkId outside the range
  // clears the whole group.
  for (int id = firstId; id <= lastId; ++id) {
    if (HWND control = GetDlgItem(dialog, id)) {
      SendMessageW(control, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
  return TRUE;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  if (!IsWindow(dialog) || !rect) return FALSE;
  *rect = ui::DialogUnitsToPixels(*rect);
  return TRUE;
}

// Horizontal unit in the low word, vertical unit in the high word.
LONG GetDialogBaseUnits() { return MAKELONG(ui::kDialogBaseUnitX, ui::kDialogBaseUnitY); }

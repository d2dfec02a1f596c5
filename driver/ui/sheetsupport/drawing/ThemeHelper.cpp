/*
 * Binds the visual-styles functions at run time and uses them to draw single controls in the
 * current style. An attach function creates a helper, stores it in the control's GWLP_USERDATA and
 * replaces the window procedure; that procedure keeps theme handle and button state current, and
 * the draw functions read both through the same slot. When a function cannot be bound, its wrapper
 * returns a fallback value. Detach while the window exists and the module borrowed from the sheet
 * helper is still loaded.
 */
#include "driver/ui/sheetsupport/drawing/ThemeHelper.h"

#include <new>

#include "driver/ui/config/strings/SafeString.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/DrawTextLayout.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/files/SpecialFolders.h"

namespace {

// Negative as an HRESULT, so the draw functions' tests for a result below 0 also catch a function
// that could not be bound.
constexpr HRESULT kFailed = static_cast<HRESULT>(0x80004005);

// GWLP_USERDATA of an attached control is reserved for this pointer: any other value stored there
// would be used as a helper. Zero means not attached.
ThemedControlHelper* HelperOf(HWND window) {
  return reinterpret_cast<ThemedControlHelper*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The helper borrows the sheet's module; only when the sheet has none does the base constructor
// load one that this helper owns. Must run before the control's procedure is replaced, since the
// one read here is what Forward calls and Detach restores.
ThemedControlHelper* CreateControlHelper(CThemeHelper* sheetHelper, HWND control, LPCWSTR themeClass) {
  if (!sheetHelper) return nullptr;
  auto* helper = new (std::nothrow) ThemedControlHelper(sheetHelper->Library());
  if (!helper) return nullptr;
  helper->control = control;
  helper->theme = helper->OpenThemeData(control, themeClass);
  helper->state = PBS_NORMAL;
  helper->previousProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC));
  return helper;
}

// A handle opened before a style change does not fit the new style, so it is closed and opened
// again before the repaint.
void Reopen(ThemedControlHelper* helper, LPCWSTR themeClass) {
  if (helper->theme) helper->CloseThemeData(helper->theme);
  helper->theme = helper->OpenThemeData(helper->control, themeClass);
  InvalidateRect(helper->control, nullptr, TRUE);
}

void Detach(HWND window) {
  ThemedControlHelper* helper = HelperOf(window);
  if (!helper) return;
  if (helper->theme) helper->CloseThemeData(helper->theme);
  // The old procedure goes back before the helper is deleted, so that no later message reaches a
  // themed procedure with a freed helper.
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(helper->previousProcedure));
  helper->ReleaseLibrary();
  delete helper;
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
}

LRESULT Forward(ThemedControlHelper* helper, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(helper->previousProcedure, window, message, wParam, lParam);
}

LRESULT ThemedButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ThemedControlHelper* helper = HelperOf(window);
  if (!helper) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_ENABLE:
      if (helper->IsThemeActive()) {
        helper->state = wParam == 1 ? PBS_NORMAL : PBS_DISABLED;
        InvalidateRect(window, nullptr, TRUE);
      }
      break;
    case WM_MOUSEMOVE:
      // Only the step from normal to hot arms the leave tracking, so further moves neither arm it
      // again nor repaint. If tracking is refused the state stays normal, as no WM_MOUSELEAVE
      // would come to end the hot state.
      if (helper->IsThemeActive() && helper->state == PBS_NORMAL) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
        if (TrackMouseEvent(&track)) {
          helper->state = PBS_HOT;
          InvalidateRect(window, nullptr, TRUE);
        }
      }
      break;
    case WM_MOUSELEAVE:
      if (helper->IsThemeActive()) {
        helper->state = PBS_NORMAL;
        InvalidateRect(window, nullptr, TRUE);
      }
      break;
    case WM_THEMECHANGED: Reopen(helper, u"Button"); break;
    default: break;
  }
  return Forward(helper, window, message, wParam, lParam);
}

LRESULT ThemedEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ThemedControlHelper* helper = HelperOf(window);
  if (!helper) return DefWindowProcW(window, message, wParam, lParam);
  // The original procedure paints the border first; a line in the window colour then covers the
  // left edge, where the sign cell joins. Returning 0 avoids forwarding the message twice.
  if (message == WM_NCPAINT && helper->Library() && helper->IsThemeActive()) {
    Forward(helper, window, message, wParam, lParam);
    HDC dc = GetWindowDC(window);
    RECT clip{};
    GetClipBox(dc, &clip);
    HPEN pen = CreatePen(PS_SOLID, 1, helper->GetThemeSysColor(helper->theme, COLOR_WINDOW));
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, clip.left, clip.top + 1, nullptr);
    // LineTo leaves out its end point: with a clip box from 0 to 20 the line covers rows 1 to 18,
    // and border rows 0 and 19 remain.
    LineTo(dc, clip.left, clip.bottom - 1);
    SelectObject(dc, previous);
    DeleteObject(pen);
    ReleaseDC(window, dc);
    return 0;
  }
  if (message == WM_THEMECHANGED) Reopen(helper, u"Edit");
  return Forward(helper, window, message, wParam, lParam);
}

LRESULT ThemedSignCellProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ThemedControlHelper* helper = HelperOf(window);
  if (!helper) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_THEMECHANGED) Reopen(helper, u"Edit");
  return Forward(helper, window, message, wParam, lParam);
}

// The clip box, and the parent behind a partly transparent part.
RECT PrepareBackground(ThemedControlHelper* helper, const DRAWITEMSTRUCT* item, int part, int state) {
  RECT clip{};
  GetClipBox(item->hDC, &clip);
  if (helper->IsThemeBackgroundPartiallyTransparent(helper->theme, part, state))
    helper->DrawThemeParentBackground(item->hwndItem, item->hDC, &clip);
  return clip;
}

}  // namespace

CThemeHelper::CThemeHelper(HMODULE library) {
  // A module passed in stays the caller's, and the attach call below is not made for it.
  if (library) {
    m_library = library;
    return;
  }
  WCHAR folder[MAX_PATH] = {}, path[MAX_PATH] = {};
  if (!GetSystemDirectoryW(folder, MAX_PATH)) return;
  SafeStrPrintfW(path, MAX_PATH, u"%s\\%s", folder, u"UxTheme.dll");
  m_library = LoadLibraryW(path);
  m_ownsLibrary = m_library ? 1 : 0;
  // Our module draws through this process; tell it how.
  if (m_library) {
    if (auto attach = reinterpret_cast<KaveloThemeAttachProc>(GetProcAddress(m_library, "KaveloThemeAttach")))
      attach(ThemeHostTable());
  }
}

// Does not free the module: an owned one needs ReleaseLibrary before the delete, as in Detach.
CThemeHelper::~CThemeHelper() = default;

// Pointers already bound stay in their slots, so no theme function may be called through this
// helper afterwards; Detach closes its theme handle first for that reason.
void CThemeHelper::ReleaseLibrary() {
  if (m_ownsLibrary && m_library) FreeLibrary(m_library);
  m_library = nullptr;
  m_ownsLibrary = 0;
}

// A found address is kept in the slot; a missing name leaves it null and is looked up again on the
// next call. The cast checks nothing, so Proc must match the export's signature.
template <typename Proc>
Proc CThemeHelper::Bind(Proc& slot, const char* name) {
  if (!slot && m_library) slot = reinterpret_cast<Proc>(GetProcAddress(m_library, name));
  return slot;
}

BOOL CThemeHelper::IsThemeActive() {
  auto proc = Bind(m_isThemeActive, "IsThemeActive");
  return proc && proc() ? 1 : 0;
}

// Unlike the drawing wrappers, this returns 0, which reads as success, when the function is
// missing.
HRESULT CThemeHelper::EnableThemeDialogTexture(HWND window, DWORD flags) {
  auto proc = Bind(m_enableThemeDialogTexture, "EnableThemeDialogTexture");
  return proc ? proc(window, flags) : 0;
}

HTHEME CThemeHelper::OpenThemeData(HWND window, LPCWSTR classList) {
  auto proc = Bind(m_openThemeData, "OpenThemeData");
  return proc ? proc(window, classList) : nullptr;
}

HRESULT CThemeHelper::CloseThemeData(HTHEME theme) {
  auto proc = Bind(m_closeThemeData, "CloseThemeData");
  return proc ? proc(theme) : kFailed;
}

BOOL CThemeHelper::IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state) {
  auto proc = Bind(m_isPartiallyTransparent, "IsThemeBackgroundPartiallyTransparent");
  return proc ? proc(theme, part, state) : 0;
}

HRESULT CThemeHelper::DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect) {
  auto proc = Bind(m_drawThemeParentBackground, "DrawThemeParentBackground");
  return proc ? proc(window, dc, rect) : kFailed;
}

bool CThemeHelper::HasDrawThemeBackground() { return Bind(m_drawThemeBackground, "DrawThemeBackground") != nullptr; }

HRESULT CThemeHelper::DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                          const RECT* clip) {
  auto proc = Bind(m_drawThemeBackground, "DrawThemeBackground");
  return proc ? proc(theme, dc, part, state, rect, clip) : kFailed;
}

COLORREF CThemeHelper::GetThemeSysColor(HTHEME theme, int colourId) {
  auto proc = Bind(m_getThemeSysColor, "GetThemeSysColor");
  return proc ? proc(theme, colourId) : GetSysColor(colourId);
}

HRESULT CThemeHelper::DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags,
                                    const RECT* rect) {
  auto proc = Bind(m_drawThemeText, "DrawThemeText");
  return proc ? proc(theme, dc, part, state, text, count, flags, 0, rect) : kFailed;
}

CThemeHelper* CreateThemeHelper(HMODULE library) { return new (std::nothrow) CThemeHelper(library); }

void AttachThemedButton(HWND button, CThemeHelper* sheetHelper) {
  ThemedControlHelper* helper = CreateControlHelper(sheetHelper, button, u"Button");
  // Stored before the procedure is installed, so the first message finds it. Without a helper the
  // slot becomes 0 and the button keeps its own procedure.
  SetWindowLongPtrW(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(helper));
  if (helper) SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ThemedButtonProc));
}

void DetachThemedButton(HWND button) { Detach(button); }

BOOL DrawThemedButtonBackground(const DRAWITEMSTRUCT* item, BOOL pressed) {
  ThemedControlHelper* helper = item ? HelperOf(item->hwndItem) : nullptr;
  if (!helper) return 0;
  int state = helper->state;
  // Disabled wins over all else, then pressed; focus shows as defaulted only while the button is
  // not hot. A focused button in state 2 (hot) thus stays 2 until it is pressed.
  if (state != PBS_DISABLED) {
    if (pressed || (item->itemState & ODS_SELECTED))
      state = PBS_PRESSED;
    else if ((item->itemState & ODS_FOCUS) && state != PBS_HOT)
      state = PBS_DEFAULTED;
  }
  if (!helper->Library() || !helper->HasDrawThemeBackground()) return 1;
  const RECT clip = PrepareBackground(helper, item, BP_PUSHBUTTON, state);
  return helper->DrawThemeBackground(helper->theme, item->hDC, BP_PUSHBUTTON, state, &item->rcItem, &clip) < 0 ? 0 : 1;
}

void AttachThemedEditPair(HWND edit, HWND signCell, CThemeHelper* sheetHelper) {
  ThemedControlHelper* first = CreateControlHelper(sheetHelper, edit, u"Edit");
  ThemedControlHelper* second = first ? CreateControlHelper(sheetHelper, signCell, u"Edit") : nullptr;
  // Both controls are attached or neither is, as they should look like one field. Zeroed slots
  // make later detach and draw calls return early.
  if (!first || !second) {
    if (first) {
      if (first->theme) first->CloseThemeData(first->theme);
      delete first;
    }
    SetWindowLongPtrW(edit, GWLP_USERDATA, 0);
    SetWindowLongPtrW(signCell, GWLP_USERDATA, 0);
    return;
  }
  SetWindowLongPtrW(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(first));
  SetWindowLongPtrW(signCell, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(second));
  SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ThemedEditProc));
  SetWindowLongPtrW(signCell, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ThemedSignCellProc));
}

void DetachThemedEditPair(HWND edit, HWND signCell) {
  Detach(edit);
  Detach(signCell);
}

BOOL DrawThemedItemText(const DRAWITEMSTRUCT* item, LPCWSTR text, BOOL enabled) {
  ThemedControlHelper* helper = item ? HelperOf(item->hwndItem) : nullptr;
  if (!helper) return 0;
  const int state = enabled ? ETS_NORMAL : ETS_DISABLED;
  const RECT clip = PrepareBackground(helper, item, EP_EDITTEXT, state);
  if (helper->DrawThemeBackground(helper->theme, item->hDC, EP_EDITTEXT, state, &item->rcItem, &clip) < 0) return 0;
  // Only the first character counts: "+5" gives "+", while "5", "-5" and a null text give "-".
  const WCHAR* sign = text && text[0] == u'+' ? u"+" : u"-";
  if (helper->DrawThemeText(helper->theme, item->hDC, EP_EDITTEXT, state, sign, -1,
                            DT_CENTER | DT_VCENTER | DT_SINGLELINE, &item->rcItem) < 0)
    return 0;
  // Covers the cell's right edge, the counterpart of the line ThemedEditProc draws, so that no
  // border shows between sign and edit.
  HPEN pen = CreatePen(PS_SOLID, 1, helper->GetThemeSysColor(helper->theme, enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  HGDIOBJ previous = SelectObject(item->hDC, pen);
  MoveToEx(item->hDC, item->rcItem.right - 1, item->rcItem.top + 1, nullptr);
  LineTo(item->hDC, item->rcItem.right - 1, item->rcItem.bottom - 1);
  SelectObject(item->hDC, previous);
  DeleteObject(pen);
  return 1;
}

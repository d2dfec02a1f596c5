// SendMessageA: the standard text messages carry ANSI text on the caller's
// side and UTF-16 on the window's side; everything else passes unchanged.

#include <algorithm>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/detail/Text.h"

using namespace ui::detail;

namespace {

enum class ClassKind { Other, ListBox, ComboBox };

// Goes by the class name alone, ignoring case. A control registered under another name counts as
// Other, and its list messages pass through unconverted.
ClassKind KindOf(HWND hwnd) {
  WCHAR name[32] = {};
  GetClassNameW(hwnd, name, 32);
  if (WStrEqualI(name, u"ListBox") || WStrEqualI(name, u"ComboLBox")) return ClassKind::ListBox;
  if (WStrEqualI(name, u"ComboBox")) return ClassKind::ComboBox;
  return ClassKind::Other;
}

// Whether the items of a list or combo box are strings or caller data.
bool ItemsAreStrings(HWND hwnd, ClassKind kind) {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  if (kind == ClassKind::ListBox) {
    // Owner-drawn items without the has-strings style are caller values. Treating such an lParam
    // as a text pointer would read from an arbitrary address.
    return !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
  }
  return !(style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (style & CBS_HASSTRINGS);
}

LRESULT SendWithText(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const WString wide = FromAnsi(reinterpret_cast<LPCSTR>(lParam));
  // The converted text lives only until this call returns, so the receiver must not keep the
  // pointer. A null lParam stays 0 instead of becoming the address of an empty string.
  return SendMessageW(hwnd, msg, wParam, lParam ? reinterpret_cast<LPARAM>(wide.c_str()) : 0);
}

// An item's text into an ANSI buffer the caller sized from the ANSI length.
LRESULT GetItemText(HWND hwnd, UINT lengthMsg, UINT textMsg, WPARAM index, LPARAM buffer) {
  const LRESULT length = SendMessageW(hwnd, lengthMsg, index, 0);
  // A negative answer is the control's error code and goes to the caller as it is, before it could
  // be used as a size.
  if (length < 0) return length;
  std::vector<WCHAR> wide(static_cast<size_t>(length) + 1, 0);
  const LRESULT got = SendMessageW(hwnd, textMsg, index, reinterpret_cast<LPARAM>(wide.data()));
  if (got < 0) return got;
  const std::string narrow = WideToAnsi(WStringView(wide.data(), static_cast<size_t>(got)));
  auto* out = reinterpret_cast<char*>(buffer);
  // There is no buffer size to check against: the caller must have room for the length from
  // GetItemTextLength plus one. std::string::copy adds no terminator, so it is written by hand.
  narrow.copy(out, narrow.size());
  out[narrow.size()] = 0;
  return static_cast<LRESULT>(narrow.size());
}

// The text has to be fetched and converted because the two lengths can differ: in a double-byte
// code page one UTF-16 unit may become two bytes.
LRESULT GetItemTextLength(HWND hwnd, UINT lengthMsg, UINT textMsg, WPARAM index) {
  const LRESULT length = SendMessageW(hwnd, lengthMsg, index, 0);
  if (length <= 0) return length;
  std::vector<WCHAR> wide(static_cast<size_t>(length) + 1, 0);
  const LRESULT got = SendMessageW(hwnd, textMsg, index, reinterpret_cast<LPARAM>(wide.data()));
  if (got < 0) return got;
  return static_cast<LRESULT>(WideToAnsi(WStringView(wide.data(), static_cast<size_t>(got))).size());
}

}  // namespace

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETTEXT:
    case EM_REPLACESEL:
      return SendWithText(hwnd, msg, wParam, lParam);
    case WM_GETTEXT: {
      // The wide buffer is sized from the window's whole text and not from wParam, since the
      // caller's limit counts ANSI bytes. The cut is made in CopyOutAnsi after conversion.
      const LRESULT length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
      std::vector<WCHAR> wide(static_cast<size_t>(length > 0 ? length : 0) + 1, 0);
      const LRESULT got = SendMessageW(hwnd, WM_GETTEXT, wide.size(), reinterpret_cast<LPARAM>(wide.data()));
      return CopyOutAnsi(WStringView(wide.data(), static_cast<size_t>(got > 0 ? got : 0)),
                         reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    }
    case WM_GETTEXTLENGTH:
      return GetWindowTextLengthA(hwnd);
    case EM_GETLINE: {
      auto* buffer = reinterpret_cast<char*>(lParam);
      WORD capacity = 0;
      // On entry the first WORD of the caller's buffer holds its capacity. It is copied bytewise
      // because a char buffer need not be aligned for a WORD.
      std::copy_n(reinterpret_cast<const BYTE*>(buffer), sizeof(WORD), reinterpret_cast<BYTE*>(&capacity));
      std::vector<WCHAR> wide(static_cast<size_t>(capacity) + 1, 0);
      // Passes the capacity on in the same way, in the first unit of the wide buffer. The extra
      // unit allocated above keeps this write valid when the capacity is 0.
      std::copy_n(reinterpret_cast<const BYTE*>(&capacity), sizeof(WORD), reinterpret_cast<BYTE*>(wide.data()));
      const LRESULT got = SendMessageW(hwnd, EM_GETLINE, wParam, reinterpret_cast<LPARAM>(wide.data()));
      const std::string narrow = WideToAnsi(WStringView(wide.data(), static_cast<size_t>(got)));
      // Conversion can lengthen the line, so it is clipped again to the caller's capacity in
      // bytes. No terminator is written; the returned count marks the end.
      const size_t n = std::min<size_t>(narrow.size(), capacity);
      narrow.copy(buffer, n);
      return static_cast<LRESULT>(n);
    }
    default:
      break;
  }
  // The class is looked up only now, because the messages above are converted the same way for
  // every window.
  const ClassKind kind = KindOf(hwnd);
  if (kind == ClassKind::Other || !ItemsAreStrings(hwnd, kind)) return SendMessageW(hwnd, msg, wParam, lParam);
  if (kind == ClassKind::ListBox) {
    switch (msg) {
      case LB_ADDSTRING:
      case LB_INSERTSTRING:
      case LB_FINDSTRING:
      case LB_FINDSTRINGEXACT:
      case LB_SELECTSTRING:
      case LB_DIR:
        return SendWithText(hwnd, msg, wParam, lParam);
      case LB_GETTEXT:
        return GetItemText(hwnd, LB_GETTEXTLEN, LB_GETTEXT, wParam, lParam);
      case LB_GETTEXTLEN:
        return GetItemTextLength(hwnd, LB_GETTEXTLEN, LB_GETTEXT, wParam);
      default:
        break;
    }
  } else {
    switch (msg) {
      case CB_ADDSTRING:
      case CB_INSERTSTRING:
      case CB_FINDSTRING:
      case CB_FINDSTRINGEXACT:
      case CB_SELECTSTRING:
      case CB_DIR:
        return SendWithText(hwnd, msg, wParam, lParam);
      case CB_GETLBTEXT:
        return GetItemText(hwnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, wParam, lParam);
      case CB_GETLBTEXTLEN:
        return GetItemTextLength(hwnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, wParam);
      default:
        break;
    }
  }
  // A list or combo box message that reaches this point is sent on with its parameters untouched.
  return SendMessageW(hwnd, msg, wParam, lParam);
}

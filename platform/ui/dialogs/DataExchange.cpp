/*
 * Moves values between a dialog's members and its controls in the direction m_bSaveAndValidate
 * gives: TRUE reads the controls, FALSE fills them. The DDX_ functions go through PrepareCtrl or
 * PrepareEditCtrl, which remember the control, and a failing DDV_ check returns the focus to the
 * remembered one, so a check has to follow the exchange of its own control directly. A failure
 * leaves by exception: FailWith shows the message and Fail throws, so the rest of the pass is
 * skipped while members already stored keep their new values.
 */
#include "platform/ui/dialogs/DataExchange.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/frames/Wnd.h"
#include "platform/ui/detail/Groups.h"

const char* const AFX_IDP_PARSE_INT = "Please enter an integer.";
const char* const AFX_IDP_PARSE_UINT = "Please enter a positive integer.";
const char* const AFX_IDP_PARSE_REAL = "Please enter a number.";
const char* const AFX_IDP_PARSE_BYTE = "Please enter an integer between 0 and 255.";
const char* const AFX_IDP_PARSE_INT_RANGE = "Please enter an integer between %1 and %2.";
const char* const AFX_IDP_PARSE_REAL_RANGE = "Please enter a number between %1 and %2.";
const char* const AFX_IDP_PARSE_STRING_SIZE = "Please enter no more than %1 characters.";
const char* const AFX_IDP_PARSE_RADIO_BUTTON = "Please select a button.";

HWND CDataExchange::PrepareCtrl(int id) {
  // An id of 0 stands for no control in Fail and LastControl.
  m_idLastControl = id;
  m_bEditLastControl = FALSE;
  return ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  const HWND control = PrepareCtrl(id);
  // Has to come after PrepareCtrl, which clears the mark.
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  // While controls are being filled, or before one was prepared, the focus stays where it is and
  // only the exception is thrown.
  if (m_idLastControl != 0 && m_bSaveAndValidate) {
    const HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl);
    if (control) {
      ::SetFocus(control);
      // The range 0 to -1 selects the whole text, so that typing replaces the refused entry.
      if (m_bEditLastControl) ::SendMessageW(control, EM_SETSEL, 0, -1);
    }
  }
  throw CDataExchangeFailure();
}

HWND CDataExchange::LastControl() const {
  return m_idLastControl ? ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl) : nullptr;
}

namespace {

// Fills %1 and %2 in a single pass over the pattern, so a percent sign inside an inserted text is
// not expanded again. "between %1 and %2" with 1 and 9 gives "between 1 and 9". After a final
// percent sign p[1] is the terminating zero, so the look ahead stays inside the string.
std::string Format2(const char* pattern, const std::string& first, const std::string& second) {
  std::string out;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == '1') {
      out += first;
      ++p;
    } else if (p[0] == '%' && p[1] == '2') {
      out += second;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

[[noreturn]] void FailWith(CDataExchange* dx, const std::string& message) {
  AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
  dx->Fail();
}

// Reading also makes the control the remembered one; `edit` decides whether a later failure
// selects its text.
std::string TextOf(CDataExchange* dx, int id, bool edit) {
  const HWND control = edit ? dx->PrepareEditCtrl(id) : dx->PrepareCtrl(id);
  const int length = ::GetWindowTextLengthA(control);
  // One char more than the length, for the terminating zero at which the returned string ends.
  std::vector<char> buffer(static_cast<size_t>(length) + 1, 0);
  ::GetWindowTextA(control, buffer.data(), static_cast<int>(buffer.size()));
  return std::string(buffer.data());
}

// A text that is already there is not set again, so the control neither
// flickers nor reports a change that did not happen (a change handler that
// takes the data back would otherwise read controls not yet filled).
void SetText(CDataExchange* dx, int id, const std::string& text) {
  if (TextOf(dx, id, true) == text) return;
  ::SetWindowTextA(dx->PrepareEditCtrl(id), text.c_str());
}

bool OnlySpaces(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return *p == 0;
}

}  // namespace

bool ParseInteger(const std::string& text, long long& value) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  if (!*p) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not reset it on success, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  value = std::strtoll(p, &end, 10);
  // For "12a" `end` stops at the "a", which OnlySpaces refuses; for "-" nothing is converted and
  // `end` equals p. `value` is written even when the answer is false, so callers parse into a
  // local.
  return end != p && errno == 0 && OnlySpaces(end);
}

// "nan" and "inf" read as numbers but hold no value a box could take: a
// width or an angle made of them has no size.
bool ParseReal(const std::string& text, double& value) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  if (!*p) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(p, &end);
  // "1e999" overflows and is caught by ERANGE, while a typed "inf" sets no error and needs the
  // isfinite test.
  return end != p && errno != ERANGE && std::isfinite(value) && OnlySpaces(end);
}

// A hair of a tenth apart still is the tenth: 0.7 is 6.99999... tenths in
// binary, and a float box's 12.3 is 123.0000019.
bool IsTenths(double typed, int tenths) { return std::fabs(typed * 10 - tenths) < 1e-4; }

namespace {

// Parses into a long long and checks the limits before narrowing to T: 70000 typed for a short is
// refused instead of wrapping to 4464. FailWith does not return, so a refused entry leaves the
// member as it was.
template <class T>
void ExchangeInteger(CDataExchange* dx, int id, T& value, long long lowest, long long highest, const char* message) {
  if (dx->m_bSaveAndValidate) {
    long long parsed = 0;
    if (!ParseInteger(TextOf(dx, id, true), parsed) || parsed < lowest || parsed > highest) FailWith(dx, message);
    value = static_cast<T>(parsed);
  } else {
    dx->PrepareEditCtrl(id);
    SetText(dx, id, std::to_string(value));
  }
}

// `digits` counts significant digits and %g drops trailing zeros. A float 12.3, widened to a
// double, is about 12.30000019, and FLT_DIG (6) digits print it as "12.3" again.
std::string FormatReal(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%.*g", digits, value);
  return buffer;
}

template <class T>
void ExchangeReal(CDataExchange* dx, int id, T& value, int digits) {
  if (dx->m_bSaveAndValidate) {
    double parsed = 0;
    if (!ParseReal(TextOf(dx, id, true), parsed)) FailWith(dx, AFX_IDP_PARSE_REAL);
    value = static_cast<T>(parsed);
  } else {
    dx->PrepareEditCtrl(id);
    SetText(dx, id, FormatReal(value, digits));
  }
}

// Both limits are allowed values. They also come as text, because whole and real numbers are
// formatted differently. When controls are filled nothing is checked, so a member outside the
// limits is still shown.
template <class T>
void CheckRange(CDataExchange* dx, T value, T minValue, T maxValue, const char* pattern, const std::string& low,
                const std::string& high) {
  if (!dx->m_bSaveAndValidate) return;
  if (value < minValue || value > maxValue) FailWith(dx, Format2(pattern, low, high));
}

// Shared by combo and list boxes, which differ only in their messages. An index of -1 means no
// selection both ways: it is read when nothing is selected, and setting it clears the selection.
void ExchangeListIndex(CDataExchange* dx, int id, int& index, UINT getMsg, UINT setMsg) {
  const HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    index = static_cast<int>(::SendMessageW(control, getMsg, 0, 0));
  } else {
    ::SendMessageW(control, setMsg, static_cast<WPARAM>(index), 0);
  }
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, int& value) { ExchangeInteger(dx, id, value, INT_MIN, INT_MAX, AFX_IDP_PARSE_INT); }
// The text is parsed as signed, so "-1" falls below 0 and is refused instead of turning into a
// huge unsigned value.
void DDX_Text(CDataExchange* dx, int id, UINT& value) { ExchangeInteger(dx, id, value, 0, UINT_MAX, AFX_IDP_PARSE_UINT); }
// Uses the limits of int, so the accepted range is the same where long has 64 bits.
void DDX_Text(CDataExchange* dx, int id, long& value) { ExchangeInteger(dx, id, value, INT_MIN, INT_MAX, AFX_IDP_PARSE_INT); }
void DDX_Text(CDataExchange* dx, int id, short& value) { ExchangeInteger(dx, id, value, SHRT_MIN, SHRT_MAX, AFX_IDP_PARSE_INT); }
void DDX_Text(CDataExchange* dx, int id, BYTE& value) { ExchangeInteger(dx, id, value, 0, 255, AFX_IDP_PARSE_BYTE); }
void DDX_Text(CDataExchange* dx, int id, double& value) { ExchangeReal(dx, id, value, DBL_DIG); }
void DDX_Text(CDataExchange* dx, int id, float& value) { ExchangeReal(dx, id, value, FLT_DIG); }

// Any text is accepted here, the empty one included; a length limit comes from DDV_MaxChars after
// it.
void DDX_Text(CDataExchange* dx, int id, CString& value) {
  if (dx->m_bSaveAndValidate) {
    value = TextOf(dx, id, true).c_str();
  } else {
    dx->PrepareEditCtrl(id);
    SetText(dx, id, value.str());
  }
}

// The value is the button's check state, not just yes or no: a three-state box can also give
// BST_INDETERMINATE (2).
void DDX_Check(CDataExchange* dx, int id, int& value) {
  const HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
  } else {
    ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  const HWND first = dx->PrepareCtrl(id);
  // Leaves before the reset below, so a missing group does not change the member.
  if (!first) return;
  // Stays -1 unless a checked button is found. When filling, a value of -1 matches no index and so
  // unchecks the whole group.
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND h : ui::detail::GroupOf(first)) {
    // Other controls in the group do not use up an index: radio, label, radio are numbered 0,
    // none, 1.
    if (!ui::detail::IsRadio(h)) continue;
    if (dx->m_bSaveAndValidate) {
      if (::SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessageW(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) { ExchangeListIndex(dx, id, index, CB_GETCURSEL, CB_SETCURSEL); }
void DDX_LBIndex(CDataExchange* dx, int id, int& index) { ExchangeListIndex(dx, id, index, LB_GETCURSEL, LB_SETCURSEL); }

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  const HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    // Takes the box's text instead of its selection, so an entry typed by hand that is not in the
    // list is read too.
    value = TextOf(dx, id, false).c_str();
  } else if (::SendMessageA(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
             CB_ERR) {
    ::SetWindowTextA(control, value);
  }
}

// Differs from DDX_CBString in how it fills the box: CB_SELECTSTRING accepts an item that merely
// begins with the value, so "A4" could pick "A4 Extra", while this search needs the whole text to
// match, apart from case.
void DDX_CBStringExact(CDataExchange* dx, int id, CString& value) {
  const HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = TextOf(dx, id, false).c_str();
    return;
  }
  // The search starts at the top of the list (-1) and only finds the item, so selecting it is a
  // separate step.
  const LRESULT found =
      ::SendMessageA(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
  if (found != CB_ERR) {
    ::SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  } else {
    ::SetWindowTextA(control, value);
  }
}

void DDX_LBString(CDataExchange* dx, int id, CString& value) {
  const HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    const int index = static_cast<int>(::SendMessageW(control, LB_GETCURSEL, 0, 0));
    // Emptied first, so that a list with no selection gives an empty string and not the member's
    // old value.
    value.Empty();
    if (index >= 0) {
      const int length = static_cast<int>(::SendMessageA(control, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
      std::vector<char> buffer(static_cast<size_t>(length) + 1, 0);
      ::SendMessageA(control, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
      value = buffer.data();
    }
  } else {
    ::SendMessageA(control, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
  }
}

// Only the position is exchanged; the dialog has to set the bar's range itself.
void DDX_Scroll(CDataExchange* dx, int id, int& value) {
  const HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = ::GetScrollPos(control, SB_CTL);
  } else {
    ::SetScrollPos(control, SB_CTL, value, TRUE);
  }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // The exchange runs many times over a dialog's life, in both directions, and the control may be
  // subclassed only once. Later passes return before PrepareCtrl, so they also leave the
  // remembered control unchanged.
  if (control.m_hWnd) return;
  const HWND hwnd = dx->PrepareCtrl(id);
  if (hwnd) control.SubclassWindow(hwnd);
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
  CheckRange(dx, value, minValue, maxValue, AFX_IDP_PARSE_INT_RANGE, std::to_string(minValue), std::to_string(maxValue));
}
void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue) {
  CheckRange(dx, value, minValue, maxValue, AFX_IDP_PARSE_INT_RANGE, std::to_string(minValue), std::to_string(maxValue));
}
void DDV_MinMaxShort(CDataExchange* dx, short value, short minValue, short maxValue) {
  CheckRange(dx, value, minValue, maxValue, AFX_IDP_PARSE_INT_RANGE, std::to_string(minValue), std::to_string(maxValue));
}
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue) {
  CheckRange(dx, value, minValue, maxValue, AFX_IDP_PARSE_INT_RANGE, std::to_string(minValue), std::to_string(maxValue));
}
// std::to_string promotes a BYTE to int, so the message shows the limits as numbers, not as
// characters.
void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE minValue, BYTE maxValue) {
  CheckRange(dx, value, minValue, maxValue, AFX_IDP_PARSE_INT_RANGE, std::to_string(minValue), std::to_string(maxValue));
}
// The limits are formatted with the digits DDX_Text uses for a double, so the message shows them
// as the box would.
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minValue, double maxValue) {
  CheckRange(dx, value, minValue, maxValue, AFX_IDP_PARSE_REAL_RANGE, FormatReal(minValue, DBL_DIG),
             FormatReal(maxValue, DBL_DIG));
}
void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float minValue, float maxValue) {
  CheckRange(dx, value, minValue, maxValue, AFX_IDP_PARSE_REAL_RANGE, FormatReal(minValue, FLT_DIG),
             FormatReal(maxValue, FLT_DIG));
}
// Relies on the DDX_Text before it in both directions: when filling, LastControl is the edit that
// gets the limit; when saving, it is the one that regains the focus. A text of exactly maxChars
// passes.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  if (!dx->m_bSaveAndValidate) {
    // Loading limits the edit to what validation will accept.
    if (HWND control = dx->LastControl()) ::SendMessageW(control, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
    return;
  }
  if (value.GetLength() > maxChars) FailWith(dx, Format2(AFX_IDP_PARSE_STRING_SIZE, std::to_string(maxChars), ""));
}

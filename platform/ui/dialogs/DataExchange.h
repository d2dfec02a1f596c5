#pragma once
// Dialog data exchange and validation: DoDataExchange moves values between
// a dialog's members and its controls (DDX_) and checks them (DDV_). A
// failed check tells the user with the framework's message, puts the focus
// back on the control and makes UpdateData answer FALSE.

#include <stdexcept>
#include <string>

#include "platform/framework/types/String.h"
#include "platform/ui/window/WinUser.h"

class CWnd;

// Thrown by CDataExchange::Fail and caught by UpdateData.
class CDataExchangeFailure : public std::exception {
 public:
  const char* what() const noexcept override { return "dialog data exchange failed"; }
};

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;

  // Remembers the control the next check is about and answers it.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Puts the focus back on the last control (selecting an edit's text) and
  // abandons the exchange.
  [[noreturn]] void Fail();
  HWND LastControl() const;

 private:
  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;
};

// The framework's messages.
extern const char* const AFX_IDP_PARSE_INT;
extern const char* const AFX_IDP_PARSE_UINT;
extern const char* const AFX_IDP_PARSE_REAL;
extern const char* const AFX_IDP_PARSE_BYTE;
extern const char* const AFX_IDP_PARSE_INT_RANGE;
extern const char* const AFX_IDP_PARSE_REAL_RANGE;
extern const char* const AFX_IDP_PARSE_STRING_SIZE;
extern const char* const AFX_IDP_PARSE_RADIO_BUTTON;

// The framework's readers of a typed number, which DDX_Text uses: the whole
// text, spaces around it aside, is the number (an optional sign, digits, a
// decimal point and an exponent for a real one); false for anything else,
// "12a", "1.2.3", "-" and "" among them, never the number it begins with.
bool ParseInteger(const std::string& text, long long& value);
bool ParseReal(const std::string& text, double& value);
// Whether a number typed says no more than the whole tenths a box takes it
// as (a width in tenths of a millimetre, a size in tenths of a point): 0.7
// and 0.70 are the 7 tenths they are taken as, 0.75 says more than the 7
// or 8 it is taken as.
bool IsTenths(double typed, int tenths);

void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, short& value);
void DDX_Text(CDataExchange* dx, int id, BYTE& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// id is the first radio button of its group; the value is the index of the
// checked one in the group, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_CBStringExact(CDataExchange* dx, int id, CString& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, CString& value);
void DDX_Scroll(CDataExchange* dx, int id, int& value);
// Binds a control object to the dialog's control on first exchange.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue);
void DDV_MinMaxShort(CDataExchange* dx, short value, short minValue, short maxValue);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue);
void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE minValue, BYTE maxValue);
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minValue, double maxValue);
void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float minValue, float maxValue);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);

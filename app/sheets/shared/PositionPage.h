#pragma once
// CPositionPage: the " Position " page (template 652) that the Properties
// command adds last to the sheet of any part. It shows the part's left and
// top, width and height in millimetres and its rotation in degrees, each as
// a text with one decimal, checks what the user types against the user's
// locale and the allowed ranges when the page is left (never while a value
// is being typed), and leaves the conversion back into the part's geometry
// to its owner.

#include "platform/framework/types/String.h"
#include "platform/ui/dialogs/PropertyPage.h"

class CPositionPage : public CPropertyPage {
 public:
  CPositionPage();

  // The texts of the edits, in millimetres and degrees.
  CString leftText;
  CString topText;
  CString widthText;
  CString heightText;
  CString rotationText;
  // Width and height can be edited (otherwise shown as fixed texts).
  BOOL sizeEditable = TRUE;
  // The rotation controls are enabled.
  BOOL rotationEnabled = TRUE;
  // Left and top can be edited (otherwise shown as fixed texts).
  BOOL positionEditable = TRUE;
  // A width or a height of 0 is allowed (not both).
  BOOL zeroSizeAllowed = FALSE;
  // In the text sheet: the sheet's auto-arch flag. Each time the page is
  // shown, left and top become editable exactly when it is 0 (a text laid
  // round the disc keeps its place).
  const int* autoArch = nullptr;

  // Every character of the text is one of the locale's digits or, where
  // allowed, the decimal point ".", the locale's thousands separator, its
  // negative or its positive sign (count and order are not checked; an
  // empty text passes). On failure the message "Please enter a number."
  // and FALSE.
  static BOOL CheckNumber(const CString& text, BOOL decimalPoint, BOOL thousands, BOOL minus, BOOL plus);
  // The same check without the message.
  static bool IsNumberText(const CString& text, BOOL decimalPoint, BOOL thousands, BOOL minus, BOOL plus);

  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

  // The slider and spin follow a rotation typed that is a number.
  void OnRotationChange();
  void OnPositionSpin(UINT id, NMHDR* header, LRESULT* result);
  void OnSizeSpin(UINT id, NMHDR* header, LRESULT* result);
  void OnRotationSpin(NMHDR* header, LRESULT* result);
  void OnHScroll(UINT code, UINT position, CScrollBar* bar);

  // The focus goes back to the edit and the page answers FALSE.
  BOOL Refuse(int id);
  void ShowControl(int id, BOOL show);

  DECLARE_MESSAGE_MAP()
};

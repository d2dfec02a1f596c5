/*
 * Wraps ChooseColorW in a class whose record m_cc carries the colour in and out, with one array of
 * custom colours shared by the whole process.
 */
#include "platform/ui/commondialogs/ColorDialog.h"

namespace {

COLORREF savedColors[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                            RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                            RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                            RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};

}  // namespace

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : m_parent(parent) {
  m_cc.lStructSize = sizeof(m_cc);
  m_cc.rgbResult = initial;
  // Black leaves the flag unset, which comes to the same: ChooseColorW then starts from black.
  m_cc.Flags = flags | (initial != 0 ? CC_RGBINIT : 0);
  m_cc.lpCustColors = savedColors;
}

INT_PTR CColorDialog::DoModal() {
  HWND owner = m_parent ? m_parent->m_hWnd : GetActiveWindow();
  // A child window is replaced by its top-level window as owner.
  m_cc.hwndOwner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  return ChooseColorW(&m_cc) ? IDOK : IDCANCEL;
}

COLORREF* CColorDialog::GetSavedCustomColors() { return savedColors; }

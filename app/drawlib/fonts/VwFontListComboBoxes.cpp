// The face and size boxes of the font bar and the text pages.

#include <cstdio>

#include "app/drawlib/fonts/VwFontList.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WinUser.h"

BOOL CVwFontList::FillComboBox(HWND comboBox) const {
  SendMessageA(comboBox, CB_RESETCONTENT, 0, 0);
  for (POSITION pos = m_records.GetHeadPosition(); pos != nullptr;) {
    const auto* record = static_cast<const ENUMLOGFONTA*>(m_records.GetNext(pos));
    // CB_ADDSTRING appends only in a box without the CBS_SORT style; in a sorted box a row number
    // need not be the list index.
    SendMessageA(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record->elfLogFont.lfFaceName));
  }
  return !m_records.IsEmpty();
}

BOOL FillFontSizeComboBox(HWND comboBox) {
  SendMessageA(comboBox, CB_RESETCONTENT, 0, 0);
  for (int size : kFontSizes) {
    // Sixteen bytes hold any 32-bit unsigned number: at most ten digits and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(size));
    SendMessageA(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  return 1;
}

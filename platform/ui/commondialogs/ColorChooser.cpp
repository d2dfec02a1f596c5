// The colour dialog: 48 basic colours, 16 custom colours, the red, green
// and blue values of the current colour and a swatch of it.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/gdi/api/Gdi.h"
#include "platform/ui/commondialogs/CommDlg.h"
#include "platform/ui/controlclasses/BoxNote.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"
#include "platform/ui/detail/CommonDialogError.h"

namespace {

// The position in this table is the button's id less COLOR_BASIC_FIRST, and the template lays the
// buttons out eight to a row. Id 728 is entry 8, RGB(255, 0, 0), at the start of the second row.
// Reordering the entries moves the swatches.
constexpr std::array<COLORREF, 48> kBasic = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),   RGB(128, 255, 255), RGB(0, 128, 255),
    RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),   RGB(128, 64, 64),   RGB(255, 128, 64),
    RGB(0, 255, 0),     RGB(0, 128, 128),   RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),    RGB(0, 0, 255),     RGB(0, 0, 160),
    RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),    RGB(0, 0, 0),       RGB(128, 128, 0),
    RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255)};

// The state of one run of the dialog. It lives on the stack of ChooseColorW, which the modal call
// keeps alive. The colours here are working copies, so cancelling leaves the caller's record and
// array as they were.
struct ColorDialog {
  CHOOSECOLORW* choose = nullptr;
  COLORREF current = 0;
  std::array<COLORREF, 16> custom{};
  int nextCustom = 0;
  // Set while the code itself writes an edit box, so that the EN_CHANGE this raises is not taken
  // for typing.
  bool updating = false;
};

ColorDialog* StateOf(HWND dialog) { return reinterpret_cast<ColorDialog*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// Without the flag, each write would make ColorProc rebuild the current colour from half-updated
// boxes. Going from black to RGB(255, 128, 64), the red write would read back 255, 0, 0 and the
// new green and blue would be lost before they were shown.
void ShowCurrent(HWND dialog, ColorDialog& d) {
  d.updating = true;
  SetDlgItemInt(dialog, COLOR_RED, GetRValue(d.current), FALSE);
  SetDlgItemInt(dialog, COLOR_GREEN, GetGValue(d.current), FALSE);
  SetDlgItemInt(dialog, COLOR_BLUE, GetBValue(d.current), FALSE);
  d.updating = false;
  InvalidateRect(GetDlgItem(dialog, COLOR_CURRENT), nullptr, TRUE);
}

// A channel typed past 255 (345 of a 34,5 whose comma the box refused) is
// taken as 255: the box shows it, and says so in the note under it.
void KeepChannelInRange(HWND dialog, ColorDialog& d, int id) {
  BOOL ok = FALSE;
  const UINT value = GetDlgItemInt(dialog, id, &ok, FALSE);
  const HWND box = GetDlgItem(dialog, id);
  // An empty box is left alone so that the user can clear it and type anew. Text that does not
  // read as a number, such as one too large for UINT, is replaced by 255 just like 345.
  if (ok ? value <= 255 : GetWindowTextLengthW(box) == 0) return;
  d.updating = true;
  SetDlgItemInt(dialog, id, 255, FALSE);
  d.updating = false;
  TellAtBox(box, u"Enter a number between 0 and 255.");
}

// An empty box counts as 0. The limit is applied before the cast, which would otherwise turn 300
// into 44.
BYTE Channel(HWND dialog, int id) {
  BOOL ok = FALSE;
  const UINT value = GetDlgItemInt(dialog, id, &ok, FALSE);
  return static_cast<BYTE>(ok ? std::min<UINT>(value, 255) : 0);
}

// Ids 720 to 767 are basic colours and 770 to 785 custom ones, so 771 gives custom[1]. Other ids,
// COLOR_CURRENT among them, get the current colour.
COLORREF SwatchColour(const ColorDialog& d, int id) {
  if (id >= COLOR_BASIC_FIRST && id < COLOR_BASIC_FIRST + 48) return kBasic[static_cast<size_t>(id - COLOR_BASIC_FIRST)];
  if (id >= COLOR_CUSTOM_FIRST && id < COLOR_CUSTOM_FIRST + 16) return d.custom[static_cast<size_t>(id - COLOR_CUSTOM_FIRST)];
  return d.current;
}

INT_PTR ColorProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  ColorDialog* d = StateOf(dialog);
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      // The pointer read at the top predates the line above, so the record is taken from lParam
      // here.
      ShowCurrent(dialog, *reinterpret_cast<ColorDialog*>(lParam));
      return TRUE;
    case WM_DRAWITEM: {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      HBRUSH brush = CreateSolidBrush(SwatchColour(*d, static_cast<int>(dis->CtlID)));
      FillRect(dis->hDC, &dis->rcItem, brush);
      DeleteObject(brush);
      // Drawn after the fill, which would cover it.
      if (dis->itemState & ODS_FOCUS) DrawFocusRect(dis->hDC, &dis->rcItem);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK) {
        // Only OK writes to the caller's record; custom colours added before a cancel are dropped
        // with the dialog's state.
        d->choose->rgbResult = d->current;
        if (d->choose->lpCustColors) std::copy(d->custom.begin(), d->custom.end(), d->choose->lpCustColors);
        EndDialog(dialog, IDOK);
      } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      } else if (id == COLOR_ADD) {
        // Slots are filled in turn from 0 each time the dialog opens, whatever they hold; after
        // slot 15 the next is 0 again.
        d->custom[static_cast<size_t>(d->nextCustom)] = d->current;
        InvalidateRect(GetDlgItem(dialog, COLOR_CUSTOM_FIRST + d->nextCustom), nullptr, TRUE);
        d->nextCustom = (d->nextCustom + 1) % 16;
      } else if ((id == COLOR_RED || id == COLOR_GREEN || id == COLOR_BLUE) && HIWORD(wParam) == EN_CHANGE && !d->updating) {
        // This has to come before the channels are read: for a number too large to read, Channel
        // would answer 0, while the corrected box gives 255.
        KeepChannelInRange(dialog, *d, id);
        d->current = RGB(Channel(dialog, COLOR_RED), Channel(dialog, COLOR_GREEN), Channel(dialog, COLOR_BLUE));
        InvalidateRect(GetDlgItem(dialog, COLOR_CURRENT), nullptr, TRUE);
      } else if (HIWORD(wParam) == BN_CLICKED && ((id >= COLOR_BASIC_FIRST && id < COLOR_BASIC_FIRST + 48) ||
                                                  (id >= COLOR_CUSTOM_FIRST && id < COLOR_CUSTOM_FIRST + 16))) {
        d->current = SwatchColour(*d, id);
        // Brings the three boxes into line with the clicked swatch.
        ShowCurrent(dialog, *d);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

std::vector<BYTE> ColorTemplate() {
  using B = ui::DialogTemplateBuilder;
  B b(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 300, 160, u"Color");
  constexpr DWORD child = WS_CHILD | WS_VISIBLE;
  b.Item(B::kStatic, u"&Basic colors:", -1, child, 6, 4, 140, 9);
  // Eight columns 18 units apart and six rows 13 apart: button 10 is in column 2, row 1, at x = 6
  // + 36 = 42 and y = 15 + 13 = 28. Only the first button has WS_TABSTOP and WS_GROUP, so Tab
  // stops once at the grid and the arrow keys move within it.
  for (int i = 0; i < 48; ++i) {
    b.Item(B::kButton, u"", static_cast<DWORD>(COLOR_BASIC_FIRST + i), child | BS_OWNERDRAW | (i == 0 ? WS_TABSTOP | WS_GROUP : 0),
           static_cast<short>(6 + (i % 8) * 18), static_cast<short>(15 + (i / 8) * 13), 15, 11);
  }
  b.Item(B::kStatic, u"&Custom colors:", -1, child, 6, 96, 140, 9);
  // The same grid with two rows; the second starts at 120 and ends at 131, above the OK and Cancel
  // buttons at 140.
  for (int i = 0; i < 16; ++i) {
    b.Item(B::kButton, u"", static_cast<DWORD>(COLOR_CUSTOM_FIRST + i), child | BS_OWNERDRAW | (i == 0 ? WS_TABSTOP | WS_GROUP : 0),
           static_cast<short>(6 + (i % 8) * 18), static_cast<short>(107 + (i / 8) * 13), 15, 11);
  }
  b.Item(B::kButton, u"", COLOR_CURRENT, child | BS_OWNERDRAW, 160, 15, 60, 40)
      .Item(B::kStatic, u"&Red:", -1, child, 230, 16, 25, 9)
      .Item(B::kEdit, u"", COLOR_RED, child | WS_TABSTOP | WS_BORDER | ES_NUMBER | WS_GROUP, 258, 14, 30, 12)
      .Item(B::kStatic, u"&Green:", -1, child, 230, 32, 25, 9)
      .Item(B::kEdit, u"", COLOR_GREEN, child | WS_TABSTOP | WS_BORDER | ES_NUMBER, 258, 30, 30, 12)
      .Item(B::kStatic, u"Bl&ue:", -1, child, 230, 48, 25, 9)
      .Item(B::kEdit, u"", COLOR_BLUE, child | WS_TABSTOP | WS_BORDER | ES_NUMBER, 258, 46, 30, 12)
      .Item(B::kButton, u"&Add to Custom Colors", COLOR_ADD, child | WS_TABSTOP, 160, 66, 128, 14)
      .Item(B::kButton, u"OK", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP, 6, 140, 50, 14)
      .Item(B::kButton, u"Cancel", IDCANCEL, child | WS_TABSTOP, 62, 140, 50, 14);
  return b.Build();
}

}  // namespace

BOOL ChooseColorW(CHOOSECOLORW* choose) {
  // Cleared first, so that after a cancel the caller reads 0 and not the error of an earlier call.
  ui::detail::SetCommonDialogError(0);
  if (!choose || choose->lStructSize < sizeof(CHOOSECOLORW)) {
    ui::detail::SetCommonDialogError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  ColorDialog d;
  d.choose = choose;
  d.current = (choose->Flags & CC_RGBINIT) ? choose->rgbResult : RGB(0, 0, 0);
  // A caller's array must hold 16 colours, both here and when OK copies them back; without one the
  // custom swatches start black.
  if (choose->lpCustColors) std::copy_n(choose->lpCustColors, 16, d.custom.begin());
  const std::vector<BYTE> bytes = ColorTemplate();
  const INT_PTR result = DialogBoxIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(bytes), choose->hwndOwner,
                                                 ColorProc, reinterpret_cast<LPARAM>(&d));
  // The dialog could not be run. This also answers FALSE below, and the error code is what tells
  // it from a cancel.
  if (result == -1) ui::detail::SetCommonDialogError(CDERR_DIALOGFAILURE);
  return result == IDOK ? TRUE : FALSE;
}

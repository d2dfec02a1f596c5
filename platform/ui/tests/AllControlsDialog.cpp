/*
 * Builds a dialog template in memory, item by item through a chained builder, so that a test can
 * run a whole dialog without a compiled resource.
 */
#include "platform/ui/tests/AllControlsDialog.h"

#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"

using ui::DialogTemplateBuilder;

namespace uitest {

std::vector<BYTE> AllControlsTemplate() {
  // Every control starts from these two styles; without WS_VISIBLE it would be created hidden.
  constexpr DWORD child = WS_CHILD | WS_VISIBLE;
  DialogTemplateBuilder b(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 390, 200, u"Settings");
  // Items are created in this order, which is also the tab order. UDS_AUTOBUDDY ties the up-down
  // to the control just before it, so kSpin must stay right after kCount. The radio group begins
  // at kRadio1 and ends where kCombo carries the next WS_GROUP. Positions are dialog units, and
  // the heights of the combo boxes include their open lists. kCombo sorts its strings, so an index
  // there need not follow the order of adding.
  b.Item(DialogTemplateBuilder::kStatic, u"Name:", IDC_STATIC, child, 7, 9, 40, 8)
      .Item(DialogTemplateBuilder::kEdit, u"", kName, child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 50, 7, 100, 12)
      .Item(DialogTemplateBuilder::kEdit, u"", kCount, child | WS_TABSTOP | WS_BORDER | ES_NUMBER, 50, 22, 40, 12)
      .Item(u"msctls_updown32", u"", kSpin, child | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 90, 22, 10, 12)
      .Item(DialogTemplateBuilder::kButton, u"Enabled", kCheck, child | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 40, 60, 10)
      .Item(DialogTemplateBuilder::kButton, u"One", kRadio1, child | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 7, 54, 40, 10)
      .Item(DialogTemplateBuilder::kButton, u"Two", kRadio2, child | BS_AUTORADIOBUTTON, 50, 54, 40, 10)
      .Item(DialogTemplateBuilder::kComboBox, u"", kCombo, child | WS_GROUP | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT, 7, 70, 80, 60)
      .Item(DialogTemplateBuilder::kListBox, u"", kList, child | WS_TABSTOP | WS_BORDER | LBS_NOTIFY, 100, 70, 60, 40)
      .Item(DialogTemplateBuilder::kScrollBar, u"", kScroll, child | SBS_HORZ, 7, 115, 150, 10)
      .Item(DialogTemplateBuilder::kButton, u"Apply", kApply, child | WS_TABSTOP, 170, 7, 50, 14)
      .Item(DialogTemplateBuilder::kButton, u"", kOwnerDraw, child | BS_OWNERDRAW, 170, 25, 50, 14)
      .Item(DialogTemplateBuilder::kComboBox, u"", kEditable, child | WS_TABSTOP | CBS_DROPDOWN, 170, 45, 60, 50)
      .Item(u"msctls_trackbar32", u"", kSlider, child | WS_TABSTOP | TBS_AUTOTICKS, 7, 130, 150, 15)
      .Item(u"msctls_progress32", u"", kProgress, child, 7, 150, 150, 8)
      .Item(u"SysListView32", u"", kListView, child | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL, 240, 7, 140, 50)
      .Item(u"SysTreeView32", u"", kTree, child | WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS, 240, 62, 140, 50)
      .Item(u"SysTabControl32", u"", kTab, child | WS_TABSTOP, 240, 117, 140, 20)
      .Item(u"RichEdit20W", u"", kRich, child | WS_TABSTOP | WS_BORDER | ES_MULTILINE, 240, 140, 140, 30)
      .Item(DialogTemplateBuilder::kButton, u"OK", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 280, 180, 50, 14)
      .Item(DialogTemplateBuilder::kButton, u"Cancel", IDCANCEL, child | WS_TABSTOP, 335, 180, 50, 14);
  // The caller has to keep the vector alive while a dialog is created from its bytes.
  return b.Build();
}

}  // namespace uitest

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplateBuilder.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/testing/Driver.h"

using ui::DialogTemplateBuilder;
using ui::testing::Driver;

namespace {

enum : int {
  kName = 1000,
  kCount,
  kCheck,
  kRadio1,
  kRadio2,
  kCombo,
  kList,
  kScroll,
  kApply,
  kOwnerDraw,
  kEditable,
};

std::vector<BYTE> SettingsTemplate() {
  constexpr DWORD child = WS_CHILD | WS_VISIBLE;
  DialogTemplateBuilder b(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 260, 170, u"Settings");
  b.Item(DialogTemplateBuilder::kStatic, u"Name:", IDC_STATIC, child, 7, 9, 40, 8)
      .Item(DialogTemplateBuilder::kEdit, u"", kName, child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 50, 7, 100, 12)
      .Item(DialogTemplateBuilder::kEdit, u"", kCount, child | WS_TABSTOP | WS_BORDER | ES_NUMBER, 50, 22, 40, 12)
      .Item(DialogTemplateBuilder::kButton, u"Enabled", kCheck, child | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 40, 60, 10)
      .Item(DialogTemplateBuilder::kButton, u"One", kRadio1, child | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 7, 54, 40, 10)
      .Item(DialogTemplateBuilder::kButton, u"Two", kRadio2, child | BS_AUTORADIOBUTTON, 50, 54, 40, 10)
      .Item(DialogTemplateBuilder::kComboBox, u"", kCombo, child | WS_GROUP | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT, 7, 70, 80, 60)
      .Item(DialogTemplateBuilder::kListBox, u"", kList, child | WS_TABSTOP | WS_BORDER | LBS_NOTIFY, 100, 70, 60, 40)
      .Item(DialogTemplateBuilder::kScrollBar, u"", kScroll, child | SBS_HORZ, 7, 115, 150, 10)
      .Item(DialogTemplateBuilder::kButton, u"Apply", kApply, child | WS_TABSTOP, 170, 7, 50, 14)
      .Item(DialogTemplateBuilder::kButton, u"", kOwnerDraw, child | BS_OWNERDRAW, 170, 25, 50, 14)
      .Item(DialogTemplateBuilder::kComboBox, u"", kEditable, child | WS_TABSTOP | CBS_DROPDOWN, 170, 45, 60, 50)
      .Item(DialogTemplateBuilder::kButton, u"OK", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 150, 150, 50, 14)
      .Item(DialogTemplateBuilder::kButton, u"Cancel", IDCANCEL, child | WS_TABSTOP, 205, 150, 50, 14);
  return b.Build();
}

class CSettingsDlg : public CDialog {
 public:
  CSettingsDlg() { InitModalIndirect(SettingsTemplate()); }

  std::vector<std::string> log;
  std::string name = "disc";
  int count = 3;
  int enabled = 1;
  int radio = 0;
  int comboIndex = 1;
  bool applyEnabled = true;
  CComboBox combo;
  CListBox list;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kName, name);
    DDV_MaxChars(dx, name, 8);
    DDX_Text(dx, kCount, count);
    DDV_MinMaxInt(dx, count, 1, 10);
    DDX_Check(dx, kCheck, enabled);
    DDX_Radio(dx, kRadio1, radio);
    DDX_Control(dx, kCombo, combo);
    DDX_Control(dx, kList, list);
    DDX_CBIndex(dx, kCombo, comboIndex);
  }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();  // fills the controls, binding the combo first
    combo.AddString("Matte");
    combo.AddString("Glossy");
    combo.AddString("Canvas");
    combo.SetCurSel(comboIndex);
    list.AddString("first");
    list.AddString("second");
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 5, 0};
    ::SetScrollInfo(GetDlgItem(kScroll)->m_hWnd, SB_CTL, &si, TRUE);
    log.clear();
    return TRUE;
  }

  void Add(const std::string& s) { log.push_back(s); }
  void OnNameChange() { Add("EN_CHANGE name"); }
  void OnNameUpdate() { Add("EN_UPDATE name"); }
  void OnNameSetFocus() { Add("EN_SETFOCUS name"); }
  void OnNameKillFocus() { Add("EN_KILLFOCUS name"); }
  void OnCountChange() { Add("EN_CHANGE count"); }
  void OnCheck() { Add("BN_CLICKED check"); }
  void OnRadio(UINT id) { Add("BN_CLICKED radio " + std::to_string(id - kRadio1)); }
  void OnComboDrop() { Add("CBN_DROPDOWN"); }
  void OnComboSel() { Add("CBN_SELCHANGE"); }
  void OnComboOk() { Add("CBN_SELENDOK"); }
  void OnComboClose() { Add("CBN_CLOSEUP"); }
  void OnEditableUpdate() { Add("CBN_EDITUPDATE"); }
  void OnEditableChange() { Add("CBN_EDITCHANGE"); }
  void OnListSel() { Add("LBN_SELCHANGE"); }
  void OnListDbl() { Add("LBN_DBLCLK"); }
  void OnApply() { Add("apply"); }
  void OnUpdateApply(CCmdUI* ui) { ui->Enable(applyEnabled); }
  void OnHScroll(UINT code, UINT pos, CScrollBar*) {
    Add("WM_HSCROLL " + std::to_string(code) + (code == SB_THUMBPOSITION ? " " + std::to_string(pos) : ""));
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSettingsDlg, CDialog)
  ON_EN_CHANGE(kName, &CSettingsDlg::OnNameChange)
  ON_EN_UPDATE(kName, &CSettingsDlg::OnNameUpdate)
  ON_EN_SETFOCUS(kName, &CSettingsDlg::OnNameSetFocus)
  ON_EN_KILLFOCUS(kName, &CSettingsDlg::OnNameKillFocus)
  ON_EN_CHANGE(kCount, &CSettingsDlg::OnCountChange)
  ON_BN_CLICKED(kCheck, &CSettingsDlg::OnCheck)
  ON_CONTROL_RANGE(BN_CLICKED, kRadio1, kRadio2, &CSettingsDlg::OnRadio)
  ON_CBN_DROPDOWN(kCombo, &CSettingsDlg::OnComboDrop)
  ON_CBN_SELCHANGE(kCombo, &CSettingsDlg::OnComboSel)
  ON_CBN_SELENDOK(kCombo, &CSettingsDlg::OnComboOk)
  ON_CBN_CLOSEUP(kCombo, &CSettingsDlg::OnComboClose)
  ON_CBN_EDITUPDATE(kEditable, &CSettingsDlg::OnEditableUpdate)
  ON_CBN_EDITCHANGE(kEditable, &CSettingsDlg::OnEditableChange)
  ON_LBN_SELCHANGE(kList, &CSettingsDlg::OnListSel)
  ON_LBN_DBLCLK(kList, &CSettingsDlg::OnListDbl)
  ON_COMMAND(kApply, &CSettingsDlg::OnApply)
  ON_UPDATE_COMMAND_UI(kApply, &CSettingsDlg::OnUpdateApply)
  ON_WM_HSCROLL()
END_MESSAGE_MAP()

}  // namespace

TEST(FrameworkDialog, AScriptedSessionSeesEveryNotificationInOrder) {
  CSettingsDlg dlg;
  Driver driver;
  std::vector<std::string> seen;
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(Driver::Text(GetDlgItem(hwnd, kName)), "disc") << "OnInitDialog filled the controls";
    EXPECT_EQ(Driver::Text(GetDlgItem(hwnd, kCombo)), "Glossy");
    driver.SetText(GetDlgItem(hwnd, kName), "label");
    driver.SetText(GetDlgItem(hwnd, kCount), "7");
    EXPECT_FALSE(driver.SetText(GetDlgItem(hwnd, kCount), "x1")) << "a number-only edit refuses letters";
    driver.Click(GetDlgItem(hwnd, kCheck));
    driver.Click(GetDlgItem(hwnd, kRadio2));
    driver.Select(GetDlgItem(hwnd, kCombo), 0);
    driver.SetText(GetDlgItem(hwnd, kEditable), "free");
    driver.Select(GetDlgItem(hwnd, kList), 1);
    driver.DoubleClick(GetDlgItem(hwnd, kList), 1);
    driver.Scroll(GetDlgItem(hwnd, kScroll), SB_THUMBPOSITION, 40);
    driver.Click(GetDlgItem(hwnd, kApply));
    seen = dlg.log;
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  const std::vector<std::string> expected = {
      "EN_SETFOCUS name", "EN_UPDATE name", "EN_CHANGE name",       // select all, type "label"
      "EN_KILLFOCUS name", "EN_CHANGE count",                        // focus moves on to the count
      "BN_CLICKED check", "BN_CLICKED radio 1",                      //
      "CBN_DROPDOWN", "CBN_SELCHANGE", "CBN_SELENDOK", "CBN_CLOSEUP",  // a pick from the list
      "CBN_EDITUPDATE", "CBN_EDITCHANGE",                            //
      "LBN_SELCHANGE", "LBN_DBLCLK",                                 // the second click does not change it
      "WM_HSCROLL 4 40", "WM_HSCROLL 8", "apply"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(dlg.name, "label");
  EXPECT_EQ(dlg.count, 7);
  EXPECT_EQ(dlg.enabled, 0);
  EXPECT_EQ(dlg.radio, 1);
  EXPECT_EQ(dlg.comboIndex, 0) << "sorted: Canvas, Glossy, Matte";
}

TEST(FrameworkDialog, ValidationRejectsAnOutOfRangeNumberAndKeepsTheFocusThere) {
  CSettingsDlg dlg;
  Driver driver;
  HWND countEdit = nullptr;
  driver.OnModal([&](HWND hwnd) {
    countEdit = GetDlgItem(hwnd, kCount);
    driver.SetText(countEdit, "42");
    driver.Click(GetDlgItem(hwnd, IDOK));  // fails validation: the message box comes next
    EXPECT_TRUE(IsWindowVisible(hwnd)) << "the dialog stays";
    EXPECT_EQ(GetFocus(), countEdit);
    DWORD start = 1, end = 0;
    SendMessageW(countEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 2u) << "the failing text is selected";
    driver.SetText(countEdit, "");
    driver.Click(GetDlgItem(hwnd, IDOK));  // not a number at all
    driver.SetText(countEdit, "10");
    driver.SetText(GetDlgItem(hwnd, kName), "much too long");
    EXPECT_EQ(Driver::Text(GetDlgItem(hwnd, kName)), "much too") << "loading limited the edit to 8";
    SetDlgItemTextA(hwnd, kName, "much too long");  // a program is not held to the limit
    driver.Click(GetDlgItem(hwnd, IDOK));
    EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, kName));
    driver.SetText(GetDlgItem(hwnd, kName), "ok");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  driver.AnswerMessageBox(IDOK);
  driver.AnswerMessageBox(IDOK);
  driver.AnswerMessageBox(IDOK);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(driver.MessageBoxTexts(), (std::vector<std::string>{"Please enter an integer between 1 and 10.",
                                                               "Please enter an integer.",
                                                               "Please enter no more than 8 characters."}));
  EXPECT_EQ(dlg.count, 10);
  EXPECT_EQ(dlg.name, "ok");
}

TEST(FrameworkDialog, UpdateHandlersEnableControlsAndCancelLeavesTheMembers) {
  CSettingsDlg dlg;
  dlg.applyEnabled = false;
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    dlg.UpdateDialogControls(&dlg, FALSE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, kApply)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, kCheck)));
    dlg.UpdateDialogControls(&dlg, TRUE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, kOwnerDraw))) << "no handler: disabled when asked";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, kCheck))) << "automatic buttons need no handler";
    driver.SetText(GetDlgItem(hwnd, kCount), "9");
    driver.Key(VK_ESCAPE);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.count, 3);
}

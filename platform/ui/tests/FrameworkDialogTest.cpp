/*
 * Drives a modal dialog full of common controls through scripted user input, and checks which
 * notifications arrive, what validation accepts and what ends up in the dialog's members. A script
 * handed to the driver before DoModal runs while the dialog is open and acts on the controls by
 * window handle. The notification handlers write to one shared log, which OnInitDialog empties
 * once the controls are filled, so a script starts from a known state. OK copies the controls back
 * into the members; cancelling does not. The last test checks the number parsers on their own,
 * without a dialog.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controlclasses/Button.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/controlclasses/ComboBox.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"
#include "platform/ui/controlclasses/ListBox.h"
#include "platform/ui/controlclasses/ListCtrl.h"
#include "platform/ui/controlclasses/RichEditCtrl.h"
#include "platform/ui/controlclasses/ScrollBar.h"
#include "platform/ui/controlclasses/TreeCtrl.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/tests/AllControlsDialog.h"

using ui::DialogTemplateBuilder;
using ui::testing::Driver;

using namespace uitest;

namespace {

// The plain members are the values exchanged with the controls, and the control members are
// wrappers that have a window only once the dialog has been initialised. The handlers turn each
// notification into a line of text, so a whole session can be compared as one vector of strings.
class CSettingsDlg : public CDialog {
 public:
  CSettingsDlg() { InitModalIndirect(uitest::AllControlsTemplate()); }

  std::vector<std::string> log;
  CString name = "disc";
  int count = 3;
  int enabled = 1;
  int radio = 0;
  // An index into the sorted list, not into the order of the AddString calls: 1 is "Glossy" and 0
  // is "Canvas".
  int comboIndex = 1;
  bool applyEnabled = true;
  CComboBox combo;
  CListBox list;
  CListCtrl listView;
  CTreeCtrl tree;
  CRichEditCtrl rich;
  // The tree handles are null until OnInitDialog inserts the items, so a script may use them but
  // code before DoModal may not.
  HTREEITEM discs = nullptr;
  HTREEITEM covers = nullptr;
  bool refuseExpand = false;

 protected:
  // The same list of calls serves both directions: members to controls on loading, controls to
  // members on saving. Each DDV call must directly follow the DDX call of its control, because a
  // failed check sends the focus back to the control exchanged last.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kName, name);
    // This works twice: on loading it limits what a user can type to 8 characters, and on saving
    // it rejects a longer text that got in some other way.
    DDV_MaxChars(dx, name, 8);
    DDX_Text(dx, kCount, count);
    DDV_MinMaxInt(dx, count, 1, 10);
    DDX_Check(dx, kCheck, enabled);
    DDX_Radio(dx, kRadio1, radio);
    DDX_Control(dx, kCombo, combo);
    DDX_Control(dx, kList, list);
    DDX_Control(dx, kListView, listView);
    DDX_Control(dx, kTree, tree);
    DDX_Control(dx, kRich, rich);
    // On the first load the combo has no strings yet, so index 1 cannot select anything.
    // OnInitDialog therefore selects again after adding them.
    DDX_CBIndex(dx, kCombo, comboIndex);
  }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();  // fills the controls, binding the combo first
    combo.AddString("Matte");
    combo.AddString("Glossy");
    combo.AddString("Canvas");
    // The selection has to wait for the last string, since sorting shifts the indexes: with only
    // "Matte" and "Glossy" added, index 1 would still be "Matte".
    combo.SetCurSel(comboIndex);
    list.AddString("first");
    list.AddString("second");
    // The range is 0 to 100 with a page of 10 and a start position of 5. A page shortens the reach
    // of the thumb to 100 - 10 + 1 = 91, so the 40 used by the script is within it.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 5, 0};
    ::SetScrollInfo(GetDlgItem(kScroll)->m_hWnd, SB_CTL, &si, TRUE);
    // The limits match those of DDV_MinMaxInt above, so a step of the spin button cannot produce a
    // count that validation refuses.
    SendDlgItemMessage(kSpin, UDM_SETRANGE32, 1, 10);
    listView.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    listView.InsertColumn(1, "Size", LVCFMT_RIGHT, 40);
    listView.InsertItem(0, "cover.png");
    listView.SetItemText(0, 1, "12 KB");
    listView.InsertItem(1, "disc.png");
    discs = tree.InsertItem("Discs");
    tree.InsertItem("CD", discs);
    tree.InsertItem("DVD", discs);
    covers = tree.InsertItem("Covers");
    // The const_cast is needed because the structure is also used to read text back; inserting a
    // tab only reads the string. The -1 means no image.
    TCITEMA first{TCIF_TEXT, 0, 0, const_cast<LPSTR>("Front"), 0, -1, 0};
    TCITEMA second{TCIF_TEXT, 0, 0, const_cast<LPSTR>("Back"), 0, -1, 0};
    SendDlgItemMessage(kTab, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&first));
    SendDlgItemMessage(kTab, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&second));
    // A rich edit sends no EN_CHANGE by default, unlike a plain edit, so without this mask
    // OnRichChange would not run.
    rich.SetEventMask(ENM_CHANGE);
    // Filling the controls can itself raise notifications. Clearing last keeps them out of the log
    // that the script's actions are compared with.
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
  // Logs the position in the group, counted from 0 as in the radio member: kRadio2 gives "radio
  // 1".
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
  // The scroll bar and the slider both report through WM_HSCROLL, so the sender's control id
  // decides the prefix. The position is logged for SB_THUMBPOSITION alone, which has the same
  // value, 4, as TB_THUMBPOSITION: dragging the slider to 30 gives "slider 4 30", while the
  // tracking code 5 before it is logged without a number.
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    const std::string who = bar && bar->GetDlgCtrlID() == kSlider ? "slider " : "";
    Add("WM_HSCROLL " + who + std::to_string(code) + (code == SB_THUMBPOSITION ? " " + std::to_string(pos) : ""));
    // The end of a slider drag moves the progress bar by its default step of 10, which is how the
    // script comes to read 10 from it.
    if (!who.empty() && code == TB_ENDTRACK) SendDlgItemMessage(kProgress, PBM_STEPIT);
  }
  void OnVScroll(UINT code, UINT pos, CScrollBar*) {
    Add("WM_VSCROLL " + std::to_string(code) + (code == SB_THUMBPOSITION ? " " + std::to_string(pos) : ""));
  }
  void OnDeltaPos(NMHDR* header, LRESULT*) {
    // NMHDR is the first member of NMUPDOWN, which is what makes the cast valid. The delta is a
    // proposal sent before the position changes; the result is not set here, and the step goes
    // ahead.
    Add("UDN_DELTAPOS " + std::to_string(reinterpret_cast<NMUPDOWN*>(header)->iDelta));
  }
  void OnItemChanged(NMHDR* header, LRESULT*) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(header);
    // The new state is a set of bits: 3 is LVIS_FOCUSED (1) plus LVIS_SELECTED (2), so picking the
    // second row logs "1 3".
    Add("LVN_ITEMCHANGED " + std::to_string(nm->iItem) + " " + std::to_string(nm->uNewState));
  }
  void OnListClick(NMHDR*, LRESULT*) { Add("NM_CLICK"); }
  void OnTreeSelChanged(NMHDR* header, LRESULT*) {
    // The notification identifies the item by handle and does not carry its text, so the text is
    // asked of the tree.
    Add("TVN_SELCHANGED " + std::string(tree.GetItemText(reinterpret_cast<NMTREEVIEW*>(header)->itemNew.hItem)));
  }
  // A nonzero result refuses the expansion, in which case no TVN_ITEMEXPANDED follows.
  void OnTreeExpanding(NMHDR*, LRESULT* result) {
    Add("TVN_ITEMEXPANDING");
    *result = refuseExpand;
  }
  void OnTreeExpanded(NMHDR*, LRESULT*) { Add("TVN_ITEMEXPANDED"); }
  void OnTabChanging(NMHDR*, LRESULT*) { Add("TCN_SELCHANGING"); }
  void OnTabChange(NMHDR*, LRESULT*) { Add("TCN_SELCHANGE"); }
  void OnRichChange() { Add("EN_CHANGE rich"); }

  DECLARE_MESSAGE_MAP()
};

// A handler runs only if it has an entry here. The range entry passes the control id on to
// OnRadio, and the two scroll entries name no control, so those handlers receive the scroll
// messages of all the bars.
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
  ON_WM_VSCROLL()
  ON_NOTIFY(UDN_DELTAPOS, kSpin, &CSettingsDlg::OnDeltaPos)
  ON_NOTIFY(LVN_ITEMCHANGED, kListView, &CSettingsDlg::OnItemChanged)
  ON_NOTIFY(NM_CLICK, kListView, &CSettingsDlg::OnListClick)
  ON_NOTIFY(TVN_SELCHANGED, kTree, &CSettingsDlg::OnTreeSelChanged)
  ON_NOTIFY(TVN_ITEMEXPANDING, kTree, &CSettingsDlg::OnTreeExpanding)
  ON_NOTIFY(TVN_ITEMEXPANDED, kTree, &CSettingsDlg::OnTreeExpanded)
  ON_NOTIFY(TCN_SELCHANGING, kTab, &CSettingsDlg::OnTabChanging)
  ON_NOTIFY(TCN_SELCHANGE, kTab, &CSettingsDlg::OnTabChange)
  ON_EN_CHANGE(kRich, &CSettingsDlg::OnRichChange)
END_MESSAGE_MAP()

}  // namespace

TEST(FrameworkDialog, AScriptedSessionSeesEveryNotificationInOrder) {
  CSettingsDlg dlg;
  Driver driver;
  std::vector<std::string> seen;
  // The script is only stored here and runs inside DoModal. It captures locals by reference, which
  // works because they outlive that call.
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(Driver::Text(GetDlgItem(hwnd, kName)), "disc") << "OnInitDialog filled the controls";
    EXPECT_EQ(Driver::Text(GetDlgItem(hwnd, kCombo)), "Glossy");
    driver.SetText(GetDlgItem(hwnd, kName), "label");
    driver.SetText(GetDlgItem(hwnd, kCount), "7");
    // The refused text leaves "7" in place and raises no EN_CHANGE, which is why the log has a
    // single count line before the check box.
    EXPECT_FALSE(driver.SetText(GetDlgItem(hwnd, kCount), "x1")) << "a number-only edit refuses letters";
    driver.Click(GetDlgItem(hwnd, kCheck));
    driver.Click(GetDlgItem(hwnd, kRadio2));
    driver.Select(GetDlgItem(hwnd, kCombo), 0);
    driver.SetText(GetDlgItem(hwnd, kEditable), "free");
    driver.Select(GetDlgItem(hwnd, kList), 1);
    driver.DoubleClick(GetDlgItem(hwnd, kList), 1);
    driver.Scroll(GetDlgItem(hwnd, kScroll), SB_THUMBPOSITION, 40);
    driver.Click(GetDlgItem(hwnd, kApply));
    // One step up takes the typed 7 to 8. The buddy edit is rewritten by the control, so it
    // reports a second EN_CHANGE between the question and the scroll messages.
    driver.Spin(GetDlgItem(hwnd, kSpin), 1);
    driver.Scroll(GetDlgItem(hwnd, kSlider), TB_THUMBPOSITION, 30);
    driver.Select(GetDlgItem(hwnd, kListView), 1);
    driver.SelectTreeItem(GetDlgItem(hwnd, kTree), dlg.discs);
    // The first attempt is refused and the second allowed, so the log holds one lone
    // TVN_ITEMEXPANDING and then a complete pair.
    dlg.refuseExpand = true;
    driver.Expand(GetDlgItem(hwnd, kTree), dlg.discs, true);
    dlg.refuseExpand = false;
    driver.Expand(GetDlgItem(hwnd, kTree), dlg.discs, true);
    driver.Select(GetDlgItem(hwnd, kTab), 1);
    driver.SetText(GetDlgItem(hwnd, kRich), "t\xC3\xA9l\xC3\xA9");
    EXPECT_EQ(SendDlgItemMessageW(hwnd, kProgress, PBM_GETPOS, 0, 0), 10);
    EXPECT_EQ(Driver::Text(GetDlgItem(hwnd, kCount)), "8") << "the spin button writes into its buddy";
    EXPECT_TRUE(dlg.tree.GetItemState(dlg.discs, TVIS_EXPANDED));
    // Copied before the OK click, so that whatever closing the dialog adds to the log stays out of
    // the comparison.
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
      "WM_HSCROLL 4 40", "WM_HSCROLL 8", "apply",                       //
      "UDN_DELTAPOS 1", "EN_CHANGE count", "WM_VSCROLL 4 8", "WM_VSCROLL 8",     // spin: ask, buddy, scroll
      "WM_HSCROLL slider 5", "WM_HSCROLL slider 4 30", "WM_HSCROLL slider 8",   // a drag of the thumb
      "LVN_ITEMCHANGED 1 3", "NM_CLICK",                                         //
      "TVN_SELCHANGED Discs",                                                    //
      "TVN_ITEMEXPANDING",                                                       // refused
      "TVN_ITEMEXPANDING", "TVN_ITEMEXPANDED",                                   //
      "TCN_SELCHANGING", "TCN_SELCHANGE",                                        //
      "EN_CHANGE rich"};
  EXPECT_EQ(seen, expected);
  // These members changed when OK ran the exchange in the saving direction; the script itself only
  // touched controls.
  EXPECT_STREQ(dlg.name, "label");
  EXPECT_EQ(dlg.count, 8) << "typed 7, then one step of the spin button";
  // It started at 1, and the one click on the check box toggled it off.
  EXPECT_EQ(dlg.enabled, 0);
  EXPECT_EQ(dlg.radio, 1);
  EXPECT_EQ(dlg.comboIndex, 0) << "sorted: Canvas, Glossy, Matte";
}

// OK is clicked four times. The first three fail for different reasons (range, not a number,
// length), each showing a message box and leaving the dialog open, and the fourth closes it.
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
    // The starting values differ from the expected 0 and 2, so a message that wrote nothing would
    // fail the checks.
    DWORD start = 1, end = 0;
    SendMessageW(countEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 2u) << "the failing text is selected";
    // An empty box fails while being converted, before the range is looked at, hence the different
    // message.
    driver.SetText(countEdit, "");
    driver.Click(GetDlgItem(hwnd, IDOK));  // not a number at all
    // The upper limit itself is accepted.
    driver.SetText(countEdit, "10");
    // The text has 13 characters. It is refused whole rather than cut to 8, so "disc" remains.
    EXPECT_FALSE(driver.SetText(GetDlgItem(hwnd, kName), "much too long")) << "loading limited the edit to 8";
    EXPECT_EQ(Driver::Text(GetDlgItem(hwnd, kName)), "disc");
    SetDlgItemTextA(hwnd, kName, "much too long");  // a program is not held to the limit
    driver.Click(GetDlgItem(hwnd, IDOK));
    EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, kName));
    driver.SetText(GetDlgItem(hwnd, kName), "ok");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  // One answer for each failing OK, queued beforehand because the boxes open while DoModal is
  // still running.
  driver.AnswerMessageBox(IDOK);
  driver.AnswerMessageBox(IDOK);
  driver.AnswerMessageBox(IDOK);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(driver.MessageBoxTexts(), (std::vector<std::string>{"Please enter an integer between 1 and 10.",
                                                               "Please enter an integer.",
                                                               "Please enter no more than 8 characters."}));
  EXPECT_EQ(dlg.count, 10);
  EXPECT_STREQ(dlg.name, "ok");
}

TEST(FrameworkDialog, UpdateHandlersEnableControlsAndCancelLeavesTheMembers) {
  CSettingsDlg dlg;
  dlg.applyEnabled = false;
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    // With FALSE, a control without an update handler is left as it is; with TRUE, below, such a
    // control is disabled unless it is an automatic button.
    dlg.UpdateDialogControls(&dlg, FALSE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, kApply)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, kCheck)));
    dlg.UpdateDialogControls(&dlg, TRUE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, kOwnerDraw))) << "no handler: disabled when asked";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, kCheck))) << "automatic buttons need no handler";
    driver.SetText(GetDlgItem(hwnd, kCount), "9");
    // Escape cancels without saving, so the 9 typed above is dropped and count keeps its initial
    // 3.
    driver.Key(VK_ESCAPE);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.count, 3);
}

// What DDX_Text takes from a box: the whole text as a number, spaces
// around it aside, or nothing; never the number the text begins with, nor
// "nan" or "inf", which have no size a box could mean.
TEST(FrameworkDialog, ATypedNumberIsReadWholeOrNotAtAll) {
  // The value columns matter only where the flag before them is true. "34.4" is a real but not an
  // integer, " -12 " is both, and "1e999" is well formed but too large for a double, so it is
  // refused.
  const struct {
    const char* text;
    bool real;
    double realValue;
    bool integer;
    long long integerValue;
  } cases[] = {
      {"34.4", true, 34.4, false, 0}, {" -12 ", true, -12, true, -12}, {"34.40.5", false, 0, false, 0},
      {"45a0", false, 0, false, 0},   {"-", false, 0, false, 0},       {"", false, 0, false, 0},
      {"nan", false, 0, false, 0},    {"-inf", false, 0, false, 0},    {"1e999", false, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double real = 0;
    EXPECT_EQ(ParseReal(c.text, real), c.real);
    // Exact comparison is meant: the parser has to give the same double as the compiler does for
    // the literal.
    if (c.real) EXPECT_EQ(real, c.realValue);
    long long integer = 0;
    EXPECT_EQ(ParseInteger(c.text, integer), c.integer);
    if (c.integer) EXPECT_EQ(integer, c.integerValue);
  }
}

/*
 * Runs dialogs and message boxes in their own modal loops and checks focus, keys, button states,
 * timers, the enabling of owners and the results. Most tests build the template with SmallDialog
 * and pass a DialogRun as the init parameter; DialogProc keeps the pointer, follows its switches
 * and records in it what happened. As the modal call blocks, user actions are queued on a Driver
 * beforehand, or the dialog ends itself by a posted command or a timer. A modal window nobody
 * answers throws ui::UnansweredModal, so a forgotten step fails a test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/ui/resources/DialogTemplateBuilder.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/detail/Input.h"

using ui::DialogTemplateBuilder;
using ui::testing::Driver;

namespace {

constexpr int kEdit = 100;
// The three radio ids have to be consecutive, since CheckRadioButton is given the first and last
// and works on the range between.
constexpr int kRadioA = 101;
constexpr int kRadioB = 102;
constexpr int kRadioC = 103;
constexpr int kCheck = 104;

std::vector<BYTE> SmallDialog() {
  // The order of the items is the tab order. WS_GROUP on A opens the radio group and WS_GROUP on
  // the check box closes it; without the second, the arrow keys would run on past C. In the
  // template A alone of the three has WS_TABSTOP.
  DialogTemplateBuilder b(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 200, 120, u"Small");
  b.Item(DialogTemplateBuilder::kEdit, u"", kEdit, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 10, 10, 80, 12)
      .Item(DialogTemplateBuilder::kButton, u"A", kRadioA, WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 10, 30, 40, 10)
      .Item(DialogTemplateBuilder::kButton, u"B", kRadioB, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 10, 42, 40, 10)
      .Item(DialogTemplateBuilder::kButton, u"C", kRadioC, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 10, 54, 40, 10)
      .Item(DialogTemplateBuilder::kButton, u"Check", kCheck, WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 70, 60, 10)
      .Item(DialogTemplateBuilder::kButton, u"OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 90, 100, 50, 14)
      .Item(DialogTemplateBuilder::kButton, u"Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 145, 100, 50, 14);
  return b.Build();
}

// The switches are set by the test before the dialog opens, and the other two members are filled
// in by DialogProc. It has to outlive the dialog, which holds a bare pointer to it.
struct DialogRun {
  // Whole wParam values, with the control id in the low word and the notification code in the high
  // word.
  std::vector<UINT> commands;
  int timerTicks = 0;
  bool postOkOnInit = false;
  bool useTimer = false;
};

INT_PTR DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer. Messages that arrive earlier fall to the
  // default case, which does not touch run.
  auto* run = reinterpret_cast<DialogRun*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      run = reinterpret_cast<DialogRun*>(lParam);
      // Posted rather than sent, so the command is handled by the modal loop after initialisation
      // has finished.
      if (run->postOkOnInit) PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
      if (run->useTimer) SetTimer(hwnd, 1, 10, nullptr);
      // TRUE leaves the choice of the initial focus to the dialog manager, which gives it to the
      // first tab stop.
      return TRUE;
    case WM_TIMER:
      // Ends at the third tick exactly, with 77 as a result that no button of the dialog could
      // give.
      if (++run->timerTicks == 3) EndDialog(hwnd, 77);
      return TRUE;
    case WM_COMMAND:
      run->commands.push_back(static_cast<UINT>(wParam));
      // Other commands, such as clicks on the radio buttons, are recorded and leave the dialog
      // open.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(hwnd, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

TEST(DialogBox, AModalDialogPostingOkToItselfEndsWithOk) {
  const auto bytes = SmallDialog();
  DialogRun run;
  run.postOkOnInit = true;
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, DialogTemplateBuilder::AsTemplate(bytes), nullptr, DialogProc,
                                    reinterpret_cast<LPARAM>(&run)),
            IDOK);
}

TEST(DialogBox, TimersFireInTheModalLoop) {
  const auto bytes = SmallDialog();
  DialogRun run;
  run.useTimer = true;
  // No button is pressed, so a result of 77 proves that the ticks were delivered while the modal
  // loop was running.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, DialogTemplateBuilder::AsTemplate(bytes), nullptr, DialogProc,
                                    reinterpret_cast<LPARAM>(&run)),
            77);
  EXPECT_EQ(run.timerTicks, 3);
}

TEST(DialogBox, AnUnansweredModalDialogFailsTheTest) {
  const auto bytes = SmallDialog();
  // Both switches stay off and no Driver is set up, so nothing will end this dialog.
  DialogRun run;
  const HWND owner = CreateWindowExW(0, u"#32770", u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                     nullptr, nullptr);
  EXPECT_THROW(DialogBoxIndirectParamW(nullptr, DialogTemplateBuilder::AsTemplate(bytes), owner, DialogProc,
                                       reinterpret_cast<LPARAM>(&run)),
               ui::UnansweredModal);
  // The exception leaves the modal call part way, so the owner has to be enabled again on that
  // path as well as on a normal end.
  EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner comes back however the loop ends";
  DestroyWindow(owner);
}

// A dialog or message box opened while a modal dialog runs, but owned by
// the window under that one (which its loop disabled), leaves that window
// disabled when it ends: the window takes input again only once the dialog
// that disabled it has ended.
TEST(DialogBox, ADialogOwnedByAWindowAnOuterDialogDisabledLeavesItDisabled) {
  const auto bytes = SmallDialog();
  // Opens one kind of inner modal window on the given owner and has it answered at once through
  // the given driver.
  struct Inner {
    const char* name;
    std::function<void(HWND owner, Driver& driver)> run;
  };
  const Inner inners[] = {
      {"a message box",
       [](HWND owner, Driver& driver) {
         // Queued just before the box opens, while the outer dialog's own step is still running.
         driver.AnswerMessageBox(IDOK);
         MessageBoxA(owner, "Inner", "Kavelo", MB_OK);
       }},
      {"a dialog",
       [&bytes](HWND owner, Driver& driver) {
         driver.OnModal([](HWND inner) { EndDialog(inner, IDCANCEL); });
         // A record of its own, so that the inner dialog writes nothing into the one the outer
         // dialog uses.
         DialogRun run;
         DialogBoxIndirectParamW(nullptr, DialogTemplateBuilder::AsTemplate(bytes), owner, DialogProc,
                                 reinterpret_cast<LPARAM>(&run));
       }},
  };
  for (const Inner& inner : inners) {
    SCOPED_TRACE(inner.name);
    const HWND main = CreateWindowExW(0, u"#32770", u"main", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
    Driver driver;
    // Both flags start at the value that fails the test, so a step that never ran cannot pass
    // unnoticed.
    bool mainEnabledAfterInner = true;
    bool outerEnabledAfterInner = false;
    driver.OnModal([&](HWND outer) {
      // The outer dialog has disabled main by now, and the inner window is opened on main rather
      // than on outer. When it ends it must restore the state it found, not simply enable its
      // owner.
      inner.run(main, driver);
      mainEnabledAfterInner = IsWindowEnabled(main) != FALSE;
      outerEnabledAfterInner = IsWindowEnabled(outer) != FALSE;
      EndDialog(outer, IDOK);
    });
    DialogRun run;
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, DialogTemplateBuilder::AsTemplate(bytes), main, DialogProc,
                                      reinterpret_cast<LPARAM>(&run)),
              IDOK);
    EXPECT_FALSE(mainEnabledAfterInner) << "the main window takes input under the outer dialog";
    EXPECT_TRUE(outerEnabledAfterInner);
    // The outer dialog disabled the window, so its end is what enables it again.
    EXPECT_TRUE(IsWindowEnabled(main)) << "the main window comes back when the outer dialog ends";
    DestroyWindow(main);
  }
}

TEST(DialogBox, KeyboardAndScriptedClicksDriveTheDialog) {
  const auto bytes = SmallDialog();
  DialogRun run;
  Driver driver;
  HWND seen = nullptr;
  driver.OnModal([&](HWND dialog) {
    seen = dialog;
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kEdit)) << "the first tab stop has the focus";
    driver.Key(VK_TAB);
    // No radio button is checked yet, so Tab enters the group at A.
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kRadioA));
    driver.Click(GetDlgItem(dialog, kRadioB));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioB), BST_CHECKED);
    driver.Click(GetDlgItem(dialog, kRadioC));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioB), BST_UNCHECKED) << "auto radio buttons clear their group";
    EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioC), BST_CHECKED);
    // The click left the focus on C, so the up arrow moves to B and checks it as well.
    driver.Key(VK_UP);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioB), BST_CHECKED) << "arrows move within the group";
    driver.Click(GetDlgItem(dialog, kCheck));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_CHECKED);
    CheckRadioButton(dialog, kRadioA, kRadioC, kRadioA);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioB), BST_UNCHECKED);
    // The value travels as unsigned, and TRUE makes both calls treat it as signed: -12 is written
    // as "-12" and read back as -12.
    SetDlgItemInt(dialog, kEdit, static_cast<UINT>(-12), TRUE);
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, kEdit, &ok, TRUE)), -12);
    EXPECT_TRUE(ok);
    // From the edit box Enter goes to the default button. On a focused push button it would press
    // that one instead.
    SetFocus(GetDlgItem(dialog, kEdit));
    driver.Key(VK_RETURN);  // the default button
  });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, DialogTemplateBuilder::AsTemplate(bytes), nullptr, DialogProc,
                                    reinterpret_cast<LPARAM>(&run)),
            IDOK);
  // The window must have been destroyed by the time the modal call returns, not just hidden.
  EXPECT_FALSE(IsWindow(seen));
  // Searched for rather than compared as a whole, because the earlier clicks have recorded
  // commands too.
  EXPECT_NE(std::find(run.commands.begin(), run.commands.end(), static_cast<UINT>(MAKEWPARAM(IDOK, BN_CLICKED))),
            run.commands.end());
}

// The keyboard never rests on an unchecked radio button: Tab, either way,
// goes into a group to its checked button.
TEST(DialogBox, TabGoesIntoARadioGroupAtItsCheckedButton) {
  const auto bytes = SmallDialog();
  DialogRun run;
  Driver driver;
  driver.OnModal([&](HWND dialog) {
    // Checks B, which carries no tab stop in the template. Tab must go to it all the same and pass
    // over A, the button that has one.
    CheckRadioButton(dialog, kRadioA, kRadioC, kRadioB);
    SetFocus(GetDlgItem(dialog, kEdit));
    driver.Key(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kRadioB)) << "Tab";
    driver.Key(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kCheck));
    driver.KeyWith(VK_SHIFT, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kRadioB)) << "Shift+Tab";
    // Keys typed faster than they are handled, all queued for the focus
    // of the moment, each go to the focus of their turn.
    SetFocus(GetDlgItem(dialog, kEdit));
    // Both presses are addressed to the edit box, which has the focus as they are queued. The
    // first moves the focus to B; the second has to be handled from B and so reach the check box.
    // Handled from the edit box, it would end on B again.
    for (int i = 0; i < 2; ++i) {
      ui::detail::PostInput(GetFocus(), WM_KEYDOWN, VK_TAB, 1, POINT{0, 0});
      // For a key released the two top bits are set, previously down and now going up, together
      // with a repeat count of 1.
      ui::detail::PostInput(GetFocus(), WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC0000001u), POINT{0, 0});
    }
    driver.Pump();
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kCheck)) << "two Tabs queued at once";
    driver.Key(VK_ESCAPE);
  });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, DialogTemplateBuilder::AsTemplate(bytes), nullptr, DialogProc,
                                    reinterpret_cast<LPARAM>(&run)),
            IDCANCEL);
}

TEST(DialogBox, EscapeCancels) {
  const auto bytes = SmallDialog();
  DialogRun run;
  Driver driver;
  // Nothing has moved the focus from the edit box, so this also shows that Escape works while a
  // text control has it.
  driver.OnModal([&](HWND) { driver.Key(VK_ESCAPE); });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, DialogTemplateBuilder::AsTemplate(bytes), nullptr, DialogProc,
                                    reinterpret_cast<LPARAM>(&run)),
            IDCANCEL);
}

struct IntCase {
  const char* text;
  BOOL isSigned;
  BOOL translated;
  // What the call returns, which is 0 when the text is not translated.
  UINT value;
};

TEST(DialogItems, GetDlgItemIntReadsWholeNumbersOnly) {
  const auto bytes = SmallDialog();
  // Modeless and without a procedure, since the test needs no more than the edit box in it; the
  // test destroys the dialog itself.
  const HWND dialog = CreateDialogIndirectParamW(nullptr, DialogTemplateBuilder::AsTemplate(bytes), nullptr, nullptr, 0);
  ASSERT_TRUE(dialog);
  // Blanks around a number are accepted, but letters after it, an empty text and a minus sign in
  // unsigned reading are not. The limits are tried from both sides: 4294967295 is the largest
  // unsigned value and 4294967296 one too many, while 2147483648 is one past the signed maximum.
  const IntCase cases[] = {
      {"42", TRUE, TRUE, 42},        {"  -7 ", TRUE, TRUE, static_cast<UINT>(-7)}, {"-7", FALSE, FALSE, 0},
      {"12a", TRUE, FALSE, 0},       {"", TRUE, FALSE, 0},                          {"4294967295", FALSE, TRUE, 4294967295u},
      {"4294967296", FALSE, FALSE, 0}, {"2147483648", TRUE, FALSE, 0},
  };
  for (const auto& c : cases) {
    SetDlgItemTextA(dialog, kEdit, c.text);
    // Neither TRUE nor FALSE, so a call that left it untouched would fail the comparison.
    BOOL translated = -1;
    EXPECT_EQ(GetDlgItemInt(dialog, kEdit, &translated, c.isSigned), c.value) << c.text;
    EXPECT_EQ(translated, c.translated) << c.text;
  }
  DestroyWindow(dialog);
}

TEST(MessageBox, AScriptAnswersAndReadsIt) {
  Driver driver;
  driver.AnswerMessageBox(IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Save changes?", "Kavelo", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.MessageBoxTexts()[0], "Save changes?");
  // The one queued answer was used by the box above, so this box finds none.
  EXPECT_THROW(MessageBoxA(nullptr, "Nobody answers", "Kavelo", MB_OK), ui::UnansweredModal);
  driver.OnModal([&](HWND box) { driver.Key(VK_ESCAPE); (void)box; });
  // A box with a single OK has no Cancel button, and Escape answers it as OK.
  EXPECT_EQ(MessageBoxA(nullptr, "Escape on a lone OK", "Kavelo", MB_OK), IDOK);
  driver.OnModal([&](HWND) { driver.Key(VK_ESCAPE); });
  // With Yes and No, Escape answers No although Yes is the default button.
  EXPECT_EQ(MessageBoxA(nullptr, "Escape on Yes and No", "Kavelo", MB_YESNO | MB_DEFBUTTON1), IDNO);
}

// Every button of a message box answers the key its text marks, whichever
// button has the focus; a key no button marks leaves the box up.
TEST(MessageBox, EveryButtonAnswersTheKeyItsTextMarks) {
  // The rows with MB_DEFBUTTON2 and MB_DEFBUTTON3 start with the focus on a later button. In the
  // one with MB_DEFBUTTON3 the key Y still has to reach Yes while the focus is on Cancel.
  const struct {
    UINT type;
    int key;
    int answer;
  } cases[] = {
      {MB_OK, 'O', IDOK},
      {MB_OKCANCEL, 'O', IDOK},
      {MB_OKCANCEL, 'C', IDCANCEL},
      {MB_YESNOCANCEL, 'Y', IDYES},
      {MB_YESNOCANCEL, 'N', IDNO},
      {MB_YESNOCANCEL, 'C', IDCANCEL},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, 'Y', IDYES},
      {MB_YESNO, 'Y', IDYES},
      {MB_YESNO | MB_DEFBUTTON2, 'N', IDNO},
      {MB_ABORTRETRYIGNORE, 'A', IDABORT},
      {MB_ABORTRETRYIGNORE, 'R', IDRETRY},
      {MB_ABORTRETRYIGNORE, 'I', IDIGNORE},
      {MB_RETRYCANCEL, 'R', IDRETRY},
      {MB_RETRYCANCEL, 'C', IDCANCEL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.key)) + " in a box of type " + std::to_string(c.type));
    Driver driver;
    bool stayed = false;
    driver.OnModal([&](HWND box) {
      // No button in the table marks X or 5, so the box must survive both. That is noted before
      // the last key, which closes it.
      driver.Key('X');
      driver.Key('5');
      stayed = IsWindow(box) != FALSE;
      driver.Key(c.key);
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Save changes?", "Kavelo", c.type), c.answer);
    EXPECT_TRUE(stayed) << "a key no button marks answered the box";
  }
}

// In a dialog a mnemonic presses its button (a check box takes the focus
// and changes) unless the focused control takes the key as text.
TEST(DialogBox, AMnemonicPressesItsButtonUnlessTheFocusTakesText) {
  // A template of its own, because the button texts need the & that marks their key: G for the
  // check box and P for the default button.
  DialogTemplateBuilder b(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 200, 120, u"Mnemonics");
  b.Item(DialogTemplateBuilder::kEdit, u"", kEdit, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 10, 10, 80, 12)
      .Item(DialogTemplateBuilder::kButton, u"&Glossy", kCheck,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 30, 80, 10)
      .Item(DialogTemplateBuilder::kButton, u"&Print", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 90,
            100, 50, 14)
      .Item(DialogTemplateBuilder::kButton, u"Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 145, 100, 50, 14);
  const auto bytes = b.Build();
  DialogRun run;
  Driver driver;
  driver.OnModal([&](HWND dialog) {
    SetFocus(GetDlgItem(dialog, kEdit));
    // Had P been taken as a mnemonic here, it would have pressed Print and ended the dialog. The
    // letters arrive in lower case because Shift is not held.
    driver.Key('P');
    driver.Key('G');
    EXPECT_EQ(Driver::Text(GetDlgItem(dialog, kEdit)), "pg") << "the edit takes letters as text";
    EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_UNCHECKED);
    // A push button takes no text, so from here letters count as mnemonics.
    SetFocus(GetDlgItem(dialog, IDCANCEL));
    driver.Key('G');
    EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_CHECKED);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kCheck));
    // The focus is on the check box now, and P presses Print from there, ending the dialog with
    // IDOK.
    driver.Key('P');
  });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, DialogTemplateBuilder::AsTemplate(bytes), nullptr, DialogProc,
                                    reinterpret_cast<LPARAM>(&run)),
            IDOK);
}

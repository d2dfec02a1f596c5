/*
 * Plays a scripted user on the thread that constructs it. The constructor puts the driver into the
 * thread's idleScript slot, through which RunNextStep and ChooseMenuCommand hand out the oldest
 * queued answer or report that none is left. A call that runs a modal loop returns only when the
 * modal ends, so its answers must be queued beforehand. Most actions send a message straight to a
 * control, while key presses are posted to the queue and Pump carries them through dialog
 * handling.
 */
#include "platform/ui/testing/Driver.h"

#include <algorithm>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/ui/detail/BalloonNote.h"
#include "platform/ui/detail/Input.h"
#include "platform/ui/detail/ModalLoop.h"
#include "platform/ui/detail/UserActions.h"

namespace ui::testing {

namespace {

// A message box is told from other modals by a property on its window, not by its class or title.
bool IsMessageBox(HWND hwnd) { return hwnd && GetPropW(hwnd, u"MessageBox") != nullptr; }

HWND TopLevelOf(HWND hwnd) { return hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr; }

}  // namespace

// Drivers can nest: the script found here is put back by the destructor. They must therefore be
// destroyed in reverse order and on the thread that made them, or the slot would end up with the
// wrong script.
Driver::Driver() {
  auto& thread = detail::ThreadState::Current();
  previous_ = thread.idleScript;
  thread.idleScript = this;
}

Driver::~Driver() { detail::ThreadState::Current().idleScript = previous_; }

void Driver::OnModal(ModalStep step) { steps_.push_back(std::move(step)); }

// Only queues the check and the press. A modal of another kind makes the step throw when it runs,
// from inside RunNextStep, and not here.
void Driver::AnswerMessageBox(int button) {
  steps_.push_back([this, button](HWND modal) {
    if (!IsMessageBox(modal)) {
      throw UnansweredModal("the script expected a message box, but \"" + Text(modal) + "\" waits");
    }
    // The id 0xFFFF is a static control's -1 cut to 16 bits. The text is read before the press,
    // which may destroy the box.
    messageBoxes_.push_back(Text(GetDlgItem(modal, 0xFFFF)));
    if (HWND control = GetDlgItem(modal, button)) {
      Click(control);
    } else {
      // With no such button, as for IDCANCEL in a box that shows only OK, the command is sent as a
      // click would send it, with no control handle.
      SendMessageW(modal, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(button), BN_CLICKED), 0);
    }
  });
}

void Driver::AnswerMenu(UINT command) { menuAnswers_.push_back(command); }

// The step leaves the queue before it runs, because it may open another modal that asks for a step
// in turn; left at the front, the same step would run again.
bool Driver::RunNextStep(HWND modalWindow) {
  if (steps_.empty()) return false;
  ModalStep step = std::move(steps_.front());
  steps_.pop_front();
  step(modalWindow);
  return true;
}

// Menu answers have a queue of their own, so menus and modals do not use up each other's. An
// answer of 0 still returns true; without an answer, command is left as it was.
bool Driver::ChooseMenuCommand(HMENU, HWND, UINT& command) {
  if (menuAnswers_.empty()) return false;
  command = menuAnswers_.front();
  menuAnswers_.pop_front();
  return true;
}

HWND Driver::Find(HWND parent, int id) { return GetDlgItem(parent, id); }

// Tries root's direct children, then each child's subtree in turn. A match deep under the first
// child is thus returned before a shallower one under the second.
HWND Driver::FindDeep(HWND root, int id) {
  if (HWND direct = GetDlgItem(root, id)) return direct;
  for (HWND child = GetWindow(root, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (HWND found = FindDeep(child, id)) return found;
  return nullptr;
}

std::string Driver::Text(HWND hwnd) {
  if (!hwnd) return std::string();
  std::vector<WCHAR> buffer(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, 0);
  GetWindowTextW(hwnd, buffer.data(), static_cast<int>(buffer.size()));
  return Utf16ToUtf8(buffer.data());
}

// Walks the top-level windows until a visible tip fits. The callback is a plain function pointer
// and can capture nothing, so the search state travels through LPARAM.
HWND Driver::NoteUnder(HWND box) {
  struct Search {
    HWND box;
    HWND owner;
    HWND found;
  } search{box, GetAncestor(box, GA_ROOT), nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        WCHAR name[32] = {};
        GetClassNameW(window, name, 32);
        // The tip's owner is compared with the box's root window, not with the box itself.
        if (WStringView(name) != TOOLTIPS_CLASSW || GetWindow(window, GW_OWNER) != s->owner || !IsWindowVisible(window)) {
          return TRUE;
        }
        // The tip shows the box's note: it has the box's tool.
        WCHAR text[80] = {};
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = s->box;
        tool.uId = detail::kNoteTool;
        tool.lpszText = text;
        // WPARAM is the buffer's length in characters, here 80. An answer of 0 is taken as no text
        // for this box, and the search goes on.
        if (SendMessageW(window, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool)) == 0) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The result is empty both when there is no note and when the note covers nothing, so a test that
// needs a note has to ask NoteUnder as well.
std::vector<int> Driver::ControlsUnderNote(HWND box) {
  const HWND note = NoteUnder(box);
  if (note == nullptr) return {};
  struct Search {
    HWND box;
    RECT boxAt, noteAt;
    std::vector<int> found;
  } search{box, {}, {}, {}};
  // These are screen coordinates, so windows with different parents compare directly.
  GetWindowRect(box, &search.boxAt);
  GetWindowRect(note, &search.noteAt);
  EnumChildWindows(
      GetAncestor(box, GA_ROOT),
      [](HWND control, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        WCHAR name[32] = {}, holder[32] = {};
        GetClassNameW(control, name, 32);
        // A control counts once, not again for the field or list it is
        // made of.
        GetClassNameW(GetParent(control), holder, 32);
        // #32770 is the class of dialogs. The edit field inside a combo box has the combo as its
        // parent and is passed over here.
        if (WStringView(holder) != u"#32770") return TRUE;
        // Group boxes share the Button class with push buttons and check boxes; only the type bits
        // of the style tell them apart.
        const bool groupBox = WStringView(name) == u"Button" && (GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
        RECT at{}, both{};
        GetWindowRect(control, &at);
        // What holds the box (its page, its tabs, its group) lies round it
        // and under any note; a page's face and a group's frame are no
        // control of their own.
        const bool holdsBox = at.left <= s->boxAt.left && at.top <= s->boxAt.top && at.right >= s->boxAt.right &&
                              at.bottom >= s->boxAt.bottom;
        // Rectangles that merely touch do not intersect: a control whose bottom is 20 is not
        // covered by a note whose top is 20.
        if (control != s->box && !IsChild(s->box, control) && IsWindowVisible(control) && !groupBox && !holdsBox &&
            WStringView(name) != u"#32770" && IntersectRect(&both, &at, &s->noteAt)) {
          s->found.push_back(GetDlgCtrlID(control));
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void Driver::Focus(HWND control) { SetFocus(control); }

bool Driver::SetText(HWND control, std::string_view utf8) {
  const WString text = Utf8ToUtf16(utf8);
  // The send returns only after the control has handled the message, so the local string lives
  // long enough.
  return SendMessageW(control, detail::UIM_USER_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != 0;
}

// Each UTF-16 unit goes as its own WM_CHAR, so a character beyond the basic plane arrives as two
// messages. No key-down is sent; use Key for what depends on one.
void Driver::Type(HWND control, std::string_view utf8) {
  if (GetFocus() != control) SetFocus(control);
  for (WCHAR c : Utf8ToUtf16(utf8)) SendMessageW(control, WM_CHAR, c, 1);
}

void Driver::Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

void Driver::Select(HWND listOrCombo, int index) {
  SendMessageW(listOrCombo, detail::UIM_USER_SELECT, static_cast<WPARAM>(index), 0);
}

void Driver::DoubleClick(HWND list, int index) {
  SendMessageW(list, detail::UIM_USER_DBLCLK, static_cast<WPARAM>(index), 0);
}

void Driver::Scroll(HWND scrollBarOrTrackBar, int code, int pos) {
  SendMessageW(scrollBarOrTrackBar, detail::UIM_USER_SCROLL, static_cast<WPARAM>(code), pos);
}

void Driver::Spin(HWND upDown, int delta) {
  SendMessageW(upDown, detail::UIM_USER_SPIN, static_cast<WPARAM>(delta), 0);
}

void Driver::SelectTreeItem(HWND tree, HTREEITEM item) {
  SendMessageW(tree, detail::UIM_USER_SELECTITEM, 0, reinterpret_cast<LPARAM>(item));
}

void Driver::Expand(HWND tree, HTREEITEM item, bool expand) {
  SendMessageW(tree, detail::UIM_USER_EXPAND, expand ? 1 : 0, reinterpret_cast<LPARAM>(item));
}

void Driver::ToggleCheck(HWND listView, int index) {
  SendMessageW(listView, detail::UIM_USER_TOGGLE, static_cast<WPARAM>(index), 0);
}

void Driver::Key(int virtualKey) {
  const HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
  if (!target) return;
  POINT pt{};
  GetCursorPos(&pt);
  detail::PostInput(target, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1, pt);
  // The lParam is that of a real release: repeat count 1, with bit 30 (was down) and bit 31 (going
  // up) set.
  detail::PostInput(target, WM_KEYUP, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(0xC0000001), pt);
  Pump();
}

// The modifier goes down first and comes up last, so the key's two messages lie between. The
// target is chosen once, and all four go to the same window.
void Driver::KeyWith(int modifier, int virtualKey) {
  const HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
  if (!target) return;
  POINT pt{};
  GetCursorPos(&pt);
  detail::PostInput(target, WM_KEYDOWN, static_cast<WPARAM>(modifier), 1, pt);
  detail::PostInput(target, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1, pt);
  detail::PostInput(target, WM_KEYUP, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(0xC0000001), pt);
  detail::PostInput(target, WM_KEYUP, static_cast<WPARAM>(modifier), static_cast<LPARAM>(0xC0000001), pt);
  Pump();
}

void Driver::Pump() {
  // A loop that never drains is a fault in the code under test; the limit
  // turns it into a failure.
  for (int i = 0; i < 100000; ++i) {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    if (msg.message == WM_QUIT) {
      // The quit message is posted again for an outer loop to find. Pump must then return, or its
      // next peek would take the same message once more.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    const HWND top = TopLevelOf(msg.hwnd);
    WCHAR className[16] = {};
    if (top) GetClassNameW(top, className, 16);
    if (top && WStringView(className) == u"#32770") {
      // A modal dialog's messages take the way its own loop gives them.
      const auto& modal = detail::ThreadState::Current().modalStack;
      // A dialog on the modal stack and a modeless one have different handlers, but true from
      // either means the message is used up; dispatching it as well would deliver it twice.
      if (std::find(modal.begin(), modal.end(), top) != modal.end() ? detail::PreTranslateModalMessage(top, &msg)
                                                                     : IsDialogMessageW(top, &msg) != FALSE) {
        continue;
      }
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  throw UnansweredModal("the message queue never drains");
}

}  // namespace ui::testing

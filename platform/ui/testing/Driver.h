#pragma once
// The test driver: acts on controls as a user would (typing, clicking,
// picking items, scrolling) and answers modal dialogs, message boxes and
// popup menus from a script, on the thread that creates it. A modal loop
// that waits for input the script does not give raises ui::UnansweredModal.

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/window/UnansweredModal.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/detail/ThreadState.h"

namespace ui::testing {

class Driver : public detail::IdleScript {
 public:
  using ModalStep = std::function<void(HWND modal)>;

  Driver();
  ~Driver() override;
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Script steps, run in order whenever a modal loop has nothing to do.
  void OnModal(ModalStep step);
  // Expects a message box, keeps its text and presses the button (IDOK...).
  void AnswerMessageBox(int button);
  // Expects a popup menu and picks the command (0 dismisses it).
  void AnswerMenu(UINT command);
  size_t PendingSteps() const { return steps_.size(); }
  // The texts of the message boxes answered so far.
  const std::vector<std::string>& MessageBoxTexts() const { return messageBoxes_; }

  // Control lookup and state.
  static HWND Find(HWND parent, int id);
  // The first control with the id among root's descendants at any depth
  // (a property sheet's pages and the dialogs within them).
  static HWND FindDeep(HWND root, int id);
  static std::string Text(HWND hwnd);
  // The note a box shows (a tip by the box, under it where that covers no
  // other control, as an edit box says why it did not take a key), or null.
  static HWND NoteUnder(HWND box);
  // The ids of the controls shown in the box's window that its note lies
  // over: none, unless the note has nowhere else to go.
  static std::vector<int> ControlsUnderNote(HWND box);

  // What a user does.
  void Focus(HWND control);
  // Replaces the text as a user selecting all and typing it does (one
  // change); answers false when the control refused it.
  bool SetText(HWND control, std::string_view utf8);
  // Types the text character by character (a change per character).
  void Type(HWND control, std::string_view utf8);
  void Click(HWND button);
  void Select(HWND listOrCombo, int index);
  void DoubleClick(HWND list, int index);
  void Scroll(HWND scrollBarOrTrackBar, int code, int pos = 0);
  void Spin(HWND upDown, int delta);
  void SelectTreeItem(HWND tree, HTREEITEM item);
  void Expand(HWND tree, HTREEITEM item, bool expand);
  void ToggleCheck(HWND listView, int index);
  // A key pressed and released on the focused window, through the queue and
  // the dialog manager.
  void Key(int virtualKey);
  // The same with a modifier (VK_CONTROL, VK_SHIFT) held down meanwhile.
  void KeyWith(int modifier, int virtualKey);

  // Runs every queued message (and pending paint) of the thread.
  void Pump();

  // IdleScript
  bool RunNextStep(HWND modalWindow) override;
  bool ChooseMenuCommand(HMENU menu, HWND owner, UINT& command) override;

 private:
  std::deque<ModalStep> steps_;
  std::deque<UINT> menuAnswers_;
  std::vector<std::string> messageBoxes_;
  detail::IdleScript* previous_;
};

}  // namespace ui::testing

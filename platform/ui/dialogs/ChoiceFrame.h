#pragma once
// CChoiceFrame: the frame (a static control) of a dialog inside which the
// dialog draws choices that a click picks: the labels of a sheet, a grid of
// pictures, colour cells. Taken on, the frame is a tab stop and has the
// keyboard as a control has it: the keys that move among the choices (the
// arrows, Home, End, Page Up, Page Down) and Space go to the dialog's
// handler, while Enter, Escape and Tab stay the dialog manager's. When it
// gains or loses the keyboard the frame's area is drawn again, so that the
// dialog, asking HasKeyboard as it paints, shows the focus there only while
// the frame has it.

#include <functional>

#include "platform/ui/frames/Wnd.h"

class CChoiceFrame : public CWnd {
 public:
  using KeyHandler = std::function<void(UINT key)>;

  // Takes on the dialog's frame control `id` and makes it a tab stop; the
  // handler hears every key pressed while the frame has the keyboard.
  // FALSE when the dialog has no such control.
  BOOL Take(CWnd* dialog, UINT id, KeyHandler onKey);
  BOOL HasKeyboard() const;
  // Gives the frame the keyboard, as a click on one of its choices does.
  void TakeKeyboard();
  // Makes the frame a tab stop or not (while a click on it chooses
  // nothing); nothing before it is taken on.
  void SetTabStop(bool on);

 protected:
  UINT OnGetDlgCode();
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  // Draws the frame's area of the dialog again.
  void Redraw();

  KeyHandler m_onKey;

  DECLARE_MESSAGE_MAP()
};

// The choice a key moves to among `count` choices in rows of `columns`, as
// a list of pictures moves: Left and Right one choice, Up and Down one row,
// Page Up and Page Down `pageRows` rows, Home and End to the first and the
// last; a step past either end stops at the first or the last. From no
// choice (-1) a key that moves goes to the first. -1 for any other key, or
// when there are no choices.
int ChoiceAfterKey(int current, int count, int columns, int pageRows, UINT key);
// The first row a grid shows so that `row` is among the `shown` rows from
// there, moving from `first` as little as it can.
int FirstRowShowing(int row, int first, int shown);

#pragma once
// The note of an edit box: a tip by the box that tells why it did not take
// what was typed or pasted ("You can only type a number here."), as the
// platform's edit box tells it at the box: under the box where it covers
// no other control of the box's window, else in the nearest place that
// covers none. The note never takes the keyboard or a click; it goes with
// the box's next change, when the box loses the keyboard, after a while,
// or with the box.

#include "platform/base/strings/WideString.h"
#include "platform/ui/window/WinUser.h"

namespace ui::detail {

// What a number-only box says of a key it refuses (a letter, a decimal
// point or comma, a minus), at the box, so that a person sees at once that
// 34,5 went in as 345; an owner that refuses such a key itself says the same.
inline constexpr char16_t kOnlyNumbersNote[] = u"You can only type a number here.";

// The tool of the note's tip: the box's note.
inline constexpr UINT_PTR kNoteTool = 1;

class BalloonNote {
 public:
  // Shows the text by the box, in place of the note shown before.
  void Show(HWND box, WStringView text);
  void Hide();
  // EM_SHOWBALLOONTIP (lParam the EDITBALLOONTIP: its title, where there is
  // one, on a line of its own above its text; FALSE for one without a
  // text) and EM_HIDEBALLOONTIP, which the edit classes answer alike.
  LRESULT Answer(HWND box, UINT message, LPARAM lParam);
  // The note's window goes with the box's.
  void Destroy();

 private:
  HWND tip_ = nullptr;
};

}  // namespace ui::detail

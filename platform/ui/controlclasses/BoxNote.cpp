/*
 * Shows a balloon note at an edit box; the number-only case beeps and then goes through the
 * general one.
 */
#include "platform/ui/controlclasses/BoxNote.h"

#include "platform/ui/detail/BalloonNote.h"
#include "platform/ui/window/CommCtrl.h"

void TellNotANumber(HWND box) {
  MessageBeep(0);
  TellAtBox(box, ui::detail::kOnlyNumbersNote);
}

void TellAtBox(HWND box, WStringView text) {
  const WString shown(text);
  // The tip only points at the text, so shown must live until the send returns.
  EDITBALLOONTIP note{sizeof(EDITBALLOONTIP), nullptr, shown.c_str(), TTI_NONE};
  SendMessageW(box, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&note));
}

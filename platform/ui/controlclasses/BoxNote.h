#pragma once
// What the owner of an edit box tells at the box, in the note by it
// where the box tells a key its number-only style refuses: a key the owner
// refused as a number box refuses one, or why the value it took is not the
// one typed (a value past the box's range put within it). The note goes
// with the box's next change or when the box loses the keyboard, as the
// box's own note does.

#include "platform/base/strings/WideString.h"
#include "platform/ui/window/WinUser.h"

// "You can only type a number here.", with the box's beep.
void TellNotANumber(HWND box);
void TellAtBox(HWND box, WStringView text);

#pragma once
// Small helpers the attribute pages share: where a control lies on its
// page, the preview area, showing and enabling groups of controls, picking
// a colour button's colour, and fitting a picture into an area.

#include <initializer_list>

#include "platform/framework/types/Rect.h"
#include "platform/ui/frames/Wnd.h"

class CColorButton;

// The control's rectangle in the page's client coordinates (empty when the
// page has no such control).
CRect ControlRect(const CWnd* page, int id);
// The preview frame 1075 shrunk by one pixel on each side.
CRect PreviewRect(const CWnd* page);
void InvalidateControl(CWnd* page, int id, BOOL erase);
void ShowControls(CWnd* page, std::initializer_list<int> ids, BOOL show);
void EnableControls(CWnd* page, std::initializer_list<int> ids, BOOL enable);
// Opens the colour picker under the button with its colour; after OK the
// button shows the colour picked and the answer is TRUE.
BOOL PickColour(CColorButton& button, CWnd* owner);
// "An incorrect value was set. The value has been automatically adjusted.":
// a value typed was put within what can be taken.
void TellValueAdjusted();
// The same in the note under the box, for a value put within what can be
// taken as it is typed, where a message would take the keys typed next.
void TellValueAdjustedAtBox(CWnd* box);
// For a box whose number is taken in whole tenths as it is typed: a number
// that says more than the tenths taken (0.75 mm taken as 0.7) is shown as
// what was taken, with one decimal, and told in the note at the box, where
// the box kept showing what was typed; true then.
bool TellTenthsTaken(CWnd* box, double typed, int tenths);
// A picture of w x h pixels fitted into the area: at its own size when it
// fits, else scaled down by the smaller of the two ratios (the limiting side
// takes the area's size, the other is rounded half up); centred, the half
// differences truncated.
CRect FitPicture(const CRect& area, int w, int h);

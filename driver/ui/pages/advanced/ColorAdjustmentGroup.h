#pragma once
// The colour part of the advanced child 2500: three radios choose the
// adjustment method, and each method shows its own controls. Method 0
// shows six signed colour adjustments (slider, number field and sign box
// each), the colour choice and tone lists; method 2 the photo-enhancement
// scene with its options and a sample photograph corrected with the scene;
// methods 1 and 4 a check box that switches between them.

#include "platform/ui/window/WinUser.h"

struct SheetContext;
class CDriverSettings;

// The display value of adjustment i (0-5): the stored value for 0-2, its
// negation for 3-5. -100 stands for a field holding only a minus sign.
LONG GetAdjustmentDisplayValue(CDriverSettings* settings, int index);
void SetAdjustmentDisplayValue(CDriverSettings* settings, int index, LONG value);

void InitAdjustmentSliders(HWND child);
void UpdateColorMethodAvailability(HWND child, SheetContext* context);
void SyncColorMethod(HWND child, SheetContext* context, int reason);
// Kind 0: all six (none with colour choice 3); 1: none; 2: adjustments 0
// and 1 only (monochrome).
void EnableAdjustments(HWND child, SheetContext* context, int kind);
void FillToneCombo(HWND child, SheetContext* context);
void FillColorChoiceCombo(HWND child, SheetContext* context);

// The group's commands; false for a control that is not the group's.
bool OnColorGroupCommand(HWND child, SheetContext* context, int id, UINT code);
// A slider moved (WM_HSCROLL).
void OnAdjustmentSlider(HWND child, SheetContext* context, HWND slider);
// The group's owner-drawn controls; false for other controls.
bool DrawColorGroupItem(HWND child, SheetContext* context, const DRAWITEMSTRUCT* item);

#pragma once
// Keeping the pages' view of the settings coherent after a change: the
// search for the print-mode entry that best fits colour mode, media and
// quality; the changed-settings mask that tells the preview panel which
// lines to show; the saved-settings combo of the advanced page and its
// refresh; the colour-mode check box and the three rules that force colour;
// the two-variant option controls; and the media-mode button.

#include "platform/base/types/WinTypes.h"

class CDriverSettings;
struct SheetContext;

WORD FindBestPrintModeEntry(const SheetContext* context);
void ComputeChangedSettingsMask(const SheetContext* context);
BOOL AreColorAdjustmentsChanged(const SheetContext* context);
BOOL IsCorrectionChanged(const SheetContext* context);
LONG GetPrintModeAttribute(const SheetContext* context);
// 1 when model feature 0x4 is set, plus 2 when feature word 2 has 0x800.
LONG GetModelCapabilityCode(CDriverSettings* settings);
// A 16-bit word at a byte offset of the current media-quality entry's block
// for the colour mode (10 the colour choices it allows, 14 its adjustment
// method flags, 16 its default colour choice).
LONG GetColourBlockWord(CDriverSettings* settings, LONG offset);
// The default colour choice of the current entry's colour-mode block.
LONG GetDefaultColorChoice(CDriverSettings* settings);
BOOL IsSpecialQualityCode(LONG code);
BOOL IsSpecialPrintModeKind(const SheetContext* context, LONG qualityIndex);

BOOL FillSavedSettingsCombo(HWND advancedChild, const SheetContext* context);
void ResetSavedSettingsCombo(HWND window, const SheetContext* context);
void RefreshSavedSettingsCombo(HWND window, const SheetContext* context, BOOL force);
void NoteSettingChanged(HWND window, const SheetContext* context, BOOL changed);
BOOL IsCurrentSettingNameSaved(const SheetContext* context);

LONG GetOptionModeChoices(CDriverSettings* settings, DWORD requestedMask, LONG* choice, WORD* choiceWord);
void FillOptionModeControls(HWND dialog, const SheetContext* context, LONG group);
void SyncOptionMode(HWND dialog, const SheetContext* context, DWORD flags);
BOOL OnOptionModeCommand(HWND dialog, const SheetContext* context, int controlId, UINT notification);

BOOL ForceColorForSource(HWND dialog, const SheetContext* context, int checkBoxId);
BOOL ForceColorForMedia(HWND dialog, const SheetContext* context, int checkBoxId);
BOOL ForceColorForMediaQuality(HWND dialog, const SheetContext* context, int checkBoxId);
// The monochrome box of a page (2300 the simple page, else the advanced
// one): 2335, or on the advanced page 2627 when the model has feature word
// 2's 0x1, else 2615.
int MonochromeBoxOf(CDriverSettings* settings, int pageId);
// The page's monochrome box: checked while the settings print in
// monochrome, enabled where the print mode offers it; 0 when a rule forced
// colour.
BOOL UpdateMonochromeCheckBox(HWND dialog, const SheetContext* context, int pageId);
// The box of the page clicked: the colour mode it asks for (checked:
// monochrome), as far as the print mode allows; 1 when the colour mode
// changed. The box then shows the colour mode the settings hold.
BOOL ChangeMonochrome(HWND dialog, const SheetContext* context, int pageId);
void UpdateMediaModeButton(HWND dialog, const SheetContext* context);

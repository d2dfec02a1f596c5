#pragma once
// The paper source, paper size, media type and print quality controls of
// the simple page (child dialog 2300) and the advanced page (2500): filled
// from the model's lists filtered by the current settings, turned back into
// settings on the user's choice, and kept consistent with each other. A
// page id other than 2300 or 2500 makes the two-page operations do nothing
// (and answer 0).
//
// The settings operations behind the pages' terms:
//   combination check          CDriverSettings::ValidateSettingsRecord (1 mode row,
//                              4 paper position, 0x10 media position, 0x20
//                              media-quality entry, 0x40 source entry)
//   paper allowed for a class  IsPaperAvailable / IsUserPaperAvailable
//   user paper selected        IsUserPaperIndex, GetUserPaperIndex
//   media allowed for a source IsMediaAvailableForSource
//   source kind bits           GetSourceFeatureMask (one bit per kind of source)
//   source combo mode          HasSourceCode4 (model feature 0x80 or a source of code 4)
//   related source entries     AreSourcesCompatible
//   alternative print mode     ChangeModeForSource (a usable mode row near the requested one)
//   expansion level            the DEVMODE word 476, reset to 0
//   class group mask           GetSourceMask

#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

class CDriverSettings;
struct SheetContext;

constexpr int kSimplePage = 2300;
constexpr int kAdvancedPage = 2500;

// The controls of one page; 0 where the page has none.
struct PaperSourceControlIds {
  int paper, media, quality, source, radioA, radioB, variant, extraSource, sourceClass, box2612;
};
// Null for a page id other than 2300 or 2500.
const PaperSourceControlIds* GetPaperSourceControlIds(int pageId);

void FillPaperSizeCombo(HWND dialog, const SheetContext* context, int pageId);
void FillMediaTypeCombo(HWND dialog, const SheetContext* context, int pageId);
void FillPrintQualityCombo(HWND dialog, const SheetContext* context);
void FillPaperSourceControls(HWND dialog, const SheetContext* context, int pageId);
LONG FindSelectedSourceEntry(HWND dialog, const SheetContext* context, int pageId);
void SetVariantCheckBoxText(HWND dialog, const SheetContext* context, LONG sourceEntry, int pageId);
void UpdateSourceClassCheckBox(HWND dialog, const SheetContext* context, LONG mode, int pageId);
BOOL SourceHasBorderlessVariant(CDriverSettings* settings, LONG sourceEntry);
LONG FindPlainSourceEntry(CDriverSettings* settings, LONG sourceEntry);
BOOL IsQualityAvailable(const SheetContext* context, LONG qualityIndex);
void StoreUserPaperSize(const SheetContext* context, LONG paperEntry);
// Dialog 3450 answers -1 for a typed size (or a cancel), else the chosen
// user paper's index + 1.
void RunUserPaperDialog(HWND dialog, LONG paperPosition, const SheetContext* context, int pageId,
                        DLGPROC userPaperProcedure);
// Dialog 4000 answers 0 when the user refuses the paper.
BOOL ConfirmPaperChange(HWND dialog, LONG paperPosition, int comboId, const SheetContext* context, int pageId,
                        DLGPROC paperWarningProcedure);
void OnPaperSizeSelected(HWND dialog, const SheetContext* context, int comboId, int pageId,
                         DLGPROC userPaperProcedure, DLGPROC paperWarningProcedure);
// 0, 100 when the chosen source is the current one, else the restriction
// code that stopped the change.
LONG OnPaperSourceChanged(HWND dialog, const SheetContext* context, int controlId, int pageId);
BOOL SwitchToMediaSource(HWND dialog, const SheetContext* context, int pageId);
// Dialog 3545 answers 1 when the user agrees to the media's source.
BOOL ConfirmMediaSelection(HWND dialog, const SheetContext* context, int pageId, DLGPROC mediaSourceProcedure);
// 0, 1-17 by what the source entry's class refuses and its kind, 50 or 51
// for a refusal of an unknown kind.
LONG GetRestrictionCode(const SheetContext* context, LONG sourceEntry);
// The message kind a restriction code shows (0 for none).
LONG RestrictionMessageKind(const SheetContext* context, LONG code, LONG sourceEntry);
void ShowRestrictionMessage(HWND dialog, const SheetContext* context, LONG code, LONG sourceEntry);
void ForceCollateWhenDuplex(HWND dialog, const SheetContext* context);

#pragma once
// The settings the layout, poster, binding and maintenance dialogs show and
// change, in the dialogs' terms, answered through the settings object's own
// fields and rules:
//   scale flags              the option word at 888 (1 output paper in use,
//                            2 fit to it, 4 with 2, 8 percentage)
//   printable-area options   the option word at 884 (1 centred, 2 the
//                            alternative margin set)
//   job flags                the print-flag word at 456 (64 N-up borders,
//                            128 reverse order, 256 rotation)
//   option flags             the print-flag word at 460
//   N-up page order          the word at 874
//   poster tile mask         the word at 876 (bit k: tile k not printed)
//   poster options           the option word at 880
//   expansion level          the word at 476
//   watermark state          the watermark flags at 908
//   status options           the option value at 292
//   driver options           the option word at 288

#include "platform/base/types/WinTypes.h"

class CDriverSettings;

DWORD GetScaleFlags(CDriverSettings* settings);
BOOL IsScalingOn(CDriverSettings* settings);
// 2 fit, 8 percentage, anything else scaling off.
void SetScaleKind(CDriverSettings* settings, LONG kind);

DWORD GetPrintableAreaOptions(CDriverSettings* settings);
// 0 clears and 1 sets option 1, 2 clears and 3 sets option 2; then the page
// values and the scaling limit are recomputed.
void SetPrintableAreaOption(CDriverSettings* settings, LONG request);

BOOL IsRotate180(CDriverSettings* settings);
void SetRotate180(CDriverSettings* settings, BOOL on);
void SetJobFlag(CDriverSettings* settings, DWORD bits, BOOL on);
BOOL HasNupBorder(CDriverSettings* settings);
void SetNupBorder(CDriverSettings* settings, BOOL on);

BOOL IsDuplexNotBooklet(CDriverSettings* settings);
void SetBookletOn(CDriverSettings* settings);
void SetBookletOff(CDriverSettings* settings);
void SetOneSided(CDriverSettings* settings);

// Printable-area option 2 follows the model's feature 0x800000 and the
// current source entry's flag 256.
void ApplySourceRules(CDriverSettings* settings);

LONG GetNupPageOrder(CDriverSettings* settings);
void SetNupPageOrder(CDriverSettings* settings, LONG order);
DWORD GetPosterTileMask(CDriverSettings* settings);
void SetPosterTileMask(CDriverSettings* settings, DWORD mask);
DWORD GetPosterOptions(CDriverSettings* settings);
void SetPosterOption(CDriverSettings* settings, DWORD mask, BOOL on);
// Mode -4: 2, -3: 16, -2: 9, -1: 4, other modes 0.
LONG GetPosterTileCount(CDriverSettings* settings);
// Mode -4: 1, -3: 4, -2: 3, -1: 2, other modes 0.
LONG GetPosterTilesPerSide(CDriverSettings* settings);

// The watermark state word and its index, and the record made current.
DWORD GetWatermarkState(CDriverSettings* settings);
// 0 off; 1 on with the kind bit of the selected record.
void SetWatermarkState(CDriverSettings* settings, LONG state);
void SelectWatermark(CDriverSettings* settings, LONG index);

// The model's paper entries as the output-paper list shows them.
LONG GetPaperEntryCount(CDriverSettings* settings);
LONG GetPaperEntryValue(CDriverSettings* settings, LONG entry);
DWORD GetClassGroupMask(CDriverSettings* settings);
BOOL IsOutputPaperAllowed(CDriverSettings* settings, LONG entry, DWORD mask);
// A model entry's value below the model's count, a user paper's id past it.
LONG GetOutputPaperEntryValue(CDriverSettings* settings, LONG position);

// The status-option word (at 292): 2 hides the monitor option of the
// temporary-folder dialog, 4 keeps the printer from being asked for
// adjustment values, 8 hides the ink meters. The driver option word (at
// 288): 512 keeps the monitor option to installed monitors.
BOOL TestStatusOptionFlag(CDriverSettings* settings, DWORD mask);
BOOL TestDriverOptionFlags(CDriverSettings* settings, DWORD mask);

// The head-adjustment model data: values per row (0..8, clamped), the
// counts of the two groups (0..4, clamped).
LONG GetHeadEntryCount(CDriverSettings* settings);
LONG GetIwfCount(CDriverSettings* settings);
LONG GetHtCount(CDriverSettings* settings);
BOOL TestModelCapability2(CDriverSettings* settings, DWORD mask);
BOOL HasPlatenOptionA(CDriverSettings* settings);
BOOL HasPlatenOptionB(CDriverSettings* settings);

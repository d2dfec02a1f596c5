#pragma once
// Tool tips of the driver's pages and dialogs. Each thread that shows a
// sheet owns one slot of a process-wide table of 16; in it each dialog kind
// keeps its dialog, its tool-tip window and the thread-local message hook
// that relays the mouse messages of the dialog's controls to that window.
// A 17th thread gets no slot and shows no tool tips.

#include "platform/base/types/WinTypes.h"

struct NMHDR;
struct SheetContext;

enum ToolTipDialogKind : LONG {
  kToolTipMainChild = 0,         // 2300
  kToolTipMaintenanceChild = 1,  // 910
  kToolTipTempFolder = 2,        // 3400
  kToolTipUserPaper = 3,         // 3450
  kToolTipMessagePanel = 4,      // 3650
  kToolTipAdvancedChild = 5,     // 2500
  kToolTipLayoutChild = 6,       // 3250
  kToolTipPageOrder = 7,         // 3570
  kToolTipPoster = 8,            // 3600
  kToolTipConfirmation = 11,     // 4050
  kToolTipSavedSettings = 12,    // 3500
  kToolTipDialog4150 = 13,
  kToolTipDialog4100 = 14,
  kToolTipNoDialog = 15,
  kToolTipInfoPanel = 16,        // 3680
  kToolTipHeadAdjustment = 17,   // 3070
};
constexpr LONG kToolTipKindCount = 18;
constexpr LONG kToolTipSlotCount = 16;

// Non-zero when the dialog's tool-tip window, its tools and its hook were
// all made; 0 without a slot for the thread.
BOOL CreateDialogToolTips(HWND dialog, LONG kind);
// Answers TTN_GETDISPINFOW; other notifications are ignored.
void HandleToolTipGetDispInfo(NMHDR* notification, SheetContext* context, LONG kind);
void RemoveDialogToolTips(LONG kind);
// Frees the thread's slot and removes every hook stored in it.
void RemoveThreadToolTipHooks();

// The string id of a control's tip in a dialog kind; 0 for none.
UINT GetToolTipTextId(const SheetContext* context, LONG kind, int controlId);

// The calling thread's slot holds a hook for the kind (for tests and for
// the dialogs that check before they create their tips).
bool HasDialogToolTipHook(LONG kind);

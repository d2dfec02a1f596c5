#pragma once
// The job data that the spooler-side hook and job control ask of the
// driver for a job about to print: the pre-print status word, the offsets
// of a centred borderless page, and the margins and band offsets of the
// job data record. Each is worked out from a settings object over the
// job's DEVMODE.

#include "platform/base/types/WinTypes.h"

class CDriverSettings;

// Margins in 1/360 inch.
struct MarginSet {
  LONG left = 0, top = 0, right = 0, bottom = 0;
};

// The pre-print status word the settings give for the printer's last
// status, and the registry values it rests on brought up to date first.
DWORD RunPrePrintChecks(HANDLE printer, CDriverSettings* settings);
void RefreshPrinterStatusRecords(HANDLE printer, CDriverSettings* settings);
void UpdatePrePrintStatusWord(HANDLE printer, CDriverSettings* settings);

// The UI data record (42 bytes).
void FillUiDataRecord(CDriverSettings* settings, BYTE* record);
// The defined fields of a job data record of version 1.
void FillJobDataRecord(CDriverSettings* settings, BYTE* record);

// The two margin sets of a paper and its print kind.
void ComputePaperMargins(CDriverSettings* settings, MarginSet* first, MarginSet* second, LONG paper, LONG* kind);
// The margin sets with opposite margins made equal where the settings ask;
// the growth of the chosen set's left margin (0 with option flag 0x200).
LONG EqualizeMargins(CDriverSettings* settings, MarginSet* first, MarginSet* second, bool keepBottom);
// Whether a model paper of the class group has about that width (1/360
// inch, within 43) once the output paper's side margins are taken off.
bool HasModelPaperOfWidth(CDriverSettings* settings, LONG width);

#pragma once
// The two movable blocks that name a printer and its settings between the
// print dialogs, the application and its print jobs: DEVNAMES (driver,
// device and port names) and a DEVMODEA. Blocks that come from elsewhere
// are read with their offsets checked against the block's size.

#include <vector>

#include "platform/framework/types/String.h"
#include "platform/ui/commondialogs/CommDlg.h"

// A DEVNAMES block: the header, then the three names, each ended by a
// zero; null when memory runs out.
HGLOBAL AfxCreateDevNames(LPCSTR driver, LPCSTR device, LPCSTR port, WORD flags);

// The names of a DEVNAMES block; FALSE for a null or malformed block (an
// offset outside it, or a name without its terminating zero).
struct DevNamesText {
  CString driver;
  CString device;
  CString port;
  WORD flags = 0;
};
BOOL ReadDevNames(HGLOBAL devNames, DevNamesText* names);

// The whole DEVMODEA of a block (public part and driver part), or empty for
// a null block or one whose sizes do not fit it.
std::vector<BYTE> ReadDevModeBlock(HGLOBAL devMode);

// Puts the bytes into the block: the same handle resized when it can be,
// else a new one (the old is freed). FALSE when memory runs out (the handle
// is then unchanged).
BOOL StoreGlobalBlock(HGLOBAL* block, const void* bytes, SIZE_T size);

// A printer device context for the device the names give, with the
// settings of the DEVMODEA block (the printer's own when it is null); null
// when the printer or its driver cannot be opened.
HDC AfxCreateDC(HGLOBAL devNames, HGLOBAL devMode);

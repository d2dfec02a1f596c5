// DrvDocumentProperties and DrvAdvancedDocumentProperties: the document
// settings of an application, prompted through the document sheet or
// merged without UI.

#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/exports/DevModeConversion.h"
#include "driver/ui/ddi/exports/ExportGuard.h"
#include "driver/ui/ddi/sheets/PropertySheetCommon.h"
#include "platform/base/types/MessageBoxCodes.h"

namespace {

// The result slot of a prompted sheet starts as a failure, so that a sheet
// that could not be shown (no common UI) is never taken for OK.
constexpr DWORD kNoSheetShown = static_cast<DWORD>(-1);

}  // namespace

LONG DrvDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in, DWORD mode) {
  return GuardExport<LONG>(-1, [&]() -> LONG {
    if (mode == 0 || !out) return kDriverDevModeSize;
    DOCUMENTPROPERTYHEADER header{sizeof(DOCUMENTPROPERTYHEADER), 0, printer, deviceName, in, out, 0, mode};
    if (mode & DM_PROMPT) {
      DWORD slot = kNoSheetShown;
      CallCommonPropertySheetUI(owner, &DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&header), &slot);
      const LONG stored = static_cast<LONG>(slot);
      if (stored > 0) return IDOK;
      if (stored == 0) return IDCANCEL;
      return stored;
    }
    header.cbOut = kDriverDevModeSize;
    SheetSession* session = CreateSheetSession(printer, in, kSessionDocument);
    if (!session) return -1;
    if (mode & (DM_UPDATE | DM_COPY))
      CopyResultDevMode(reinterpret_cast<const DEVMODEW*>(session->resultDevMode), in, out);
    FreeSheetSession(session);
    return 1;
  });
}

LONG DrvAdvancedDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in) {
  return GuardExport<LONG>(0, [&]() -> LONG {
    if (!out) return kDriverDevModeSize;
    DOCUMENTPROPERTYHEADER header{sizeof(DOCUMENTPROPERTYHEADER), 0, printer, deviceName, in, out, 0,
                                  DM_ADVANCED | DM_PROMPT | DM_COPY};
    DWORD slot = 0;
    CallCommonPropertySheetUI(owner, &DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&header), &slot);
    return static_cast<LONG>(slot) > 0 ? 1 : 0;
  });
}

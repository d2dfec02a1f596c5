// A driver configuration module for the print-dialog tests: its document
// properties answer as the environment variable KAVELO_TVQ_DIALOG says:
// "cancel", "fail", "copies" (OK, seven copies) or "mono" (OK, monochrome).

#include <cstdlib>
#include <cstring>

#include "platform/base/types/MessageBoxCodes.h"
#include "platform/print/DevMode.h"

extern "C" __attribute__((visibility("default"))) LONG DrvDocumentProperties(HWND, HANDLE, LPWSTR, PDEVMODEW out,
                                                                             PDEVMODEW, DWORD) {
  const char* answer = std::getenv("KAVELO_TVQ_DIALOG");
  if (!answer || std::strcmp(answer, "fail") == 0) return -1;
  if (std::strcmp(answer, "cancel") == 0) return IDCANCEL;
  if (std::strcmp(answer, "copies") == 0) out->dmCopies = 7;
  if (std::strcmp(answer, "mono") == 0) {
    out->dmColor = 1;
    // The colour mode of the driver's private part follows.
    auto* bytes = reinterpret_cast<BYTE*>(out);
    bytes[340] = 0;
    bytes[341] = 0;
  }
  return IDOK;
}

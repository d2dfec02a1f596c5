// Device page 31108 of the printer's property sheet: the driver's version.

#include "driver/ui/pages/shared/DocumentPages.h"
#include "driver/ui/pages/shared/SheetPageCommon.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/strings/WideString.h"

namespace {

constexpr UINT kVersionLabel = 8064;
constexpr int kVersionLine = 31105;
constexpr int kHiddenLine = 31101;

// Appends text to buffer, truncating at the capacity.
void Append(LPWSTR buffer, int capacity, LPCWSTR text) {
  // One place is kept for the closing null: with a capacity of 10 at most 9 characters fit, and a
  // full buffer takes no more.
  int length = lstrlenW(buffer);
  for (; *text && length < capacity - 1; ++text) buffer[length++] = *text;
  buffer[length] = 0;
}

}  // namespace

// The buffer serves as a cache: the line is built only when it is empty, otherwise its text is
// shown as it is. The caller must therefore pass an initialised buffer.
void FormatDriverVersionLine(HWND page, LPWSTR buffer, int capacity, int controlId, const SheetContext* context) {
  if (buffer[0] == 0) {
    context->resources->LoadString(kVersionLabel, buffer, capacity);
    WCHAR version[128] = {};
    ReadDataFileText(context->settings, u"VersionInformation", u"DriverVersion", u"5.00", version, 128);
    Append(buffer, capacity, u" ");
    Append(buffer, capacity, version);
  }
  SetDlgItemTextW(page, controlId, buffer);
}

INT_PTR DevicePageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  SheetContext* context = AttachPageContext(page, lParam);
  if (!context) return TRUE;
  // Zeroed so that FormatDriverVersionLine sees it as empty and builds the line.
  WCHAR line[MAX_PATH] = {};
  FormatDriverVersionLine(page, line, MAX_PATH, kVersionLine, context);
  ShowWindow(GetDlgItem(page, kHiddenLine), SW_HIDE);
  return TRUE;
}

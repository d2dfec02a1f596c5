/*
 * Creates a sheet session inside a heap of its own, so that destroying the heap releases the
 * session and its SessionAlloc blocks together. Creation uses a temporary settings object to fill
 * the result DEVMODE and the property record. Objects the session points to outside the heap need
 * their own release before the heap goes.
 */
#include "driver/ui/ddi/sheets/SheetRecords.h"

#include <cstring>
#include <new>

#include "driver/ui/ddi/exports/PrinterInfoAccess.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/help/HtmlHelpHost.h"
#include "driver/ui/sheetsupport/drawing/ThemeHelper.h"
#include "platform/base/runtime/Heap.h"

namespace {

constexpr SIZE_T kSessionHeapSize = 8192;

void CopyCurrentDevMode(SheetSession* session, CDriverSettings* settings) {
  std::memcpy(session->resultDevMode, settings->GetPublicDevMode(), kDriverDevModeSize);
}

}  // namespace

void* SessionAlloc(SheetSession* session, SIZE_T bytes) {
  return HeapAlloc(session->heap, HEAP_ZERO_MEMORY, bytes);
}

SheetSession* CreateSheetSession(HANDLE printer, const DEVMODEW* input, int mode) {
  // The heap has no lock, so calls on it must not overlap between threads; a maximum of 0 lets it
  // grow past its first 8192 bytes.
  HANDLE heap = HeapCreate(HEAP_NO_SERIALIZE, kSessionHeapSize, 0);
  if (!heap) return nullptr;
  void* block = HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(SheetSession));
  if (!block) {
    HeapDestroy(heap);
    return nullptr;
  }
  auto* session = new (block) SheetSession{};
  session->heap = heap;
  session->printer = printer;
  CDriverSettings* settings = nullptr;
  if (GetPrinterDriverInfoAlloc(printer, 2)) settings = CreateDriverSettings(nullptr, printer, nullptr, nullptr);
  if (!settings) {
    HeapDestroy(heap);
    return nullptr;
  }
  CopyCurrentDevMode(session, settings);
  // Done before the input is merged, so a newly made property record does not take on the job's
  // values.
  if (!ReadPropertyRecord(printer, &session->property)) MakePropertyRecord(&session->property, settings);
  if (mode != kSessionDevice && input) {
    settings->LoadFromDevMode(input, printer);
    CopyCurrentDevMode(session, settings);
  }
  // The session keeps the copied DEVMODE, not this object.
  DeleteDriverSettings(settings);
  return session;
}

void FreeSheetSession(SheetSession* session) {
  if (!session) return;
  DeleteDriverSettings(session->settings);
  session->settings = nullptr;
  if (session->themeHelper) {
    session->themeHelper->ReleaseLibrary();
    delete session->themeHelper;
    session->themeHelper = nullptr;
  }
  if (session->helpHost) {
    session->helpHost->Close();
    delete session->helpHost;
    session->helpHost = nullptr;
  }
  // Must come last: the session itself lies in this heap.
  HeapDestroy(session->heap);
}

// A watermark dialog module that breaks the contract, for the tests of the
// page that calls it: adding hands back more records than the list has
// room for (selecting one past them), and editing hands back the list's
// own record array.

#include <cstring>

#include "driver/ui/config/files/WatermarkFileRecords.h"
#include "driver/preview/WatermarkDialogs.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

// The exports have the real module's types exactly (its header declares
// them), since the page calls them through the real module's pointer type.
extern "C" void* PreWaterAddDeleteDlg(HWND, HMODULE, BYTE* records, LONG* count, WORD* selected, WORD capacity,
                                      ULONGLONG, const LONG*, ULONGLONG, const WatermarkHelpBlock*, const void*) {
  const LONG total = *count + capacity + 1;
  void* block = GlobalLock(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(total) * wat::kRecordSize));
  std::memcpy(block, records, static_cast<size_t>(*count) * wat::kRecordSize);
  *count = total;
  *selected = static_cast<WORD>(total);
  return block;
}

extern "C" void* PreWatermarkDialog(HWND, HMODULE, BYTE* records, LONG*, WORD*, WORD, ULONGLONG, const LONG*, ULONGLONG,
                                    const WatermarkHelpBlock*, const void*) {
  return records;
}

/*
 * Reads the language of a file from its version resource, starting from English and replacing it
 * only when each step succeeds.
 */
#include "driver/ui/config/driverinfo/ResourceLanguage.h"

#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/system/modules/VersionInfo.h"

WORD ReadResourceLanguage(LPCWSTR path) {
  constexpr WORD kEnglish = 1033;
  if (!path) return kEnglish;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  HGLOBAL block = size ? GlobalAlloc(GHND, size) : nullptr;
  void* data = block ? GlobalLock(block) : nullptr;
  WORD language = kEnglish;
  if (data && GetFileVersionInfoW(path, handle, size, data)) {
    void* translation = nullptr;
    UINT length = 0;
    // The first two bytes are the language word, low byte first: 09 04 gives 0x0409, which is
    // 1033. A shorter entry keeps the default.
    if (VerQueryValueW(data, u"\\VarFileInfo\\Translation", &translation, &length) && translation && length >= 2)
      language = LoadLE16(static_cast<const BYTE*>(translation));
  }
  if (block) {
    if (data) GlobalUnlock(block);
    GlobalFree(block);
  }
  return language;
}

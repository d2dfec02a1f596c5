/*
 * Maps a numeric module id to a key, reads that key from the data file the caller names, and joins
 * the value to that file's own directory. SplGetModulePath builds on SplGetModuleKeyName, and both
 * write their output only on success.
 */
#include "driver/spool/SplModuleKeys.h"

#include <utility>

#include "driver/spool/SplRecords.h"
#include "platform/system/PrivateProfile.h"

namespace {

constexpr std::pair<WORD, const WCHAR*> kKeys[] = {
    {kModuleJobControl, u"JobConModule"},   {kModuleWatermarks, u"WatFileI"},
    {kModuleDriverUi, u"UIModuleI64"},      {kModuleModelName, u"ModelNameI"},
    {kModuleProgressMeter, u"ProgressMeterI"}, {kModuleRegistryUtility, u"OdAUDF0164"},
};

}  // namespace

bool SplGetModuleKeyName(WORD id, const WString& dataFile, WString* value) {
  const WCHAR* key = nullptr;
  for (const auto& [number, name] : kKeys) {
    if (number == id) key = name;
  }
  if (!key || dataFile.empty()) return false;
  WCHAR text[kPathChars] = {};
  GetPrivateProfileStringW(u"User Mode Printer Driver Information", key, u"Error", text, kPathChars, dataFile.c_str());
  // The default text doubles as the missing-key marker, so a key whose value is Error fails too.
  if (WStringView(text) == u"Error") return false;
  *value = text;
  return true;
}

bool SplGetModulePath(WORD id, const WString& dataFile, WString* path) {
  WString value;
  if (!SplGetModuleKeyName(id, dataFile, &value)) return false;
  const std::size_t slash = dataFile.find_last_of(u'/');
  // "/a/b/x.ini" with the value "m.so" gives "/a/b/m.so"; without a slash the value stands alone.
  const WString joined = (slash == WString::npos ? WString() : dataFile.substr(0, slash + 1)) + value;
  if (joined.size() >= kPathChars) return false;
  *path = joined;
  return true;
}

WString SplFileNameOf(const WString& path) {
  const std::size_t slash = path.find_last_of(u'/');
  return slash == WString::npos ? path : path.substr(slash + 1);
}

/*
 * Turns the job-control key lookups, which fill a character buffer, into WString results; an
 * output string is assigned only on success, so a false return leaves the caller's value
 * unchanged.
 */
#include "driver/spool/driverdata/SplModuleKeys.h"

#include "driver/spool/pagefiles/SplRecords.h"

bool SplGetModuleKeyName(WORD id, const WString& dataFile, WString* value) {
  WCHAR text[kPathChars] = {};
  if (dataFile.empty() || !JcReadModuleKey(id, dataFile.c_str(), text, kPathChars)) return false;
  *value = text;
  return true;
}

bool SplGetModulePath(WORD id, const WString& dataFile, WString* path) {
  WCHAR text[kPathChars] = {};
  // A joined path too long for its field comes back empty.
  if (dataFile.empty() || !JcGetModulePath(nullptr, id, text, dataFile.c_str()) || !text[0]) return false;
  *path = text;
  return true;
}

WString SplFileNameOf(const WString& path) {
  const std::size_t slash = path.find_last_of(u'/');
  // Without a slash the path is already a name.
  return slash == WString::npos ? path : path.substr(slash + 1);
}

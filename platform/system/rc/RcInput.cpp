#include "platform/system/rc/RcInput.h"

#include <sys/stat.h>

#include "platform/system/files/ToolFiles.h"
#include "platform/system/resources/ResourceBundleFormat.h"
#include "platform/system/rc/RcError.h"

void ReadRcInput(const std::string& path, const std::string& file, int line, GrowingBuffer* bytes) {
  // An empty file is an empty include or resource, which tools otherwise
  // refuse as an input that holds nothing.
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) {
    bytes->Clear();
    return;
  }
  std::string error;
  if (!ReadToolInput(path, bytes, &error, kResourceBundleLimit)) throw CRcError(file, line, error);
}

#include "driver/ui/tvq/definitions/UtilFileImage.h"

#include "driver/ui/tvq/interface/TvqException.h"
#include "driver/ui/tvq/interface/TvqResult.h"
#include "driver/ui/tvq/definitions/UtilFile.h"

CUtilFileImage::CUtilFileImage(LPCWSTR path, const BYTE** data, LONG* length) {
  CUtilFile file(path);
  const LONG size = file.GetSize();
  // One byte at least, so that an empty file still has a block.
  void* block = Alloc(size > 0 ? static_cast<std::size_t>(size) : 1);
  if (!block) throw OdUtilException(odutil::kBadArgument);
  LONG read = 0;
  const LONG code = file.Read(size, block, &read);
  if (code != odutil::kOk) throw OdUtilException(code);
  file.Close();
  *data = static_cast<const BYTE*>(block);
  *length = read;
}

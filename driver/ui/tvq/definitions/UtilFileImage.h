#pragma once
// The whole content of one file in a heap block owned by the image; the
// block is not terminated. Failures raise OdUtilException: 5 (open), 6
// (size, read) or 2 (no memory for the block).

#include "driver/ui/tvq/definitions/UtilBuffer.h"
#include "platform/base/types/WinTypes.h"

class CUtilFileImage : public CUtilBuffer {
 public:
  CUtilFileImage(LPCWSTR path, const BYTE** data, LONG* length);
};

#pragma once
// Where the thread's last error happened, beside the last error itself
// (WinError.h), when the layer that set it knows: the file or folder a
// failed write went to, so that a message can say where as well as why
// ("cannot write into /var/spool: No space left on device").
// SetLastError forgets the place; SetLastErrorAt sets both.

#include <string>

#include "platform/base/types/WinTypes.h"

void SetLastErrorAt(DWORD error, const std::string& place);
const std::string& GetLastErrorPlace();

#pragma once
// The thread's last common-dialog error, for CommDlgExtendedError.

#include "platform/ui/window/WinUser.h"

namespace ui::detail {

void SetCommonDialogError(DWORD error);

}  // namespace ui::detail

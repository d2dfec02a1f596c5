#pragma once
// Who the calling user is, as far as the callers ask: whether the user may
// administer the machine. Here that is root, or a member of the group the
// system gives administration to ("sudo", "wheel" or "admin").

#include "platform/base/types/WinTypes.h"

BOOL IsUserAnAdmin();

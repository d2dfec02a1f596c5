#pragma once
// The two window messages that carry commands and notifications. The
// framework's command targets (documents as well as windows) route them, so
// their numbers live below both the framework and the window layer.

#include "platform/base/types/WinTypes.h"

constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_COMMAND = 0x0111;

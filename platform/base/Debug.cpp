/*
 * Raises SIGTRAP on the calling thread, so a debugger stops there.
 */
#include "platform/base/Debug.h"

#include <csignal>

void DebugBreak() { std::raise(SIGTRAP); }

/*
 * Sends SIGTRAP to the calling thread, where a debugger can stop.
 */
#include "platform/base/runtime/Debug.h"

#include <csignal>

void DebugBreak() { std::raise(SIGTRAP); }

#pragma once
// Stops the process in an attached debugger (SIGTRAP); without a debugger
// the default action ends the process, as on Windows.

void DebugBreak();

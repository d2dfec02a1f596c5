#pragma once
// The outside programs that printer and driver events start: the status
// monitor's installer program, and the stamp and set-up tools of the
// driver data file's tool list ("ExeNameI": "Stamp:" and "Setup:" each
// followed by a tool name up to the next ","). Each is started with an
// argument vector, never through a shell.

#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

class CDriverSettings;

// The installer program with " /IU:" and the installer data, " /P:" and the
// printer; not waited for. Only with installer generation "4".
void RunPortInstaller(HANDLE printer, LPCWSTR printerName, CDriverSettings* settings);
// The installer program for the printer's status components at INITIALIZE.
void InstallStatusComponents(HANDLE printer, LPCWSTR printerName, CDriverSettings* settings);
// The stamp tool with the system folder; 1 when started.
BOOL RunStampTool(HANDLE printer, CDriverSettings* settings);
// The set-up tool with the printer's name and "/s"; 1 when started.
BOOL RunSetupTool(HANDLE printer, CDriverSettings* settings);

// The tool named after `marker` in a tool list; empty without one.
WString ToolName(const WString& list, WStringView marker);
// Installer generation: the value of "QBAPIX" ("4" the installer program,
// "3" or none the installer library).
WString InstallerGeneration(CDriverSettings* settings);

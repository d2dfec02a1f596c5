#pragma once
// The per-printer state the driver prepares when a printer is installed,
// connected or upgraded: printer data for the spooler, the driver's
// registry key and values, model-dependent values and the user's files.

#include "platform/base/types/WinTypes.h"

class CDriverSettings;

// 1, or 0 when no settings object or no driver information can be had;
// every write that fails is passed over.
BOOL InitializePrinter(HANDLE printer);
// Deletes "TempFilePath", "ODFilesPath" and "PMFlag" where they can be
// read; 1.
BOOL ResetDriverRegistryValues(HANDLE printer, CDriverSettings* settings);
// The printer's stored DEVMODE merged into the current settings and stored
// again; 0 without a stored DEVMODE.
BOOL UpgradePrinterDevMode(HANDLE printer);

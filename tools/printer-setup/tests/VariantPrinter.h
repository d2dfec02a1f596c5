#pragma once
// A printer of the shipped driver on a variant of its model, for tests that
// print through the whole driver into the printer's port: the built driver
// folder linked into a folder of the test output, but for the model file,
// which is built from the variant's source.

#include <string>
#include <vector>

#include "platform/base/types/WinTypes.h"

// The source of a shipped model (data/model/<model>.cap.txt).
std::string ShippedModelSource(const std::string& model);

// Clears the machine's printers and settings and installs the D1 printer
// from `folder` (a name under the test output) with its model built from
// `modelSource`; the printer opened with full access, or null with the
// reason in `error`.
HANDLE InstallVariantPrinter(const std::string& folder, const std::string& modelSource, std::string* error);

// Stores `devMode` as the printer's settings; the printer's port (a file),
// empty when the settings cannot be stored.
std::string StorePrinterDevMode(HANDLE printer, std::vector<BYTE>* devMode);

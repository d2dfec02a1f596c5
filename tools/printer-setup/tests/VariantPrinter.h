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

// The same with every print mode at a quarter of its resolution across and
// down, so that the sheets a test reads back stay small.
std::string QuarterResolutionModelSource(const std::string& model);

// Replaces every `from` in the text with `to`.
void ReplaceAll(std::string* text, const std::string& from, const std::string& to);

// Clears the machine's printers and settings and installs the D1 printer
// from `folder` (a name under the test output) with its model built from
// `modelSource`; the printer opened with full access, or null with the
// reason in `error`.
HANDLE InstallVariantPrinter(const std::string& folder, const std::string& modelSource, std::string* error);

// Stores `devMode` as the printer's settings; the printer's port (a file),
// empty when the settings cannot be stored.
std::string StorePrinterDevMode(HANDLE printer, std::vector<BYTE>* devMode);

#pragma once
// The help tables of the main and advanced settings: pairs of control id
// and help context, ended by a zero pair, built for each request because
// some contexts depend on the region and the model.

#include <vector>

#include "driver/ui/sheetsupport/sheet/PageServices.h"

class CDriverSettings;

std::vector<HelpIdEntry> MainChildHelpTable(LONG regionCode);
// For a request about `controlId`: the check boxes 2612 and 2628 have a
// one-pair table of their own on some models.
std::vector<HelpIdEntry> AdvancedChildHelpTable(CDriverSettings* settings, LONG regionCode, int controlId);

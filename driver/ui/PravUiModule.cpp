// libpravui.so, the driver's user-interface library. Its exports are bound
// by name, and by ordinal through this table: each family of exports lists
// its (ordinal, name) pairs in its own header, and the table joins the
// families.

#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/pages/shared/DocumentPages.h"
#include "driver/ui/tvq/interface/TvqExports.h"
#include "platform/system/modules/ModuleOrdinals.h"

KAVELO_MODULE_ORDINALS(KAVELO_DDI_ORDINALS, KAVELO_TVQ_ORDINALS);

namespace {

// The sheets of the entry points show the pages of this library.
const bool g_pagesRegistered = (RegisterDriverPages(), true);

}  // namespace

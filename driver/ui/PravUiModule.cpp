// libpravui.so, the driver's user-interface library. Its exports are bound
// by name, and by ordinal through this table: each family of exports lists
// its (ordinal, name) pairs in its own header, and the table joins the
// families.

#include "driver/ui/ddi/DdiExports.h"
#include "driver/ui/pages/DocumentPages.h"
#include "driver/ui/tvq/TvqExports.h"
#include "platform/system/ModuleOrdinals.h"

KAVELO_MODULE_ORDINALS(KAVELO_DDI_ORDINALS, KAVELO_TVQ_ORDINALS);

namespace {

// The sheets of the entry points show the pages of this library.
const bool g_pagesRegistered = (RegisterDriverPages(), true);

}  // namespace

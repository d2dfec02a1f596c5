/*
 * Binds the layout and maintenance child classes to the pages' table, built once on the first
 * call.
 */
#include "driver/ui/pages/shared/PageChildDialogs.h"

#include "driver/ui/pages/layout/LayoutChild.h"
#include "driver/ui/pages/maintenance/MaintenanceChild.h"

const PageChildDialogs& GetPageChildDialogs() {
  static const PageChildDialogs children{&CLayoutChild::Proc, &CMaintenanceChild::Proc, &CLayoutChild::CheckScaleField};
  return children;
}

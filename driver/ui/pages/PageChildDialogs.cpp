/*
 * Supplies one shared table of child dialog procedures, built on the first call and then reused.
 */
#include "driver/ui/pages/PageChildDialogs.h"

#include "driver/ui/pages/LayoutChild.h"
#include "driver/ui/pages/MaintenanceChild.h"

const PageChildDialogs& GetPageChildDialogs() {
  static const PageChildDialogs children{&CLayoutChild::Proc, &CMaintenanceChild::Proc, &CLayoutChild::CheckScaleField};
  return children;
}

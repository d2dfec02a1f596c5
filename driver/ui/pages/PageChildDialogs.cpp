#include "driver/ui/pages/PageChildDialogs.h"

// The layout child (with its scaling check) and the maintenance child are
// listed here as they are built.
const PageChildDialogs& GetPageChildDialogs() {
  static const PageChildDialogs children{};
  return children;
}

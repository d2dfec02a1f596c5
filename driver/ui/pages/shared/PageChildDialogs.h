#pragma once
// The child dialogs the layout and maintenance pages create in their client
// area, and the check the layout page runs before it applies. The pages
// take them from here; a page whose child is missing opens empty.

#include "platform/ui/window/WinUser.h"

struct SheetContext;

struct PageChildDialogs {
  DLGPROC layoutChild = nullptr;       // child 3250 of the layout page
  DLGPROC maintenanceChild = nullptr;  // child 910 of the maintenance page
  // Validates the layout child's scaling field (3261) before the layout
  // page writes the settings' percentage back into it.
  void (*checkLayoutScaleField)(HWND layoutChild, const SheetContext* context) = nullptr;
};

// The children of this build of the driver (PageChildDialogs.cpp).
const PageChildDialogs& GetPageChildDialogs();

constexpr UINT kLayoutChildTemplate = 3250;
constexpr UINT kMaintenanceChildTemplate = 910;

// Registration of the common control classes and the rich-edit classes.

#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/window/RichEdit.h"
#include "platform/ui/controls/CommonProcs.h"
#include "platform/ui/detail/WindowClass.h"

namespace ui::detail {

namespace {

// Fills the class record by position, so the arguments must keep the order of the WNDCLASSEXW
// fields. CS_GLOBALCLASS is added to whatever style the caller passes, and no icon, cursor,
// background or menu is set.
void Add(ClassRegistry& registry, const char16_t* name, WNDPROC proc, UINT style = 0) {
  WNDCLASSEXW wc{sizeof(WNDCLASSEXW), style | CS_GLOBALCLASS, proc, 0, 0, nullptr, nullptr,
                 nullptr, nullptr, nullptr, name, nullptr};
  registry.Register(wc, true);
}

}  // namespace

void RegisterBuiltinCommonControls(ClassRegistry& registry) {
  Add(registry, UPDOWN_CLASSW, UpDownProc);
  Add(registry, TRACKBAR_CLASSW, TrackBarProc);
  Add(registry, PROGRESS_CLASSW, ProgressProc);
  // CS_DBLCLKS is what lets a window receive double-click messages; without it a second press
  // arrives as another plain button-down.
  Add(registry, WC_TABCONTROLW, TabControlProc, CS_DBLCLKS);
  Add(registry, TOOLTIPS_CLASSW, ToolTipProc, CS_DBLCLKS | CS_SAVEBITS);
  Add(registry, WC_LISTVIEWW, ListViewProc, CS_DBLCLKS);
  Add(registry, WC_TREEVIEWW, TreeViewProc, CS_DBLCLKS);
  Add(registry, RICHEDIT_CLASSW, RichEditProc, CS_DBLCLKS);
  // Shares RichEditProc with the two other rich-edit names, so a change there reaches all three.
  Add(registry, u"RichEdit20A", RichEditProc, CS_DBLCLKS);
  Add(registry, MSFTEDIT_CLASS, RichEditProc, CS_DBLCLKS);
}

}  // namespace ui::detail

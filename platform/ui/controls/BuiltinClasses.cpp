// Registration of the built-in window classes.

#include "platform/ui/controls/BuiltinProcs.h"
#include "platform/ui/detail/WindowClass.h"

namespace ui::detail {

namespace {

// CS_GLOBALCLASS is added to each style so that a window of any module can use the class. Icon,
// cursor, brush and menu stay null.
void Add(ClassRegistry& registry, const char16_t* name, WNDPROC proc, int windowExtra = 0, UINT style = 0) {
  WNDCLASSEXW wc{sizeof(WNDCLASSEXW), style | CS_GLOBALCLASS, proc, 0, windowExtra, nullptr, nullptr,
                 nullptr, nullptr, nullptr, name, nullptr};
  registry.Register(wc, true);
}

}  // namespace


void RegisterBuiltinCommonControls(ClassRegistry& registry);

void RegisterBuiltinClasses(ClassRegistry& registry) {
  // The dialog class is the one here that reserves extra window bytes.
  Add(registry, u"#32770", DefDlgProcW, DLGWINDOWEXTRA + 2, CS_DBLCLKS | CS_SAVEBITS);
  // Without CS_DBLCLKS a quick second press would arrive as another WM_LBUTTONDOWN, and the
  // double-click case of ButtonProc would not run.
  Add(registry, u"Button", ButtonProc, 0, CS_DBLCLKS);
  Add(registry, u"Static", StaticProc);
  Add(registry, u"Edit", EditProc, 0, CS_DBLCLKS);
  Add(registry, u"ListBox", ListBoxProc, 0, CS_DBLCLKS);
  Add(registry, u"ComboBox", ComboBoxProc, 0, CS_DBLCLKS);
  Add(registry, u"ScrollBar", ScrollBarProc);
  RegisterBuiltinCommonControls(registry);
}

}  // namespace ui::detail

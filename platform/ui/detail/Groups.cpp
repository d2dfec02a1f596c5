/*
 * Finds the siblings that form a control's group and uses them to choose where the keyboard goes.
 * FirstTabItem takes the dialog's first tab stop and passes it through CheckedRadioOr, which
 * searches GroupOf for a checked radio button.
 */
#include "platform/ui/detail/Groups.h"

#include <algorithm>

#include "platform/ui/detail/WindowClass.h"
#include "platform/ui/detail/WindowTable.h"

namespace ui::detail {

std::vector<HWND> GroupOf(HWND control) {
  Window* w = WindowTable::Instance().Find(control);
  if (!w || !w->IsChild()) return {control};
  Window* parent = WindowTable::Instance().Find(w->parent);
  if (!parent) return {control};
  const auto& siblings = parent->children;
  auto at = std::find(siblings.begin(), siblings.end(), control);
  if (at == siblings.end()) return {control};
  auto hasGroup = [](HWND h) {
    Window* x = WindowTable::Instance().Find(h);
    return x && (x->style & WS_GROUP);
  };
  // Walks back to the control that starts the group, then forward to just before the next start.
  // With WS_GROUP on A and D among A, B, C, D, asking for B gives A, B, C.
  auto first = at;
  while (first != siblings.begin() && !hasGroup(*first)) --first;
  auto last = std::next(at);
  while (last != siblings.end() && !hasGroup(*last)) ++last;
  return std::vector<HWND>(first, last);
}

bool IsRadio(HWND hwnd) {
  Window* w = WindowTable::Instance().Find(hwnd);
  if (!w || w->windowClass->name != u"Button") return false;
  const DWORD type = w->style & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsAutoRadio(HWND hwnd) {
  Window* w = WindowTable::Instance().Find(hwnd);
  return w && w->windowClass->name == u"Button" && (w->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

bool ShownInDialog(HWND control) {
  Window* w = WindowTable::Instance().Find(control);
  return w && w->IsVisible();
}

HWND CheckedRadioOr(HWND control) {
  if (!IsRadio(control) || SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) return control;
  for (HWND other : GroupOf(control)) {
    // A hidden or disabled button is passed over even when checked, since it can't take the
    // keyboard.
    if (IsRadio(other) && ShownInDialog(other) && IsWindowEnabled(other) &&
        SendMessageW(other, BM_GETCHECK, 0, 0) == BST_CHECKED) {
      return other;
    }
  }
  return control;
}

HWND FirstTabItem(HWND dialog) {
  const HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  return first ? CheckedRadioOr(first) : nullptr;
}

}  // namespace ui::detail

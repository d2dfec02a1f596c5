/*
 * Places a window's template controls from one table and puts picture buttons on them from
 * another. The layout pass moves the controls and sizes the window around them; the building pass
 * subclasses controls by id and fills the buttons' image lists. The passes share only the window,
 * and the finished buttons belong to the caller's vector.
 */
#include "app/editor/frame/ToolButtonLayout.h"

#include "platform/ui/resources/BitmapResources.h"

void LayOutTemplateControls(CWnd* window, const ToolLayoutRow* rows, size_t count) {
  CRect all;
  bool first = true;
  for (size_t i = 0; i < count; ++i) {
    const ToolLayoutRow& row = rows[i];
    CWnd* control = window->GetDlgItem(static_cast<int>(row.id));
    if (!control) continue;
    CRect r;
    control->GetWindowRect(&r);
    window->ScreenToClient(&r);
    if (row.width != -1) r.right = r.left + row.width;
    if (row.height != -1) r.bottom = r.top + row.height;
    if (row.left != -1) r.OffsetRect(row.left - r.left, 0);
    if (row.top != -1) r.OffsetRect(0, row.top - r.top);
    control->MoveWindow(&r, TRUE);
    if (first) {
      all = r;
      first = false;
    } else {
      all.UnionRect(&all, &r);
    }
  }
  if (first) return;
  // A union from 5 to 105 gives 105 + 5 = 110, so the left margin of 5 recurs on the right.
  const CSize size(all.right + all.left, all.bottom + all.top);
  CRect client;
  window->GetClientRect(&client);
  if (client.Size() == size) return;
  CRect outer;
  window->GetWindowRect(&outer);
  // Outer less client size is the border: client 200, outer 206 and a wanted 110 give 116.
  window->SetWindowPos(nullptr, 0, 0, outer.Width() - client.Width() + size.cx, outer.Height() - client.Height() + size.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void BuildToolButtons(CWnd* window, const ToolButtonRow* rows, size_t count, CRuntimeClass* kind,
                      const std::vector<SIZE>& sizes, std::vector<std::unique_ptr<CToolButton>>& buttons) {
  // Emptied first, so that a slot whose button cannot be made stays null; callers must test for
  // it.
  buttons.clear();
  buttons.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const ToolButtonRow& row = rows[i];
    CObject* object = kind->CreateObject();
    std::unique_ptr<CToolButton> button(dynamic_cast<CToolButton*>(object));
    if (!button) {
      delete object;
      continue;
    }
    button->SubclassDlgItem(row.id, window);
    // The vector needs at least count entries, as the index is not checked.
    const SIZE size = sizes[i];
    button->m_images.Create(size.cx, size.cy, ILC_COLOR24 | (row.mask ? ILC_MASK : 0), 5, 5);
    CBitmap mask;
    if (row.mask) AfxLoadBitmap(mask, row.mask);
    for (UINT bitmapId : row.bitmaps) {
      CBitmap picture;
      if (!AfxLoadBitmap(picture, bitmapId) && !AfxLoadBitmap(picture, row.bitmaps[0])) continue;
      button->m_images.Add(&picture, row.mask ? &mask : nullptr);
    }
    // Whatever the button showed before it had its pictures goes.
    button->Invalidate(TRUE);
    buttons[i] = std::move(button);
  }
}

void BuildToolButtons(CWnd* window, const ToolButtonRow* rows, size_t count, CRuntimeClass* kind, int width, int height,
                      std::vector<std::unique_ptr<CToolButton>>& buttons) {
  BuildToolButtons(window, rows, count, kind, std::vector<SIZE>(count, SIZE{width, height}), buttons);
}

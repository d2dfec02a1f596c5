#pragma once
// Dialog creation and the modal run of a dialog, shared by the Win32 calls,
// CDialog, message boxes and property sheets.

#include <cstddef>

#include "platform/ui/resources/DialogTemplate.h"
#include "platform/ui/window/WinUser.h"

namespace ui::detail {

HWND CreateDialogFromTemplateBytes(HINSTANCE instance, const void* bytes, size_t size, HWND parent, DLGPROC proc,
                                   LPARAM init);
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND parent, DLGPROC proc,
                              LPARAM init);
// Runs the modal loop until the dialog is ended, destroys it and answers its
// result (-1 for a null dialog).
INT_PTR RunDialogBox(HWND dialog, HWND owner);

}  // namespace ui::detail

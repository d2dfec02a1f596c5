#pragma once
// What the sheet's pages, dialogs and support services ask of the sheet's
// user-interface resource modules: the language module's strings, dialog
// templates and tool-tip texts, the common module's bitmaps and raw
// resources, and the module the custom control classes live on. The
// sheet's resource object implements it; a service returns 0, null or -1
// (dialog boxes) when a module is missing.

#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

class UiResourceServices {
 public:
  virtual ~UiResourceServices() = default;
  // Characters copied (at most capacity - 1, then a terminator); 0 when
  // the string is absent.
  virtual int LoadString(UINT id, LPWSTR buffer, int capacity) = 0;
  virtual HBITMAP LoadBitmap(UINT id) = 0;
  virtual HRSRC FindResource(UINT id, LPCWSTR type) = 0;
  virtual HGLOBAL LoadResource(HRSRC resource) = 0;
  virtual HWND CreateDialog(UINT templateId, HWND parent, DLGPROC procedure, LPARAM init) = 0;
  virtual INT_PTR DialogBox(UINT templateId, HWND parent, DLGPROC procedure, LPARAM init) = 0;
  // The language module: custom control classes and the module handed to
  // the ink meters for their bitmaps.
  virtual HMODULE ControlClassModule() const = 0;
  virtual HMODULE ToolTipTextModule() const = 0;
  // The common module: bitmaps and raw resources.
  virtual HMODULE BitmapModule() const = 0;
};

#pragma once
// The resource modules of one driver property sheet. The driver carries no
// dialogs, strings or bitmaps of its own: a language module (strings and
// dialog templates) and a common module (bitmaps and raw resources), both
// named by the driver data file, answer every resource request of the
// sheet's pages and dialogs, and the language module's templates make
// their child and modal dialogs. A missing module is no error: every
// service then answers nothing (0, null, or -1 for a modal dialog).
//
// The platform has no activation contexts: dialogs are made as they are,
// which is what the services do where the context functions are missing.

#include "platform/base/types/WinTypes.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/ui/window/WinUser.h"

// One loaded module: its handle (null when the key was missing or the load
// failed) and its full path in a locked block of 260 characters.
struct UiResourceModule {
  HMODULE module = nullptr;
  WCHAR* path = nullptr;

  // The language module of the printer: the key that fits the user's
  // language first, the other when it is missing.
  void LoadLanguageModule(LPCWSTR printerName, LPCWSTR driverName, HANDLE printer);
  // "UIRESModuleCommon64", or the language module's file a second time.
  void LoadCommonModule(LPCWSTR printerName, LPCWSTR driverName, HANDLE printer);
  void LoadFromPath(LPCWSTR fullPath);
  void Release();
};

class CUiResources : public UiResourceServices {
 public:
  // Null only when the object itself cannot be allocated; a module record
  // that cannot be allocated leaves its pointer null.
  static CUiResources* Load(LPCWSTR printerName, LPCWSTR driverName, HANDLE printer);
  // Releases both records (and this object).
  void Free();

  int LoadString(UINT id, LPWSTR buffer, int capacity) override;
  HBITMAP LoadBitmap(UINT id) override;
  HRSRC FindResource(UINT id, LPCWSTR type) override;
  HGLOBAL LoadResource(HRSRC resource) override;
  HWND CreateDialog(UINT templateId, HWND parent, DLGPROC procedure, LPARAM init) override;
  INT_PTR DialogBox(UINT templateId, HWND parent, DLGPROC procedure, LPARAM init) override;

  UiResourceModule* LanguageModule() const { return m_language; }
  UiResourceModule* CommonModule() const { return m_common; }
  // The purpose handles, set only when both records exist.
  HMODULE PageTemplateModule() const { return m_pageTemplates; }
  HMODULE ControlClassModule() const override { return m_controlClasses; }
  HMODULE BitmapModule() const override { return m_bitmaps; }
  HMODULE OutsideDialogModule() const { return m_outsideDialogs; }
  HMODULE ToolTipTextModule() const override { return m_toolTipTexts; }

 private:
  CUiResources() = default;
  bool Ready() const { return m_language && m_common; }

  UiResourceModule* m_language = nullptr;
  UiResourceModule* m_common = nullptr;
  HMODULE m_pageTemplates = nullptr;
  HMODULE m_controlClasses = nullptr;
  HMODULE m_bitmaps = nullptr;
  HMODULE m_outsideDialogs = nullptr;
  HMODULE m_toolTipTexts = nullptr;
};

#pragma once
// A sheet for the page-support tests: a printer of the test driver with one
// of our models, its settings object, the test resources behind the
// resource services, the shared state and the context that ties them.

#include <memory>
#include <string>

#include "driver/ui/settings/tests/SettingsTestPrinter.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"

// The resource services over one resource bundle loaded as a data file,
// serving both the language and the common module's role.
class BundleUiResources : public UiResourceServices {
 public:
  explicit BundleUiResources(const std::string& path);
  ~BundleUiResources() override;
  int LoadString(UINT id, LPWSTR buffer, int capacity) override;
  HBITMAP LoadBitmap(UINT id) override;
  HRSRC FindResource(UINT id, LPCWSTR type) override;
  HGLOBAL LoadResource(HRSRC resource) override;
  HWND CreateDialog(UINT templateId, HWND parent, DLGPROC procedure, LPARAM init) override;
  INT_PTR DialogBox(UINT templateId, HWND parent, DLGPROC procedure, LPARAM init) override;
  HMODULE ControlClassModule() const override { return m_module; }
  HMODULE ToolTipTextModule() const override { return m_module; }
  HMODULE BitmapModule() const override { return m_module; }

 private:
  HMODULE m_module = nullptr;
};

class SheetTestContext {
 public:
  // A printer with the named built model (data/model/<name>.cap.txt), or a
  // model from its text source when `source` is not empty.
  explicit SheetTestContext(const std::string& model = "discjet-d1", const std::string& source = "",
                            const std::string& extraDataFile = "");
  ~SheetTestContext();

  SheetContext* Context() { return &m_context; }
  CDriverSettings* Settings() { return m_settings.get(); }
  SheetState* State() { return &m_state; }
  SettingsTestPrinter& Printer() { return *m_printer; }
  // The text source of one of our models with further fields on its
  // "model" line and further lines at its end.
  static std::string ModelSource(const std::string& name, const std::string& modelFields = "",
                                 const std::string& moreLines = "");
  // A folder of the run's test output for one test, made fresh.
  static std::string OutputFolder(const std::string& name);

 private:
  std::unique_ptr<SettingsTestPrinter> m_printer;
  SettingsPtr m_settings;
  std::unique_ptr<BundleUiResources> m_resources;
  SheetState m_state{};
  SheetContext m_context{};
};

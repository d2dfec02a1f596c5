/*
 * Sets up what a sheet test needs: a test printer with a model, a settings object created from it
 * and one resource bundle, tied together by raw pointers in a context. The constructor works in
 * dependency order, and the context points at objects the fixture owns, so it is valid only while
 * the fixture lives. Two static helpers supply a fresh output folder and altered model text.
 */
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/resources/ResourceAccess.h"
#include "testing/TestOutput.h"

BundleUiResources::BundleUiResources(const std::string& path) {
  m_module = LoadLibraryExW(Utf8ToUtf16(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

BundleUiResources::~BundleUiResources() {
  if (m_module) FreeLibrary(m_module);
}

int BundleUiResources::LoadString(UINT id, LPWSTR buffer, int capacity) {
  // Resource ids are 16 bits wide, so the upper half is cut off: 0x10005 looks up 5. Without a
  // module the result is 0, as for a missing string.
  return m_module ? LoadStringW(m_module, id & 0xFFFF, buffer, capacity) : 0;
}

HBITMAP BundleUiResources::LoadBitmap(UINT id) {
  return m_module ? LoadBitmapW(m_module, MAKEINTRESOURCEW(id & 0xFFFF)) : nullptr;
}

HRSRC BundleUiResources::FindResource(UINT id, LPCWSTR type) {
  return m_module ? FindResourceW(m_module, MAKEINTRESOURCEW(id & 0xFFFF), type) : nullptr;
}

HGLOBAL BundleUiResources::LoadResource(HRSRC resource) {
  // The :: reaches the Windows function; inside the class the member of the same name would hide
  // it.
  return m_module && resource ? ::LoadResource(m_module, resource) : nullptr;
}

HWND BundleUiResources::CreateDialog(UINT id, HWND parent, DLGPROC procedure, LPARAM init) {
  return m_module ? CreateDialogParamW(m_module, MAKEINTRESOURCEW(id & 0xFFFF), parent, procedure, init) : nullptr;
}

INT_PTR BundleUiResources::DialogBox(UINT id, HWND parent, DLGPROC procedure, LPARAM init) {
  // -1 is also what DialogBoxParamW returns on failure, so a bundle that did not load looks like a
  // dialog that could not open.
  return m_module ? DialogBoxParamW(m_module, MAKEINTRESOURCEW(id & 0xFFFF), parent, procedure, init) : -1;
}

SheetTestContext::SheetTestContext(const std::string& model, const std::string& source,
                                   const std::string& extraDataFile) {
  UseMeasurementLocale("de_DE.UTF-8");
  const std::string dataFile = SettingsTestPrinter::DataFile(extraDataFile);
  m_printer = source.empty() ? std::make_unique<SettingsTestPrinter>(dataFile, BuiltModel(model))
                             : std::make_unique<SettingsTestPrinter>(dataFile, source);
  m_settings = m_printer->Create();
  m_resources = std::make_unique<BundleUiResources>(SETTINGS_TEST_STRINGS);
  m_state.inkDisplayFlags = 7;
  m_context.settings = m_settings.get();
  m_context.state = &m_state;
  m_context.resources = m_resources.get();
}

SheetTestContext::~SheetTestContext() = default;

std::string SheetTestContext::OutputFolder(const std::string& name) {
  return testing_support::FreshTestFolder(name).string();
}

std::string SheetTestContext::ModelSource(const std::string& name, const std::string& modelFields,
                                          const std::string& moreLines) {
  std::ifstream in(std::string(std::getenv("KAVELO_SOURCE_DIR")) + "/data/model/" + name + ".cap.txt");
  std::stringstream all;
  all << in.rdbuf();
  std::string source = all.str();
  // The leading newline ties the match to the start of a line. Searching again from model + 1
  // steps over it and finds the end of that line, where the further fields go.
  const size_t model = source.find("\nmodel ");
  source.insert(source.find('\n', model + 1), " " + modelFields);
  return source + "\n" + moreLines + "\n";
}

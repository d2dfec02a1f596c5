/*
 * Looks up two module paths in the printer's driver information, loads the files as data, and
 * answers each resource request from the module that holds that kind of resource. Load creates
 * both records and copies their handles into the purpose members; Free undoes it. The services
 * need both records to exist, and each also checks the handle of the module it uses, so a module
 * that did not load silences only its own services.
 */
#include "driver/ui/sheetsupport/sheet/UiResources.h"

#include <new>

#include "driver/ui/config/driverinfo/DriverInfo.h"
#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/pages/controls/CustomControls.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/print/WinSpool.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/resources/ResourceAccess.h"

namespace {

using PathQuery = BOOL (CDriverInfo::*)(LPWSTR, UINT);

// The full path a driver-information query gives for the printer; false
// without names, without a printer that opens, or without the key.
bool ModulePath(LPCWSTR printerName, LPCWSTR driverName, HANDLE printer, PathQuery query, WCHAR* path) {
  if (!printerName || !driverName) return false;
  HANDLE opened = nullptr;
  // A handle passed in is borrowed and stays open; only one opened here is closed below.
  if (!printer) {
    if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &opened, nullptr)) return false;
    printer = opened;
  }
  bool found = false;
  {
    // The inner scope ends the information object's life before the printer handle it was given
    // can be closed.
    CDriverInfo info;
    // An empty path counts as not found, even when the query succeeds.
    found = info.Init(printerName, driverName, printer) && (info.*query)(path, MAX_PATH) && path[0];
  }
  if (opened) ClosePrinter(opened);
  return found;
}

}  // namespace

void UiResourceModule::LoadFromPath(LPCWSTR fullPath) {
  // The block is zero-filled and stays locked until Release, because only the pointer is kept. It
  // remains allocated even if the module then fails to load.
  HGLOBAL block = GlobalAlloc(GHND, MAX_PATH * sizeof(WCHAR));
  if (!block) return;
  path = static_cast<WCHAR*>(GlobalLock(block));
  SafeStrCopyW(path, MAX_PATH, fullPath);
  // Loading as a data file gives access to the resources without running any code of the module.
  module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

void UiResourceModule::LoadLanguageModule(LPCWSTR printerName, LPCWSTR driverName, HANDLE printer) {
  WCHAR found[MAX_PATH] = {};
  if (ModulePath(printerName, driverName, printer, &CDriverInfo::GetUiResModulePath, found)) LoadFromPath(found);
}

void UiResourceModule::LoadCommonModule(LPCWSTR printerName, LPCWSTR driverName, HANDLE printer) {
  WCHAR found[MAX_PATH] = {};
  // When the fallback picks the language module's file, it is loaded a second time, so each record
  // holds its own reference and can free it independently.
  if (ModulePath(printerName, driverName, printer, &CDriverInfo::GetCommonResModulePath, found) ||
      ModulePath(printerName, driverName, printer, &CDriverInfo::GetUiResModulePath, found)) {
    LoadFromPath(found);
  }
}

void UiResourceModule::Release() {
  if (module) FreeLibrary(module);
  module = nullptr;
  if (path) {
    // The handle was not stored, so it is recovered from the locked pointer.
    HGLOBAL block = GlobalHandle(path);
    GlobalUnlock(block);
    GlobalFree(block);
  }
  path = nullptr;
}

CUiResources* CUiResources::Load(LPCWSTR printerName, LPCWSTR driverName, HANDLE printer) {
  auto* resources = new (std::nothrow) CUiResources;
  if (!resources) return nullptr;
  resources->m_language = new (std::nothrow) UiResourceModule;
  if (resources->m_language) resources->m_language->LoadLanguageModule(printerName, driverName, printer);
  resources->m_common = new (std::nothrow) UiResourceModule;
  if (resources->m_common) resources->m_common->LoadCommonModule(printerName, driverName, printer);
  // Ready looks at the records only, so the handles copied here may still be null. Without both
  // records they keep their null defaults and no control classes are registered.
  if (resources->Ready()) {
    HMODULE language = resources->m_language->module;
    resources->m_pageTemplates = language;
    resources->m_controlClasses = language;
    resources->m_outsideDialogs = language;
    resources->m_toolTipTexts = language;
    resources->m_bitmaps = resources->m_common->module;
    // The language module's templates name the driver's custom controls.
    RegisterCustomControls(language);
  }
  return resources;
}

void CUiResources::Free() {
  for (UiResourceModule* record : {m_language, m_common}) {
    if (!record) continue;
    record->Release();
    delete record;
  }
  m_language = m_common = nullptr;
  // The object must come from Load, and the pointer is invalid after this call.
  delete this;
}

int CUiResources::LoadString(UINT id, LPWSTR buffer, int capacity) {
  if (!Ready() || !m_language->module || !buffer || capacity <= 0) return 0;
  return LoadStringW(m_language->module, id & 0xFFFF, buffer, capacity);
}

HBITMAP CUiResources::LoadBitmap(UINT id) {
  if (!Ready() || !m_common->module) return nullptr;
  return LoadBitmapW(m_common->module, MAKEINTRESOURCEW(static_cast<WORD>(id)));
}

HRSRC CUiResources::FindResource(UINT id, LPCWSTR type) {
  if (!Ready() || !m_common->module) return nullptr;
  return FindResourceW(m_common->module, MAKEINTRESOURCEW(static_cast<WORD>(id)), type);
}

HGLOBAL CUiResources::LoadResource(HRSRC resource) {
  if (!Ready() || !m_common->module || !resource) return nullptr;
  // The global qualifier selects the platform function; without it the name would resolve to this
  // member.
  return ::LoadResource(m_common->module, resource);
}

HWND CUiResources::CreateDialog(UINT templateId, HWND parent, DLGPROC procedure, LPARAM init) {
  if (!Ready() || !m_language->module) return nullptr;
  return CreateDialogParamW(m_language->module, MAKEINTRESOURCEW(static_cast<WORD>(templateId)), parent, procedure,
                            init);
}

INT_PTR CUiResources::DialogBox(UINT templateId, HWND parent, DLGPROC procedure, LPARAM init) {
  // A dialog procedure may legitimately end with 0, so -1 marks a box that never ran, just as
  // DialogBoxParamW does.
  if (!Ready() || !m_language->module) return -1;
  return DialogBoxParamW(m_language->module, MAKEINTRESOURCEW(static_cast<WORD>(templateId)), parent, procedure, init);
}

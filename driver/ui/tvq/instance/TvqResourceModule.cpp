/*
 * Holds one library opened as data for its resources and frees it on destruction.
 */
#include "driver/ui/tvq/instance/TvqResourceModule.h"

#include "driver/ui/tvq/interface/TvqResult.h"
#include "platform/system/modules/ModuleLoader.h"

CTvqResourceModule::~CTvqResourceModule() {
  if (m_module) FreeLibrary(m_module);
}

LONG CTvqResourceModule::Load(LPCWSTR path) {
  if (!path || !path[0]) return tvqitem::kInvalid;
  // A second load is refused, so the held handle is never overwritten.
  if (m_module) return tvqitem::kNotApplicable;
  m_module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_WITH_ALTERED_SEARCH_PATH);
  return m_module ? tvqitem::kOk : tvqitem::kNoResourceLibrary;
}

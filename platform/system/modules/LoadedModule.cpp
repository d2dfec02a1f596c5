/*
 * Looks up exports and resources for one module record. An ordinal is first turned into a name
 * through the module's own table, after which both kinds of lookup go through the same symbol
 * search. Resources are read on first request, behind a once flag.
 */
#include "platform/system/modules/LoadedModule.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "platform/base/types/WinError.h"
#include "platform/system/modules/ModuleOrdinals.h"

CLoadedModule::~CLoadedModule() {
  // The executable's handle stays open; data files and in-process modules have none.
  if (m_library && m_kind == Kind::Library) dlclose(m_library);
}

const CResourceBundle* CLoadedModule::Resources() const {
  // A bundle given to the constructor is kept. A failed read is not tried again, so the null
  // answer stays.
  std::call_once(m_bundleRead, [this] {
    if (!m_bundle && m_kind != Kind::InProcess) m_bundle = CResourceBundle::Load(CResourceBundle::BundlePathForModule(m_path), nullptr);
  });
  return m_bundle.get();
}

void* CLoadedModule::FindOwnSymbol(const char* symbol) const {
  if (!m_library) return nullptr;
  void* address = dlsym(m_library, symbol);
  if (!address || m_kind != Kind::Library) return address;
  // dlsym also searches the libraries this one depends on; an export of
  // this module must lie in this module.
  link_map* map = nullptr;
  Dl_info info{};
  if (dlinfo(m_library, RTLD_DI_LINKMAP, &map) != 0 || !dladdr(address, &info) || !info.dli_fname ||
      std::strcmp(info.dli_fname, map->l_name) != 0) {
    return nullptr;
  }
  return address;
}

void* CLoadedModule::FindExport(const char* name) const {
  const char* symbol = name;
  if (name && IS_INTRESOURCE(name)) {
    const auto ordinal = static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(name));
    symbol = nullptr;
    const auto* table = static_cast<const ModuleOrdinal*>(FindOwnSymbol("ModuleOrdinals"));
    // Ordinal 0 marks the table's end, so it is refused as a request.
    for (std::uint32_t i = 0; table && ordinal != 0 && i < kMaxModuleOrdinals && table[i].ordinal != 0; ++i) {
      if (table[i].ordinal == ordinal) {
        symbol = table[i].name;
        break;
      }
    }
  }
  void* address = symbol && *symbol ? FindOwnSymbol(symbol) : nullptr;
  if (!address) SetLastError(ERROR_PROC_NOT_FOUND);
  return address;
}

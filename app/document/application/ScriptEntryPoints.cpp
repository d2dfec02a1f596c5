/*
 * Loads the complex-script module, looks up its entry points by name and frees it again. Binding
 * goes on past a missing export, and Complete tells afterwards whether the set can be used. An
 * incomplete set may still hold the loaded module, so it needs releasing too.
 */
#include "app/document/application/ScriptEntryPoints.h"

#include <string>

#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

constexpr char kModuleName[] = "USP10.DLL";

// F is deduced from the member, so the cast always takes that member's declared signature.
template <typename F>
void Bind(HMODULE module, const char* name, F*& out) {
  out = reinterpret_cast<F*>(GetProcAddress(module, name));
}

}  // namespace

bool SCRIPT_ENTRY_POINTS::Complete() const {
  return module != nullptr && ScriptIsComplex != nullptr && ScriptItemize != nullptr && ScriptShape != nullptr &&
         ScriptBreak != nullptr && ScriptPlace != nullptr && ScriptGetLogicalWidths != nullptr &&
         ScriptFreeCache != nullptr && ScriptLayout != nullptr;
}

SCRIPT_ENTRY_POINTS BindScriptEntryPoints() {
  SCRIPT_ENTRY_POINTS points;
  points.module = LoadLibraryA(kModuleName);
  if (points.module == nullptr) return points;
  Bind(points.module, "ScriptIsComplex", points.ScriptIsComplex);
  Bind(points.module, "ScriptItemize", points.ScriptItemize);
  Bind(points.module, "ScriptShape", points.ScriptShape);
  Bind(points.module, "ScriptBreak", points.ScriptBreak);
  Bind(points.module, "ScriptPlace", points.ScriptPlace);
  Bind(points.module, "ScriptGetLogicalWidths", points.ScriptGetLogicalWidths);
  Bind(points.module, "ScriptFreeCache", points.ScriptFreeCache);
  Bind(points.module, "ScriptLayout", points.ScriptLayout);
  if (!points.Complete()) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(points.module, path, MAX_PATH);
    // The error is set last, since the calls before it may change the thread's last error.
    SetLastErrorAt(ERROR_PROC_NOT_FOUND, std::string(kModuleName) + ": " + path + " lacks an entry it must have");
  }
  return points;
}

// Clearing the set drops pointers into the freed module and makes a second call harmless.
void ReleaseScriptEntryPoints(SCRIPT_ENTRY_POINTS* points) {
  if (points->module != nullptr) FreeLibrary(points->module);
  *points = SCRIPT_ENTRY_POINTS{};
}

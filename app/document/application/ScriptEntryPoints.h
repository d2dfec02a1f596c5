#pragma once
// The complex-script entry points of the application: the module "USP10.DLL"
// loaded by name at start-up and eight of its exports bound by name. The
// application object keeps one set (CLbxApp::m_script); the wide-character
// text layout reads it and shapes or reorders nothing unless the module and
// all eight entry points are there.

#include "modules/usp10/Usp10.h"
#include "platform/base/types/WinTypes.h"

struct SCRIPT_ENTRY_POINTS {
  HMODULE module = nullptr;
  decltype(&::ScriptIsComplex) ScriptIsComplex = nullptr;
  decltype(&::ScriptItemize) ScriptItemize = nullptr;
  decltype(&::ScriptShape) ScriptShape = nullptr;
  decltype(&::ScriptBreak) ScriptBreak = nullptr;
  decltype(&::ScriptPlace) ScriptPlace = nullptr;
  decltype(&::ScriptGetLogicalWidths) ScriptGetLogicalWidths = nullptr;
  decltype(&::ScriptFreeCache) ScriptFreeCache = nullptr;
  decltype(&::ScriptLayout) ScriptLayout = nullptr;

  // The module and every entry point are bound.
  bool Complete() const;
};

// Loads the module by its Windows name and binds the eight entry points in
// their order; each that the module lacks (or all, without the module)
// stays null. A set that is not complete leaves the thread's last error
// (LastErrorPlace.h) naming the module and saying why.
SCRIPT_ENTRY_POINTS BindScriptEntryPoints();
// Frees the module of a set and clears it.
void ReleaseScriptEntryPoints(SCRIPT_ENTRY_POINTS* points);

#pragma once
// The registry access layer of the status-monitor information library.
// While an export call runs, every registry read goes through the
// registry-utility module of the printer's driver (found through the
// driver data file's key "OdAUDF0164", else "pravreg.DLL" in the driver's
// folder), bound by ordinal in two tables: the ANSI half (ordinals 1, 3,
// 5, 8, 10, 12, 14, 16, 18, 7, 20) and the wide half (2, 4, 6, 9, 11, 13,
// 15, 17, 19). A table that misses any of its ordinals stays empty, and
// every call through it gives 12.
//
// The layer is one object for the whole process, shared by the ANSI and
// the wide export, which may run at the same time on two threads: it is
// bound by the first call that needs it and released by the last one that
// leaves, under one lock, so no call unloads the module under another.

#include <atomic>
#include <mutex>
#include <string>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/modules/ModuleLoader.h"

class SmiRegistryLayer {
 public:
  static constexpr LONG kNotBound = 12;
  static constexpr int kAnsiEntries = 11;
  static constexpr int kWideEntries = 9;
  // Positions in the tables of the entries this library calls.
  enum AnsiEntry : int { kAnsiOpen = 1, kAnsiQuery = 4, kAnsiEnum = 7, kAnsiClose = 9 };
  enum WideEntry : int { kWideOpen = 1, kWideQuery = 4, kWideEnum = 7 };

  static SmiRegistryLayer& Instance();

  // Binds the layer for a call (locate mode 1 to 4 with its name): 1 when
  // bound, -1 when the mode or name is bad or the module cannot be found
  // or loaded. Every call that got 1 ends with Release.
  LONG Init(int mode, const char* name);
  LONG Init(int mode, const char16_t* name);
  void Release();

  // Whether the registry goes through the module now.
  bool IsBound() const { return m_bound.load(std::memory_order_acquire); }
  FARPROC AnsiEntryAt(int index) const { return m_ansi.entries[index]; }
  FARPROC WideEntryAt(int index) const { return m_wide.entries[index]; }

  // The module path for a mode and name (printer, driver, data file or the
  // path itself), or empty.
  static std::string FindRegistryUtility(int mode, const char* name);
  static std::string FindRegistryUtility(int mode, const char16_t* name);

 private:
  template <int N>
  struct Half {
    std::string path;
    bool owner = false;
    FARPROC entries[N] = {};
  };

  SmiRegistryLayer() = default;
  ~SmiRegistryLayer();
  template <int N>
  bool BindHalf(Half<N>& half, const WORD (&ordinals)[N], const std::string& modulePath);
  template <class Ch>
  LONG InitForm(int mode, const Ch* name);
  void ReleaseHalves();

  std::mutex m_lock;
  int m_users = 0;
  HMODULE m_module = nullptr;
  Half<kAnsiEntries> m_ansi;
  Half<kWideEntries> m_wide;
  std::atomic<bool> m_bound{false};
};

#pragma once
// The table through which a module of ours is bound by ordinal.
//
// A module that others bind by ordinal exports one array named
// "ModuleOrdinals" of {ordinal, exported name} pairs, ended by a pair whose
// ordinal is 0. GetProcAddress(module, MAKEINTRESOURCEA(n)) finds n in the
// module's own table and then looks the name up like any export. Declare the
// table once in the module, listing names of extern "C" functions:
//
//   KAVELO_MODULE_ORDINALS({1, "JCStartDoc"}, {2, "JCEndDoc"});

#include <cstdint>

struct ModuleOrdinal {
  std::uint32_t ordinal;
  const char* name;
};

// Bounds the walk over a table whose end marker is missing.
constexpr std::uint32_t kMaxModuleOrdinals = 65536;

#define KAVELO_MODULE_ORDINALS(...)                                          \
  extern "C" __attribute__((visibility("default"))) const ModuleOrdinal \
      ModuleOrdinals[] = {__VA_ARGS__, {0, nullptr}}

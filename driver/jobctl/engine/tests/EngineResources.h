#pragma once
// The engine's resource module in the tests: the bundle the build compiled
// from PceResources.rc, loaded as a data file by the name of the module the
// engine ships in. And the pattern files the generator wrote, to compare with.

#include "platform/base/types/WinTypes.h"
#include "platform/system/modules/ModuleLoader.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline HMODULE EngineResourceModule() {
  static const HMODULE module = LoadLibraryExW(u"pravjc", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  return module;
}

// The bytes of the generator's pattern<id>.bmp; empty when it cannot be read.
inline std::vector<uint8_t> GeneratedPattern(int32_t id) {
  std::ifstream file(std::string(KAVELO_JCENGINE_PATTERN_DIR) + "/pattern" + std::to_string(id) + ".bmp",
                     std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

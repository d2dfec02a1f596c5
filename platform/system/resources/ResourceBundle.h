#pragma once
// A resource bundle read into memory (the file format is in
// ResourceBundleFormat.h).
//
// Where a module's bundle is: beside the module, named after it with ".res"
// in place of ".so", ".dll" or ".exe" (or appended to a name without one):
// "libpravui.so" -> "libpravui.res", the program "kavelo" -> "kavelo.res".
// A file loaded as data that is itself a bundle is used directly. The CMake
// function kavelo_resources(<target> <script.rc>) puts the bundle there.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types/WinTypes.h"
#include "platform/system/resources/ResourceBundleFormat.h"

class CResourceBundle {
 public:
  // Null when the file is missing or is no valid bundle (`error` says why,
  // with the system's reason when the file could not be opened or read;
  // `systemError` is then that reason's errno value, else 0).
  static std::unique_ptr<CResourceBundle> Load(const std::string& path, std::string* error,
                                               int* systemError = nullptr);
  static std::unique_ptr<CResourceBundle> FromBytes(std::vector<std::uint8_t> bytes, std::string* error);
  // The bundle file that belongs to a module file.
  static std::string BundlePathForModule(const std::string& modulePath);
  static bool IsBundleFile(const std::string& path);

  // The entry of exactly this type, id and language, or null.
  const ResourceBundleEntry* Find(WORD type, WORD id, WORD language) const;
  // The entry of this type and id in the language chosen for a caller that
  // names none: neutral first, then English (United States), then the first
  // language the bundle has.
  const ResourceBundleEntry* FindAnyLanguage(WORD type, WORD id) const;
  // The entry for a requested language: that language, then its primary
  // language with a neutral sublanguage, then neutral.
  const ResourceBundleEntry* FindForLanguage(WORD type, WORD id, WORD language) const;
  // The first entry of a type (any id), or null.
  const ResourceBundleEntry* FindFirstOfType(WORD type) const;

  // True when `entry` points into this bundle's directory.
  bool Owns(const void* entry) const;
  const std::uint8_t* Data(const ResourceBundleEntry& entry) const { return m_bytes->data() + entry.offset; }

 private:
  CResourceBundle() = default;

  // Shared by every bundle loaded from one unchanged file: a process reads
  // each bundle file once, however many modules and objects load it.
  std::shared_ptr<const std::vector<std::uint8_t>> m_bytes;
  std::vector<ResourceBundleEntry> m_entries;
};

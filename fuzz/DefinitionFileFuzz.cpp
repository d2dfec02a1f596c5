// A preset definition file an application names to the printer-settings
// interface, read as the interface loads it: parsed (conditional blocks,
// sections, key lines, quoted values in the ANSI code page), every section
// enumerated key by key and asked for its values, then merged over a base
// table the way it is merged over the driver's own file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/ui/tvq/definitions/DefinitionFileLoader.h"
#include "fuzz/FuzzSupport.h"
#include "platform/base/strings/WideString.h"

namespace {

constexpr char kBaseFile[] =
    "[TvqPresetList]\n"
    "1 = Disc\n"
    "[Disc]\n"
    "PresetID = 1\n"
    "PresetName = \"Disc\"\n"
    "MediaID = 335, 283\n";

void ReadAll(CDefinitionFile& file) {
  for (const auto& [name, keys] : CDefinitionFile::SectionTable(file.Sections())) {
    bool found = false;
    if (file.FirstKey(name, &found) != 0 || !found) continue;
    std::string key;
    CDefinitionFile::ValueList values;
    bool last = false;
    while (file.NextKey(&key, &values, &last) == 0 && !last) {
      CDefinitionFile::ValueList again;
      file.GetValues(name, key, &again, &found);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInputFile input(data, size, ".def");
  const WString path = Utf8ToUtf16(input.Path());
  CDefinitionFileLoader application(nullptr, path.c_str(), true);
  if (application.Load(true, false) != 0) return 0;
  ReadAll(application);
  CDefinitionFileLoader base(nullptr, nullptr, false);
  base.Parse(reinterpret_cast<const BYTE*>(kBaseFile), static_cast<LONG>(sizeof kBaseFile - 1));
  base.MergeFrom(application);
  ReadAll(base);
  return 0;
}

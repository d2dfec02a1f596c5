// The text source of a model capability file as modelcap-build reads it:
// records of name=value fields, typed fields at byte offsets, hexadecimal
// byte lists.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/ui/config/modeldata/ModelCapBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  BuildWholeModelCapFile(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  return 0;
}

// A resource script as kavelo-rc compiles it: preprocessed (defines,
// conditions, includes beside it), parsed and written as a resource bundle.
// A mistake in the script is a clean failure.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/system/rc/RcCompiler.h"
#include "platform/system/rc/RcError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInputFile script(data, size, ".rc");
  try {
    CompileResourceScript(script.Path(), std::string_view(reinterpret_cast<const char*>(data), size), {});
  } catch (const CRcError&) {
  }
  return 0;
}

// The photo-correction profile: loaded by the engine's profile reader under
// conditions taken from the first bytes, then applied (the search of its
// slots, ranges and curves for those conditions).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "driver/jobctl/engine/profile/PceProfileReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const FuzzInputFile input(data + 4, size - 4, ".rp");
  PceProfileReader* reader = nullptr;
  if (PceCreateProfileReader(&reader) != 0) return 0;
  PceSetProfileCondition1(reader, data[0] & 7);
  PceSetProfileCondition2(reader, data[1] & 7);
  PceSetProfileCondition3(reader, data[2] & 7);
  PceSetProfileCondition4(reader, data[3]);
  PceSetProfileCondition56(reader, data[3] >> 4, data[3] & 15);
  if (PceLoadProfile(reader, input.c_str()) == 0) {
    PceProfileParams params;
    std::memset(&params, 0, sizeof params);
    PceApplyProfile(reader, &params);
  }
  PceFreeProfileReader(reader);
  return 0;
}

/*
 * Checks that the engine's pattern bitmaps can be loaded by identifier and match freshly generated
 * copies byte for byte. Each parameter set pairs an identifier with the pattern it should reach,
 * and the test follows the load, lock and free sequence. A separate test covers identifiers and
 * modules for which the loader must return null.
 */
#include "driver/jobctl/engine/PceResource.h"
#include "driver/jobctl/engine/tests/EngineResources.h"

#include "platform/base/types/WinError.h"
#include "platform/system/resources/ResourceAccess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct PatternCase {
  uint32_t id;   // as the engine passes it
  int32_t file;  // the generated pattern it names
  int32_t side;
};

class PceResourcePattern : public testing::TestWithParam<PatternCase> {};

} // namespace

TEST_P(PceResourcePattern, IsTheGeneratedBitmapWithItsSize) {
  const PatternCase c = GetParam();
  const HMODULE module = EngineResourceModule();
  ASSERT_NE(module, nullptr) << "the engine's bundle pravjc.res was not found beside the tests";
  const std::vector<uint8_t> expected = GeneratedPattern(c.file);
  // One byte per pixel follows the header and palette, so a side of 128 gives 16384 pixel bytes
  // and 256 gives 65536.
  ASSERT_EQ(expected.size(), kPcePatternPixelOffset + static_cast<size_t>(c.side) * c.side);

  // Looks the resource up by its plain number, not by c.id, so the size check does not depend on
  // how the engine shortens identifiers.
  const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(c.file), MAKEINTRESOURCEW(kPceResourceType));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(SizeofResource(module, found), expected.size());

  const HGLOBAL resource = PceLoadResource(module, c.id);
  const uint8_t* data = PceLockResource(resource);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::memcmp(data, expected.data(), expected.size()), 0);
  EXPECT_EQ(data[0], 'B');
  EXPECT_EQ(data[28], 8); // bits per pixel
  int32_t width = 0;
  // The width sits at byte 18 of a BMP file, which is not a multiple of four, so it is copied out
  // instead of read through an int pointer.
  std::memcpy(&width, data + 18, 4);
  EXPECT_EQ(width, c.side);
  EXPECT_EQ(PceFreeResource(resource), 1);
}

// Only the low 16 bits of an identifier name the resource.
INSTANTIATE_TEST_SUITE_P(Ids, PceResourcePattern,
                         testing::Values(PatternCase{1, 1, 128}, PatternCase{2, 2, 128}, PatternCase{3, 3, 128},
                                         PatternCase{4, 4, 256}, PatternCase{0x10004, 4, 256},
                                         PatternCase{0xFFFF0001u, 1, 128}));

TEST(PceResource, MissingResourcesAreNull) {
  const HMODULE module = EngineResourceModule();
  ASSERT_NE(module, nullptr);
  // 0x10000 has low bits of zero and therefore fails just as 0 does, while 5 lies past the last
  // pattern used above.
  for (uint32_t id : {0u, 5u, 0x10000u}) EXPECT_EQ(PceLoadResource(module, id), nullptr) << id;
  EXPECT_EQ(PceLockResource(nullptr), nullptr);
  // The test program is a module with no resources at all; an unknown handle is none.
  EXPECT_EQ(PceLoadResource(GetModuleHandleW(nullptr), 1), nullptr);
  // The address of a local variable is a non-null pointer that belongs to no loaded module.
  int foreign = 0;
  EXPECT_EQ(PceLoadResource(reinterpret_cast<HMODULE>(&foreign), 1), nullptr);
}

/*
 * Checks that a colour profile counts as valid only when its header names the RGB space. Each case
 * takes the sRGB profile built by lcms2, patches the colour-space field, writes the bytes to a
 * file and opens that file as a profile, so the cases differ in nothing but those four bytes.
 */
#include "platform/imaging/ColorManagement.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "testing/TestOutput.h"

namespace {

// The standard RGB profile as bytes, with the header's colour-space field
// (bytes 16-19, big-endian) replaced.
std::vector<std::uint8_t> StandardProfileWithSpace(std::uint32_t space) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsUInt32Number bytes = 0;
  // Without a buffer the call only reports the size needed; the second call fills the buffer.
  cmsSaveProfileToMem(srgb, nullptr, &bytes);
  std::vector<std::uint8_t> data(bytes);
  cmsSaveProfileToMem(srgb, data.data(), &bytes);
  cmsCloseProfile(srgb);
  for (int i = 0; i < 4; ++i) data[16 + i] = static_cast<std::uint8_t>(space >> (24 - 8 * i));
  return data;
}

HPROFILE OpenFile(const std::string& path) {
  const WString wide = Utf8ToUtf16(path);
  // The size is in bytes, two per UTF-16 unit, with the terminating zero counted.
  PROFILE profile{PROFILE_FILENAME, const_cast<WCHAR*>(wide.c_str()), static_cast<DWORD>(2 * (wide.size() + 1))};
  return OpenColorProfileW(&profile, PROFILE_READ, 0, 0);
}

}  // namespace

// A profile file may name any colour space, including none the library
// knows: only RGB profiles are valid.
TEST(ColorManagementTest, OnlyRgbProfilesAreValidWhateverSpaceTheFileNames) {
  struct Case {
    const char* name;
    std::uint32_t space;
    BOOL valid;
  };
  for (const Case& c : {Case{"rgb", 0x52474220, TRUE}, Case{"cmyk", 0x434D594B, FALSE}, Case{"grey", 0x47524159, FALSE},
                        Case{"unknown", 0xAAB7C3DF, FALSE}, Case{"zero", 0, FALSE}}) {
    const std::string path = testing_support::TestOutputPath(std::string(c.name) + ".icc");
    const std::vector<std::uint8_t> bytes = StandardProfileWithSpace(c.space);
    // The temporary stream closes at the end of this statement, before the file is opened again.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    HPROFILE profile = OpenFile(path);
    ASSERT_NE(profile, nullptr) << c.name;
    // Neither TRUE nor FALSE, so an answer that is never written fails the comparison.
    BOOL valid = -1;
    EXPECT_TRUE(IsColorProfileValid(profile, &valid)) << c.name;
    EXPECT_EQ(valid, c.valid) << c.name;
    CloseColorProfile(profile);
  }
}

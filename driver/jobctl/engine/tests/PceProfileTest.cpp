/*
 * Writes small binary profiles with ProfileWriter, reads them back through the PceProfileReader
 * functions and checks the resulting PceProfileParams or error code. Versions 0120 and 0121 stand
 * for the old and new layouts, which differ in how entries are matched and how bad values are
 * treated. In most tests Read drives one reader through its full life: create, set the conditions,
 * load, apply, free. The handle tests make those calls themselves to break the order on purpose,
 * and the last test goes through PceReadProfileParams, which takes its conditions from a request
 * and the feature levels.
 */
#include "driver/jobctl/engine/PceFeatureLevels.h"
#include "driver/jobctl/engine/profile/PceProfileReader.h"
#include "driver/jobctl/engine/PceTypes.h"
#include "driver/jobctl/engine/tests/ProfileWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include "testing/TestOutput.h"

namespace {

constexpr int32_t kCondition1 = 3;   // qualifier 1
constexpr int32_t kCondition2 = 40;  // qualifier 3

// Defaults match entries qualified with kCondition1 or kCondition2 as well as entries with no
// qualifier at all. Members c5 and c6 travel together because one setter takes both.
struct Conditions {
  int32_t c1 = kCondition1, c2 = kCondition2, c3 = 0;
  uint8_t c4 = 0;
  int32_t c5 = 1;
  uint8_t c6 = 0;
};

// Two files that exist at the same time need different names, as "full" and "none" have further
// down.
std::string TempPath(const std::string& name) { return testing_support::TestOutputPath("pce_" + name + ".rp"); }

// Loads and applies a profile; returns the first failing code.
int32_t Read(const ProfileWriter& writer, PceProfileParams* params, const Conditions& c = {}) {
  // The file is named after the running test, so Read must be called from inside one. Several
  // calls in one test reuse the same path, which works because each call deletes its file before
  // returning.
  const std::string path = writer.Write(TempPath(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  PceProfileReader* reader = nullptr;
  EXPECT_EQ(PceCreateProfileReader(&reader), 0);
  // The conditions must be in place before PceApplyProfile, which otherwise answers
  // PCE_PROFILE_CONDITIONS_UNSET.
  PceSetProfileCondition1(reader, c.c1);
  PceSetProfileCondition2(reader, c.c2);
  PceSetProfileCondition3(reader, c.c3);
  PceSetProfileCondition4(reader, c.c4);
  PceSetProfileCondition56(reader, c.c5, c.c6);
  int32_t r = PceLoadProfile(reader, path.c_str());
  // Applying is skipped after a failed load, so the load's own code reaches the caller. The free
  // and the removal below still run on that path.
  if (r == 0) r = PceApplyProfile(reader, params);
  EXPECT_EQ(PceFreeProfileReader(reader), 0);
  std::remove(path.c_str());
  return r;
}

// A little of every kind of value: one- and two-byte, signed, four-byte, the
// mixed composition of 0x1261 and both side-data tags.
void AddSampleEntries(ProfileWriter& w, bool newLayoutTags) {
  w.Add(0x1201).U16(77);
  // Negative values check sign extension: -5 has to come back as -5 and not as 65531. The last
  // byte of 0x1261 checks the opposite, since 255 must stay unsigned.
  w.Add(0x1214).U16(-5).U16(6).U16(-128).U16(127);
  w.Add(0x1261).U16(359).U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(255);
  w.Add(0x1303).U16(12);
  // The first byte is the number of ranges, here 2, followed by three zero bytes. Each range then
  // takes 20 bytes: four two-byte hues, eight single bytes, a two-byte hue shift and two signed
  // bytes.
  w.Add(0x130F).U8(2).U8(0).U8(0).U8(0)
      .U16(10).U16(20).U16(30).U16(40).U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(7).U8(8).U16(-90).U8(-100).U8(50)
      .U16(300).U16(310).U16(350).U16(360).U8(9).U8(9).U8(9).U8(9).U8(9).U8(9).U8(9).U8(9).U16(180).U8(0).U8(-1);
  // Four count bytes come first (2, 1, 0, 0), then the points as x, y pairs. The first count lands
  // in curve 1 and the second in curve 2, so (0,0) and (255,255) belong to curve 1 and (128,140)
  // to curve 2.
  w.Add(0x1310).U8(2).U8(1).U8(0).U8(0).U8(0).U8(0).U8(255).U8(255).U8(128).U8(140);
  w.Add(0x1311).U16(-20).U16(0).U16(20);
  // These tags go into new-layout files only. In an old file a tag such as 0x2204 makes the whole
  // read fail with PCE_PROFILE_FORMAT, as the malformed cases show.
  if (newLayoutTags) {
    w.Add(0x2201).U32(2147483647).U32(0).U32(65536).U32(1);
    w.Add(0x2206).U16(-3).U16(3);
  }
}

} // namespace

TEST(PceProfile, VersionDigitsChooseTheLayout) {
  for (const char* version : {"0120", "0121"}) {
    const bool newLayout = std::string(version) == "0121";
    ProfileWriter w(version, false);
    AddSampleEntries(w, newLayout);
    PceProfileParams p;
    ASSERT_EQ(Read(w, &p), 0) << version;
    EXPECT_EQ(p.applied, 1);
    EXPECT_EQ(p.t1201[0].present, 1);
    EXPECT_EQ(p.t1201[0].value, 77);
    EXPECT_EQ(p.t1214[0].values[0], -5);
    EXPECT_EQ(p.t1214[0].values[2], -128);
    EXPECT_EQ(p.t1261[0].hue, 359);
    EXPECT_EQ(p.t1261[0].bytes[6], 255);
    EXPECT_EQ(p.contrast, 12);
    ASSERT_EQ(p.colourRangeCount, 2);
    EXPECT_EQ(p.colourRanges[0].hueShift, -90);
    EXPECT_EQ(p.colourRanges[0].saturationShift, -100);
    EXPECT_EQ(p.colourRanges[0].hue[3], 40);
    EXPECT_EQ(p.colourRanges[0].saturationValue[7], 8);
    EXPECT_EQ(p.colourRanges[1].valueShift, -1);
    EXPECT_EQ(p.curvePointCount[0], 0);
    EXPECT_EQ(p.curvePointCount[1], 2);
    EXPECT_EQ(p.curvePointCount[2], 1);
    EXPECT_EQ(p.curveX[1][1], 255);
    EXPECT_EQ(p.curveY[2][0], 140);
    EXPECT_EQ(p.cast[0], -20);
    // The old file carries no 0x2201 or 0x2206 entry, so zero is expected there. The new one holds
    // 2147483647, the largest value a signed 32-bit field can take.
    EXPECT_EQ(p.t2201[0].value, newLayout ? 2147483647 : 0);
    EXPECT_EQ(p.t2206[0].value, newLayout ? -3 : 0);
  }
}

// Both writers get the same entries and differ only in byte order, so any field that is not
// swapped by its true width shows up as a difference.
TEST(PceProfile, BigEndianFileEqualsItsLittleEndianTwin) {
  for (const char* version : {"0120", "0121"}) {
    ProfileWriter little(version, false);
    ProfileWriter big(version, true);
    AddSampleEntries(little, std::string(version) == "0121");
    AddSampleEntries(big, std::string(version) == "0121");
    PceProfileParams fromLittle;
    PceProfileParams fromBig;
    ASSERT_EQ(Read(little, &fromLittle), 0);
    ASSERT_EQ(Read(big, &fromBig), 0);
    // memcmp covers every byte of the struct, padding included, so both reads have to leave
    // identical bytes even between the fields.
    EXPECT_EQ(std::memcmp(&fromLittle, &fromBig, sizeof fromLittle), 0) << version;
    EXPECT_EQ(fromBig.contrast, 12);
  }
}

TEST(PceProfile, NewLayoutPicksTheBestMatchByQualifier) {
  // The entry qualified with condition 1 must beat the plain one wherever it stands in the file,
  // so both orders are tried and both must give 9.
  for (bool specificFirst : {false, true}) {
    ProfileWriter w("0121", false);
    if (specificFirst) w.Add(0x1303).Q(1, kCondition1).U16(9);
    w.Add(0x1303).U16(5);
    if (!specificFirst) w.Add(0x1303).Q(1, kCondition1).U16(9);
    // Equal qualifiers: the first chosen stays.
    w.Add(0x1304).Q(3, kCondition2).U16(1);
    w.Add(0x1304).Q(3, kCondition2).U16(2);
    // Not matching condition 2: never applied.
    w.Add(0x1308).Q(3, kCondition2 + 1).U16(33);
    PceProfileParams p;
    ASSERT_EQ(Read(w, &p), 0);
    EXPECT_EQ(p.contrast, 9) << specificFirst;
    EXPECT_EQ(p.brightness, 1);
    EXPECT_EQ(p.sharpnessAmount, 0);
  }
  // In the old layout the later entry wins.
  ProfileWriter old("0120", false);
  // Here the plain entry follows the qualified one and 5 replaces 9, although condition 1 matches.
  // Position decides in this layout, not how specific the entry is.
  old.Add(0x1303).Q(1, kCondition1).U16(9);
  old.Add(0x1303).U16(5);
  PceProfileParams p;
  ASSERT_EQ(Read(old, &p), 0);
  EXPECT_EQ(p.contrast, 5);
}

// In the new layout a bad or unknown entry costs just itself and reading goes on with the next
// one. An old file with an unknown tag is refused as a whole instead; see the malformed cases.
TEST(PceProfile, EntriesOutOfRangeAreDroppedOrSkipped) {
  ProfileWriter w("0121", false);
  w.Add(0x1201).U16(300);                 // above its maximum: dropped
  w.Add(0x1202).U16(7);                   // read from the dropped entry's length
  w.Add(0x1203).Q(1, 600).U16(8);         // qualifier out of range
  w.Add(0x7777).U16(1).U16(2);            // not in the dictionary
  w.Add(0x1204).U16(511);
  // The hue limit is inclusive: 360 is accepted in the sample entries, while 361 here loses the
  // entry and leaves the range count at 0.
  w.Add(0x130F).U8(1).U8(0).U8(0).U8(0)   // a hue of 361
      .U16(0).U16(0).U16(361).U16(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U16(0).U8(0).U8(0);
  PceProfileParams p;
  ASSERT_EQ(Read(w, &p), 0);
  EXPECT_EQ(p.t1201[0].present, 0);
  // Tags in a group index its array by their distance from the group's first tag: 0x1202 - 0x1201
  // = 1, and 0x1204 gives 3.
  EXPECT_EQ(p.t1201[1].value, 7);
  EXPECT_EQ(p.t1201[2].present, 0);
  EXPECT_EQ(p.t1201[3].value, 511);
  EXPECT_EQ(p.colourRangeCount, 0);

  ProfileWriter old("0120", false);
  old.Add(0x1201).U16(300); // checked when applied: skipped
  old.Add(0x1202).U16(7);
  ASSERT_EQ(Read(old, &p), 0);
  EXPECT_EQ(p.t1201[0].present, 0);
  EXPECT_EQ(p.t1201[1].value, 7);
}

// The version digits also decide which tags count. 0x1250 is ignored in a 0100 file but read in a
// 0111 file, and a dropped group does not make the read fail.
TEST(PceProfile, OlderVersionsLoseTheGroupsTheyDidNotDefine) {
  ProfileWriter w("0100", false);
  w.Add(0x1220).U16(10).U16(1).U16(2).U16(20).U16(3).U16(4).U16(5).U16(6).U16(7);
  w.Add(0x1212).U16(9);
  w.Add(0x1250).U8(1).U8(2);
  PceProfileParams p;
  ASSERT_EQ(Read(w, &p), 0);
  EXPECT_EQ(p.t1220[0].present, 0);
  // 0x1212 - 0x120C = 6, so this tag is the seventh element of its group. It survives in version
  // 0100, unlike its two neighbours.
  EXPECT_EQ(p.t120C[6].value, 9);
  EXPECT_EQ(p.t1250[0].present, 0);

  ProfileWriter v111("0111", false);
  v111.Add(0x1250).U8(1).U8(2);
  ASSERT_EQ(Read(v111, &p), 0);
  EXPECT_EQ(p.t1250[0].values[1], 2);
}

TEST(PceProfile, MalformedFilesAnswerFormatError) {
  // make runs on a fresh writer before the file is built, so it can add entries and then override
  // header fields such as areaOffset or entriesEnd.
  struct Case {
    const char* name;
    std::function<void(ProfileWriter&)> make;
    const char* version;
  };
  // Writes as many ranges as the count claims. With 9 that is 4 + 9 * 20 = 184 bytes, so the
  // refusal comes from the count and not from the data running out.
  auto colourRanges = [](ProfileWriter::Entry& e, int count) {
    e.U8(count).U8(0).U8(0).U8(0);
    for (int i = 0; i < count; ++i) {
      for (int k = 0; k < 4; ++k) e.U16(0);
      for (int k = 0; k < 8; ++k) e.U8(0);
      e.U16(0).U8(0).U8(0);
    }
  };
  // Puts all points on the first curve and supplies every pair, so eleven points are refused for
  // their number and not for missing bytes.
  auto curves = [](ProfileWriter::Entry& e, int count) {
    e.U8(count).U8(0).U8(0).U8(0);
    for (int i = 0; i < count; ++i) e.U8(i).U8(i);
  };
  // The offsets follow from a 98-byte header. In the new layout a single entry adds a 10-byte
  // index, so the entries begin at 108: an end of 108 leaves them no room, and 98 + 10 + 4 stops
  // four bytes into the first one.
  const Case cases[] = {
      {"old area offset at the header end", [](ProfileWriter& w) { w.Add(0x1201).U16(1); w.areaOffset = 98; }, "0120"},
      {"old area offset inside the header", [](ProfileWriter& w) { w.Add(0x1201).U16(1); w.areaOffset = 40; }, "0120"},
      {"new area offset inside the header", [](ProfileWriter& w) { w.Add(0x1201).U16(1); w.areaOffset = 60; }, "0121"},
      {"new area offset zero", [](ProfileWriter& w) { w.Add(0x1201).U16(1); w.areaOffset = 0; }, "0121"},
      {"end right after the index", [](ProfileWriter& w) { w.Add(0x1201).U16(1); w.entriesEnd = 108; }, "0121"},
      {"end before the index ends", [](ProfileWriter& w) { w.Add(0x1201).U16(1); w.entriesEnd = 100; }, "0121"},
      {"end before the area", [](ProfileWriter& w) { w.Add(0x1201).U16(1); w.entriesEnd = 10; }, "0121"},
      {"entry length zero", [](ProfileWriter& w) { w.Add(0x1201).U16(1).entryLength = 0; }, "0121"},
      {"entry length below its header", [](ProfileWriter& w) { w.Add(0x1201).U16(1).entryLength = 17; }, "0121"},
      {"entry length past the area end", [](ProfileWriter& w) { w.Add(0x1201).U16(1).entryLength = 40; }, "0121"},
      {"payload past the area end", [](ProfileWriter& w) { w.Add(0x1208).U16(1); }, "0121"},
      {"entry cut by the area end", [](ProfileWriter& w) { w.Add(0x1201).U16(1); w.entriesEnd = 98 + 10 + 4; }, "0121"},
      {"old entry that does not fit", [](ProfileWriter& w) { w.Add(0x1208).U16(1).U16(2); }, "0120"},
      {"old header cut by the area end", [](ProfileWriter& w) { w.Add(0x1201).U16(1); w.areaOffset = 98 + 6; }, "0120"},
      {"old tag without composition", [](ProfileWriter& w) { w.Add(0x2204).U16(1); }, "0120"},
      {"old unknown tag", [](ProfileWriter& w) { w.Add(0x1299).U16(1); }, "0120"},
      {"old nine colour ranges", [&](ProfileWriter& w) { colourRanges(w.Add(0x130F), 9); }, "0120"},
      {"new nine colour ranges", [&](ProfileWriter& w) { colourRanges(w.Add(0x130F), 9); }, "0121"},
      {"old curve of eleven points", [&](ProfileWriter& w) { curves(w.Add(0x1310), 11); }, "0120"},
      {"new curve of eleven points", [&](ProfileWriter& w) { curves(w.Add(0x1310), 11); }, "0121"},
      {"colour ranges cut by the area end", [&](ProfileWriter& w) { w.Add(0x130F).U8(2).U8(0).U8(0).U8(0); }, "0121"},
      {"wrong block tag", [](ProfileWriter& w) { w.Add(0x1201).U16(1); w.blockTag1103 = 0x1104; }, "0121"},
  };
  for (const Case& c : cases) {
    for (bool big : {false, true}) {
      ProfileWriter w(c.version, big);
      c.make(w);
      PceProfileParams p;
      // Filling the struct with a nonzero pattern keeps the result from depending on params that
      // happen to start out zeroed.
      std::memset(&p, 0x5A, sizeof p);
      EXPECT_EQ(Read(w, &p), PCE_PROFILE_FORMAT) << c.name << (big ? " (big-endian)" : "");
    }
  }
}

TEST(PceProfile, HeaderAndHandleErrors) {
  PceProfileParams p;
  ProfileWriter magic("0121", false);
  magic.magic = "OndixTonalustrineRQ";
  EXPECT_EQ(Read(magic, &p), PCE_PROFILE_BAD_MAGIC);
  ProfileWriter order("0121", false);
  order.byteOrderMark = "IM";
  EXPECT_EQ(Read(order, &p), PCE_PROFILE_BAD_BYTE_ORDER);
  ProfileWriter index("0121", false);
  index.Add(0x1201).U16(1);
  index.entriesEnd = 5000; // past the file's end
  EXPECT_EQ(Read(index, &p), PCE_PROFILE_SHORT_READ);
  ProfileWriter shortHeader("0121", false);
  shortHeader.Add(0x1201).U16(1).headerLength = 9; // ends inside qualifier 2
  EXPECT_EQ(Read(shortHeader, &p), PCE_PROFILE_SHORT_READ);
  ProfileWriter empty("0120", false);
  // The same offset is a format error in an old file that has an entry. With none it is accepted,
  // so the entry count has to be considered before the offset is judged.
  empty.areaOffset = 98;
  EXPECT_EQ(Read(empty, &p), 0); // no entries: the area is not looked at
  // Found by fuzzing: a 98-byte file whose area offset (0x80000062) put the
  // area 2 GB long had it allocated before it was compared with the file.
  ProfileWriter vast("0120", false);
  // 0x80000062 is 0x80000000 + 98, so the area between header and offset would be 2 GB long. The
  // size check on the next lines confirms that the file holds the header alone.
  vast.areaOffset = 0x80000062;
  vast.entryCount = 1;
  EXPECT_EQ(vast.Build().size(), 98u);
  EXPECT_EQ(Read(vast, &p), PCE_PROFILE_SHORT_READ);

  PceProfileReader* reader = nullptr;
  ASSERT_EQ(PceCreateProfileReader(&reader), 0);
  EXPECT_EQ(PceLoadProfile(reader, "/nonexistent/profile.rp"), PCE_PROFILE_CANNOT_OPEN);
  EXPECT_EQ(PceLoadProfile(reader, nullptr), PCE_PROFILE_NULL);
  // Just one condition is set, which is not enough for PceApplyProfile.
  PceSetProfileCondition1(reader, 1);
  EXPECT_EQ(PceApplyProfile(reader, &p), PCE_PROFILE_CONDITIONS_UNSET);
  // The conditions are still incomplete here, so this code also shows that the null pointer is
  // checked before them.
  EXPECT_EQ(PceApplyProfile(reader, nullptr), PCE_PROFILE_NULL);
  // Flipping one bit spoils the stamp and flipping it again restores it. The refused free must
  // leave the reader allocated, because the second free has to succeed on the same pointer.
  reader->stamp ^= 1;
  EXPECT_EQ(PceSetProfileCondition2(reader, 1), PCE_PROFILE_BAD_STAMP);
  EXPECT_EQ(PceFreeProfileReader(reader), PCE_PROFILE_BAD_STAMP);
  reader->stamp ^= 1;
  EXPECT_EQ(PceFreeProfileReader(reader), 0);
  EXPECT_EQ(PceFreeProfileReader(nullptr), PCE_PROFILE_NULL);

  // A second load replaces the first one's entries, even with none of its own.
  ProfileWriter full("0121", false);
  full.Add(0x1303).U16(12);
  ProfileWriter none("0121", false);
  const std::string fullPath = full.Write(TempPath("full"));
  const std::string nonePath = none.Write(TempPath("none"));
  ASSERT_EQ(PceCreateProfileReader(&reader), 0);
  // Zero counts as a set condition: the apply below succeeds with every condition at 0.
  PceSetProfileCondition1(reader, 0);
  PceSetProfileCondition2(reader, 0);
  PceSetProfileCondition3(reader, 0);
  PceSetProfileCondition4(reader, 0);
  PceSetProfileCondition56(reader, 0, 0);
  ASSERT_EQ(PceLoadProfile(reader, fullPath.c_str()), 0);
  ASSERT_EQ(PceLoadProfile(reader, nonePath.c_str()), 0);
  ASSERT_EQ(PceApplyProfile(reader, &p), 0);
  EXPECT_EQ(p.applied, 0);
  PceFreeProfileReader(reader);
  std::remove(fullPath.c_str());
  std::remove(nonePath.c_str());

  // The short-header file is truncated on purpose.
  const std::string truncated = TempPath("truncated");
  std::FILE* f = std::fopen(truncated.c_str(), "wb");
  // The text has 19 characters and the twentieth byte is its terminating NUL, so the file ends
  // well inside the 98-byte header.
  std::fwrite("OndixTonalustrineRP", 1, 20, f);
  std::fclose(f);
  ASSERT_EQ(PceCreateProfileReader(&reader), 0);
  EXPECT_EQ(PceLoadProfile(reader, truncated.c_str()), PCE_PROFILE_SHORT_READ);
  PceFreeProfileReader(reader);
  std::remove(truncated.c_str());
}

TEST(PceProfile, EngineReadUsesTheRequestAndLevelsAsConditions) {
  ProfileWriter w("0121", false);
  // Six qualifiers must all hold for the 21 to be applied. Qualifier 4 asks for 2, the number in
  // the request's fifth field, and qualifier 6 asks for 7, the value given to sceneKind.
  w.Add(0x1303).Q(1, kCondition1).Q(3, kCondition2).Q(4, 2).Q(5, 1).Q(6, 7).Q(7, 1).U16(21);
  const std::string path = w.Write(TempPath("engine_read"));
  PceProfileRequest request{1, kCondition1, kCondition2, path.c_str(), 2, 0};
  PceFeatureLevels levels{};
  levels.tint = 3;
  levels.sceneKind = 7;
  levels.flags = 1;
  PceProfileParams p;
  EXPECT_EQ(PceReadProfileParams(&request, &levels, &p), 0);
  EXPECT_EQ(p.contrast, 21);
  levels.tint = 0; // condition 4 becomes 0: no match
  EXPECT_EQ(PceReadProfileParams(&request, &levels, &p), 0);
  EXPECT_EQ(p.applied, 0);
  // A negative condition 2 is answered with success and nothing applied, unlike the unopenable
  // path below, which returns an error and also leaves applied at 0.
  request.condition2 = -1; // no profile asked for
  EXPECT_EQ(PceReadProfileParams(&request, &levels, &p), 0);
  EXPECT_EQ(p.applied, 0);
  request.condition2 = kCondition2;
  request.path = "/nonexistent.rp";
  EXPECT_EQ(PceReadProfileParams(&request, &levels, &p), PCE_PROFILE_CANNOT_OPEN);
  EXPECT_EQ(p.applied, 0);
  std::remove(path.c_str());
}

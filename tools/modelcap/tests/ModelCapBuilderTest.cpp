#include "driver/ui/config/modeldata/ModelCapBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "driver/ui/config/modeldata/ModelCapLayout.h"
#include "platform/base/types/ByteOrder.h"

namespace {

TEST(ModelCapBuilder, LaysOutBlocksAndComputesCounts) {
  std::string error;
  const auto f = BuildModelCapFile(
      "model ink_word=6 ink_mask=0x3   # six inks\n"
      "count k4=3 k5=10\n"
      "inkset codes=01,0A\n"
      "paper size=9 width=2976 height=4209 sources=0xF\n"
      "paper size=1 u8@46=7\n"
      "quality code=2\n"
      "mode group=2 quality=2\n"
      "mode group=1 quality=1\n"
      "mode group=2 quality=3\n",
      &error);
  ASSERT_FALSE(f.empty()) << error;
  const std::size_t model = LoadLE32(&f[modelcap::kHeaderModelOffset]);
  const std::size_t count = LoadLE32(&f[modelcap::kHeaderCountOffset]);
  EXPECT_EQ(model, 16u);
  EXPECT_EQ(LoadLE32(&f[modelcap::kHeaderLfpOffset]), 0u);
  EXPECT_EQ(LoadLE16(&f[model + 2]), 1808);
  EXPECT_EQ(LoadLE16(&f[model + 44]), 1);  // ink-set rows
  EXPECT_EQ(LoadLE16(&f[model + 46]), 2);  // papers
  EXPECT_EQ(LoadLE16(&f[model + 54]), 1);  // quality levels
  const std::size_t inkset = model + 128;
  EXPECT_EQ(f[inkset + 8], 0x01);
  EXPECT_EQ(f[inkset + 9], 0x0A);
  const std::size_t papers = inkset + 32;
  EXPECT_EQ(LoadLE16(&f[papers]), 9);
  EXPECT_EQ(LoadLE32(&f[papers + 12]), 4209u);
  EXPECT_EQ(f[papers + 56 + 46], 7);
  EXPECT_EQ(count, papers + 2 * 56 + 8);
  EXPECT_EQ(LoadLE16(&f[count + 2]), 1);  // k1
  EXPECT_EQ(LoadLE16(&f[count + 4]), 2);  // k2
  EXPECT_EQ(LoadLE16(&f[count + 8]), 3);  // k4
  // Group 1 first, then group 2 in source order.
  EXPECT_EQ(LoadLE16(&f[count + 16 + 6]), 1);
  EXPECT_EQ(LoadLE16(&f[count + 16 + 128 + 6]), 2);
  EXPECT_EQ(LoadLE16(&f[count + 16 + 256 + 6]), 3);
  EXPECT_EQ(f.size(), count + 16 + 3 * 128);
}

TEST(ModelCapBuilder, RejectsWhatItCannotPlace) {
  for (const char* bad : {"paper size=70000", "paper i16@55=1", "mode quality=1", "colour x=1", "media id",
                          "inkset codes=1G", "paper bogus=1"}) {
    std::string error;
    EXPECT_TRUE(BuildModelCapFile(bad, &error).empty()) << bad;
    EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
  }
}

// A source that describes nothing, and more rows of a kind than the
// file's 16-bit counts can hold, build no file.
TEST(ModelCapBuilder, RefusesASourceWithNoModelAndRowsPastTheCounts) {
  std::string error;
  EXPECT_TRUE(BuildModelCapFile("# a comment\n\n   \n# another # one\n", &error).empty());
  EXPECT_EQ(error, "no model in it: it holds no record, only comments and blank lines");
  std::string rows = "model ink_word=6\n";
  for (int i = 0; i < 0x10000; ++i) rows += "quality code=2\n";
  EXPECT_TRUE(BuildModelCapFile(rows, &error).empty());
  EXPECT_EQ(error, "line 65537: more than 65535 quality rows, the most the file's counts hold");
  rows.resize(rows.size() - std::string("quality code=2\n").size());
  const auto f = BuildModelCapFile(rows, &error);
  ASSERT_FALSE(f.empty()) << error;
  EXPECT_EQ(LoadLE16(&f[LoadLE32(&f[modelcap::kHeaderModelOffset]) + 54]), 0xFFFF);
}

// Every line of a text ends with a line end: a source whose last record
// has none was cut in that record, and what the cut took (a field, a
// value's last digits) cannot be told, so it builds no file. A source cut
// in a comment, or with its last record whole, builds.
TEST(ModelCapBuilder, RefusesASourceCutInARecordNamingItsLine) {
  const std::string whole = "model ink_word=6\n# papers\npaper size=9 width=2976\n";
  const struct {
    const char* name;
    std::string source;
    std::string error;  // empty: builds
  } cases[] = {
      {"whole", whole, ""},
      {"cut in a value", whole.substr(0, whole.size() - 3), "line 3: the record is cut short: the source ends before its line does"},
      {"cut after a field", whole.substr(0, whole.size() - 12), "line 3: the record is cut short: the source ends before its line does"},
      {"cut in its kind", whole.substr(0, whole.rfind("paper") + 3), "line 3: unknown record 'pap'"},
      {"cut in a comment", "model ink_word=6\n# pap", ""},
      {"one record and no line end", "model ink_word=6", "line 1: the record is cut short: the source ends before its line does"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto bytes = BuildModelCapFile(c.source, &error);
    EXPECT_EQ(bytes.empty(), !c.error.empty()) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

std::string ShippedSource(const char* model) {
  std::ifstream in(std::string(std::getenv("KAVELO_SOURCE_DIR")) + "/data/model/" + model + ".cap.txt");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The number of the line that ends the source.
std::size_t LastLine(const std::string& source) {
  std::size_t lines = 0;
  for (const char c : source) lines += c == '\n';
  return lines + (!source.empty() && source.back() != '\n');
}

// A printer's model is built only from a whole source: one cut at the end
// of a line, before the rows of a list the printer's settings choose from,
// reads as a shorter source and builds no file, naming its last line and
// what it lacks. The same cut source still builds a partial model for the
// tests that want one.
TEST(ModelCapBuilder, ABuiltModelOfAPrinterNeedsAWholeSource) {
  for (const char* model : {"discjet-d1", "discjet-d2"}) {
    SCOPED_TRACE(model);
    const std::string whole = ShippedSource(model);
    ASSERT_NE(whole.find("\nmode group="), std::string::npos);
    const auto before = [&](const char* line) { return whole.substr(0, whole.find(std::string("\n") + line) + 1); };
    const struct {
      const char* name;
      std::string source;
      std::string lacks;  // empty: builds
    } cases[] = {
        {"whole", whole, ""},
        {"cut before its print modes", before("mode240 "), "mode240 or mode"},
        {"cut before its mode rows", before("mode group="), "mode"},
        {"cut after its count record", before("inkset "), "inkset, source, paper, frame, quality, media, mode240 or mode"},
        {"without its model record", whole.substr(whole.find("\ncount ") + 1), "model"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      std::string error;
      const auto bytes = BuildWholeModelCapFile(c.source, &error);
      if (c.lacks.empty()) {
        EXPECT_EQ(bytes, BuildModelCapFile(c.source, &error)) << error;
        EXPECT_FALSE(bytes.empty());
        continue;
      }
      EXPECT_TRUE(bytes.empty());
      EXPECT_EQ(error, "line " + std::to_string(LastLine(c.source)) +
                           ": the source ends before the model is whole: it has no " + c.lacks + " records");
      EXPECT_FALSE(BuildModelCapFile(c.source, &error).empty()) << error;
    }
  }
}

}  // namespace

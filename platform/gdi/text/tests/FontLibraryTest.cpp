// Font files are read once, by the font library: a file that cannot be read
// gives no face and says which and why, and shaping reads a face's tables
// where its face was read from rather than opening the file again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/gdi/text/fonts/FontLibrary.h"
#include "platform/gdi/text/fonts/FontReadFailure.h"
#include "platform/gdi/text/fonts/RealizedFont.h"
#include "platform/gdi/text/output/TextRun.h"
#include "platform/gdi/text/tests/TestFonts.h"
#include "testing/FailingCalls.h"
#include "testing/TestOutput.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A face of a file no other test opens: a copy of DejaVu Sans of its own.
FontMatch CopiedFace(const fs::path& folder, const char* name) {
  FontMatch face;
  face.file = (folder / name).string();
  fs::copy_file(kDejaVuSans, face.file);
  face.family = "DejaVu Sans";
  face.faceName = u"DejaVu Sans";
  return face;
}

}  // namespace

TEST(FontLibrary, AFontFileThatCannotBeReadGivesNoFaceAndSaysWhichAndWhy) {
  const fs::path folder = testing_support::FreshTestFolder("font-files");
  fs::create_directories(folder / "folder.ttf");
  std::ofstream(folder / "empty.ttf");
  std::ofstream text(folder / "text.ttf");
  for (int i = 0; i < 100; ++i) text << "not a font file\n";
  text.close();
  const FontMatch copied = CopiedFace(folder, "copy.ttf");
  fs::copy_file(copied.file, folder / "cut.ttf");
  fs::resize_file(folder / "cut.ttf", 100);
  const struct {
    std::string file;
    int index;
    bool noFileNumberLeft;
    std::string reason;
  } cases[] = {
      {(folder / "missing.ttf").string(), 0, false, "No such file or directory"},
      {(folder / "folder.ttf").string(), 0, false, "Is a directory"},
      {(folder / "empty.ttf").string(), 0, false, "the file is empty"},
      {(folder / "text.ttf").string(), 0, false, "not a font file"},
      {(folder / "cut.ttf").string(), 0, false, "the font file is damaged"},
      {kDejaVuSans, 7, false, "it holds no face 7"},
      {copied.file, 0, true, "Too many open files"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string failure;
    {
      std::optional<testing_support::NoFileNumberLeft> none;
      if (c.noFileNumberLeft) none.emplace();
      EXPECT_EQ(FontLibrary::Instance().Face(c.file, c.index, &failure), nullptr);
    }
    EXPECT_EQ(failure, "cannot read " + c.file + ": " + c.reason);
  }
  // The first stays told; a file whose reading failed for a while is read
  // when it can be.
  EXPECT_EQ(FontReadFailure(), "cannot read " + cases[0].file + ": " + cases[0].reason);
  EXPECT_NE(FontLibrary::Instance().Face(copied.file, 0), nullptr);
}

// Lam and alef are one glyph when shaped, two laid out plainly: with no
// file number left, a face already read still shapes them.
TEST(FontLibrary, ShapingReadsAFaceWhereItsFaceWasReadFrom) {
  const FontMatch copied = CopiedFace(testing_support::FreshTestFolder("shaped-face"), "shaped.ttf");
  const auto font = RealizedFont::CreateForFace(copied, TestLogFont(u"DejaVu Sans", -40));
  ASSERT_TRUE(font);
  const testing_support::NoFileNumberLeft none;
  const TextRun run(*font, u"\u0644\u0627", 0);
  EXPECT_EQ(run.Glyphs().size(), 1u);
}

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include "testing/TestOutput.h"
#include "testing/EmojiLabel.h"
#include "testing/EmojiPresentationLabel.h"
#include "testing/RightToLeftLabel.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
  int exitCode;
  std::string output;
};

// Runs the tool with the arguments (each quoted) and its output and errors.
ToolRun Render(const std::string& arguments) {
  const std::string command = std::string("'") + KAVELO_RENDER + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[256];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = pipe != nullptr ? pclose(pipe) : -1;
  return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

fs::path Folder() { return testing_support::FreshTestFolder("render-tool"); }

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// What a reader of label pictures (testing/) finds in a rendered picture.
template <class Reader>
auto ReadPicture(const fs::path& file, Reader read) {
  cairo_surface_t* picture = cairo_image_surface_create_from_png(file.c_str());
  EXPECT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  const int width = data ? cairo_image_surface_get_width(picture) : 0;
  const int height = data ? cairo_image_surface_get_height(picture) : 0;
  auto found = read(width, height, [&](int x, int y, int rgb[3]) {
    const auto p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
    rgb[0] = (p >> 16) & 0xFF, rgb[1] = (p >> 8) & 0xFF, rgb[2] = p & 0xFF;
  });
  cairo_surface_destroy(picture);
  return found;
}

// Renders a document of the tools' test data with the options into `out`,
// a picture in a fresh folder.
ToolRun RenderTestDocument(const std::string& name, const std::string& options, fs::path* out) {
  const fs::path document = fs::path(KAVELO_SOURCE) / "tools" / "tests" / "data" / name;
  *out = Folder() / (fs::path(name).stem().string() + ".png");
  return Render(options + " " + Quoted(document) + " " + Quoted(*out));
}

}  // namespace

TEST(RenderTool, DrawsASampleIntoAPng) {
  const fs::path folder = Folder();
  const fs::path sample = fs::path(KAVELO_SOURCE) / "data" / "samples" / "Sample1.kvt";
  const fs::path out = folder / "sample.png";
  const ToolRun run = Render("--dpi 60 --label 0 " + Quoted(sample) + " " + Quoted(out));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream png(out, std::ios::binary);
  char signature[8] = {};
  png.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// A damaged document whose header and footer offsets reach past the range
// of a coordinate (1766203502 and 1952999273 tenths of a millimetre) draws
// its face; the header and footer lie off the sheet.
TEST(RenderTool, DrawsADocumentWhoseHeaderAndFooterLieFarOffTheSheet) {
  fs::path out;
  const ToolRun run = RenderTestDocument("header-footer-far-off.kv4", "--dpi 50", &out);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::is_regular_file(out));
}

// Hebrew reads from the right and Arabic letters join in the picture, as
// the designer draws them: the tool lays text out through the complex-script
// module as the designer does. (It bound none, and drew both in the order
// they were typed, the Arabic letters apart.)
TEST(RenderTool, DrawsRightToLeftTextFromTheRightWithArabicJoined) {
  fs::path out;
  const ToolRun run = RenderTestDocument("right-to-left.kv4", "--dpi 150 --label 0", &out);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const RightToLeftLabel found = ReadPicture(out, ReadRightToLeftLabel);
  EXPECT_TRUE(found.hebrewReadsFromTheRight);
  EXPECT_EQ(found.arabicPatches, 3);
  EXPECT_TRUE(found.lineReadsFromTheRight);
}

// Emoji that only a colour face has are drawn from it in its colours, each
// sequence as the one picture the face has for it: the thumbs-up with its
// skin tone and the flag of France. (They were the text face's boxes.)
TEST(RenderTool, DrawsEmojiInTheColoursOfTheColourFace) {
  fs::path out;
  const ToolRun run = RenderTestDocument("emoji.kv4", "--dpi 150 --label 0", &out);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadPicture(out, ReadEmojiLabel).Fault(400), "");
}

// A character that is an emoji by its own default, or asked to be one by
// U+FE0F, is drawn in colour from the colour face though the text face has
// it in black and white; one asked to be text by U+FE0E stays the text
// face's. (The grinning face and the first heart were DejaVu's, black.)
TEST(RenderTool, DrawsEmojiOfEmojiPresentationInColourAndTextPresentationInBlack) {
  fs::path out;
  const ToolRun run = RenderTestDocument("emoji-presentation.kv4", "--dpi 150 --label 0", &out);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadPicture(out, ReadEmojiPresentationLabel).Fault(400), "");
}

TEST(RenderTool, RefusesWhatItCannotDrawNamingTheFile) {
  const fs::path folder = Folder();
  std::ofstream(folder / "empty.kv4");
  std::ofstream(folder / "text.kv4") << "not a label document at all, but long enough to hold a title......";
  const fs::path sample = fs::path(KAVELO_SOURCE) / "data" / "samples" / "Sample1.kvt";
  struct Case {
    std::string arguments;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"--help", 0, "usage: kavelo-render"},
      {"", 2, "usage: kavelo-render"},
      {Quoted(folder / "missing.kv4") + " x.png", 1, "cannot read " + (folder / "missing.kv4").string() +
                                                        ": No such file or directory"},
      {Quoted(folder) + " x.png", 1, "Is a directory"},
      {Quoted(folder / "empty.kv4") + " x.png", 1, "the file is empty"},
      {Quoted(folder / "text.kv4") + " x.png", 1, "is not an Ondix Kavelo file"},
      {"--dpi 9 a b", 1, "--dpi takes a number"},
      {"--label 7 " + Quoted(sample) + " " + Quoted(folder / "l.png"), 1, "has no label 7"},
      {"--face 2 " + Quoted(sample) + " " + Quoted(folder / "f.png"), 1, "has no face 2"},
      {Quoted(sample) + " " + Quoted(folder / "no" / "such" / "out.png"), 1, "cannot write"},
      {"--bogus a b", 1, "unknown option --bogus"},
      // The whole A4 sheet at the highest resolution is taller than any
      // picture can be; the answer says so and what to do.
      {"--dpi 2880 " + Quoted(sample) + " " + Quoted(folder / "d.png"), 1,
       "cannot draw " + sample.string() + " at 2880 dpi: its picture would be 23811 x 33676 pixels, and a picture "
       "has at most 32767 pixels a side; choose a lower --dpi or one --label"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = Render(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  EXPECT_FALSE(fs::exists(folder / "l.png"));
  EXPECT_FALSE(fs::exists(folder / "d.png"));
}

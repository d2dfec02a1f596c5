// The picture-correcting tool, run as a user runs it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include "testing/TestOutput.h"
#include "testing/TurnedJpeg.h"
#include "tools/photo-correct/PictureFiles.h"

namespace fs = std::filesystem;

namespace {

// `output` holds standard output and standard error together, because the command joins them.
// `exitCode` is -1 when the tool did not end by a normal exit.
struct ToolRun {
  int exitCode;
  std::string output;
};

// Runs the built tool through the shell. The arguments are pasted into the command as they are, so
// callers put paths through Quoted first.
ToolRun Correct(const std::string& arguments) {
  const std::string command = std::string("'") + KAVELO_PHOTO_CORRECT + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[256];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  // Reached only after the output has been read to its end, so the tool cannot be left waiting on
  // a full pipe. If popen failed, the status of -1 does not count as a normal exit and gives an
  // exit code of -1.
  const int status = pipe != nullptr ? pclose(pipe) : -1;
  return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The first test counts the files in this folder, so it relies on starting with an empty one.
fs::path Folder() { return testing_support::FreshTestFolder("photo-correct"); }

// Single quotes make the shell take spaces and other special characters literally; the path itself
// must not contain one.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Width and height from a PNG's header; 0, 0 when it is none.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& path) {
  // Reads the 8-byte signature, the header chunk's length and name (4 bytes each), then width and
  // height. A file shorter than these 24 bytes fails the read and gives 0, 0.
  std::ifstream png(path, std::ios::binary);
  unsigned char head[24] = {};
  png.read(reinterpret_cast<char*>(head), 24);
  if (!png || std::string(reinterpret_cast<char*>(head) + 1, 3) != "PNG") return {0, 0};
  // PNG stores numbers with the highest byte first: the bytes 0, 0, 1, 64 give 256 + 64 = 320.
  auto word = [&head](int at) { return uint32_t(head[at]) << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
  return {word(16), word(20)};
}

const fs::path kFace = fs::path(PRAVFACE_FIXTURE_DIR) / "drawn-face.png";

} // namespace

TEST(PhotoCorrectTool, CorrectsAPictureAndFindsItsFace) {
  const fs::path folder = Folder();
  const fs::path out = folder / "face.png";
  const ToolRun run = Correct("--report " + Quoted(kFace) + " " + Quoted(out));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Looks for the start of the line that --report prints, so the key brightness after it may
  // change without breaking the test.
  EXPECT_NE(run.output.find("faces found 1, kept by the decision 1"), std::string::npos) << run.output;
  EXPECT_EQ(PngSize(out), (std::pair<uint32_t, uint32_t>{320, 240}));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1); // no temporary left

  const fs::path twice = folder / "face-x2.png";
  ASSERT_EQ(Correct("--enlarge 2 " + Quoted(kFace) + " " + Quoted(twice)).exitCode, 0);
  // The size expected at factor 2 is one less than double on each side: 2 x 320 - 1 = 639 and 2 x
  // 240 - 1 = 479.
  EXPECT_EQ(PngSize(twice), (std::pair<uint32_t, uint32_t>{639, 479}));
}

// A portrait taken with the camera turned, or upside down, is corrected
// the way up its file says: its face is found and the picture written
// upright, as for the photograph stored upright.
TEST(PhotoCorrectTool, AFileTurnedByItsOrientationIsCorrectedUpright) {
  // The same drawn face is stored as a JPEG in several orientations, and each run must give the
  // same face count and size.
  const fs::path folder = Folder();
  RgbPicture face;
  std::string error;
  ASSERT_TRUE(ReadPicture(kFace.string(), &face, &error)) << error;
  testing_support::TestPicture upright;
  upright.width = face.width;
  upright.height = face.height;
  upright.rgb = face.pixels;
  // 0: stored upright, with no orientation.
  for (const int orientation : {0, 3, 6, 8}) {
    SCOPED_TRACE(orientation);
    const fs::path turned = folder / ("face-" + std::to_string(orientation) + ".jpg");
    ASSERT_TRUE(testing_support::WriteTurnedJpeg(turned.string(), testing_support::StoredFor(upright, orientation),
                                                 orientation));
    const fs::path out = folder / ("face-" + std::to_string(orientation) + ".png");
    const ToolRun run = Correct("--report " + Quoted(turned) + " " + Quoted(out));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("faces found 1, kept by the decision 1"), std::string::npos) << run.output;
    // For the quarter turns this size shows that the orientation was applied: the rows as stored
    // would give 240 x 320.
    EXPECT_EQ(PngSize(out), (std::pair<uint32_t, uint32_t>{320, 240}));
  }
}

// Checks the sizes at all three factors for a 3 x 2 picture. Factor 2 gives 5 x 3, one less than
// double on each side, but factor 3 gives the full 9 x 6.
TEST(PhotoCorrectTool, PicturesTooSmallToAnalyseAreOnlyEnlarged) {
  const fs::path folder = Folder();
  const fs::path tiny = fs::path(KAVELO_TEST_DATA) / "tiny.png";
  for (auto [enlarge, width, height] : {std::array{1u, 3u, 2u}, std::array{2u, 5u, 3u}, std::array{3u, 9u, 6u}}) {
    const fs::path out = folder / ("tiny-" + std::to_string(enlarge) + ".png");
    const ToolRun run = Correct("--enlarge " + std::to_string(enlarge) + " " + Quoted(tiny) + " " + Quoted(out));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(PngSize(out), (std::pair<uint32_t, uint32_t>{width, height}));
  }
}

// Each case pairs a command line with its exit status and a piece of the message: 1 where a file
// or a setting is refused, 2 where the command line itself is wrong.
TEST(PhotoCorrectTool, RefusesNamingTheFileAndTheReason) {
  const fs::path folder = Folder();
  // The unnamed stream creates the file and closes it at the end of the statement, leaving it with
  // no bytes.
  std::ofstream(folder / "empty.png");
  std::ofstream(folder / "text.jpg") << "this is no picture at all";
  const std::string out = Quoted(folder / "out.png");
  const struct {
    std::string arguments;
    int exitCode;
    std::string message;
  } cases[] = {
      {Quoted(folder / "missing.png") + " " + out, 1, "cannot read " + (folder / "missing.png").string() + ": No such file or directory"},
      {Quoted(folder) + " " + out, 1, "cannot read " + folder.string() + ": Is a directory"},
      {Quoted(folder / "empty.png") + " " + out, 1, "empty.png: the file is empty"},
      {Quoted(folder / "text.jpg") + " " + out, 1, "text.jpg: "},
      {Quoted(kFace) + " " + Quoted(folder / "no" / "out.png"), 1, "cannot write " + (folder / "no" / "out.png").string()},
      {"--data-file " + Quoted(folder / "none.ini") + " " + Quoted(kFace) + " " + out, 1,
       "cannot read " + (folder / "none.ini").string() + ": No such file or directory"},
      {"--data-file " + Quoted(folder / "text.jpg") + " " + Quoted(kFace) + " " + out, 1, "face-detection library"},
      {"--enlarge 4 " + Quoted(kFace) + " " + out, 2, "--enlarge 4"},
      {"--level many " + Quoted(kFace) + " " + out, 2, "wants a number"},
      {"--scene 10 " + Quoted(kFace) + " " + out, 1, "engine creation failed: a setting is not valid in this mode"},
      {"--resolution 200 " + Quoted(kFace) + " " + out, 1, "set-up failed: the resolution is not one the engine supports"},
      {Quoted(kFace), 2, "usage:"},
      {"--mode", 2, "needs a value"},
  };
  // A failed expectation does not stop the loop, so one run shows every case that went wrong, each
  // with its arguments.
  for (const auto& c : cases) {
    const ToolRun run = Correct(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
  }
  // The refused cases share this output name, so one look at the end shows that none of them left
  // a file there.
  EXPECT_FALSE(fs::exists(folder / "out.png"));
  const ToolRun help = Correct("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--enlarge"), std::string::npos);
}

// kavelo-render: draws a face of a label document (or one label of it)
// into a PNG at a chosen resolution, for looking at documents without the
// program.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/document/faces/FacePicture.h"
#include "app/document/application/ToolDocument.h"
#include "platform/base/runtime/UsableMemory.h"
#include "platform/gdi/text/fonts/FontReadFailure.h"
#include "platform/system/files/ToolFiles.h"
#include "platform/system/processes/ToolArguments.h"

namespace {

constexpr const char* kUsage =
    "usage: kavelo-render [OPTION]... DOCUMENT OUTPUT.png\n"
    "Draws a face of a label document (.kv4, .kv1 to .kv3, .kvt or .vkq) into a PNG.\n"
    "\n"
    "  --dpi N      resolution in pixels per inch (default 300, 10 to 2880)\n"
    "  --face N     the face to draw, from 1 (default 1)\n"
    "  --label N    draw only label N of the sheet, from 0 (default: the whole sheet)\n"
    "  --print      draw as printed: no outlines or guides of a disc label, no hidden parts\n"
    "  --help       show this text\n";

bool ParseNumber(const char* text, int low, int high, int* out) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

// The largest picture the drawing library makes is 32767 pixels a side.
constexpr long kMostPicturePixels = 32767;
// Each pixel of the picture takes four bytes.
constexpr std::uint64_t kPixelBytes = 4;

std::string PixelText(SIZE pixels) { return std::to_string(pixels.cx) + " x " + std::to_string(pixels.cy) + " pixels"; }

// Why a picture of this size cannot be drawn, or "" when it can: a side
// longer than a picture can have, or more bytes than the memory free.
std::string PictureTooLarge(SIZE pixels) {
  if (pixels.cx > kMostPicturePixels || pixels.cy > kMostPicturePixels) {
    return "its picture would be " + PixelText(pixels) + ", and a picture has at most " +
           std::to_string(kMostPicturePixels) + " pixels a side; choose a lower --dpi or one --label";
  }
  const std::uint64_t bytes = std::uint64_t(pixels.cx) * std::uint64_t(pixels.cy) * kPixelBytes;
  if (const std::uint64_t memory = UsableMemory(); bytes > memory) {
    return "its picture of " + PixelText(pixels) + " needs " + std::to_string(bytes) + " bytes, more than the " +
           std::to_string(memory) + " bytes of memory free; choose a lower --dpi or one --label";
  }
  return "";
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "kavelo-render: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  FacePictureOptions options;
  int face = 1;
  std::vector<std::string> files;
  for (ToolArguments arguments(argc, argv); arguments.Next();) {
    const std::string& arg = arguments.Current();
    const auto value = [&](int low, int high, int* out) {
      std::string text;
      return arguments.TakeValue(&text) && ParseNumber(text.c_str(), low, high, out);
    };
    if (!arguments.IsOption()) {
      // Counted, not told by their names: an empty name is a file named
      // (and refused), never one not given.
      if (files.size() == 2) return Fail(std::string("too many arguments\n") + kUsage);
      files.push_back(arg);
    } else if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--dpi") {
      if (!value(10, 2880, &options.dpi)) return Fail("--dpi takes a number from 10 to 2880");
    } else if (arg == "--face") {
      if (!value(1, 1000, &face)) return Fail("--face takes a face number from 1");
    } else if (arg == "--label") {
      if (!value(0, 100000, &options.label)) return Fail("--label takes a label number from 0");
    } else if (arg == "--print") {
      options.printing = true;
    } else {
      return Fail("unknown option " + arg + "\n" + kUsage);
    }
  }
  if (files.size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string& input = files[0];
  const std::string& output = files[1];

  std::string reason;
  if (!CheckFreeMemorySetting(&reason)) return Fail(reason);
  CToolDocument document;
  if (!document.Open(input, &reason)) return Fail(reason);
  if (!document.SelectFace(face)) {
    return Fail(input + " has no face " + std::to_string(face) + " (it has " + std::to_string(document.FaceCount()) +
                ")");
  }
  SIZE pixels{};
  if (!FaceArea(document.Document(), options, &pixels)) {
    return Fail(input + " has no label " + std::to_string(options.label));
  }
  if (const std::string tooLarge = PictureTooLarge(pixels); !tooLarge.empty()) {
    return Fail("cannot draw " + input + " at " + std::to_string(options.dpi) + " dpi: " + tooLarge);
  }
  // Drawing takes long: an output that cannot be written is told first.
  if (!CanWriteInto(output, &reason)) return Fail(reason);
  CFacePicture picture;
  if (!picture.Render(document.Document(), options)) {
    return Fail("cannot draw " + input + ": its picture of " + PixelText(pixels) + " could not be made");
  }
  // A face that could not be read was drawn in another, or not at all.
  if (const std::string failure = FontReadFailure(); !failure.empty()) return Fail(failure);
  if (int failed = 0; !picture.WritePng(output, &failed)) {
    return Fail("cannot write " + output + ": " + std::strerror(failed));
  }
  return 0;
}

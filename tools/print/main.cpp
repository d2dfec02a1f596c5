// kavelo-print: prints a label document to an installed printer the way
// the label designer prints, so that printer data (or the driver's spool
// stream) can be made without writing a program.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/print/LabelPrint.h"
#include "tools/print/DocumentLabel.h"

namespace {

constexpr const char* kUsage =
    "usage: kavelo-print [OPTION]... DOCUMENT\n"
    "Prints a label document (.kv4, .kv1 to .kv3, .kvt or .vkq) on an installed printer,\n"
    "each face on a page of its own.\n"
    "\n"
    "  --printer NAME        the printer (default: the default printer)\n"
    "  --copies N            copies of each page (1 to 999)\n"
    "  --collate             whole copies one after the other\n"
    "  --face N              print only face N, from 1\n"
    "  --repeat N            print the faces N times over (1 to 999, default 1)\n"
    "  --two-sided           print on both sides of the paper\n"
    "  --booklet             print as a folded booklet\n"
    "  --spool-stream FILE   write the driver's spool stream to FILE instead of printing\n"
    "  --help                show this text\n";

int Fail(const std::string& text) {
  std::fprintf(stderr, "kavelo-print: %s\n", text.c_str());
  return 1;
}

bool Number(const char* text, int* out) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 1 || value > 999) return false;
  *out = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  LabelPrintOptions options;
  int repeat = 1;
  int face = 0;
  std::string input;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--printer" && hasValue) {
      options.printer = Utf8ToUtf16(argv[++i]);
    } else if (arg == "--copies") {
      if (!hasValue || !Number(argv[++i], &options.copies)) return Fail("--copies takes a number from 1 to 999");
    } else if (arg == "--repeat") {
      if (!hasValue || !Number(argv[++i], &repeat)) return Fail("--repeat takes a number from 1 to 999");
    } else if (arg == "--face") {
      if (!hasValue || !Number(argv[++i], &face)) return Fail("--face takes a face number from 1");
    } else if (arg == "--collate") {
      options.collate = true;
    } else if (arg == "--two-sided") {
      options.twoSided = true;
    } else if (arg == "--booklet") {
      options.booklet = true;
    } else if (arg == "--spool-stream" && hasValue) {
      options.spoolStream = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Fail("unknown option " + arg + "\n" + kUsage);
    } else if (input.empty()) {
      input = arg;
    } else {
      return Fail(std::string("too many arguments\n") + kUsage);
    }
  }
  if (input.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  struct stat info {};
  if (stat(input.c_str(), &info) != 0) return Fail("cannot read " + input + ": " + std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return Fail("cannot read " + input + ": Is a directory");
  if (info.st_size == 0) return Fail("cannot read " + input + ": the file is empty");
  CDocumentLabel label;
  std::string error;
  if (!label.Open(input, &error)) return Fail("cannot read " + input + ": " + error);
  if (face > label.FaceCount()) {
    return Fail(input + " has no face " + std::to_string(face) + " (it has " + std::to_string(label.FaceCount()) + ")");
  }
  const int faces = face ? 1 : label.FaceCount();
  const std::string name = input.substr(input.find_last_of('/') + 1);
  const auto draw = [&](HDC dc, int page, std::string* why) { return label.Draw(dc, face ? face : page % faces + 1, why); };
  if (!PrintLabelJob(options, name, faces * repeat, draw, &error)) return Fail(error);
  return 0;
}

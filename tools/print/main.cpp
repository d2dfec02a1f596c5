// kavelo-print: prints a picture as a disc label to an installed printer,
// the way the label designer prints, so that printer data (or the driver's
// spool stream) can be made without writing a program.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/print/LabelPrint.h"
#include "tools/print/PictureLabel.h"

namespace {

constexpr const char* kUsage =
    "usage: kavelo-print [OPTION]... PICTURE\n"
    "Prints a picture (PNG, JPEG, TIFF or GIF) as a disc label on an installed printer.\n"
    "\n"
    "  --printer NAME        the printer (default: the default printer)\n"
    "  --copies N            copies of each page (1 to 999)\n"
    "  --collate             whole copies one after the other\n"
    "  --pages N             print the label on N pages (1 to 999, default 1)\n"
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
  int pages = 1;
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
    } else if (arg == "--pages") {
      if (!hasValue || !Number(argv[++i], &pages)) return Fail("--pages takes a number from 1 to 999");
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
  CPictureLabel label;
  std::string error;
  if (!label.Load(input, &error)) return Fail(error);
  const std::string name = input.substr(input.find_last_of('/') + 1);
  if (!PrintLabelJob(options, name, pages, [&](HDC dc, int, std::string* why) { return label.Draw(dc, why); }, &error)) {
    return Fail(error);
  }
  return 0;
}

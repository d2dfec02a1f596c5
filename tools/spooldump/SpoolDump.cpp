// spooldump: lists the records of a spool record stream file, one a line.
//   spooldump FILE

#include <cstdio>
#include <string>
#include <vector>

#include "platform/system/files/ToolFiles.h"
#include "platform/system/processes/ToolArguments.h"
#include "driver/gfx/stream/SpoolDecoder.h"

namespace {

constexpr char kUsage[] =
    "usage: spooldump FILE\n"
    "Lists the records of a spool record stream (a job the graphics driver\n"
    "wrote, or a port file) one a line: offset, kind, length, fields.\n";

}  // namespace

int main(int argc, char** argv) {
  const ToolArguments arguments(argc, argv);
  if (arguments.AsksForHelp()) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const std::vector<std::string> files = arguments.Operands();
  if (files.size() != 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string& input = files[0];
  // The stream is listed as it is read, a record at a time: a stream of
  // gigabytes is never held whole.
  ToolInput stream;
  std::string error;
  if (!stream.Open(input, &error, kPrintJobDataLimit)) {
    std::fprintf(stderr, "spooldump: %s\n", error.c_str());
    return 1;
  }
  const std::string stopped = ReadSpoolStream(stream.Source(), stream.SourceSize(), [](const DecodedRecord& record) {
    std::printf("%08zx %02x %6zu  %s\n", record.offset, record.kind, record.length, record.text.c_str());
  });
  if (stream.Failed(&error)) {
    std::fprintf(stderr, "spooldump: %s\n", error.c_str());
    return 1;
  }
  if (!stopped.empty()) {
    std::fprintf(stderr, "spooldump: %s: %s\n", input.c_str(), stopped.c_str());
    return 1;
  }
  return 0;
}

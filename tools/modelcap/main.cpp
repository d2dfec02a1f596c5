// modelcap-build: writes a model capability file from its text source.
//   modelcap-build SOURCE.txt OUTPUT

#include <cstdio>
#include <string>

#include "platform/system/files/ToolFiles.h"
#include "driver/ui/config/modeldata/ModelCapBuilder.h"

namespace {

constexpr char kUsage[] =
    "usage: modelcap-build SOURCE.txt OUTPUT\n"
    "Builds a model capability file from its text source. OUTPUT is\n"
    "replaced only when the whole file was built and written.\n";

}  // namespace

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  GrowingBuffer source;
  std::string error;
  if (!CheckFreeMemorySetting(&error) || !ReadToolInput(argv[1], &source, &error, kModelCapSourceLimit)) {
    std::fprintf(stderr, "modelcap-build: %s\n", error.c_str());
    return 1;
  }
  const auto bytes = BuildWholeModelCapFile(std::string_view(reinterpret_cast<const char*>(source.data()), source.size()),
                                       &error);
  if (bytes.empty()) {
    std::fprintf(stderr, "modelcap-build: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!WriteToolOutput(argv[2], std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error)) {
    std::fprintf(stderr, "modelcap-build: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

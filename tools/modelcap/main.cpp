// modelcap-build: writes a model capability file from its text source.
//   modelcap-build SOURCE.txt OUTPUT

#include <cstdio>
#include <string>
#include <vector>

#include "platform/system/files/ToolFiles.h"
#include "platform/system/processes/ToolArguments.h"
#include "driver/ui/config/modeldata/ModelCapBuilder.h"

namespace {

constexpr char kUsage[] =
    "usage: modelcap-build SOURCE.txt OUTPUT\n"
    "Builds a model capability file from its text source. OUTPUT is\n"
    "replaced only when the whole file was built and written.\n";

}  // namespace

int main(int argc, char** argv) {
  const ToolArguments arguments(argc, argv);
  if (arguments.AsksForHelp()) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const std::vector<std::string> files = arguments.Operands();
  // A wrong operand count exits with 2 and prints the usage on standard error, which sets it apart
  // from a request for help (0, standard output) and from a failed build (1).
  if (files.size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  GrowingBuffer source;
  std::string error;
  // The memory setting is checked first, and a failure there skips the read, so error holds the
  // message of the one step that failed.
  if (!CheckFreeMemorySetting(&error) || !ReadToolInput(files[0], &source, &error, kModelCapSourceLimit)) {
    std::fprintf(stderr, "modelcap-build: %s\n", error.c_str());
    return 1;
  }
  const auto bytes = BuildWholeModelCapFile(std::string_view(reinterpret_cast<const char*>(source.data()), source.size()),
                                       &error);
  // An empty result is how the builder reports failure. Its message names a line at most, so the
  // source's name is put before it.
  if (bytes.empty()) {
    std::fprintf(stderr, "modelcap-build: %s: %s\n", files[0].c_str(), error.c_str());
    return 1;
  }
  // OUTPUT is first touched here, once the whole file is in memory.
  if (!WriteToolOutput(files[1], std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error)) {
    std::fprintf(stderr, "modelcap-build: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

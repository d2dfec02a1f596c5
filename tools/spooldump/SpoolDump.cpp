// spooldump: lists the records of a spool record stream file, one a line.
//   spooldump FILE

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/spooldump/SpoolDecoder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: spooldump FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "spooldump: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  const DecodedStream stream = DecodeSpoolStream(bytes);
  for (const DecodedRecord& record : stream.records) {
    std::printf("%08zx %02x %6zu  %s\n", record.offset, record.kind, record.length, record.text.c_str());
  }
  if (!stream.error.empty()) {
    std::fprintf(stderr, "spooldump: %s\n", stream.error.c_str());
    return 1;
  }
  return 0;
}

/*
 * Turns printer data into one PNG for each sheet. RunPort2Png reads the arguments, opens the data
 * and hands it to ReadPortSheets, which calls back with each decoded sheet; the callback squares
 * the pixels if asked, encodes the sheet in memory and writes it under the next number. A failed
 * write stops the decoding, and sheets already written stay. Errors are told in a fixed order: a
 * failed write, then a failed read, then faulty data.
 */
#include "tools/port2png/Port2Png.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/system/files/ToolFiles.h"
#include "platform/system/processes/ToolArguments.h"
#include "driver/output/PortDecoder.h"
#include "driver/output/PortSheetPng.h"

namespace fs = std::filesystem;

namespace {

constexpr char kUsage[] =
    "usage: port2png [--square] [-o PREFIX] PORTFILE\n"
    "Writes each sheet of the printer data in PORTFILE (a port file or a\n"
    "capture of printer data) as PREFIX-N.png at the sheet's own resolutions;\n"
    "PREFIX defaults to PORTFILE without its extension.\n"
    "  --square   scale each sheet to square pixels at the smaller of its\n"
    "             two resolutions, so that it shows in its true shape\n";

// The sheet is encoded completely before the file is touched, so a sheet that cannot be encoded
// leaves nothing at `path`. Either step may fill `reason`.
bool WritePng(const PortSheet& sheet, const std::string& path, std::string* reason) {
  std::string bytes;
  return EncodeSheetPng(sheet, &bytes, reason) && WriteToolOutput(path, bytes, reason);
}

}  // namespace

PortSheet SquarePixels(const PortSheet& sheet) {
  const unsigned rx = sheet.resolution[0], ry = sheet.resolution[1];
  // Besides sheets that are square already, this returns unchanged those without a resolution or
  // an area, and those whose buffer does not match their size, since the indexing below relies on
  // that match.
  if (rx == 0 || ry == 0 || rx == ry || sheet.width == 0 || sheet.height == 0 ||
      sheet.pixels.size() != std::size_t{sheet.width} * sheet.height * sheet.channels) {
    return sheet;
  }
  // The denser axis is averaged down to the other's resolution: each new
  // pixel is the mean of the pixels it covers, so nothing is made up.
  const bool acrossDenser = rx > ry;
  const unsigned low = std::min(rx, ry), high = std::max(rx, ry);
  const unsigned from = acrossDenser ? sheet.width : sheet.height;
  // Rounds to the nearest size, and to no less than 1. For 5 pixels at 720 dpi against 360: (5 x
  // 360 + 360) / 720 = 3. The product is taken in 64 bits so that it cannot overflow.
  const unsigned to = std::max(1u, static_cast<unsigned>((std::uint64_t{from} * low + high / 2) / high));
  PortSheet square;
  square.channels = sheet.channels;
  square.width = acrossDenser ? to : sheet.width;
  square.height = acrossDenser ? sheet.height : to;
  square.resolution[0] = square.resolution[1] = low;
  square.pixels.resize(std::size_t{square.width} * square.height * square.channels);
  const std::size_t c = sheet.channels;
  for (unsigned y = 0; y < square.height; ++y) {
    for (unsigned x = 0; x < square.width; ++x) {
      const unsigned i = acrossDenser ? x : y;
      // Each range starts where the one before it ended, so every source pixel is counted once.
      // With 5 pixels going to 3 the ranges are 0, then 1 to 2, then 3 to 4.
      const unsigned first = static_cast<unsigned>(std::uint64_t{i} * from / to);
      const unsigned last = std::max(first + 1, static_cast<unsigned>(std::uint64_t{i + 1} * from / to));
      for (std::size_t k = 0; k < c; ++k) {
        unsigned sum = 0;
        for (unsigned j = first; j < last; ++j) {
          const std::size_t sx = acrossDenser ? j : x, sy = acrossDenser ? y : j;
          sum += sheet.pixels[(sy * sheet.width + sx) * c + k];
        }
        // Adding half the count rounds the mean to nearest: samples 1 and 2 give (3 + 1) / 2 = 2.
        square.pixels[(std::size_t{y} * square.width + x) * c + k] =
            static_cast<std::uint8_t>((sum + (last - first) / 2) / (last - first));
      }
    }
  }
  return square;
}

// Returns 0 when at least one sheet was written and nothing failed, 1 when a file or its data
// failed, and 2 for wrong usage.
int RunPort2Png(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> prefix, given;
  bool square = false;
  std::string reason;
  const auto usage = [&] {
    err << kUsage;
    return 2;
  };
  for (ToolArguments arguments(args); arguments.Next();) {
    const std::string& arg = arguments.Current();
    std::string value;
    if (!arguments.IsOption()) {
      if (given) return usage();
      given = arg;
    } else if (arg == "--help" || arg == "-h") {
      out << kUsage;
      return 0;
    } else if (arg == "--square") {
      square = true;
    } else if (arg != "-o" || !arguments.TakeValue(&value)) {
      // TakeValue is asked only for -o, so an unknown option ends here without taking the argument
      // after it.
      return usage();
    } else if (!CheckNamed(value, "write", &reason)) {
      // An empty prefix names no file: it is not taken for none given.
      err << "port2png: " << reason << "\n";
      return 1;
    } else {
      prefix = value;
    }
  }
  if (!given) return usage();
  const std::string& input = *given;
  // Only the last extension goes: jobs/page.prn gives the prefix jobs/page and the first picture
  // jobs/page-1.png.
  if (!prefix) prefix = (fs::path(input).parent_path() / fs::path(input).stem()).string();
  // The data is read as it is decoded, a sheet at a time: a port file of
  // gigabytes is never held whole.
  ToolInput data;
  if (!data.Open(input, &reason, kPrintJobDataLimit)) {
    err << "port2png: " << reason << "\n";
    return 1;
  }
  // Decoding takes long: a folder the pictures cannot go into is told first.
  if (!CanWriteInto(*prefix + "-1.png", &reason)) {
    err << "port2png: " << reason << "\n";
    return 1;
  }
  std::string framing;
  std::size_t written = 0;
  bool unwritten = false;
  const std::string stopped = ReadPortSheets(
      PortDataSource(data.Source(), &framing),
      [&](PortSheet&& read) {
        // `written` goes up only after a sheet is safely stored, so the names run from 1 without
        // gaps.
        const std::string path = *prefix + "-" + std::to_string(written + 1) + ".png";
        const PortSheet sheet = square ? SquarePixels(read) : std::move(read);
        if (!WritePng(sheet, path, &reason)) {
          // The reason may come from the encoder or from the file writer; the words and the path
          // are added only when it does not already begin with them.
          err << "port2png: " << (reason.rfind("cannot write", 0) == 0 ? "" : "cannot write " + path + ": ") << reason
              << "\n";
          unwritten = true;
          return false;
        }
        ++written;
        out << path << ": " << sheet.width << " x " << sheet.height << " at " << sheet.resolution[0] << " x "
            << sheet.resolution[1] << " dpi\n";
        return true;
      });
  if (unwritten) return 1;
  // Asked before the decoder's own complaint, because data cut short by a failed read can also
  // look like damaged data.
  if (data.Failed(&reason)) {
    err << "port2png: " << reason << "\n";
    return 1;
  }
  const std::string error = stopped.empty() ? framing : stopped;
  // Data that decodes without complaint but holds no sheet is an error too.
  if (written == 0 || !error.empty()) {
    err << "port2png: " << input << ": " << (error.empty() ? "no sheets" : error) << "\n";
    return 1;
  }
  return 0;
}

// The port2png tool: sheets of a port file as pictures, and clear errors.

#include <gtest/gtest.h>

#include <cups/raster.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/port2png/Port2Png.h"
#include "driver/output/PortDecoder.h"
#include "driver/output/PortSheetPng.h"
#include "testing/TestOutput.h"

namespace fs = std::filesystem;

namespace {

fs::path Folder() { return testing_support::FreshTestFolder("port2png"); }

ssize_t Append(void* context, unsigned char* bytes, size_t length) {
  static_cast<std::vector<std::uint8_t>*>(context)->insert(static_cast<std::vector<std::uint8_t>*>(context)->end(),
                                                          bytes, bytes + length);
  return static_cast<ssize_t>(length);
}

// Printer data: a command packet, then a PWG stream of two `width` x 4
// sheets (red, then green, every second pixel a shade darker) at `xdpi` x
// `ydpi`.
std::vector<std::uint8_t> PortBytes(unsigned xdpi = 300, unsigned ydpi = 300, unsigned width = 8) {
  std::vector<std::uint8_t> bytes = {'J', 'S', 4, 0, 0, 0, 0, 0};
  cups_raster_t* raster = cupsRasterOpenIO(&Append, &bytes, CUPS_RASTER_WRITE_PWG);
  for (int sheet = 0; sheet < 2; ++sheet) {
    cups_page_header2_t header;
    cupsRasterInitPWGHeader(&header, pwgMediaForPWG("na_letter_8.5x11in"), "srgb_8", static_cast<int>(xdpi), static_cast<int>(ydpi),
                            "one-sided", nullptr);
    header.cupsWidth = width;
    header.cupsHeight = 4;
    header.cupsBytesPerLine = 3 * width;
    cupsRasterWriteHeader2(raster, &header);
    std::vector<unsigned char> row(3 * width, 0);
    for (unsigned x = 0; x < width; ++x) row[3 * x + sheet] = static_cast<unsigned char>(255 - x % 2);
    for (int y = 0; y < 4; ++y) cupsRasterWritePixels(raster, row.data(), 3 * width);
  }
  cupsRasterClose(raster);
  return bytes;
}

// The data in a capture file: its head, then the data in chunks of up to
// `chunk` bytes, a marker after the first.
std::vector<std::uint8_t> Capture(const std::vector<std::uint8_t>& data, std::size_t chunk) {
  std::vector<std::uint8_t> capture(556, 0);
  const std::u16string magic = u"OndixPrintDriver";
  std::memcpy(capture.data(), magic.data(), 32);
  for (std::size_t at = 0; at < data.size(); at += chunk) {
    const std::size_t length = std::min(chunk, data.size() - at);
    capture.push_back(static_cast<std::uint8_t>(length));
    capture.push_back(static_cast<std::uint8_t>(length >> 8));
    capture.insert(capture.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + length));
    if (at == 0) capture.insert(capture.end(), {0, 0, 1, 0});
  }
  return capture;
}

int RunTool(const std::vector<std::string>& args, std::string* out, std::string* err) {
  std::ostringstream o, e;
  const int code = RunPort2Png(args, o, e);
  *out = o.str();
  *err = e.str();
  return code;
}

TEST(Port2PngTest, EverySheetBecomesAPicture) {
  const fs::path folder = Folder();
  const std::vector<std::uint8_t> port = PortBytes();
  std::ofstream((folder / "job.prn").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(port.data()), static_cast<std::streamsize>(port.size()));
  std::string out, err;
  EXPECT_EQ(RunTool({(folder / "job.prn").string()}, &out, &err), 0) << err;
  EXPECT_TRUE(fs::exists(folder / "job-1.png"));
  EXPECT_TRUE(fs::exists(folder / "job-2.png"));
  EXPECT_FALSE(fs::exists(folder / "job-3.png"));
  const PortData data = DecodePortData(port);
  ASSERT_EQ(data.sheets.size(), 2u);
  EXPECT_EQ(data.sheets[1].pixels[1], 255);
  EXPECT_EQ(data.sheets[1].pixels[0], 0);
}

// Printer data cut short (a port file whose job was stopped, a copy that
// did not finish): the sheets read whole become pictures, the cut one is
// named, and the tool fails. A sheet whose pixels stop short of its size is
// never written.
TEST(Port2PngTest, ACutPortFileGivesItsWholeSheetsAndSaysWhereItEnds) {
  const fs::path folder = Folder();
  std::vector<std::uint8_t> port = PortBytes();
  port.pop_back();
  std::ofstream((folder / "cut.prn").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(port.data()), static_cast<std::streamsize>(port.size()));
  std::string out, err;
  EXPECT_EQ(RunTool({(folder / "cut.prn").string()}, &out, &err), 1);
  EXPECT_EQ(err, "port2png: " + (folder / "cut.prn").string() + ": sheet 2 ends early\n");
  EXPECT_TRUE(fs::exists(folder / "cut-1.png"));
  EXPECT_FALSE(fs::exists(folder / "cut-2.png"));
  const PortData data = DecodePortData(port);
  ASSERT_EQ(data.sheets.size(), 1u);
  EXPECT_EQ(data.sheets[0].pixels.size(), 8u * 4 * 3);

  PortSheet shortOfRows = data.sheets[0];
  shortOfRows.pixels.resize(8 * 3 * 3);
  std::string png, reason;
  EXPECT_FALSE(EncodeSheetPng(shortOfRows, &png, &reason));
  EXPECT_EQ(reason, "the sheet's pixels do not fill its size");
  EXPECT_TRUE(png.empty());
}

struct PngFacts {
  png_uint_32 width = 0, height = 0, xPerMetre = 0, yPerMetre = 0;
  int unit = -1;
};

PngFacts ReadPngFacts(const fs::path& path) {
  PngFacts facts;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return facts;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    facts.width = png_get_image_width(png, info);
    facts.height = png_get_image_height(png, info);
    png_get_pHYs(png, info, &facts.xPerMetre, &facts.yPerMetre, &facts.unit);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return facts;
}

// A 1440 x 720 dpi sheet keeps its pixels and says its two resolutions, so
// that a viewer shows it in its true shape; asked for square pixels, the
// denser axis is averaged down to the other's resolution.
TEST(Port2PngTest, PicturesCarryTheSheetsResolutionsAndCanBeMadeSquare) {
  const fs::path folder = Folder();
  const std::vector<std::uint8_t> port = PortBytes(1440, 720);
  std::ofstream((folder / "fine.prn").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(port.data()), static_cast<std::streamsize>(port.size()));
  struct Case {
    std::vector<std::string> options;
    const char* prefix;
    png_uint_32 width, height, xPerMetre, yPerMetre;
  };
  const Case cases[] = {
      {{}, "as-printed", 8, 4, 56693, 28346},
      {{"--square"}, "square", 4, 4, 28346, 28346},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    for (const std::string& more : {std::string("-o"), (folder / c.prefix).string(), (folder / "fine.prn").string()}) {
      args.push_back(more);
    }
    std::string out, err;
    ASSERT_EQ(RunTool(args, &out, &err), 0) << err;
    const PngFacts facts = ReadPngFacts(folder / (std::string(c.prefix) + "-1.png"));
    EXPECT_EQ(facts.width, c.width) << c.prefix;
    EXPECT_EQ(facts.height, c.height) << c.prefix;
    EXPECT_EQ(facts.unit, PNG_RESOLUTION_METER) << c.prefix;
    EXPECT_EQ(facts.xPerMetre, c.xPerMetre) << c.prefix;
    EXPECT_EQ(facts.yPerMetre, c.yPerMetre) << c.prefix;
  }
  // Averaging: two pixels across, one black and one white, become grey.
  PortSheet sheet;
  sheet.width = 4;
  sheet.height = 1;
  sheet.channels = 1;
  sheet.resolution[0] = 1440;
  sheet.resolution[1] = 720;
  sheet.pixels = {0, 255, 0, 0};
  const PortSheet square = SquarePixels(sheet);
  EXPECT_EQ(square.width, 2u);
  EXPECT_EQ(square.height, 1u);
  EXPECT_EQ(square.resolution[0], 720u);
  EXPECT_EQ(square.resolution[1], 720u);
  EXPECT_EQ(square.pixels, (std::vector<std::uint8_t>{128, 0}));
  // Taller than wide works the same way down the sheet.
  sheet.resolution[0] = 360;
  sheet.width = 1;
  sheet.height = 4;
  EXPECT_EQ(SquarePixels(sheet).pixels, (std::vector<std::uint8_t>{128, 0}));
}

TEST(Port2PngTest, BadInputIsNamedWithItsReason) {
  const fs::path folder = Folder();
  std::ofstream((folder / "empty.prn").string());
  std::ofstream((folder / "text.prn").string()) << "not printer data";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  const std::string dir = folder.string();
  for (const Case& c : {Case{{dir}, 1, "port2png: cannot read " + dir + ": Is a directory"},
                        Case{{dir + "/missing.prn"}, 1, "port2png: cannot read " + dir + "/missing.prn: No such file"},
                        Case{{dir + "/empty.prn"}, 1, "port2png: cannot read " + dir + "/empty.prn: the file is empty"},
                        Case{{dir + "/text.prn"}, 1, "port2png: " + dir + "/text.prn: no PWG Raster data"},
                        Case{{}, 2, "usage: port2png"}}) {
    std::string out, err;
    EXPECT_EQ(RunTool(c.args, &out, &err), c.code);
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
  }
  std::string out, err;
  EXPECT_EQ(RunTool({"--help"}, &out, &err), 0);
  EXPECT_EQ(out.rfind("usage: port2png", 0), 0u);
}

// Page headers are checked against themselves and the limit before any
// pixel is kept, and a sheet's pixels grow only with the lines decoded: a
// header that claims gigabytes costs nothing ahead of the data.
TEST(Port2PngTest, PageHeadersThatClaimMoreThanTheDataHoldAreReadLineByLine) {
  const std::vector<std::uint8_t> port = PortBytes();
  const std::size_t header = 12;  // after the command packet and the sync word
  auto patched = [&](std::initializer_list<std::pair<std::size_t, std::uint32_t>> fields) {
    std::vector<std::uint8_t> bytes = port;
    for (const auto& [offset, value] : fields) {
      for (int i = 0; i < 4; ++i) bytes[header + offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
    return bytes;
  };
  constexpr std::size_t kWidth = 372, kHeight = 376, kBitsPerPixel = 388, kBytesPerLine = 392;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t sheets;
    std::string error;
  };
  const Case cases[] = {
      {"four gigabytes of lines", patched({{kWidth, 0x40000000}, {kBytesPerLine, 0xC0000000}}), 0,
       "sheet 1 is larger than a sheet can be"},
      {"a million lines of data that is not there", patched({{kHeight, 1u << 20}}), 0, "sheet 1 ends early"},
      {"more lines than a sheet has", patched({{kHeight, (1u << 20) + 1}}), 0, "sheet 1 is larger than a sheet can be"},
      {"a line length that is not the width's", patched({{kBytesPerLine, 25}}), 0, ""},
      {"16 bits a pixel", patched({{kBitsPerPixel, 16}, {kBytesPerLine, 16}}), 0, "unsupported pixel format"},
  };
  for (const Case& c : cases) {
    const PortData data = DecodePortData(c.bytes);
    EXPECT_EQ(data.sheets.size(), c.sheets) << c.name;
    EXPECT_EQ(data.error, c.error) << c.name;
    for (const PortSheet& sheet : data.sheets) EXPECT_LT(sheet.pixels.size(), 4096u) << c.name;
  }
}

// Printer data read in pieces of any size reads as it does whole, a
// capture of it through its framing as the data itself; a capture cut in a
// chunk says so. The tool writes the sheets of a capture as of its data.
TEST(Port2PngTest, DataReadInPiecesReadsAsAWholeAndACaptureAsItsData) {
  // Lines longer than the pieces the data is read in: sheets thirty
  // thousand pixels wide, none the same as the next.
  const std::vector<std::uint8_t> data = PortBytes(1440, 720, 30000);
  const std::vector<std::uint8_t> capture = Capture(data, 1000);
  const std::vector<std::uint8_t> cutCapture(capture.begin(), capture.end() - 10);
  const PortData whole = DecodePortData(data);
  const struct {
    const char* name;
    const std::vector<std::uint8_t>& bytes;
    std::string framing;
  } cases[] = {
      {"data", data, ""},
      {"capture", capture, ""},
      {"cut capture", cutCapture, "a chunk runs past the end of the capture"},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{70000}}) {
      SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
      std::size_t at = 0;
      std::string framing;
      const ByteSource source = PortDataSource(
          [&](std::uint8_t* into, std::size_t most) {
            const std::size_t count = std::min({most, piece, c.bytes.size() - at});
            std::memcpy(into, c.bytes.data() + at, count);
            at += count;
            return count;
          },
          &framing);
      std::vector<PortSheet> sheets;
      const std::string error = ReadPortSheets(source, [&](PortSheet&& sheet) {
        sheets.push_back(std::move(sheet));
        return true;
      });
      EXPECT_EQ(framing, c.framing);
      const PortData expected = c.framing.empty() ? whole : DecodePortData(UnframeCapture(c.bytes, &framing));
      EXPECT_EQ(error, expected.error);
      ASSERT_EQ(sheets.size(), expected.sheets.size());
      for (std::size_t i = 0; i < sheets.size(); ++i) EXPECT_TRUE(sheets[i].pixels == expected.sheets[i].pixels);
    }
  }
  ASSERT_EQ(whole.sheets.size(), 2u);
  const fs::path folder = Folder();
  std::ofstream((folder / "job.cap").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(capture.data()), static_cast<std::streamsize>(capture.size()));
  std::string out, err;
  EXPECT_EQ(RunTool({(folder / "job.cap").string()}, &out, &err), 0) << err;
  EXPECT_EQ(out, (folder / "job-1.png").string() + ": 30000 x 4 at 1440 x 720 dpi\n" + (folder / "job-2.png").string() +
                     ": 30000 x 4 at 1440 x 720 dpi\n");
}

}  // namespace

// Watermark bitmaps: the SWB cache file and its reader, the reduction of a
// mark to 128 pixels on its longer side, the cache kept per source file and
// refreshed when the file changes, the refusals of damaged files, and the
// display copy in the mark's colour and density.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "driver/ui/config/files/WatermarkFileRecords.h"
#include "driver/ui/sheetsupport/drawing/DibUtilities.h"
#include "driver/ui/sheetsupport/sheet/SwbFile.h"
#include "driver/ui/sheetsupport/preview/WatermarkBitmaps.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "testing/ShortFolder.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/system/files/KaveloFolders.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRecord = wat::kRecordSize;

// A 24-bit BMP file: white with a black block over its left third.
std::vector<BYTE> Bitmap(LONG width, LONG height, WORD bits = 24) {
  const DWORD row = DibRowBytes(width, bits);
  const DWORD image = row * static_cast<DWORD>(height < 0 ? -height : height);
  std::vector<BYTE> b(54 + image, 0xFF);
  StoreLE16(&b[0], 0x4D42);
  StoreLE32(&b[2], static_cast<DWORD>(b.size()));
  StoreLE32(&b[6], 0);
  StoreLE32(&b[10], 54);
  StoreLE32(&b[14], 40);
  StoreLE32(&b[18], static_cast<DWORD>(width));
  StoreLE32(&b[22], static_cast<DWORD>(height));
  StoreLE16(&b[26], 1);
  StoreLE16(&b[28], bits);
  StoreLE32(&b[30], 0);
  StoreLE32(&b[34], 0);
  StoreLE32(&b[38], 0);
  StoreLE32(&b[42], 0);
  StoreLE32(&b[46], 0);
  StoreLE32(&b[50], 0);
  if (bits == 24)
    for (LONG y = 0; y < (height < 0 ? -height : height); ++y)
      for (LONG x = 0; x < width / 3; ++x)
        for (int c = 0; c < 3; ++c) b[54 + static_cast<size_t>(y) * row + 3 * static_cast<size_t>(x) + c] = 0;
  return b;
}

void Write(const fs::path& path, const std::vector<BYTE>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::vector<BYTE> Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The user's private folder, where the caches of user marks live.
fs::path UserCacheFolder() { return KaveloUserPrivateFolder("watermarks"); }

// Stores a path in a record's text field of 260 characters.
void StorePath(BYTE* field, const std::u16string& path) {
  std::fill(field, field + 2 * 260, BYTE{0});
  for (size_t i = 0; i < path.size() && i < 259; ++i) StoreLE16(field + 2 * i, path[i]);
}

// The sheet with user marks of kind 5 (bitmap files) behind the list's
// built-in marks, each naming its file and a cache in the user's folder.
// A mark's record holds its file's path in 260 characters, so the files lie
// in a short folder, wherever the checkout lies.
class WatermarkTest : public testing::Test {
 protected:
  void SetUp() override {
    folder = files.Path().string();
    settings = sheet.Settings();
    ASSERT_TRUE(settings->EnsureLoaded(3));
    settings->GetBuiltInCount(&builtIn);
    ASSERT_EQ(builtIn, 2);
  }
  // Adds a user mark for a file; answers its record.
  LONG AddMark(const fs::path& file, LONG kind = 5, WORD density = 100) {
    LONG total = 0;
    settings->GetTotalCount(&total);
    BYTE* r = settings->GetRecords() + static_cast<size_t>(total) * kRecord;
    std::fill(r, r + kRecord, BYTE{0});
    StoreLE16(r, static_cast<WORD>(total));
    StoreLE32(r + 6, static_cast<DWORD>(kind));
    r[436] = 0x40;  // blue 0x40, green 0x80, red 0xC0
    r[437] = 0x80;
    r[438] = 0xC0;
    StoreLE16(r + 440, density);
    StorePath(r + 442, Utf8ToUtf16(file.string()));
    StorePath(r + 970, Utf8ToUtf16((UserCacheFolder() / "placeholder.SWB").string()));
    EXPECT_TRUE(settings->SetUserCount(total + 1 - builtIn));
    EXPECT_TRUE(settings->SetTotalCount(total + 1));
    return total;
  }
  void ResetMarks() {
    ASSERT_TRUE(settings->SetUserCount(0));
    ASSERT_TRUE(settings->SetTotalCount(builtIn));
  }
  std::string CachePath(LONG record) {
    WCHAR path[MAX_PATH] = {};
    settings->CopyMarkPreparedPath(record, path, MAX_PATH);
    return Utf16ToUtf8(path);
  }
  LONG Load(LONG record) {
    WCHAR path[MAX_PATH] = {};
    settings->CopyMarkBitmapPath(record, path, MAX_PATH);
    return LoadWatermarkBitmap(nullptr, path, sheet.Context(), record);
  }

  SheetTestContext sheet;
  CDriverSettings* settings = nullptr;
  const testing_support::ShortFolder files{"kavelo-watermarks"};
  std::string folder;
  LONG builtIn = 0;
};

}  // namespace

TEST(SwbFile, TargetSizesKeepTheRatioAndAtLeastOnePixel) {
  struct Case {
    LONG w, h, tw, th;
  } cases[] = {{300, 100, 128, 42}, {100, 300, 42, 128}, {128, 128, 128, 128},
               {5000, 1, 128, 1},   {1, 5000, 1, 128},   {7, 3, 128, 54}};
  for (const Case& c : cases) {
    LONG tw = 0, th = 0;
    SwbTargetSize(c.w, c.h, &tw, &th);
    EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
  }
  EXPECT_EQ(SwbDibSize(128, 42, 1), 40u + 8u + 128u * 42u + 512u);
}

TEST(SwbFile, ReaderRefusesWhatIsNotAnSwbFile) {
  std::vector<BYTE> dib(SwbDibSize(128, 42, 1), 0);
  BITMAPINFOHEADER header{40, 128, 42, 1, 1, 0, 0, 0, 0, 2, 0};
  WriteBitmapInfoHeader(header, dib.data());
  const std::vector<BYTE> good = MakeSwbFile(dib.data(), static_cast<DWORD>(dib.size()));
  std::vector<BYTE> out;
  ASSERT_TRUE(ReadSwbDib(good.data(), good.size(), &out));
  EXPECT_EQ(out, dib);
  struct Case {
    const char* name;
    size_t offset;
    DWORD value;
    int width;
  } cases[] = {{"not BM", 0, 0x4D43, 2},           {"offset not 14", 10, 54, 4},
               {"size past the file", 2, 99999, 4}, {"size under a header", 2, 20, 4},
               {"width 0", 18, 0, 4},              {"width past 128", 18, 129, 4},
               {"4 bits", 28, 4, 2},               {"colours not 2^bits", 46, 3, 4},
               {"height past 128", 22, 200, 4}};
  for (const Case& c : cases) {
    std::vector<BYTE> bad = good;
    if (c.width == 2) StoreLE16(&bad[c.offset], static_cast<WORD>(c.value));
    else StoreLE32(&bad[c.offset], c.value);
    EXPECT_FALSE(ReadSwbDib(bad.data(), bad.size(), &out)) << c.name;
  }
  EXPECT_FALSE(ReadSwbDib(good.data(), 13, &out)) << "a short header";
  // Rows that do not fit the DIB the size field gives.
  std::vector<BYTE> short8 = good;
  StoreLE16(&short8[14 + 14], 8);
  StoreLE32(&short8[14 + 32], 256);
  EXPECT_FALSE(ReadSwbDib(short8.data(), short8.size(), &out));
}

TEST_F(WatermarkTest, AThreeToOneBitmapBecomesA128By42SwbThatIsReadBack) {
  const fs::path source = fs::path(folder) / "wide.bmp";
  Write(source, Bitmap(300, 100));
  const LONG record = AddMark(source);
  ASSERT_EQ(Load(record), kWatermarkLoaded);
  SheetState* state = sheet.State();
  ASSERT_NE(state->watermarkDib, nullptr);
  ASSERT_NE(state->watermarkDisplayDib, nullptr);
  EXPECT_EQ(GetDibWidth(state->watermarkDib), 128);
  EXPECT_EQ(GetDibHeight(state->watermarkDib), 42);
  EXPECT_EQ(state->watermarkDibSize, 40u + 8u + 128u * 42u + 512u);

  // The cache file: its name keeps the source's and adds the path's hash.
  WCHAR expectedName[MAX_PATH];
  UserSwbFileName(Utf8ToUtf16(source.string()).c_str(), expectedName, MAX_PATH);
  const fs::path cache = UserCacheFolder() / Utf16ToUtf8(expectedName);
  EXPECT_EQ(CachePath(record), cache.string()) << "the record names its cache";
  EXPECT_EQ(Utf16ToUtf8(expectedName).rfind("wide-", 0), 0u);
  const std::vector<BYTE> swb = Read(cache);
  ASSERT_EQ(swb.size(), 14u + state->watermarkDibSize);
  EXPECT_EQ(LoadLE16(&swb[0]), 0x4D42);
  EXPECT_EQ(LoadLE32(&swb[2]), swb.size());
  EXPECT_EQ(LoadLE32(&swb[6]), 0u);
  EXPECT_EQ(LoadLE32(&swb[10]), 14u);
  EXPECT_EQ(LoadLE32(&swb[14]), 40u);
  EXPECT_EQ(LoadLE32(&swb[18]), 128u);
  EXPECT_EQ(LoadLE32(&swb[22]), 42u);
  EXPECT_EQ(LoadLE16(&swb[28]), 1) << "one bit per pixel for a bitmap file's mark";
  EXPECT_EQ(LoadLE32(&swb[46]), 2u);
  const BYTE* table = &swb[14 + 40];
  const bool blackFirst = table[0] == 0 && table[1] == 0 && table[2] == 0;
  const BYTE* rows = table + 8;
  // The black third is the left 42 pixels: its bits stand for the black entry.
  const BYTE left = rows[0], right = rows[15];
  EXPECT_EQ(left, blackFirst ? 0x00 : 0xFF);
  EXPECT_EQ(right, blackFirst ? 0xFF : 0x00);
  EXPECT_EQ(std::vector<BYTE>(swb.begin() + 14, swb.end()),
            std::vector<BYTE>(state->watermarkDib, state->watermarkDib + state->watermarkDibSize));

  // A second load takes the cache (a mark put into it shows), until the
  // source file's time changes.
  std::vector<BYTE> marked = swb;
  marked[14 + 48 + 20 * 16 + 8] ^= 0xFF;
  Write(cache, marked);
  ASSERT_EQ(Load(record), kWatermarkLoaded);
  EXPECT_EQ(state->watermarkDib[48 + 20 * 16 + 8], marked[14 + 48 + 20 * 16 + 8]);
  fs::last_write_time(source, fs::last_write_time(source) + std::chrono::seconds(10));
  ASSERT_EQ(Load(record), kWatermarkLoaded);
  EXPECT_EQ(state->watermarkDib[48 + 20 * 16 + 8], swb[14 + 48 + 20 * 16 + 8]) << "parsed again";
  EXPECT_EQ(Read(cache), swb) << "and its cache written again";
}

TEST_F(WatermarkTest, MarksOfOneNameInTwoFoldersKeepTheirOwnCaches) {
  fs::create_directories(fs::path(folder) / "a");
  fs::create_directories(fs::path(folder) / "b");
  Write(fs::path(folder) / "a" / "logo.bmp", Bitmap(300, 100));
  Write(fs::path(folder) / "b" / "logo.bmp", Bitmap(100, 300));
  const LONG first = AddMark(fs::path(folder) / "a" / "logo.bmp");
  const LONG second = AddMark(fs::path(folder) / "b" / "logo.bmp");
  ASSERT_EQ(Load(first), kWatermarkLoaded);
  ASSERT_EQ(Load(second), kWatermarkLoaded);
  EXPECT_NE(CachePath(first), CachePath(second));
  ASSERT_EQ(Load(first), kWatermarkLoaded);
  EXPECT_EQ(GetDibWidth(sheet.State()->watermarkDib), 128) << "the first mark's own cache";
  EXPECT_EQ(GetDibHeight(sheet.State()->watermarkDib), 42);
}

TEST_F(WatermarkTest, DamagedAndOversizedFilesAreRefused) {
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    LONG result;
  };
  std::vector<BYTE> notBm = Bitmap(30, 10);
  notBm[0] = 'X';
  std::vector<BYTE> zeroWidth = Bitmap(30, 10);
  StoreLE32(&zeroWidth[18], 0);
  std::vector<BYTE> absurd = Bitmap(30, 10);
  StoreLE32(&absurd[18], 0x7FFFFFFF);
  std::vector<BYTE> oddHeader = Bitmap(30, 10);
  StoreLE32(&oddHeader[14], 64);
  std::vector<BYTE> truncated = Bitmap(30, 10);
  truncated.resize(100);
  std::vector<BYTE> smallImage = Bitmap(30, 10);
  StoreLE32(&smallImage[34], 16);
  const Case cases[] = {{"not a bitmap", notBm, kWatermarkNotABitmap},
                        {"width 0", zeroWidth, kWatermarkNotABitmap},
                        {"absurd width", absurd, kWatermarkNotABitmap},
                        {"unknown header size", oddHeader, kWatermarkNotABitmap},
                        {"rows cut short", truncated, kWatermarkReadFailed},
                        {"an image size smaller than the rows", smallImage, kWatermarkNotABitmap},
                        {"a header cut short", std::vector<BYTE>(notBm.begin(), notBm.begin() + 10),
                         kWatermarkCannotOpen}};
  for (const Case& c : cases) {
    const fs::path file = fs::path(folder) / (std::string(c.name) + ".bmp");
    Write(file, c.bytes);
    ResetMarks();
    EXPECT_EQ(Load(AddMark(file)), c.result) << c.name;
  }
  ResetMarks();
  EXPECT_EQ(Load(AddMark(fs::path(folder) / "missing.bmp")), kWatermarkCannotOpen);
  // A file past 15 MB.
  const fs::path big = fs::path(folder) / "big.bmp";
  Write(big, Bitmap(30, 10));
  fs::resize_file(big, kWatermarkFileLimit + 1);
  EXPECT_EQ(Load(AddMark(big)), kWatermarkTooLarge);
  EXPECT_EQ(sheet.State()->watermarkDib, nullptr) << "no failure leaves a mark";
}

TEST_F(WatermarkTest, DisplayCopyTakesTheColourAndDensity) {
  const fs::path source = fs::path(folder) / "mark.bmp";
  Write(source, Bitmap(300, 100));
  const LONG record = AddMark(source, 5, 50);
  settings->SetWatermarkIndex(record);
  settings->SetColourMode(1);
  ASSERT_TRUE(LoadCurrentWatermarkBitmap(nullptr, sheet.Context()));
  const BYTE* loaded = sheet.State()->watermarkDib;
  const BYTE* shown = sheet.State()->watermarkDisplayDib;
  ASSERT_NE(shown, nullptr);
  const BYTE* table = shown + 40;
  const bool blackFirst = loaded[40] == 0;
  // The ink entry keeps black (white entry 0) or takes the colour (black
  // entry 0); both lightened to half density.
  auto lighten = [](int v) { return static_cast<BYTE>(255 - (255 - v) * 50 / 100); };
  if (blackFirst) {
    EXPECT_EQ(table[0], lighten(0x40));
    EXPECT_EQ(table[1], lighten(0x80));
    EXPECT_EQ(table[2], lighten(0xC0));
  } else {
    EXPECT_EQ(table[0], 255);
    EXPECT_EQ(table[4], lighten(0));
  }
  EXPECT_EQ(settings->GetWatermarkAspect(), 128 * 100 / 42);
}

TEST_F(WatermarkTest, BuiltInTextMarksLoadThroughTheirDrawnBitmap) {
  settings->SetWatermarkIndex(0);
  ASSERT_EQ(Load(0), kWatermarkLoaded);
  EXPECT_EQ(std::max(GetDibWidth(sheet.State()->watermarkDib), GetDibHeight(sheet.State()->watermarkDib)), 128);
}

// Where reduced marks are cached: a built-in mark beside its drawn bitmap
// in the watermark list's folder; a mark the user added (its record names
// no cache yet) in the user's private folder, made for the user alone
// (closed again when it was left open), never in the shared temporary
// folder nor the process's current directory.
TEST_F(WatermarkTest, TheCacheFolderOfBuiltInAndNewMarks) {
  ASSERT_EQ(Load(0), kWatermarkLoaded);
  WCHAR drawn[MAX_PATH] = {};
  ASSERT_TRUE(settings->CopyMarkBitmapPath(0, drawn, MAX_PATH));
  const fs::path listFolder = fs::path(Utf16ToUtf8(drawn)).parent_path();
  EXPECT_EQ(fs::path(CachePath(0)).parent_path(), listFolder);
  EXPECT_TRUE(fs::exists(listFolder / "one.SWB")) << "named by string 16120";

  const fs::path temporary = fs::path(folder) / "temporary";
  const fs::path current = fs::path(folder) / "current";
  const fs::path home = fs::path(folder) / "home";
  for (const fs::path& f : {temporary, current, home}) {
    fs::remove_all(f);
    fs::create_directories(f);
  }
  const fs::path userFolder = home / "kavelo" / "watermarks";
  fs::create_directories(userFolder);
  fs::permissions(userFolder, fs::perms(0755));
  const fs::path source = fs::path(folder) / "newmark.bmp";
  Write(source, Bitmap(300, 100));
  const LONG record = AddMark(source);
  BYTE* r = settings->GetRecords() + static_cast<size_t>(record) * kRecord;
  std::fill(r + 970, r + 970 + 2 * 260, BYTE{0});  // no cache named yet

  const std::string keptTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  const std::string keptData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  const fs::path keptCurrent = fs::current_path();
  setenv("TMPDIR", temporary.c_str(), 1);
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  fs::current_path(current);
  const LONG loaded = Load(record);
  const fs::path cache = CachePath(record);
  fs::current_path(keptCurrent);
  setenv("TMPDIR", keptTmp.c_str(), 1);
  setenv("XDG_DATA_HOME", keptData.c_str(), 1);

  ASSERT_EQ(loaded, kWatermarkLoaded);
  EXPECT_TRUE(fs::is_empty(current));
  EXPECT_TRUE(fs::is_empty(temporary));
  EXPECT_EQ(cache.parent_path(), userFolder) << "the record now names its cache";
  ASSERT_TRUE(fs::exists(cache));
  EXPECT_EQ(fs::status(cache).permissions() & fs::perms::all, fs::perms(0600));
  EXPECT_EQ(fs::status(userFolder).permissions() & fs::perms::all, fs::perms(0700));
  ResetMarks();
}

// A list is outside input: the cache path a record stores is only a name,
// looked up in the folder the driver keeps the mark's cache in. A stored
// folder elsewhere, absolute or relative to the current directory, is
// never read nor written; a path naming no file gets the driver's own name.
TEST_F(WatermarkTest, AStoredCachePathIsOnlyANameInTheDriversFolder) {
  const fs::path elsewhere = fs::path(folder) / "elsewhere";
  const fs::path current = fs::path(folder) / "current";
  const fs::path relative = fs::path(folder) / "relative";
  for (const fs::path& f : {elsewhere, current, relative}) {
    fs::remove_all(f);
    fs::create_directories(f);
  }
  const fs::path source = fs::path(folder) / "listed.bmp";
  Write(source, Bitmap(300, 100));
  const LONG user = AddMark(source);
  WCHAR drawn[MAX_PATH] = {};
  ASSERT_TRUE(settings->CopyMarkBitmapPath(0, drawn, MAX_PATH));
  const fs::path listFolder = fs::path(Utf16ToUtf8(drawn)).parent_path();
  const std::u16string elsewhereName = Utf8ToUtf16((elsewhere / "planted.SWB").string());
  struct Case {
    LONG record;
    std::u16string stored;
    fs::path answered;
  } cases[] = {{0, elsewhereName, listFolder / "planted.SWB"},
               {0, u"../relative/planted.SWB", listFolder / "planted.SWB"},
               {user, elsewhereName, UserCacheFolder() / "planted.SWB"},
               {user, u"..\\relative\\planted.SWB", UserCacheFolder() / "planted.SWB"},
               {user, u"sub/..", fs::path()}};
  const fs::path keptCurrent = fs::current_path();
  for (const Case& c : cases) {
    const std::string name = Utf16ToUtf8(c.stored) + " of mark " + std::to_string(c.record);
    StorePath(settings->GetRecords() + static_cast<size_t>(c.record) * kRecord + 970, c.stored);
    EXPECT_EQ(CachePath(c.record), c.answered.string()) << name;
    settings->SetWatermarkIndex(c.record);
    fs::current_path(current);
    const LONG loaded = Load(c.record);
    fs::current_path(keptCurrent);
    ASSERT_EQ(loaded, kWatermarkLoaded) << name;
    for (const fs::path& f : {elsewhere, current, relative}) EXPECT_TRUE(fs::is_empty(f)) << name << " wrote into " << f;
    const fs::path cache = CachePath(c.record);
    EXPECT_EQ(cache.parent_path(), c.record == 0 ? listFolder : UserCacheFolder()) << name;
    EXPECT_TRUE(fs::exists(cache)) << name;
  }

  // Nor is a cache read from a stored folder: a planted copy with a pixel
  // changed is not what loads, though the source file has not changed.
  const fs::path good = CachePath(user);
  std::vector<BYTE> planted = Read(good);
  ASSERT_GT(planted.size(), 14u + 48u + 20u * 16u + 8u);
  const size_t pixel = 14 + 48 + 20 * 16 + 8;
  planted[pixel] ^= 0xFF;
  Write(elsewhere / "planted.SWB", planted);
  StorePath(settings->GetRecords() + static_cast<size_t>(user) * kRecord + 970, elsewhereName);
  ASSERT_EQ(Load(user), kWatermarkLoaded);
  EXPECT_NE(sheet.State()->watermarkDib[pixel - 14], planted[pixel]);
  EXPECT_EQ(CachePath(user), good.string()) << "the cache is made again where it belongs";
  ResetMarks();
}

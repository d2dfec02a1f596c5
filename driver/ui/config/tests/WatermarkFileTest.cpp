/*
 * Checks how the driver keeps its watermark list: a header followed by fixed-size records,
 * built-in marks first and the user's behind them. Each case builds a printer with chosen
 * resources, opens a CUserDataFiles on it and compares what its getters answer with the bytes of
 * the list file. A list is built from the resource strings when it is missing, damaged or in
 * another language, and the text marks get drawn bitmaps from which their aspect is taken. Stored
 * counts and paths are treated as outside input, and a failed read must leave the file alone.
 */
#include "driver/ui/config/files/WatermarkFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "driver/ui/config/files/UserDataFiles.h"
#include "driver/ui/config/tests/DriverTestPrinter.h"
#include "driver/ui/config/tests/FailingPartRead.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/system/files/KaveloFolders.h"
#include "testing/TestOutput.h"

namespace fs = std::filesystem;

namespace {

// Room for four user marks.
std::string Model(const std::string& flags = "") {
  // The extra flags go on the model line itself, ahead of its line break, so "flags20=128" becomes
  // one more field of that line.
  return "model ink_word=6 ink_mask=0x3F value62=4 " + flags +
         "\ncount k4=1 k5=1\ninkset codes=01\n"
         "source number=7\npaper size=9 width=2976 height=4209 sources=0x3\n";
}

// Offsets of the list file, written out here rather than taken from the
// reader's own layout.
constexpr std::size_t kHeader = 18;
constexpr std::size_t kRecord = 1496;
// Bytes 0 and 1 of a record hold the mark's own index and have no constant here.
constexpr std::size_t kName = 10, kKind = 6, kTextId = 2, kOnValue = 124, kSize = 426, kColor = 436;
// Each path field holds 260 two-byte characters, so the prepared path ends at 970 + 520 = 1490,
// just where the aspect starts.
constexpr std::size_t kDensity = 440, kBitmapPath = 442, kPreparedPath = 970, kAspect = 1490;

// A file that cannot be opened gives an empty vector, so callers check the size before they index
// into it.
std::vector<BYTE> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stops at the terminator or after the given number of characters, so a field that is completely
// full is not read into the next one.
std::u16string TextAt(const BYTE* p, std::size_t chars) {
  std::u16string text;
  for (std::size_t i = 0; i < chars && LoadLE16(p + 2 * i); ++i) text += static_cast<char16_t>(LoadLE16(p + 2 * i));
  return text;
}

// The fields are packed without padding: 2 + 4 * 4 = 18 bytes, which is kHeader.
std::vector<BYTE> Header(WORD language, DWORD tag, DWORD builtIn, DWORD user, DWORD capacity) {
  std::vector<BYTE> header(kHeader);
  StoreLE16(&header[0], language);
  StoreLE32(&header[2], tag);
  StoreLE32(&header[6], builtIn);
  StoreLE32(&header[10], user);
  StoreLE32(&header[14], capacity);
  return header;
}

class WatermarkFileTest : public testing::Test {
 protected:
  void SetUp() override { Make(DriverTestPrinter::StandardDataFile(true), Model()); }

  // The order matters. The old data goes before the printer whose handle it was given, and the
  // resources are copied once the new printer's folder exists. Opening does not load the list yet,
  // so removing the file afterwards still makes the first load start without one.
  void Make(const std::string& dataFile, const std::string& model) {
    data.reset();
    printer = std::make_unique<DriverTestPrinter>(dataFile, model);
    UseResources(WATERMARKS_ENGLISH);
    data = Open();
    WCHAR path[MAX_PATH] = {};
    ASSERT_TRUE(data->DriverInfo().GetWatermarkFilePath(path, MAX_PATH));
    list = Utf16ToUtf8(path);
    // The list and the bitmaps drawn for it by earlier tests.
    fs::remove(list);
    // Without this a test could pass on a bitmap that an earlier one drew. The bitmap named
    // "draft" has no extension and has to be matched by its name.
    for (const auto& entry : fs::directory_iterator(list.parent_path()))
      if (entry.path().extension() == ".bmp" || entry.path().filename() == "draft") fs::remove(entry.path());
  }
  void UseResources(const char* bundle) {
    for (const char* name : {"res1.bin", "res2.bin"})
      fs::copy_file(bundle, printer->Folder() / name, fs::copy_options::overwrite_existing);
  }
  // Every call gives a new object with nothing loaded, so what it answers comes from the file and
  // not from an earlier object's memory.
  std::unique_ptr<CUserDataFiles> Open() {
    auto files = std::make_unique<CUserDataFiles>();
    files->Init(printer->PrinterName().c_str(), DriverTestPrinter::kDriver, printer->Handle());
    return files;
  }
  // Takes the getter as a member pointer. A result of -1 means that the getter wrote nothing.
  LONG Count(BOOL (CWatermarkFile::*get)(LONG*)) {
    LONG n = -1;
    ((*data).*get)(&n);
    return n;
  }
  std::u16string Name(LONG index) {
    WCHAR text[64] = {};
    data->CopyMarkName(index, text, 64);
    return text;
  }

  // Declared before data, so that data is destroyed while the printer still exists.
  std::unique_ptr<DriverTestPrinter> printer;
  std::unique_ptr<CUserDataFiles> data;
  fs::path list;
};

TEST_F(WatermarkFileTest, AMissingListIsMadeFromTheResourceStrings) {
  // Kind 3 is the watermark list.
  ASSERT_TRUE(data->EnsureLoaded(3));
  EXPECT_EQ(Count(&CWatermarkFile::GetTotalCount), 3);
  EXPECT_EQ(Count(&CWatermarkFile::GetUserCount), 0);
  EXPECT_EQ(Count(&CWatermarkFile::GetUserCapacity), 4);

  const std::vector<BYTE> f = ReadFile(list);
  // The file holds the three records in use; the four places for user marks take no space until
  // they are filled.
  ASSERT_EQ(f.size(), kHeader + 3 * kRecord);
  EXPECT_EQ(LoadLE16(&f[0]), 0x409);
  EXPECT_EQ(LoadLE32(&f[2]), 0x10000u);
  EXPECT_EQ(LoadLE32(&f[6]), 3u);
  EXPECT_EQ(LoadLE32(&f[10]), 0u);
  EXPECT_EQ(LoadLE32(&f[14]), 4u);
  const std::string folder = list.parent_path().string() + "/";
  // A colour is stored as blue, green, red and a zero byte, so Secret, with 0, 0, 255, is red.
  struct Mark {
    const char16_t* name;
    BYTE blue, green, red;
    const char* bitmap;
    const char* prepared;
  };
  // The prepared path is the bitmap path with its extension changed to SWB. "draft" has no
  // extension to change, so both paths are the same.
  const Mark marks[] = {
      {u"Secret", 0, 0, 255, "secret.bmp", "secret.SWB"},
      {u"Draft, a name longer than thirt", 255, 255, 0, "draft", "draft"},  // cut to 31; no extension
      {u"Blank", 0, 0, 0, "blank.bmp", "blank.SWB"},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const BYTE* r = &f[kHeader + i * kRecord];
    SCOPED_TRACE(i);
    EXPECT_EQ(LoadLE16(r), i);
    EXPECT_EQ(LoadLE32(r + kTextId), 16020 + i);
    EXPECT_EQ(LoadLE32(r + kKind), 3u);
    EXPECT_EQ(TextAt(r + kName, 32), marks[i].name);
    EXPECT_EQ(LoadLE16(r + kOnValue), 1);
    EXPECT_EQ(LoadLE16(r + kSize), 50);
    EXPECT_EQ(r[kColor], marks[i].blue);
    EXPECT_EQ(r[kColor + 1], marks[i].green);
    EXPECT_EQ(r[kColor + 2], marks[i].red);
    EXPECT_EQ(r[kColor + 3], 0);
    EXPECT_EQ(LoadLE16(r + kDensity), 20);
    EXPECT_EQ(Utf16ToUtf8(TextAt(r + kBitmapPath, 260)), folder + marks[i].bitmap);
    EXPECT_EQ(Utf16ToUtf8(TextAt(r + kPreparedPath, 260)), folder + marks[i].prepared);
  }
  // The text marks were drawn, and their aspect taken from the drawings;
  // the mark without a text definition has no bitmap and aspect 0.
  for (std::size_t i = 0; i < 2; ++i) {
    const std::vector<BYTE> bitmap = ReadFile(folder + marks[i].bitmap);
    // 54 bytes are the two headers of a Windows bitmap, 14 + 40; the width at 18 and the height at
    // 22 are read from them next.
    ASSERT_GE(bitmap.size(), 54u) << i;
    const LONG w = static_cast<LONG>(LoadLE32(&bitmap[18])), h = static_cast<LONG>(LoadLE32(&bitmap[22]));
    // The aspect is the width in percent of the height, in whole numbers: a drawing of 250 by 100
    // gives 250.
    EXPECT_EQ(LoadLE16(&f[kHeader + i * kRecord + kAspect]), w * 100 / h) << i;
    LONG aspect = 0;
    EXPECT_TRUE(data->GetMarkAspect(static_cast<LONG>(i), &aspect));
    EXPECT_GT(aspect, 100) << i;
  }
  EXPECT_FALSE(fs::exists(folder + "blank.bmp"));
  EXPECT_EQ(LoadLE16(&f[kHeader + 2 * kRecord + kAspect]), 0);
  EXPECT_FALSE(data->MakeTextMarkBitmap(2));
}

TEST_F(WatermarkFileTest, UserMarksSurviveALanguageSwitchBehindTheNewBuiltInMarks) {
  ASSERT_TRUE(data->EnsureLoaded(3));
  BYTE* records = data->GetRecords();
  ASSERT_NE(records, nullptr);
  for (int k = 0; k < 2; ++k) {
    // The record array has places for the user marks behind the three built-in ones, so the two
    // new marks take places 3 and 4.
    BYTE* r = records + (3 + k) * kRecord;
    std::fill(r, r + kRecord, BYTE{0});
    StoreLE16(r, static_cast<WORD>(3 + k));
    StoreLE32(r + kKind, 5);
    const char16_t* name = k == 0 ? u"Mine" : u"Ours";
    for (int c = 0; name[c]; ++c) StoreLE16(r + kName + 2 * c, name[c]);
  }
  // The user count and the total are kept separately, so adding marks means setting both: 2 and 3
  // + 2 = 5.
  ASSERT_TRUE(data->SetUserCount(2));
  ASSERT_TRUE(data->SetTotalCount(5));
  // CUserDataFiles also has CUcfFile::Save, so the class has to be named.
  ASSERT_TRUE(data->CWatermarkFile::Save());

  // The same language reads the list as it is.
  data = Open();
  // The count getters load the list themselves; EnsureLoaded is not needed first.
  EXPECT_EQ(Count(&CWatermarkFile::GetTotalCount), 5);
  EXPECT_EQ(Name(4), u"Ours");

  UseResources(WATERMARKS_JAPANESE);
  data = Open();
  // The stored language 0x409 no longer matches the resources, so the three built-in marks are
  // replaced by the two of the new bundle and the user marks move from places 3 and 4 to 2 and 3.
  EXPECT_EQ(Count(&CWatermarkFile::GetBuiltInCount), 2);
  EXPECT_EQ(Count(&CWatermarkFile::GetUserCount), 2);
  EXPECT_EQ(Count(&CWatermarkFile::GetTotalCount), 4);
  EXPECT_EQ(Name(0), u"\x79d8");
  EXPECT_EQ(Name(2), u"Mine");
  EXPECT_EQ(Name(3), u"Ours");
  LONG kind = 0;
  EXPECT_TRUE(data->GetMarkKind(3, &kind));
  EXPECT_EQ(kind, 5);
  const std::vector<BYTE> f = ReadFile(list);
  // Only a lower bound is checked, because the file held five records before and may keep its old
  // length.
  ASSERT_GE(f.size(), kHeader + 4 * kRecord);
  EXPECT_EQ(LoadLE16(&f[0]), 0x411);
  EXPECT_EQ(LoadLE32(&f[6]), 2u);
  EXPECT_EQ(LoadLE32(&f[10]), 2u);
  EXPECT_EQ(LoadLE16(&f[kHeader + 2 * kRecord]), 2);  // renumbered from the new built-in count
  EXPECT_EQ(LoadLE16(&f[kHeader + 3 * kRecord]), 3);
}

TEST_F(WatermarkFileTest, ADamagedListIsMadeAnewAndNeverReadPastItsEnd) {
  std::vector<BYTE> record(kRecord, 0);
  // The header is taken by value and grows into the whole file, with the given number of zero
  // records behind it.
  auto file = [&](std::vector<BYTE> header, int records) {
    for (int i = 0; i < records; ++i) header.insert(header.end(), record.begin(), record.end());
    return header;
  };
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  };
  // Each entry breaks one rule. With 3 + 5 marks all 8 records are present, so just the capacity
  // of 4 is exceeded; with 3 + 2 the file lacks two records. A count of 0x7FFFFFFF times 1496 does
  // not fit in 32 bits and wraps round to -1496, so a size check done in 32 bits could miss it.
  const Case cases[] = {
      {"another tag", file(Header(0x409, 0x20000, 3, 0, 4), 3)},
      {"more user marks than the capacity", file(Header(0x409, 0x10000, 3, 5, 4), 8)},
      {"counts past the end of the file", file(Header(0x409, 0x10000, 3, 2, 4), 3)},
      {"a built-in count past the end", file(Header(0x409, 0x10000, 0x7FFFFFFF, 0, 4), 1)},
      {"a capacity no model has", file(Header(0x409, 0x10000, 3, 0, 0x7FFFFFFF), 3)},
      {"a header cut short", std::vector<BYTE>(10, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(list, c.bytes);
    data = Open();
    ASSERT_TRUE(data->EnsureLoaded(3));
    EXPECT_EQ(Count(&CWatermarkFile::GetBuiltInCount), 3);
    EXPECT_EQ(Count(&CWatermarkFile::GetUserCount), 0);
    // The zero records have empty names, so this name can come from the resources alone.
    EXPECT_EQ(Name(0), u"Secret");
    const std::vector<BYTE> f = ReadFile(list);
    ASSERT_GE(f.size(), kHeader);
    EXPECT_EQ(LoadLE32(&f[2]), 0x10000u);
    EXPECT_EQ(LoadLE32(&f[10]), 0u);
  }
}

// A read of the list that fails says nothing of it: the list is left as it
// is, with the user's marks, nothing of it is loaded, and the failure is
// told with the file and the system's reason. (It was taken for a damaged
// list and made anew, and the user's marks were lost.)
TEST_F(WatermarkFileTest, AListWhoseReadFailsIsLeftAsItIsAndNothingIsLoaded) {
  ASSERT_TRUE(data->EnsureLoaded(3));
  // Place 3 is the first one behind the three built-in marks.
  BYTE* mine = data->GetRecords() + 3 * kRecord;
  std::fill(mine, mine + kRecord, BYTE{0});
  StoreLE16(mine, 3);
  StoreLE32(mine + kKind, 5);
  StoreLE16(mine + kName, u'M');
  ASSERT_TRUE(data->SetUserCount(1));
  ASSERT_TRUE(data->SetTotalCount(4));
  ASSERT_TRUE(data->CWatermarkFile::Save());
  const std::vector<BYTE> f = ReadFile(list);
  const fs::path said = list.parent_path() / "said.txt";
  // The read that is to fail is picked by its length: 18 bytes for the header, 4 * 1496 = 5984 for
  // the records. A loader that read in other pieces would need other numbers here.
  const struct {
    const char* read;
    std::size_t bytes;
  } cases[] = {{"the header", kHeader}, {"the marks", 4 * kRecord}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    // The first function opens the files and the second asks the question whose answer comes back
    // as text: "0" is EnsureLoaded refusing.
    const PartReadFailure told = AskWithFailingReadsOf(
        c.bytes, said, [&] { return Open(); },
        [](CUserDataFiles& files) { return std::to_string(files.EnsureLoaded(3)); });
    if (told.answer == "skip") GTEST_SKIP() << "no seccomp filter";
    EXPECT_EQ(told.answer, "0");
    EXPECT_EQ(told.logged, "pravui: cannot read the watermark list " + list.string() + ": Input/output error\n");
    EXPECT_TRUE(ReadFile(list) == f) << "the list was made anew";
  }
  // The same file loads completely once reads work again, so the failure left no lasting mark on
  // it.
  data = Open();
  EXPECT_EQ(Name(3), u"M") << "read whole once it reads";
}

TEST_F(WatermarkFileTest, CountsAndRecordsStayWithinTheRecordArray) {
  ASSERT_TRUE(data->EnsureLoaded(3));
  // One byte more than the array of seven records: 7 * 1496 + 1 = 10473. The call with 10472 bytes
  // is accepted and replaces the whole array.
  const std::vector<BYTE> all((3 + 4) * kRecord + 1, 0);
  EXPECT_FALSE(data->ReplaceRecords(all.data(), static_cast<UINT>(all.size())));
  // The refused call copied nothing, not even the part that would have fitted.
  EXPECT_EQ(Name(0), u"Secret");
  EXPECT_TRUE(data->ReplaceRecords(all.data(), static_cast<UINT>(all.size() - 1)));
  EXPECT_EQ(Name(0), u"");
  EXPECT_FALSE(data->SetUserCount(5));
  EXPECT_FALSE(data->SetTotalCount(8));
  EXPECT_FALSE(data->SetUserCount(-1));
  // The total is checked against the seven places of the array and not against the other counts:
  // the user count is still 0 here.
  EXPECT_TRUE(data->SetTotalCount(7));
  LONG value = 0;
  // The index must be below the total, so with 7 marks 6 is the last one.
  EXPECT_TRUE(data->GetMarkKind(6, &value));
  EXPECT_FALSE(data->GetMarkKind(7, &value));
  // Copies need the field's size.
  BYTE colour[5] = {};
  // The size must match the four bytes of the field; a larger buffer is refused as well.
  EXPECT_FALSE(data->GetMarkColor(0, colour, 5));
  EXPECT_TRUE(data->GetMarkColor(0, colour, 4));
  BYTE whole[kRecord] = {};
  EXPECT_FALSE(data->CopyMarkRecord(0, whole, kRecord - 1));
}

// A list is outside input: the paths it stores for the built-in marks
// only name files in the driver's folder, and drawing a missing mark never
// writes anywhere else, absolute path or relative.
TEST_F(WatermarkFileTest, StoredBitmapPathsOfAListNeverSayWhereToWrite) {
  ASSERT_TRUE(data->EnsureLoaded(3));
  const fs::path elsewhere = testing_support::FreshTestFolder("watermark-elsewhere");
  const fs::path here = fs::current_path();
  std::vector<BYTE> f = ReadFile(list);
  ASSERT_EQ(f.size(), kHeader + 3 * kRecord);
  // An absolute path, a relative one that climbs out of the folder, and one that ends in a
  // separator and so names no file.
  const std::u16string stored[] = {Utf8ToUtf16((elsewhere / "planted.bmp").string()), u"../../relative.bmp",
                                   u"sub\\..\\"};
  for (std::size_t i = 0; i < 3; ++i) {
    BYTE* path = &f[kHeader + i * kRecord + kBitmapPath];
    // The field is cleared first, so that no end of the longer old path stays behind the new one.
    std::fill(path, path + 2 * 260, BYTE{0});
    for (std::size_t c = 0; c < stored[i].size(); ++c) StoreLE16(path + 2 * c, stored[i][c]);
  }
  WriteFile(list, f);
  // A bitmap that exists would not need drawing; with the files gone, loading has to write them
  // and so shows where it writes.
  for (const auto& entry : fs::directory_iterator(list.parent_path()))
    if (entry.path().extension() == ".bmp") fs::remove(entry.path());
  data = Open();
  ASSERT_TRUE(data->EnsureLoaded(3));
  EXPECT_TRUE(fs::is_empty(elsewhere));
  // The place the relative path would reach from the current folder, once by following the ".."
  // parts and once by cutting two parts off the path.
  EXPECT_FALSE(fs::exists(here / "../../relative.bmp"));
  EXPECT_FALSE(fs::exists(here.parent_path().parent_path() / "relative.bmp"));
  // The marks were drawn where the driver keeps them, under the stored names.
  const fs::path folder = list.parent_path();
  EXPECT_TRUE(fs::exists(folder / "planted.bmp"));
  WCHAR path[260] = {};
  ASSERT_TRUE(data->CopyMarkBitmapPath(0, path, 260));
  EXPECT_EQ(Utf16ToUtf8(path), (folder / "planted.bmp").string());
  ASSERT_TRUE(data->CopyMarkBitmapPath(1, path, 260));
  EXPECT_EQ(Utf16ToUtf8(path), (folder / "relative.bmp").string());
  // Copying succeeds with an empty text; a caller must look at the text, not just at the result,
  // to learn whether there is a bitmap.
  ASSERT_TRUE(data->CopyMarkBitmapPath(2, path, 260));
  EXPECT_EQ(Utf16ToUtf8(path), "");  // a path that names no file
  EXPECT_FALSE(data->MakeTextMarkBitmap(2));
}

// The cache path a list stores is only a name too: a built-in mark's cache
// lies beside its drawn bitmap, a user mark's in the user's own folder,
// whatever folder the list names; a path naming no file answers none.
TEST_F(WatermarkFileTest, StoredCachePathsOfAListAreOnlyNamesInTheDriversFolders) {
  ASSERT_TRUE(data->EnsureLoaded(3));
  std::vector<BYTE> f = ReadFile(list);
  ASSERT_EQ(f.size(), kHeader + 3 * kRecord);
  // A user mark behind the built-in ones, a picture of the user's.
  f.insert(f.end(), f.begin() + kHeader, f.begin() + kHeader + kRecord);
  // The copied record becomes a user mark through its index, kind 5 and text id 0, which refers to
  // no resource string.
  BYTE* user = &f[kHeader + 3 * kRecord];
  StoreLE16(user, 3);
  StoreLE32(user + kTextId, 0);
  StoreLE32(user + kKind, 5);
  // The user count of the header. Without it the fourth record would lie behind the counted ones
  // and not be a mark.
  StoreLE32(&f[10], 1);
  const std::u16string elsewhere =
      Utf8ToUtf16((testing_support::TestOutputFolder() / "watermark-elsewhere" / "planted.SWB").string());
  // The first and the last mark store the same path, so that a difference in their answers can
  // come only from the kind of mark. The third ends in ".." and names no file.
  const std::u16string stored[] = {elsewhere, u"../../relative.SWB", u"sub\\..", elsewhere};
  for (std::size_t i = 0; i < 4; ++i) {
    BYTE* path = &f[kHeader + i * kRecord + kPreparedPath];
    std::fill(path, path + 2 * 260, BYTE{0});
    for (std::size_t c = 0; c < stored[i].size(); ++c) StoreLE16(path + 2 * c, stored[i][c]);
  }
  WriteFile(list, f);
  data = Open();
  ASSERT_TRUE(data->EnsureLoaded(3));
  const std::string userFolder = KaveloUserPrivateFolder("watermarks") + "/";
  const std::string folder = list.parent_path().string() + "/";
  // Just the file name survives; the folder is the driver's for the built-in marks and the user's
  // private one for the user mark.
  const std::string answered[] = {folder + "planted.SWB", folder + "relative.SWB", "",
                                  userFolder + "planted.SWB"};
  for (LONG i = 0; i < 4; ++i) {
    WCHAR path[260] = {};
    ASSERT_TRUE(data->CopyMarkPreparedPath(i, path, 260)) << i;
    EXPECT_EQ(Utf16ToUtf8(path), answered[i]) << i;
  }
  WCHAR cacheFolder[260] = {};
  ASSERT_TRUE(data->CopyMarkCacheFolder(0, cacheFolder, 260));
  EXPECT_EQ(Utf16ToUtf8(cacheFolder), folder);
  ASSERT_TRUE(data->CopyMarkCacheFolder(3, cacheFolder, 260));
  EXPECT_EQ(Utf16ToUtf8(cacheFolder), userFolder);
  EXPECT_FALSE(data->CopyMarkCacheFolder(4, cacheFolder, 260)) << "no such mark";
}

TEST_F(WatermarkFileTest, SaveReportsAFileItCannotWrite) {
  ASSERT_TRUE(data->EnsureLoaded(3));
  EXPECT_TRUE(data->CWatermarkFile::Save());
  fs::remove(list);
  // A folder in the place of the list makes opening it for writing fail whatever rights the test
  // runs with.
  fs::create_directory(list);
  EXPECT_FALSE(data->CWatermarkFile::Save());
  // The folder is empty and can be removed like a file, which leaves the path free for later
  // tests.
  fs::remove(list);
}

TEST_F(WatermarkFileTest, AModelWithoutWatermarksHasNoList) {
  Make(DriverTestPrinter::StandardDataFile(true), Model("flags20=128"));
  EXPECT_FALSE(data->EnsureLoaded(3));
  // GetRecords answers null for a model without watermarks, so callers must check it before they
  // compute a record's address.
  EXPECT_EQ(data->GetRecords(), nullptr);
  LONG n = 7;
  EXPECT_FALSE(data->GetTotalCount(&n));
  EXPECT_FALSE(fs::exists(list));
}

TEST_F(WatermarkFileTest, WithoutAPreviewModuleTheListLoadsWithoutBitmaps) {
  std::string dataFile = DriverTestPrinter::StandardDataFile(true);
  // 26 is the length of the line with its line break. If the standard data file words this line
  // differently, find fails and erase throws, so the two must be changed together.
  dataFile.erase(dataFile.find("PreviewUII=libpravprev.so\n"), 26);
  Make(dataFile, Model());
  ASSERT_TRUE(data->EnsureLoaded(3));
  EXPECT_EQ(Name(1), u"Draft, a name longer than thirt");
  EXPECT_FALSE(data->MakeTextMarkBitmap(0));
  LONG aspect = -1;
  // The getter succeeds, but with no drawing to measure the aspect stays 0.
  EXPECT_TRUE(data->GetMarkAspect(0, &aspect));
  EXPECT_EQ(aspect, 0);
}

// The aspect of a mark's bitmap file from its first 54 bytes.
TEST_F(WatermarkFileTest, TheAspectComesFromEitherBitmapHeader) {
  // Writes just those header fields that fit in the requested size, so short files can be made
  // too. A header size of 12 has 16-bit width and height at 18 and 20; otherwise they are 32-bit
  // at 18 and 22. The default type is the letters BM.
  auto bitmap = [](DWORD headerSize, LONG width, LONG height, std::size_t size, WORD type = 0x4D42) {
    std::vector<BYTE> b(size, 0);
    if (size >= 2) StoreLE16(&b[0], type);
    if (size >= 18) StoreLE32(&b[14], headerSize);
    if (headerSize == 12 && size >= 22) {
      StoreLE16(&b[18], static_cast<WORD>(width));
      StoreLE16(&b[20], static_cast<WORD>(height));
    } else if (size >= 26) {
      StoreLE32(&b[18], static_cast<DWORD>(width));
      StoreLE32(&b[22], static_cast<DWORD>(height));
    }
    return b;
  };
  struct Case {
    const char* name;
    std::vector<BYTE> file;
    LONG aspect;
  };
  // The signs of width and height do not count: -400 by 200 gives 400 * 100 / 200 = 200. A height
  // of 0 must not be divided by, and 53 bytes are one short of the headers; both answer 0, as does
  // a wrong type.
  const Case cases[] = {
      {"Windows header", bitmap(40, 200, 100, 60), 200},
      {"core header", bitmap(12, 200, 100, 60), 200},
      {"top-down", bitmap(40, 200, -100, 60), 200},
      {"mirrored width", bitmap(40, -400, 200, 60), 200},
      {"height 0", bitmap(40, 200, 0, 60), 0},
      {"53 bytes", bitmap(40, 200, 100, 53), 0},
      {"not a bitmap", bitmap(40, 200, 100, 60, 0x5842), 0},
  };
  ASSERT_TRUE(data->EnsureLoaded(3));
  const fs::path folder = testing_support::FreshTestFolder("watermark-aspect");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder / "mark.bmp";
    WriteFile(path, c.file);
    std::vector<BYTE> record(kRecord, 0);
    const std::u16string wide = Utf8ToUtf16(path.string());
    for (std::size_t i = 0; i < wide.size(); ++i) StoreLE16(&record[kBitmapPath + 2 * i], wide[i]);
    // The path comes from the record passed in, not from the loaded list, and is used with its
    // folder as stored.
    EXPECT_EQ(data->GetMarkScale(record.data(), 0, TRUE), c.aspect);
  }
  // A path that leads to no file gives 0, the same as an unreadable bitmap.
  std::vector<BYTE> missing(kRecord, 0);
  StoreLE16(&missing[kBitmapPath], u'x');
  EXPECT_EQ(data->GetMarkScale(missing.data(), 0, TRUE), 0);
}

}  // namespace

namespace {

// The driver's own user-interface resources, as the build installs them.
std::string ShippedResources() {
  // KAVELO_BINARY_DIR must be set in the environment of the test run, since a path cannot be made
  // from a null pointer.
  return (fs::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver" / "pravuires.bin").string();
}

}  // namespace

// The shipped resources hold six text marks and three stamp pictures: the
// stamps follow the text marks as marks of the resource library (kind 2),
// each named by the id of its picture (16001 + its index), without a
// bitmap file, with the picture's aspect.
TEST_F(WatermarkFileTest, TheShippedStampsFollowTheTextMarksAsPicturesOfTheLibrary) {
  // SetUp has already opened data with the English bundle but loaded no list, so after the
  // resources are changed a new object builds the list from the shipped ones.
  data.reset();
  UseResources(ShippedResources().c_str());
  data = Open();
  ASSERT_TRUE(data->EnsureLoaded(3));
  EXPECT_EQ(Count(&CWatermarkFile::GetBuiltInCount), 9);
  const std::vector<BYTE> f = ReadFile(list);
  ASSERT_EQ(f.size(), kHeader + 9 * kRecord);
  const struct {
    const char16_t* name;
    WORD aspect;
  } stamps[] = {{u"Stamp: star", 100}, {u"Stamp: approved", 200}, {u"Stamp: diamond", 150}};
  for (std::size_t k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    const BYTE* r = &f[kHeader + k * kRecord];
    EXPECT_EQ(LoadLE16(r), k);
    // Places 0 to 5 are the text marks, with text ids from 16020 on. The stamps begin at place 6,
    // whose picture id is 16001 + 6 = 16007, and k - 6 gives their row in the table above.
    if (k < 6) {
      EXPECT_EQ(LoadLE32(r + kKind), 3u);
      EXPECT_EQ(LoadLE32(r + kTextId), 16020 + k);
      continue;
    }
    EXPECT_EQ(LoadLE32(r + kKind), 2u);
    EXPECT_EQ(LoadLE32(r + kTextId), 16001 + k);
    EXPECT_EQ(TextAt(r + kName, 32), stamps[k - 6].name);
    EXPECT_EQ(LoadLE16(r + kOnValue), 1);
    EXPECT_EQ(LoadLE16(r + kSize), 50);
    EXPECT_EQ(LoadLE32(r + kColor), 0u) << "black";
    // A stamp is drawn from the library and not from a file, so its bitmap path is empty although
    // its aspect is set.
    EXPECT_EQ(TextAt(r + kBitmapPath, 260), u"");
    EXPECT_EQ(LoadLE16(r + kAspect), stamps[k - 6].aspect);
  }
}

// Thumbnails of a user's folder through its album file, the album file's
// bytes, and the thumbnail entries' loaders and shrinking.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/browser/albums/AlbumFile.h"
#include "app/browser/albums/AlbumInfo.h"
#include "app/browser/albums/NewAlbumObj.h"
#include "app/browser/albums/PictureFolder.h"
#include "app/browser/albums/PictureLoaders.h"
#include "app/browser/tests/BrowserTestSupport.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/LoaderResult.h"
#include "testing/TurnedJpeg.h"

using namespace browsertest;

namespace {

std::vector<std::string> Names(const CThumbnailList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) names.push_back(fs::path(list.GetAt(i)->m_strPath.GetString()).filename());
  return names;
}

// A photograph 256 x 384 pixels as shown, of 2 x 3 blocks of its own
// colours, stored turned a quarter as a camera held upright stores it: the
// file says it is to be turned clockwise for showing.
const testing_support::TestPicture& UprightPhoto() {
  static const testing_support::TestPicture shown = testing_support::BlockPicture(2, 3, 128);
  return shown;
}

void WriteTurnedPhoto(const fs::path& path) {
  ASSERT_TRUE(testing_support::WriteTurnedJpeg(path.string(), testing_support::StoredFor(UprightPhoto(), 6), 6));
}

// Whether a picture of the photograph at `width` x `height` shows each of
// its blocks where it is shown upright; pixel(x, y) is 0xRRGGBB.
template <class Pixel>
::testing::AssertionResult ShowsUpright(LONG width, LONG height, Pixel&& pixel) {
  if (width * 3 != height * 2) return ::testing::AssertionFailure() << width << " x " << height << " is not upright";
  const LONG side = width / 2;
  for (int by = 0; by < 3; ++by)
    for (int bx = 0; bx < 2; ++bx) {
      const std::uint32_t want = UprightPhoto().At(bx * 128 + 64, by * 128 + 64);
      const std::uint32_t got = pixel(bx * side + side / 2, by * side + side / 2);
      for (int shift : {0, 8, 16}) {
        const int difference = static_cast<int>(want >> shift & 0xFF) - static_cast<int>(got >> shift & 0xFF);
        if (std::abs(difference) > 24) {
          return ::testing::AssertionFailure() << "block " << bx << ", " << by << " is " << std::hex << got
                                               << " where " << want << " is shown";
        }
      }
    }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ThumbnailUpright(const CAlbumObj& entry) {
  return ShowsUpright(entry.m_nWidth, entry.m_nHeight, [&](int x, int y) { return DibPixel(entry.m_hDib, x, y); });
}

class PictureFolderTest : public ::testing::Test {
 protected:
  PictureFolderTest() : app("folder-app") {}
  TestApp app;
};

TEST_F(PictureFolderTest, AnUnchangedFolderDecodesNothingAndKeepsItsAlbumFile) {
  const fs::path folder = Scratch("album-folder");
  WritePhoto(folder / "a.png", 300, 200, 0x3060C0);
  WritePhoto(folder / "B.png", 120, 80, 0xC06030);
  WritePhoto(folder / "c.png", 200, 300, 0x30C060);
  WriteBytes(folder / "notes.txt", {'h', 'i'});
  for (const char* name : {"a.png", "B.png", "c.png"}) SetModified(folder / name, 1500000000);

  CThumbnailList first;
  LoadFolderThroughAlbum(folder.c_str(), first);
  EXPECT_EQ(Names(first), (std::vector<std::string>{"B.png", "a.png", "c.png"})) << "byte order: B before a";
  EXPECT_EQ(first.GetAt(1)->m_nWidth, 150);
  EXPECT_EQ(first.GetAt(1)->m_nHeight, 100);
  EXPECT_EQ(first.GetAt(2)->m_nWidth, 100);
  const fs::path album = folder / "ViewerX.alb";
  ASSERT_TRUE(fs::exists(album));
  SetModified(album, 1000000000);
  const std::vector<BYTE> albumBytes = ReadBytes(album);

  // The pictures' bytes go bad but keep their sizes and times: a decode
  // would fail, so every thumbnail shown comes from the album file.
  for (const char* name : {"a.png", "B.png", "c.png"}) {
    WriteBytes(folder / name, std::vector<BYTE>(fs::file_size(folder / name), 0xEE));
    SetModified(folder / name, 1500000000);
  }
  CThumbnailList second;
  LoadFolderThroughAlbum(folder.c_str(), second);
  EXPECT_EQ(Names(second), Names(first));
  EXPECT_EQ(BlockBytes(second.GetAt(1)->m_hDib), BlockBytes(first.GetAt(1)->m_hDib));
  EXPECT_EQ(Modified(album), 1000000000) << "not rewritten";
  EXPECT_EQ(ReadBytes(album), albumBytes);

  // A picture edited in place is decoded again and the album rewritten; a
  // renamed one is decoded under its new name (here it no longer decodes).
  WritePhoto(folder / "a.png", 80, 80, 0x808030);
  SetModified(folder / "a.png", 1600000000);
  fs::rename(folder / "c.png", folder / "d.png");
  CThumbnailList third;
  LoadFolderThroughAlbum(folder.c_str(), third);
  EXPECT_EQ(Names(third), (std::vector<std::string>{"B.png", "a.png"}));
  EXPECT_EQ(third.GetAt(1)->m_nWidth, 80);
  EXPECT_NE(Modified(album), 1000000000);
  AlbumEntries stored;
  ASSERT_TRUE(ReadAlbumFile(folder.c_str(), stored));
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1]->m_timeModified.GetTime(), 1600000000);
  EXPECT_EQ(stored[1]->m_dwFileSize, fs::file_size(folder / "a.png"));

  // With every picture gone the list is empty and the album file stays.
  for (const char* name : {"a.png", "B.png", "d.png"}) fs::remove(folder / name);
  CThumbnailList none;
  LoadFolderThroughAlbum(folder.c_str(), none);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_TRUE(fs::exists(album));
}

TEST_F(PictureFolderTest, TheAlbumFileIsAnArchiveOfNewAlbumObjects) {
  const fs::path folder = Scratch("album-bytes");
  WritePhoto(folder / "one.png", 20, 10, 0x102030);
  WritePhoto(folder / "two.png", 10, 20, 0x302010);
  SetModified(folder / "one.png", 1234567890);
  CThumbnailList list;
  LoadFolderThroughAlbum(folder.c_str(), list);
  const std::vector<BYTE> bytes = ReadBytes(folder / "ViewerX.alb");
  ASSERT_GT(bytes.size(), 60u);
  const std::string path = (folder / "one.png").string();
  size_t at = 0;
  EXPECT_EQ(LoadLE16(&bytes[at]), 2) << "the element count";
  EXPECT_EQ(LoadLE16(&bytes[at += 2]), 0xFFFF) << "a new class";
  EXPECT_EQ(LoadLE16(&bytes[at += 2]), 0) << "schema 0";
  EXPECT_EQ(LoadLE16(&bytes[at += 2]), 12);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[at += 2]), 12), "CNewAlbumObj");
  EXPECT_EQ(bytes[at += 12], 0) << "the empty name";
  EXPECT_EQ(bytes[at += 1], path.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[at += 1]), path.size()), path);
  EXPECT_EQ(LoadLE32(&bytes[at += path.size()]), 0x8000000Au);
  EXPECT_EQ(LoadLE32(&bytes[at += 4]), 1234567890u);
  EXPECT_EQ(LoadLE32(&bytes[at += 4]), 0u) << "high half of the time";
  EXPECT_EQ(LoadLE32(&bytes[at += 4]), fs::file_size(folder / "one.png"));
  EXPECT_EQ(LoadLE32(&bytes[at += 4]), 20u) << "the picture's width";
  EXPECT_EQ(LoadLE32(&bytes[at += 4]), 10u);
  // The second element refers to the class by its index (1).
  const std::vector<BYTE> classTag{0x01, 0x80};
  EXPECT_NE(std::search(bytes.begin() + static_cast<long>(at), bytes.end(), classTag.begin(), classTag.end()), bytes.end());

  AlbumEntries read;
  ASSERT_TRUE(ReadAlbumFile(folder.c_str(), read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0]->m_nBitCount, 0) << "the bit count of an archived bitmap is not known";
  EXPECT_EQ(BlockBytes(read[1]->m_hDib), BlockBytes(list.GetAt(1)->m_hDib));
}

TEST_F(PictureFolderTest, ADamagedAlbumFileIsNoneAndNothingIsSavedWhenThumbnailsAreNotKept) {
  const fs::path folder = Scratch("album-damaged");
  WritePhoto(folder / "p.png", 30, 30, 0x405060);
  struct Case {
    const char* name;
    std::vector<BYTE> album;
  };
  std::vector<BYTE> otherClass{1, 0, 0xFF, 0xFF, 0, 0, 4, 0, 'C', 'D', 'I', 'B'};
  std::vector<BYTE> backReference{2, 0, 0, 0, 1, 0};
  const Case cases[] = {
      {"garbage", std::vector<BYTE>(40, 0x7F)},
      {"an element of another class", otherClass},
      {"a null and a back reference", backReference},
      {"a count beyond the file", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const Case& c : cases) {
    WriteBytes(folder / "ViewerX.alb", c.album);
    AlbumEntries entries;
    EXPECT_FALSE(ReadAlbumFile(folder.c_str(), entries)) << c.name;
    EXPECT_TRUE(entries.empty()) << c.name;
    CThumbnailList list;
    LoadFolderThroughAlbum(folder.c_str(), list);
    EXPECT_EQ(list.GetCount(), 1) << c.name;
    EXPECT_TRUE(ReadAlbumFile(folder.c_str(), entries)) << c.name << ": rewritten whole";
  }
  fs::remove(folder / "ViewerX.alb");
  app.app.m_bSaveThumbnail = FALSE;
  CThumbnailList list;
  LoadFolderThroughAlbum(folder.c_str(), list);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_FALSE(fs::exists(folder / "ViewerX.alb"));
}

TEST_F(PictureFolderTest, APictureThatCannotBeReadIsListedWithWhyAndNeverStored) {
  const fs::path folder = Scratch("album-unreadable");
  WritePhoto(folder / "a.png", 60, 40, 0x3060C0);
  // A photograph whose file ends halfway through its picture.
  fs::copy_file(fs::path(std::getenv("KAVELO_TEST_DATA")) / "holiday-cut.jpg", folder / "holiday.jpg");
  // Words under a picture's name.
  const std::string words = "shopping list, not a picture";
  WriteBytes(folder / "notes.png", std::vector<BYTE>(words.begin(), words.end()));

  CThumbnailList shown;
  LoadFolderThroughAlbum(folder.c_str(), shown, true);
  ASSERT_EQ(Names(shown), (std::vector<std::string>{"a.png", "holiday.jpg", "notes.png"}));
  EXPECT_FALSE(shown.GetAt(0)->IsUnreadable());
  EXPECT_TRUE(shown.GetAt(1)->IsUnreadable());
  EXPECT_EQ(shown.GetAt(1)->m_nLoadResult, kLoadUnreadable) << "what the JPEG reader says of a file cut short";
  EXPECT_EQ(shown.GetAt(2)->m_nLoadResult, kLoadUnsupported);
  EXPECT_EQ(Utf16ToUtf8(CannotShowPictureText(shown.GetAt(1)->m_strPath, shown.GetAt(1)->m_nLoadResult)),
            "\"holiday.jpg\" cannot be shown: the file ends early or is damaged.");
  EXPECT_EQ(Utf16ToUtf8(UnreadablePicturesNote(shown)),
            "\"holiday.jpg\" cannot be shown: the file ends early or is damaged. One more picture cannot be shown.");

  // Only the picture that was read is stored; the others are tried again.
  AlbumEntries stored;
  ASSERT_TRUE(ReadAlbumFile(folder.c_str(), stored));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(fs::path(stored[0]->m_strPath.GetString()).filename(), "a.png");
  CThumbnailList again;
  LoadFolderThroughAlbum(folder.c_str(), again, true);
  EXPECT_EQ(Names(again), Names(shown));
  EXPECT_TRUE(again.GetAt(1)->IsUnreadable());

  // Pages that do not show them leave them out, as before.
  CThumbnailList left;
  LoadFolderThroughAlbum(folder.c_str(), left);
  EXPECT_EQ(Names(left), (std::vector<std::string>{"a.png"}));
  EXPECT_EQ(Utf16ToUtf8(UnreadablePicturesNote(left)), "");
}

// The browser reads a photograph the way up its file says wherever it reads
// one: its thumbnail (reduced in the decoder), the full picture of the
// preview and the collage, and the folder's thumbnails.
TEST_F(PictureFolderTest, APhotographTurnedByItsFileShowsUprightInEveryLoader) {
  const fs::path folder = Scratch("turned-photo");
  const fs::path photo = folder / "portrait.jpg";
  WriteTurnedPhoto(photo);

  int result = -1;
  HGLOBAL thumbnail = DecodePictureForThumbnail(photo.c_str(), &result);
  ASSERT_NE(thumbnail, nullptr) << result;
  CNewAlbumObj entry;
  ASSERT_EQ(entry.Attach(thumbnail), 0);
  EXPECT_TRUE(ThumbnailUpright(entry));

  for (const auto& load : {LoadPictureFile, LoadCollagePicture}) {
    std::unique_ptr<CDIB> full(load(photo.c_str()));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->GetWidth(), 256);
    EXPECT_TRUE(ShowsUpright(full->GetWidth(), full->GetHeight(), [&](int x, int y) {
      const COLORREF c = full->GetPixel(x, y);
      return static_cast<std::uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
    }));
  }

  CThumbnailList list;
  LoadFolderThroughAlbum(folder.c_str(), list);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetAt(0)->m_nHeight, 150);
  EXPECT_TRUE(ThumbnailUpright(*list.GetAt(0)));
}

// A folder's album file made before photographs came upright holds a turned
// photograph's thumbnail sideways under the file's own size and time: it is
// made again once and stored, and the next visit reuses it; other pictures'
// thumbnails are reused as they were.
TEST_F(PictureFolderTest, ASidewaysThumbnailStoredBeforeIsMadeAgainOnce) {
  const fs::path folder = Scratch("turned-album");
  const fs::path photo = folder / "portrait.jpg";
  WriteTurnedPhoto(photo);
  WritePhoto(folder / "flat.png", 60, 40, 0x3060C0);
  for (const fs::path& file : {photo, folder / "flat.png"}) SetModified(file, 1500000000);

  // The album as it was stored: the photograph's thumbnail as its pixels
  // are stored, and one for the PNG that its file would not give.
  CThumbnailList before;
  for (const auto& [file, stored] : {std::pair{photo, MakeDib(150, 100, 24, 7)},
                                     std::pair{folder / "flat.png", MakeDib(30, 20, 24, 9)}}) {
    auto old = std::make_unique<CNewAlbumObj>();
    ASSERT_EQ(old->Attach(stored), 0);
    old->m_strPath = file.c_str();
    old->m_dwFileSize = static_cast<DWORD>(fs::file_size(file));
    old->m_timeModified = CTime(1500000000);
    before.InsertSorted(std::move(old));
  }
  ASSERT_TRUE(WriteAlbumFile(folder.c_str(), before));

  CThumbnailList first;
  LoadFolderThroughAlbum(folder.c_str(), first);
  ASSERT_EQ(Names(first), (std::vector<std::string>{"flat.png", "portrait.jpg"}));
  EXPECT_EQ(first.GetAt(0)->m_nWidth, 30) << "the PNG's stored thumbnail is kept";
  EXPECT_TRUE(ThumbnailUpright(*first.GetAt(1)));

  // Stored: a visit that cannot decode the photograph any more (its bytes
  // gone bad, its size and time kept) shows the upright thumbnail.
  WriteBytes(photo, std::vector<BYTE>(fs::file_size(photo), 0xEE));
  SetModified(photo, 1500000000);
  CThumbnailList second;
  LoadFolderThroughAlbum(folder.c_str(), second);
  ASSERT_EQ(second.GetCount(), 2);
  EXPECT_EQ(BlockBytes(second.GetAt(1)->m_hDib), BlockBytes(first.GetAt(1)->m_hDib));
}

TEST_F(PictureFolderTest, ThumbnailsShrinkToFitAndLoadersFollowTheExtension) {
  struct Fit {
    LONG width, height, fitWidth, fitHeight;
  };
  for (const Fit& f : {Fit{100, 40, 100, 40}, Fit{300, 200, 150, 100}, Fit{200, 300, 100, 150}, Fit{150, 150, 150, 150}}) {
    CNewAlbumObj entry;
    ASSERT_EQ(entry.Attach(MakeDib(f.width, f.height, 24, 0)), 0);
    EXPECT_EQ(entry.FitWithin(150, 150), 0);
    EXPECT_EQ(entry.m_nWidth, f.fitWidth) << f.width << " x " << f.height;
    EXPECT_EQ(entry.m_nHeight, f.fitHeight) << f.width << " x " << f.height;
    EXPECT_EQ(entry.m_nBitCount, 24);
  }
  CNewAlbumObj empty;
  EXPECT_EQ(empty.FitWithin(150), 2);

  // A compressed bitmap is refused and stays the caller's.
  HGLOBAL rle = MakeDib(4, 4, 8, 0);
  StoreLE32(static_cast<BYTE*>(GlobalLock(rle)) + 16, 1);
  GlobalUnlock(rle);
  CNewAlbumObj refusing;
  EXPECT_EQ(refusing.Attach(rle), 2);
  EXPECT_TRUE(refusing.IsEmpty());
  GlobalFree(rle);

  // The same PNG under names the loaders read differently.
  const fs::path folder = Scratch("loaders");
  WritePhoto(folder / "x.png", 40, 30, 0x204060);
  const std::vector<BYTE> png = ReadBytes(folder / "x.png");
  WriteBytes(folder / "x.PNG", png);
  WriteBytes(folder / "x.jpeg", png);
  CNewAlbumObj entry;
  EXPECT_EQ(entry.LoadFile((folder / "x.PNG").c_str()), 0);
  EXPECT_EQ(entry.m_nWidth, 40);
  EXPECT_EQ(entry.LoadFile((folder / "x.jpeg").c_str()), 3) << "JPEG decoder, which refuses a PNG";
  EXPECT_EQ(entry.LoadFile((folder / "missing.png").c_str()), 3);
  std::unique_ptr<CDIB> full(LoadPictureFile((folder / "x.png").c_str()));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->GetHeight(), 30);
  EXPECT_EQ(LoadPictureFile((folder / "x.jpeg").c_str()), nullptr) << "four letters go to the BMP reader";
  EXPECT_EQ(LoadPictureFile((folder / "x.wmf").c_str()), nullptr);
  int metafile = -1;
  EXPECT_TRUE(IsBrowserPicture("Logo.Emf", &metafile));
  EXPECT_EQ(metafile, 1);
  EXPECT_TRUE(IsBrowserPicture("a.tif", &metafile));
  EXPECT_EQ(metafile, 0);
  EXPECT_FALSE(IsBrowserPicture("a.jpeg", &metafile));
  EXPECT_FALSE(IsBrowserPicture("a.GIF", &metafile)) << "a picture part cannot be made of it";
  EXPECT_FALSE(IsBrowserPicture("tc4", &metafile));
}

TEST(AlbumInfo, NodesOwnTheirChildren) {
  auto root = std::make_unique<CAlbumInfo>("Disk", "");
  root->AddChild(new CAlbumInfo("Picture", "/bg"));
  root->AddChild(new CAlbumInfo("picture", "/other"));
  EXPECT_EQ(root->m_nChildCount, 2);
  EXPECT_EQ(std::string(root->FindChild("picture")->m_strFolder), "/other") << "names compare exactly";
  EXPECT_EQ(root->FindChild("PICTURE"), nullptr);
}

}  // namespace

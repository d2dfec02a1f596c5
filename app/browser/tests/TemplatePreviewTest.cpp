// The preview a template carries at its front: from the templates we ship,
// and from fronts made by hand after the document layout, cut or damaged.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/browser/albums/TemplateFolders.h"
#include "app/browser/albums/TemplatePreview.h"
#include "app/browser/tests/BrowserTestSupport.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"

using namespace browsertest;

namespace {

// Appends the value low byte first through StoreLE32, so the fixture bytes come out the same
// whatever byte order the host uses.
void PutLE32(std::vector<BYTE>& to, DWORD value) {
  BYTE bytes[4];
  StoreLE32(bytes, value);
  to.insert(to.end(), bytes, bytes + 4);
}

// The front of a document of version 1024 or lower: preview count, title,
// version, an empty font list, the total, 8 bytes, then n and n bytes.
std::vector<BYTE> EarlierFront(LONG previewCount, DWORD version, const std::vector<BYTE>& picture, DWORD n) {
  std::vector<BYTE> front;
  PutLE32(front, static_cast<DWORD>(previewCount));
  // The text fills 24 of the 64 bytes and is copied without a terminator; the zeros the vector
  // starts with end it.
  std::vector<BYTE> title(64, 0);
  std::memcpy(title.data(), "ONDIX Kavelo for Windows", 24);
  front.insert(front.end(), title.begin(), title.end());
  PutLE32(front, version);
  PutLE32(front, 0);  // fonts
  // With no preview announced the front stops after the font count, at 4 + 64 + 4 + 4 = 76 bytes,
  // and both picture and n are ignored.
  if (previewCount <= 0) return front;
  PutLE32(front, 1);  // total
  front.insert(front.end(), 8, 0);
  // n is written as given and not taken from picture.size(), so a case can announce more bytes
  // than follow.
  PutLE32(front, n);
  front.insert(front.end(), picture.begin(), picture.end());
  return front;
}

class TemplatePreviewTest : public ::testing::Test {
 protected:
  TemplatePreviewTest() : app("preview-app") {}
  TestApp app;
};

TEST_F(TemplatePreviewTest, TheShippedTemplatesCarryPreviews) {
  const fs::path templates = SourceFolder() / "data" / "browser" / kTemplateRootName;
  const fs::path out = Scratch("shipped-previews");
  int seen = 0;
  for (const char* kind : {"Circle", "Square", "Rectangle", "W_Square"}) {
    for (const auto& file : fs::directory_iterator(templates / kind)) {
      // Set afresh for each file as a marker: reading a template must put the application's
      // version back, whatever version the file itself carries.
      app.app.m_nDocVersion = 768;
      HGLOBAL preview = ReadTemplatePreview(file.path().c_str());
      ASSERT_TRUE(preview) << file.path();
      EXPECT_EQ(app.app.m_nDocVersion, 768) << "the version being read comes back";
      CDIB dib;
      // Attach reports success as 0, unlike the TRUE of many calls around it.
      ASSERT_EQ(dib.Attach(preview), 0);
      EXPECT_LE(std::max(dib.GetWidth(), dib.GetHeight()), 200);
      ASSERT_TRUE(dib.GetBitCount() == 24 || dib.GetBitCount() == 8) << file.path();
      WriteDibPng(dib.GetHandle(), out / (std::string(kind) + "-" + file.path().stem().string() + ".png"));
      ++seen;
    }
  }
  // Empty kind folders would let the loops pass without checking anything; the count rules that
  // out.
  EXPECT_GE(seen, 8);
}

TEST_F(TemplatePreviewTest, FrontsWithoutAPreviewOrCutShortGiveNone) {
  const fs::path folder = Scratch("preview-fronts");
  const std::vector<BYTE> picture = BlockBytes(MakeDib(6, 4, 24, 5));
  struct Case {
    const char* name;
    std::vector<BYTE> file;
    bool preview;
  };
  std::vector<BYTE> cutTitle = EarlierFront(1, 1024, picture, static_cast<DWORD>(picture.size()));
  // Keeps the 4-byte preview count and 26 of the 64 title bytes, so the version is never reached.
  cutTitle.resize(30);
  std::vector<BYTE> cutPicture = EarlierFront(1, 1024, picture, static_cast<DWORD>(picture.size()));
  // The size field still announces the whole picture, but its last 10 bytes are gone.
  cutPicture.resize(cutPicture.size() - 10);
  const Case cases[] = {
      {"version 1024 with its picture", EarlierFront(1, 1024, picture, static_cast<DWORD>(picture.size())), true},
      {"version 768", EarlierFront(1, 768, picture, static_cast<DWORD>(picture.size())), true},
      {"preview count 0", EarlierFront(0, 1024, {}, 0), false},
      {"a negative preview count", EarlierFront(-1, 1024, {}, 0), false},
      {"a preview of 0 bytes", EarlierFront(1, 1024, {}, 0), false},
      {"a size beyond the file", EarlierFront(1, 1024, picture, 0x7FFFFFF0), false},
      {"cut in the title", cutTitle, false},
      {"cut in the picture", cutPicture, false},
      {"an empty file", {}, false},
  };
  for (const Case& c : cases) {
    WriteBytes(folder / "t.tc4", c.file);
    // None of the made fronts holds this version (they say 1024 or 768), so a reader that left the
    // file's version behind would show up below, also for the files it refuses.
    app.app.m_nDocVersion = CLbxApp::kVersionCurrent;
    HGLOBAL preview = ReadTemplatePreview((folder / "t.tc4").c_str());
    EXPECT_EQ(preview != nullptr, c.preview) << c.name;
    EXPECT_EQ(app.app.m_nDocVersion, CLbxApp::kVersionCurrent) << c.name;
    if (preview) {
      EXPECT_EQ(BlockBytes(preview), picture) << c.name << ": the picture as stored";
      // The block belongs to the caller once it is returned; BlockBytes only copies out of it.
      GlobalFree(preview);
    }
  }
  // A file that cannot be opened ends like a damaged one, with a null handle and no exception.
  EXPECT_EQ(ReadTemplatePreview((folder / "missing.tc4").c_str()), nullptr);
}

}  // namespace

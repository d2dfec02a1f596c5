#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <cerrno>

#include <cstring>

#include "app/document/faces/ChildDoc.h"
#include "app/document/faces/ChildView.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/tests/DocumentTestSupport.h"
#include "app/document/tests/LabelParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "platform/base/strings/FileNames.h"
#include "platform/framework/archive/Archive.h"
#include "testing/ChildOutput.h"
#include "testing/FailingCalls.h"

namespace fs = std::filesystem;

namespace {

constexpr char kTitle[] = "ONDIX Kavelo for Windows";
constexpr char kOlderTitle[] = "ONDIX Fenwory for Windows";

ByteBuilder& Title(ByteBuilder& b, const char* title = kTitle) {
  return b.Raw(title, std::strlen(title)).Zeros(64 - std::strlen(title));
}

// The print values as a new document has them, the reserved bytes and the
// face count.
ByteBuilder& PrintValuesAndFaceCount(ByteBuilder& b, DWORD faces) {
  return b.U32(0).U32(0).U32(1).U32(1).U16(0).U16(0).U16(1).Zeros(128).U32(faces);
}

// An empty parts-container record: no parts, no background, and for
// documents above version 1024 the blur values.
ByteBuilder& EmptyContainer(ByteBuilder& b, bool withBlur) {
  b.U16(0).U32(0);
  if (withBlur) b.U32(0).U32(2).U32(0).U32(10);
  return b;
}

// The face record tail after the containers, with the given header values.
ByteBuilder& FaceTail(ByteBuilder& b, LONG offsetX = 0, LONG offsetY = 0) {
  b.U32(0).I32(offsetX).I32(offsetY);
  b.U32(0).U32(150).Str("").U32(0).U32(150).Str("").Str("Arial").U32(0).U32(120);
  return b;
}

// The disc label's sheet-definition record for the current tray (2) and
// the default diameters 116 and 43 mm.
ByteBuilder& DiscLabelSheetRecord(ByteBuilder& b) {
  b.U16(768).Str("33369").Str("ONDIX").Str("33369").Str("33106").Str("33375");
  b.I32(2).I32(2).I32(0).I32(1).F64(2100).F64(2970).U32(1);
  b.I32(0).F64(1160).F64(1160).F64(750 - 580).F64(675 - 580);
  b.U16(1).I32(4).U32(0).F64(365).F64(365).F64(795).F64(795);
  b.U32(0);  // margin
  return b.U32(0);
}

// A document of an earlier version: one face of the given diameters holding
// one empty container, a blur record when the version has one.
Bytes EarlierDocument(int version, DWORD outer = 120, DWORD inner = 15, LONG kind = 1, const char* title = kTitle,
                      DWORD faceCount = 1) {
  ByteBuilder b;
  b.I32(kind);
  Title(b, title).U32(static_cast<DWORD>(version)).U32(0);
  b.U32(1).Zeros(8).U32(3).U8(1).U8(2).U8(3);
  if (version >= 768) b.U32(2).U32(1).U32(40).U32(30);
  PrintValuesAndFaceCount(b, faceCount);
  if (faceCount == 0) return b.Str("").bytes();
  b.U32(outer).U32(inner).U32(1).U32(0).U32(1).U32(1);
  EmptyContainer(b, false);
  b.U32(0).I32(7).I32(-7).U32(1).U32(100).Str("Head").U32(2).U32(120).Str("Foot").Str("Arial").U32(0xFF).U32(100);
  b.Str("");
  return b.bytes();
}

// A label document with one open document, as the application has it.
class DocumentTest : public testing::Test {
 protected:
  void SetUp() override {
    m_doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(m_doc.OnNewDocument());
  }
  CChildDoc* Face(int i) { return static_cast<CChildDoc*>(m_app.m_arrFaces[i]); }
  Bytes FaceBytes(int i) {
    return StoreArchive([&](CArchive& ar) { Face(i)->Serialize(ar); });
  }

  SheetApp m_app;
  ScriptedHost m_host;
  CLbxDoc m_doc;
};

}  // namespace

TEST_F(DocumentTest, ANewDiscLabelIsStoredAsTheRecordTablesSay) {
  const fs::path path = TestFolder("golden") / "new.kv4";
  ASSERT_TRUE(m_doc.DoSave(path.c_str()));
  const Bytes file = ReadBytes(path);

  ByteBuilder head;
  head.I32(1);
  Title(head).U32(0x500).U32(0).U32(1);
  ASSERT_GT(file.size(), head.size() + 16);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 72),
            (Bytes{1, 0, 0, 0, 'O', 'N', 'D', 'I', 'X', ' ', 'K', 'a', 'v', 'e', 'l', 'o', ' ', 'f', 'o', 'r', ' ',
                   'W', 'i', 'n', 'd', 'o', 'w', 's', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x05, 0x00, 0x00}));
  ASSERT_EQ(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(head.size())), head.bytes());

  // The preview: width, height, size, then the compressed block behind its
  // length; at most 200 pixels on a side.
  std::size_t at = head.size();
  const auto u32 = [&](std::size_t offset) {
    DWORD v = 0;
    std::memcpy(&v, file.data() + offset, 4);
    return v;
  };
  EXPECT_EQ(u32(at), 200u);
  EXPECT_EQ(u32(at + 4), 200u);
  at += 16 + u32(at + 12);

  ByteBuilder tail;
  PrintValuesAndFaceCount(tail, 1);
  DiscLabelSheetRecord(tail).U32(1).U32(0).U32(1).U32(1);
  EmptyContainer(tail, true);
  FaceTail(tail).Str("");
  EXPECT_EQ(Bytes(file.begin() + static_cast<std::ptrdiff_t>(at), file.end()), tail.bytes());
}

TEST_F(DocumentTest, EveryFaceIsStoredAndReadBack) {
  CVwPartsContainer* label = m_doc.containers.front().get();
  label->SetBackground(MakeBackground(DRECT{-580, -580, 580, 580}, RGB(10, 200, 30)));
  label->AddPart(MakeFigure(DRECT{-300, -100, 300, 100}, RGB(200, 0, 0)));
  label->AddPart(MakeFigure(DRECT{-100, -300, 100, 300}, RGB(0, 0, 200), CVwFigParts::kEllipse));
  label->SetBlur(FACE_BLUR{2, 1, 30, 40});
  // A second face: the back of the disc, with a part of its own.
  Face(0)->StoreFromDocument();
  auto* back = new CChildDoc(Face(0)->sheet);
  back->document = &m_doc;
  back->containers.push_back(std::make_unique<CVwPartsContainer>(&m_doc));
  back->containers[0]->AddPart(MakeFigure(DRECT{-50, -50, 50, 50}, RGB(1, 2, 3)));
  back->settings.headerText = "Back";
  m_app.m_arrFaces.Add(back);
  m_app.m_arrFaceViews.Add(new CChildView);
  m_app.m_nFaceCount = 2;
  const Bytes front = FaceBytes(0);
  const Bytes backBytes = FaceBytes(1);

  const fs::path path = TestFolder("two-faces") / "two.kv4";
  ASSERT_TRUE(m_doc.DoSave(path.c_str()));
  ASSERT_TRUE(m_doc.OnOpenDocument(path.c_str()));
  EXPECT_TRUE(m_host.messages.empty());
  ASSERT_EQ(m_app.m_arrFaces.GetSize(), 2);
  EXPECT_EQ(m_app.m_nFaceCount, 2);
  EXPECT_EQ(m_app.m_arrFaceViews.GetSize(), 2);
  EXPECT_EQ(FaceBytes(0), front);
  EXPECT_EQ(FaceBytes(1), backBytes);
  // The working form is the first face again.
  ASSERT_EQ(m_doc.containers.size(), 1u);
  EXPECT_EQ(m_doc.containers[0]->GetParts().GetCount(), 2);
  EXPECT_EQ(m_doc.containers[0]->GetBackground()->m_fill.paint.color, RGB(10, 200, 30));
  EXPECT_EQ(m_doc.containers[0]->GetBlur().opacity, 30u);
  EXPECT_EQ(m_app.m_nCurrentFace, 1);
}

TEST_F(DocumentTest, SavingStoresTheWorkingFormIntoTheCurrentFace) {
  Face(0)->StoreFromDocument();
  auto* second = new CChildDoc(Face(0)->sheet);
  second->document = &m_doc;
  second->containers.push_back(std::make_unique<CVwPartsContainer>(&m_doc));
  m_app.m_arrFaces.Add(second);
  m_app.m_arrFaceViews.Add(new CChildView);
  m_app.m_nFaceCount = 2;
  // The user works on the second face.
  m_app.m_nCurrentFace = 2;
  m_doc.ClearContainers();
  second->LoadIntoDocument(FALSE);
  m_doc.containers[0]->AddPart(MakeFigure(DRECT{0, 0, 10, 10}, 0));

  ASSERT_TRUE(m_doc.DoSave((TestFolder("current-face") / "c.kv4").c_str()));
  EXPECT_EQ(Face(0)->containers[0]->GetParts().GetCount(), 0);
  EXPECT_EQ(Face(1)->containers[0]->GetParts().GetCount(), 1);
  // Still on the second face afterwards.
  EXPECT_EQ(m_doc.containers[0]->GetParts().GetCount(), 1);
}

TEST_F(DocumentTest, EarlierVersionsLoadWithTheirConversions) {
  struct Case {
    int version;
    bool blur;
  };
  for (const Case c : {Case{256, false}, Case{767, false}, Case{768, true}, Case{1024, true}}) {
    SCOPED_TRACE(c.version);
    const fs::path path = TestFolder("earlier") / "label.kv3";
    WriteBytes(path, EarlierDocument(c.version));
    m_app.m_nBore = 43;
    m_app.m_nExternal = 116;
    ASSERT_TRUE(m_doc.OnOpenDocument(path.c_str()));
    EXPECT_TRUE(m_host.messages.empty());
    // The face keeps the stored diameters unclamped: 120 and 15 mm on tray 2.
    const FORMDATA_FREE& faceDisc = Face(0)->sheet.definition.freeRecords.at(0);
    EXPECT_DOUBLE_EQ(faceDisc.x, 750 - 600);
    EXPECT_DOUBLE_EQ(faceDisc.width, 1200);
    EXPECT_DOUBLE_EQ(faceDisc.decorations.at(0).left, 525);
    // Opening clamps the inner diameter to 18 mm and refits the working form.
    EXPECT_EQ(m_app.m_nBore, 18);
    EXPECT_EQ(m_app.m_nExternal, 120);
    EXPECT_DOUBLE_EQ(m_doc.sheet.definition.freeRecords.at(0).decorations.at(0).left, 510);
    const FACE_BLUR blur = m_doc.containers.at(0)->GetBlur();
    EXPECT_EQ(blur.target, c.blur ? 2u : 0u);
    EXPECT_EQ(blur.strength, c.blur ? 30u : 10u);
    EXPECT_EQ(m_doc.settings.headerText, "Head");
    EXPECT_EQ(m_doc.settings.printOffsetX, 0);
    EXPECT_EQ(m_app.m_nDocVersion, CLbxApp::kVersionCurrent);
    EXPECT_EQ(m_doc.version, CLbxApp::kVersionCurrent);
    EXPECT_FALSE(m_app.m_bOlderProduct);
  }
}

TEST_F(DocumentTest, TheOlderProductsDocumentsHoldTheirSheetAndConvertedBackgrounds) {
  ByteBuilder b;
  b.I32(4);
  Title(b, kOlderTitle).U32(768).U32(0).U32(1).Zeros(8).U32(0);
  b.U32(1).U32(2).U32(50).U32(60);
  PrintValuesAndFaceCount(b, 1);
  // The face's sheet: a free disc whose first decoration gives 116 and 36 mm.
  b.U16(768).Str("33369").Str("").Str("").Str("").Str("");
  b.I32(2).I32(2).I32(0).I32(1).F64(2100).F64(2970).U32(1);
  b.I32(0).F64(1160).F64(1160).F64(0).F64(0).U16(1).I32(4).U32(0).F64(400).F64(400).F64(760).F64(760).U32(0);
  b.U32(0);
  b.U32(1).U32(0).U32(1).U32(1);
  // One container whose background is a hatch under a plain added frame.
  b.U16(0).U32(1);
  b.U32(2).F64(-580).F64(-580).F64(580).F64(580).U32(0).U32(0).F64(0).U16(0);
  b.U16(1).Zeros(110);   // fill: kind 1 (hatch)
  b.Zeros(104);          // picture adjustment
  b.U32(1).Zeros(100);   // frame: width 1, kind 0
  b.U32(1);              // the frame is added
  FaceTail(b).Str("");
  const fs::path path = TestFolder("older-product") / "older.kv2";
  WriteBytes(path, b.bytes());
  ASSERT_TRUE(m_doc.OnOpenDocument(path.c_str()));
  EXPECT_TRUE(m_host.messages.empty());
  const FORMDATA_FREE& disc = Face(0)->sheet.definition.freeRecords.at(0);
  EXPECT_DOUBLE_EQ(disc.width, 1160);
  EXPECT_DOUBLE_EQ(disc.decorations.at(0).left, 400);  // (1160 - 360) / 2
  const CRODurevBackGround* background = m_doc.containers.at(0)->GetBackground();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->m_fill.paint.kind, 0);
  EXPECT_EQ(background->m_fill.paint.color, 0xFFFFFFu);
  EXPECT_EQ(m_doc.containers.at(0)->GetBlur().strength, 60u);
  EXPECT_FALSE(m_app.m_bOlderProduct);

  // The same title with another kind is an ordinary version-768 document.
  WriteBytes(path, EarlierDocument(768, 116, 43, 2, kOlderTitle));
  ASSERT_TRUE(m_doc.OnOpenDocument(path.c_str()));
  EXPECT_DOUBLE_EQ(Face(0)->sheet.definition.freeRecords.at(0).decorations.at(0).left, 365);
}

// A file that fails part way through leaves the open document as it was:
// its parts, its faces, its print values and the diameters it set.
TEST_F(DocumentTest, ADamagedFileIsRefusedAndTheOpenDocumentStaysAsItWas) {
  m_doc.containers.front()->AddPart(MakeFigure(DRECT{10, 10, 60, 60}, RGB(1, 2, 3)));
  m_doc.settings.headerText = "Kept";
  m_doc.printWord2 = 7;
  m_doc.labelPrintState.values[1] = 5;
  m_doc.SetPathName("/labels/open.kv4", FALSE);
  m_app.m_nBore = 21;
  CVwPartsContainer* const container = m_doc.containers.front().get();
  CObject* const face = m_app.m_arrFaces[0];
  const auto expectUnchanged = [&] {
    ASSERT_EQ(m_doc.containers.size(), 1u);
    EXPECT_EQ(m_doc.containers.front().get(), container);
    EXPECT_EQ(m_doc.containers.front()->GetParts().GetCount(), 1);
    EXPECT_EQ(m_doc.currentContainer, container);
    ASSERT_EQ(m_app.m_arrFaces.GetSize(), 1);
    EXPECT_EQ(m_app.m_arrFaces[0], face);
    EXPECT_EQ(m_app.m_arrFaceViews.GetSize(), 1);
    EXPECT_EQ(m_app.m_nFaceCount, 1);
    EXPECT_EQ(m_doc.settings.headerText, "Kept");
    EXPECT_EQ(m_doc.printWord2, 7);
    EXPECT_EQ(m_doc.labelPrintState.values[1], 5);
    EXPECT_EQ(m_app.m_nBore, 21);
    EXPECT_EQ(m_doc.GetPathName(), "/labels/open.kv4");
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_app.m_nDocVersion, CLbxApp::kVersionCurrent);
  };

  const Bytes good = EarlierDocument(1024);
  const fs::path folder = TestFolder("damaged");
  const fs::path path = folder / "damaged.kv3";
  // Cut anywhere after the header: every section fails to read.
  for (std::size_t cut = 72; cut < good.size(); ++cut) {
    SCOPED_TRACE(cut);
    WriteBytes(path, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
    m_host.messages.clear();
    EXPECT_FALSE(m_doc.OnOpenDocument(path.c_str()));
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].rfind("Failed to open document.", 0), 0u);
    EXPECT_NE(m_host.messages[0].find("past its end"), std::string::npos) << m_host.messages[0];
    expectUnchanged();
  }

  const DWORD huge = 0x7FFFFFFF;
  Bytes hugePreview = good;
  std::memcpy(hugePreview.data() + 72 + 4 + 4 + 8, &huge, 4);
  // Each message names the file and says what is wrong with it, as the
  // archive says it: a file that holds no face where its head says it
  // holds faces has a bad format, not an improper argument.
  const std::string name = path.string();
  struct Case {
    const char* name;
    Bytes bytes;
    std::string says;
  };
  const Case cases[] = {
      {"a preview larger than the file", hugePreview, name + " past its end"},
      {"a face count larger than the file", EarlierDocument(1024, 120, 15, 1, kTitle, huge), name + " past its end"},
      {"no face at all", EarlierDocument(1024, 120, 15, 1, kTitle, 0), name + " has a bad format"},
      // Found by fuzzing: a face whose disc is larger than any sheet can be.
      {"a disc larger than any sheet", EarlierDocument(1024, huge, 15), "accessing " + name},
      {"a hole larger than any sheet", EarlierDocument(1024, 120, huge), "accessing " + name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path, c.bytes);
    m_host.messages.clear();
    EXPECT_FALSE(m_doc.OnOpenDocument(path.c_str()));
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].rfind("Failed to open document.", 0), 0u) << m_host.messages[0];
    EXPECT_NE(m_host.messages[0].find(path.string()), std::string::npos) << m_host.messages[0];
    EXPECT_NE(m_host.messages[0].find(c.says), std::string::npos) << m_host.messages[0];
    expectUnchanged();
  }

  // The next good file replaces it all.
  WriteBytes(path, good);
  ASSERT_TRUE(m_doc.OnOpenDocument(path.c_str()));
  EXPECT_EQ(m_doc.containers.front()->GetParts().GetCount(), 0);
  EXPECT_EQ(m_doc.settings.headerText, "Head");
  EXPECT_EQ(m_doc.printWord2, 0);
  EXPECT_NE(m_app.m_arrFaces[0], face);
}

TEST_F(DocumentTest, AFileThatIsNoLabelDocumentIsRefusedByNameAndTheOpenDocumentStays) {
  const Bytes good = EarlierDocument(1024);
  Bytes wrongTitle = good;
  wrongTitle[6] = 'x';
  Bytes unterminated = good;
  std::memset(unterminated.data() + 4, 'A', 64);
  Bytes garbage(3000);
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<BYTE>(i * 7 + 3);
  struct Case {
    const char* name;
    const char* file;
    Bytes bytes;
  };
  const Case cases[] = {
      {"no bytes at all", "empty.kv4", {}},
      {"shorter than its kind", "short.kv4", Bytes(good.begin(), good.begin() + 3)},
      {"shorter than its title", "cut.kv4", Bytes(good.begin(), good.begin() + 40)},
      {"another title", "other.kv3", wrongTitle},
      {"a title without its zero", "unterminated.kv4", unterminated},
      {"garbage", "Mon \xC3\xA9tiquette.kv4", garbage},
      {"an empty older chunked document", "empty.vkq", {}},
  };
  const fs::path folder = TestFolder("not-a-document");
  const std::string title = m_doc.GetTitle().GetString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(m_app.m_nFaceCount, 1);
    CVwPartsContainer* container = m_doc.containers.at(0).get();
    const fs::path path = folder / c.file;
    WriteBytes(path, c.bytes);
    m_host.messages.clear();
    EXPECT_FALSE(m_doc.OnOpenDocument(path.c_str()));
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0], FileNameToAnsi(path.string()) +
                                      "\nThis is not an Ondix Kavelo file or the file is damaged.");
    // Nothing of the open document was given up.
    EXPECT_EQ(m_doc.containers.at(0).get(), container);
    EXPECT_EQ(m_app.m_nFaceCount, 1);
    EXPECT_EQ(m_app.m_arrFaces.GetSize(), 1);
    EXPECT_EQ(m_doc.GetTitle().GetString(), title);
    EXPECT_FALSE(m_doc.IsModified());
  }
}

// A label whose first bytes cannot be read (an input/output error) is told
// as a file that cannot be opened, with why, as one whose later bytes
// cannot be read is, never as one that is no label document, and the open
// document stays as it was. In a process of its own, whose reads fail so
// for good. (It was told as "This is not an Ondix Kavelo file or the file
// is damaged.")
TEST_F(DocumentTest, ALabelWhoseFirstBytesCannotBeReadIsToldSoAndTheOpenDocumentStays) {
  const fs::path path = TestFolder("unreadable") / "label.kv4";
  WriteBytes(path, EarlierDocument(1024));
  const std::string told = testing_support::OutputOfChild([&] {
    CVwPartsContainer* container = m_doc.containers.at(0).get();
    if (!testing_support::FailCalls(SYS_read, EIO)) return std::string("skip");
    const BOOL opened = m_doc.OnOpenDocument(path.c_str());
    std::string said = opened ? "opened" : "refused";
    for (const std::string& message : m_host.messages) said += "\n" + message;
    if (m_doc.containers.at(0).get() != container || m_doc.IsModified()) said += "\nthe open document was given up";
    return said;
  });
  if (told == "skip") GTEST_SKIP() << "no seccomp filter";
  EXPECT_EQ(told, "refused\nFailed to open document.\nA hardware I/O error was reported while accessing " +
                      FileNameToAnsi(path.string()) + ".");
}

TEST_F(DocumentTest, AHeaderOnlyDocumentLeavesNoFaceBehind) {
  ASSERT_EQ(m_app.m_arrFaces.GetSize(), 1);
  ByteBuilder b;
  b.I32(0);
  Title(b).U32(1280).U32(0);
  PrintValuesAndFaceCount(b, 3);
  const fs::path path = TestFolder("header-only") / "empty.kv4";
  WriteBytes(path, b.bytes());
  ASSERT_TRUE(m_doc.OnOpenDocument(path.c_str()));
  EXPECT_EQ(m_app.m_arrFaces.GetSize(), 0);
  EXPECT_EQ(m_app.m_nFaceCount, 0);
  EXPECT_TRUE(m_doc.containers.empty());
  EXPECT_EQ(m_doc.printOption4, 1u);
}

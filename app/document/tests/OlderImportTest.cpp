/*
 * Builds older chunked label documents in memory and checks what importing them makes of faces,
 * labels, parts and styles. Vkq collects the big-endian bytes, and the fixture's Open writes them
 * to a .vkq file and passes it to the document's own OnOpenDocument, so reading, error message and
 * resulting state are tested together. In a file that opens, the paper chunk comes before the
 * first surface, and a surface before the parts that land on it. Results are read from the
 * document's containers or the application's faces; a refused file must leave both as they were.
 * The angle and arc conversions are called directly.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include <string>

#include "app/document/faces/ChildDoc.h"
#include "app/document/application/DocumentPaths.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/olderformats/OlderChunkReader.h"
#include "app/document/olderformats/OlderDocumentImport.h"
#include "app/document/tests/DocumentTestSupport.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/text/widetext/CDWTextParts.h"
#include "app/text/disclabel/RodurevTextParts.h"

namespace fs = std::filesystem;

namespace {

// A chunked document put together big-endian, chunk by chunk.
class Vkq {
 public:
  // Every builder starts with this 28-byte file header, even one that is meant as a chunk body;
  // Chunk relies on that when it skips kHeaderBytes.
  Vkq() { U32(kOlderMagic).U32(kOlderVersion).Zeros(20); }
  Vkq& U8(BYTE v) {
    m_bytes.push_back(v);
    return *this;
  }
  // High byte first, whatever the byte order of the machine: 240 is written as 0x00, 0xF0. U32 and
  // I32 are built on this, so the order is decided here alone.
  Vkq& U16(WORD v) { return U8(static_cast<BYTE>(v >> 8)).U8(static_cast<BYTE>(v)); }
  Vkq& U32(DWORD v) { return U16(static_cast<WORD>(v >> 16)).U16(static_cast<WORD>(v)); }
  Vkq& I32(LONG v) { return U32(static_cast<DWORD>(v)); }
  Vkq& Zeros(std::size_t n) {
    m_bytes.insert(m_bytes.end(), n, 0);
    return *this;
  }
  Vkq& Raw(const Bytes& b) {
    m_bytes.insert(m_bytes.end(), b.begin(), b.end());
    return *this;
  }
  // Each component takes 16 bits, so a colour is 6 bytes long. That is the length written before
  // the colours in the fills below.
  Vkq& Colour(BYTE r, BYTE g, BYTE b) { return U16(r).U16(g).U16(b); }
  // A chunk with its body; the length is the body's.
  Vkq& Chunk(const char (&tag)[5], const Vkq& body) {
    // The header is left out of both the length and the copy: Surface(1) has a body of 28 + 4
    // bytes, so it writes the length 4 and a chunk of 12 bytes in all. The body must be another
    // object than this one, since a vector cannot insert a range of itself.
    U32(OlderTag(tag)).U32(static_cast<DWORD>(body.m_bytes.size() - kHeaderBytes));
    m_bytes.insert(m_bytes.end(), body.m_bytes.begin() + kHeaderBytes, body.m_bytes.end());
    return *this;
  }
  // The sign chooses the face and the size the label, counted from 1: 1 is the first label of the
  // front, 2 its second, -1 the first label of the back.
  Vkq& Surface(LONG v) { return Chunk("SURF", Body().I32(v)); }
  Vkq& End() { return U32(kOlderEndTag); }
  const Bytes& bytes() const { return m_bytes; }

  // A body to fill (its file header is dropped by Chunk).
  static Vkq Body() { return Vkq(); }
  // The embedded paper file of a jacket (layout "B00200": a front and a
  // back cover) or a disc label.
  static Vkq Paper(bool jacket) {
    // ApplicationFlag is what ReadOlderDocumentApplicationFlag answers later: 4 for the jacket, 2
    // for the disc label.
    const std::string text = jacket ? "[Paper Information File]\r\nApplicationFlag=4\r\nPaperNameId=B00200\r\n"
                                     : "[Paper Information File]\r\nApplicationFlag=2\r\n[Layout1]\r\n"
                                       "Region1TopLeftX=0\r\nRegion1BotRightX=1200\r\n"
                                       "Region2TopLeftX=400\r\nRegion2BotRightX=800\r\n";
    Vkq body = Body();
    return body.Raw(Bytes(text.begin(), text.end()));
  }
  // A rectangle chunk body: frame, line, width, roundness, pen colour,
  // filled with a colour.
  // A text chunk body: frame, arc points, the text "Hi" in the face (Arial)
  // of 24 points, a red fill and a shadow down to the right.
  // Its size is fixed unless fitted (auto size), aligned in the middle.
  static Vkq Text(LONG x, LONG y, LONG w, LONG h, LONG ax, LONG ay, LONG bx, LONG by, WORD vertical,
                  LONG charSpacing, LONG lineSpacing, const std::string& face = "Arial", bool fitted = false,
                  WORD alignment = 1) {
    Vkq b = Body();
    // Frame, rotation and two words open the body of text, figure and picture alike.
    b.I32(x).I32(y).I32(w).I32(h).I32(0).U16(0).U16(0);
    b.I32(ax).I32(ay).I32(bx).I32(by).U16(1);
    b.U16(0);
    // The text length counts 16-bit characters, whereas the face name below has its length in
    // bytes.
    b.U32(2).U16('H').U16('i');
    b.U32(static_cast<DWORD>(face.size())).Raw(Bytes(face.begin(), face.end()));
    // The size is in tenths of a point, so 240 is 24 points. The first word is 1 for a fixed frame
    // and 0 for one fitted to the text.
    b.U16(fitted ? 0 : 1).U16(240).U16(0).U16(0).U16(0).U16(0).U16(vertical);
    // The import keeps 3 of the style value 0x10003, so the high bit tests that what lies above
    // the known styles is dropped.
    b.U32(0x10003).U16(alignment).U16(1).I32(charSpacing).I32(lineSpacing);
    b.U16(2).U32(6).Colour(200, 0, 0);
    b.U16(1).U16(4).U16(30);
    // The shadow is filled with a picture (kind 4) of three bytes that are no image, which leads
    // to the plain grey the text test expects.
    b.U16(4).U32(3).Raw(Bytes{1, 2, 3});
    return b;
  }
  // The same body also serves for OVAL and LINE chunks. Rotation is in thousandths of a degree.
  // The line width of 300 is above the limit on purpose, so that the import has to cut it to 200.
  static Vkq Rect(LONG x, LONG y, LONG w, LONG h, LONG rotation) {
    Vkq b = Body();
    b.I32(x).I32(y).I32(w).I32(h).I32(rotation).U16(0).U16(0);
    b.U16(0).U16(1).U32(300).U16(0);
    b.U16(2).U32(6).Colour(0, 0, 0);
    b.U16(1).U16(2).U32(6).Colour(255, 0, 0);
    return b;
  }

 private:
  // Must equal what the constructor writes: 4 bytes of magic, 4 of version and 20 zeros. If they
  // differ, every chunk length and body is shifted.
  static constexpr std::size_t kHeaderBytes = 28;
  Bytes m_bytes;
};

// For paper texts that Vkq::Paper does not offer, such as one with extreme regions.
Bytes PaperText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A 2 x 2 TIFF written big-endian ("MM", 0, "*").
Bytes BigEndianTiff() {
  const fs::path path = TestFolder("older-tiff") / "mm.tif";
  // In libtiff the "b" asks for big-endian output, not for binary mode. Without it the byte order
  // would be the machine's own.
  TIFF* t = TIFFOpen(path.c_str(), "wb");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // One red and one green pixel; the same row is written twice.
  BYTE row[6] = {255, 0, 0, 0, 255, 0};
  TIFFWriteScanline(t, row, 0, 0);
  TIFFWriteScanline(t, row, 1, 0);
  // Closing writes the directory and flushes the file, so the bytes can be read only after it.
  TIFFClose(t);
  return ReadBytes(path);
}

class OlderImport : public testing::Test {
 protected:
  // The fixture owns the document as a member, so the framework must not delete it on closing.
  void SetUp() override { m_doc.m_bAutoDelete = FALSE; }
  // Opens the bytes as a ".vkq" file; answers whether it opened.
  bool Open(const Vkq& file) {
    const fs::path path = TestFolder("older-import") / "label.vkq";
    WriteBytes(path, file.bytes());
    // Messages of an earlier file are dropped, so a test that opens several files can expect
    // exactly one for each refusal.
    m_host.messages.clear();
    return m_doc.OnOpenDocument(path.c_str()) != FALSE;
  }
  // The cast is unchecked, and the index must be below the number of faces, so tests check the
  // size of the array first.
  CChildDoc* Face(int i) { return static_cast<CChildDoc*>(m_app.m_arrFaces[i]); }

  SheetApp m_app;
  ScriptedHost m_host;
  CLbxDoc m_doc;
};

}  // namespace

TEST(OlderImportAngles, ARotationInThousandthsOfADegreeBecomesAnAngle) {
  struct Case {
    LONG rotation;
    double angle;
  };
  // The expected values fit a rounding to tenths of a degree with halves going up, then a reversal
  // of direction. 45000 is 45 degrees and gives 360 - 45 = 315; 50 rounds to 0.1 and gives 359.9;
  // -49 rounds to 0, which stays 0 and does not become 360. -90050 rounds to -90.0 and gives 450,
  // so the result is not brought back below 360.
  for (const Case c : {Case{45000, 315}, Case{0, 0}, Case{-49, 0}, Case{50, 359.9}, Case{-90050, 450}}) {
    SCOPED_TRACE(c.rotation);
    EXPECT_DOUBLE_EQ(COlderDocumentImport::AngleOf(c.rotation), c.angle);
  }
}

TEST_F(OlderImport, DamagedOrMisorderedFilesAreRefused) {
  struct Case {
    const char* name;
    Vkq file;
    const char* reason;
  };
  // Each file breaks one rule. The cut chunk announces 8 bytes and has 4. The far corner
  // 0x69000000 + 0x616C6C01 is 0xCA6C6C01, above the largest int, and the regions from -2147483648
  // to 2147483647 span 4294967295, which no int holds either. Surface 3 would be the third label
  // of a disc sheet. The GIF is well placed and fails for its format alone.
  const Case cases[] = {
      {"only the end tag", Vkq().End(), "label.vkq has a bad format"},
      {"a back surface before any front", Vkq().Chunk("PAPR", Vkq::Paper(false)).Surface(-1).End(),
       "label.vkq has a bad format"},
      {"a label chunk before any surface",
       Vkq().Chunk("PAPR", Vkq::Paper(false)).Chunk("RECT", Vkq::Rect(0, 0, 10, 10, 0)).End(),
       "label.vkq has a bad format"},
      {"a label the sheet does not have", Vkq().Chunk("PAPR", Vkq::Paper(false)).Surface(3).End(),
       "label.vkq has a bad format"},
      {"a chunk cut short", Vkq().Chunk("PAPR", Vkq::Paper(false)).Surface(1).U32(OlderTag("RECT")).U32(8).I32(0),
       "label.vkq has a bad format"},
      {"a length beyond the file", Vkq().U32(OlderTag("PREV")).U32(0x7FFFFFF0).Zeros(16), "label.vkq has a bad format"},
      {"a GIF picture", Vkq().Chunk("PAPR", Vkq::Paper(false)).Surface(1)
                            .Chunk("ILST", Vkq::Body().I32(0).I32(0).I32(10).I32(10).I32(0).U16(0).U16(0)
                                               .U16(4).U32(6).Raw(Bytes{'G', 'I', 'F', '8', '9', 'a'}))
                            .End(),
       "label.vkq has a bad format"},
      {"a frame whose far corner is no int",
       Vkq().Chunk("PAPR", Vkq::Paper(false)).Surface(1).Chunk("RECT", Vkq::Rect(0x69000000, 0, 0x616C6C01, 10, 0)).End(),
       "label.vkq has a bad format"},
      {"a disc larger than any sheet",
       Vkq().Chunk("PAPR", Vkq::Paper(false)).Chunk("CDOT", Vkq::Body().U32(0xFFFFFFFF)).End(),
       "label.vkq has a bad format"},
      {"a paper whose regions no int spans",
       Vkq().Chunk("PAPR", Vkq::Body().Raw(PaperText("[Paper Information File]\r\nApplicationFlag=2\r\n[Layout1]\r\n"
                                                     "Region1TopLeftX=-2147483648\r\nRegion1BotRightX=2147483647\r\n")))
           .End(),
       "label.vkq has a bad format"},
      {"a line frame past where parts lie",
       Vkq().Chunk("PAPR", Vkq::Paper(false)).Surface(1).Chunk("LINE", Vkq::Rect(0, 1000000001, 10, 10, 0)).End(),
       "label.vkq has a bad format"},
  };
  // What was open stays, the diameters a chunk set on the way included.
  ASSERT_EQ(m_doc.containers.size(), 1u);
  // The address is kept, so the test sees that the container itself survived and was not replaced
  // by an equal empty one.
  CVwPartsContainer* const open = m_doc.containers.front().get();
  // The two diameters belong to the application, not to the document, so a refused import could
  // change them without touching any label.
  const int bore = m_app.m_nBore;
  const int external = m_app.m_nExternal;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Open(c.file));
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_NE(m_host.messages[0].find(c.reason), std::string::npos) << "[" << m_host.messages[0] << "]";
    ASSERT_EQ(m_doc.containers.size(), 1u);
    EXPECT_EQ(m_doc.containers.front().get(), open);
    // A file may fail after its paper has been read, and even then no face may be left behind.
    EXPECT_EQ(m_app.m_arrFaces.GetSize(), 0);
    EXPECT_EQ(m_app.m_nBore, bore);
    EXPECT_EQ(m_app.m_nExternal, external);
  }
}

TEST_F(OlderImport, SurfacesChooseFacesAndLabels) {
  // The rectangle and the oval are the only chunks here that give parts. PAOR, BEGI, ENDI, ROLL
  // and XTRA must be passed over by their length without failing the file or adding to the counts.
  const Vkq file = Vkq()
                       .Chunk("PAOR", Vkq::Body().U16(0))
                       .Chunk("PAPR", Vkq::Paper(true))
                       .Surface(2)
                       .Chunk("BEGI", Vkq::Body())
                       .Chunk("RECT", Vkq::Rect(100, -200, 300, 400, 45000))
                       .Chunk("ENDI", Vkq::Body())
                       .Surface(-1)
                       .Chunk("OVAL", Vkq::Rect(0, 0, 100, 100, 0))
                       .Chunk("ROLL", Vkq::Body().U32(7))
                       .Chunk("XTRA", Vkq::Body().U32(1).U32(2))
                       .End();
  ASSERT_TRUE(Open(file)) << (m_host.messages.empty() ? "" : m_host.messages[0]);
  ASSERT_EQ(m_app.m_arrFaces.GetSize(), 2);
  EXPECT_EQ(m_app.m_nFaceCount, 2);
  EXPECT_EQ(m_app.m_arrFaceViews.GetSize(), 2);
  // SURF 2 is label 1 of the front face: the back cover.
  ASSERT_EQ(Face(0)->containers.size(), 2u);
  // The first front label stays empty, which shows that the surface number was not taken as an
  // index from 0.
  EXPECT_EQ(Face(0)->containers[0]->GetParts().GetCount(), 0);
  ASSERT_EQ(Face(0)->containers[1]->GetParts().GetCount(), 1);
  auto* rect = static_cast<CVwFigParts*>(Face(0)->containers[1]->GetParts().GetHead());
  EXPECT_DOUBLE_EQ(rect->GetAngle(), 315.0);
  EXPECT_EQ(rect->Fill().faceColor, RGB(255, 0, 0));
  EXPECT_DOUBLE_EQ(rect->Pen().width, 200.0);  // 300 is limited to 200
  // (x, y + h) and (x + w, y) from the label's left-top corner, y upwards,
  // taken to the centre of the 151 x 118 mm back cover.
  const DPOINT* frame = rect->GetPointArray();
  // The older frame is x 100, y -200, width 300, height 400 with y upwards. Its top, -200 + 400 =
  // 200, becomes -200 with y downwards, and its bottom becomes 200. Taking off half the cover, 755
  // and 590, gives x -655 and y from -790 to -390.
  EXPECT_DOUBLE_EQ(frame[0].x, 100 - 755);
  EXPECT_DOUBLE_EQ(frame[0].y, -200 - 590);
  EXPECT_DOUBLE_EQ(frame[1].y, 200 - 590);
  // SURF -1 is label 0 of the back face.
  ASSERT_EQ(Face(1)->containers[0]->GetParts().GetCount(), 1);
  EXPECT_EQ(static_cast<CVwFigParts*>(Face(1)->containers[0]->GetParts().GetHead())->GetShape(),
            CVwFigParts::kEllipse);
  // The document shows the first face.
  EXPECT_EQ(m_doc.containers.size(), 2u);
  // The rectangle is on label 1 of the front face, so the document must have that face's labels
  // and not those of the back.
  EXPECT_EQ(m_doc.containers[1]->GetParts().GetCount(), 1);
}

TEST_F(OlderImport, PicturesGoToTheirLoaderByTheirSignature) {
  const Bytes tiff = BigEndianTiff();
  ASSERT_GE(tiff.size(), 4u);
  // Checks the input first: if the TIFF were little-endian, the import below would not test the
  // "MM" signature at all.
  ASSERT_EQ(Bytes(tiff.begin(), tiff.begin() + 4), (Bytes{'M', 'M', 0, '*'}));
  Vkq picture = Vkq::Body();
  picture.I32(-100).I32(100).I32(200).I32(200).I32(0).U16(0).U16(0);
  // Fill kind 4 carries a whole image file after its length. The loader has to be found from the
  // first bytes, as no file name comes with them.
  picture.U16(4).U32(static_cast<DWORD>(tiff.size())).Raw(tiff);
  picture.U16(1).U32(3).U16(2).U32(6).Colour(1, 2, 3);
  picture.U16(2).I32(0).I32(0).I32(1).I32(1).I32(0).U16(1).Colour(255, 255, 255).U32(0);
  // The last three words are brightness, contrast and gamma. The results fit twice the distance
  // from 50 for the first two, 60 giving 20 and 50 giving 0, and a tenth for gamma, 10 giving 1.0.
  picture.U16(2).U16(1).Colour(0, 0, 0).U16(60).U16(50).U16(10);
  const Vkq file = Vkq().Chunk("PAPR", Vkq::Paper(false)).Surface(1).Chunk("ILST", picture).End();
  ASSERT_TRUE(Open(file)) << (m_host.messages.empty() ? "" : m_host.messages[0]);
  const CObList& parts = m_doc.containers.at(0)->GetParts();
  ASSERT_EQ(parts.GetCount(), 1);
  auto* image = static_cast<CVwImageParts*>(parts.GetHead());
  // A working bitmap exists only if the picture was decoded; the width of 2 below ties it to the
  // TIFF made above.
  ASSERT_NE(image->GetWorkingDib(), nullptr);
  EXPECT_EQ(image->GetWorkingDib()->GetWidth(), 2);
  const IMAGE_ATTR& a = image->GetImageAttr();
  EXPECT_EQ(a.frameLine, 1u);
  EXPECT_EQ(a.frameColor, RGB(1, 2, 3));
  EXPECT_EQ(a.cutOutShape, 1);  // older shape 2 is a circle
  EXPECT_EQ(a.brightness, 20);
  EXPECT_EQ(a.contrast, 0);
  EXPECT_DOUBLE_EQ(a.gamma, 1.0);
  EXPECT_EQ(a.blur, 100);
  EXPECT_EQ(a.transparentOn, 1u);
}

TEST_F(OlderImport, ThePaperFilesApplicationFlag) {
  const fs::path folder = TestFolder("application-flag");
  struct Case {
    const char* name;
    Vkq file;
    int flag;
  };
  const Case cases[] = {
      {"no paper file", Vkq().Chunk("PREV", Vkq::Body().U32(5)).End(), 3},
      {"a jacket", Vkq().Chunk("PAPR", Vkq::Paper(true)).End(), 4},
      {"a disc label", Vkq().Chunk("PAPR", Vkq::Paper(false)).End(), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(folder / "a.vkq", c.file.bytes());
    EXPECT_EQ(ReadOlderDocumentApplicationFlag((folder / "a.vkq").c_str()), c.flag);
  }
  Bytes wrong = Vkq().End().bytes();
  // Byte 4 is the first of the version, right after the four bytes of magic, so the file is still
  // recognised but its version is not.
  wrong[4] = 9;
  WriteBytes(folder / "b.vkq", wrong);
  // A wrong version raises an exception, while a missing paper file is answered with 3.
  EXPECT_EQ(Raised([&] { ReadOlderDocumentApplicationFlag((folder / "b.vkq").c_str()); }), "CArchiveException:7");
}

// The open dialog lists an older document by the application flag of its
// paper file: disc labels and jackets, but no other kind and no file that
// cannot be read as one.
TEST_F(OlderImport, OlderDocumentsCountAsLabelDocumentsByTheirFlag) {
  const fs::path folder = TestFolder("label-document-file");
  Bytes wrongVersion = Vkq().End().bytes();
  // The same change of version as above, which must here end in a plain FALSE and not in an
  // exception.
  wrongVersion[4] = 9;
  struct Case {
    const char* name;
    Bytes bytes;
    BOOL listed;
  };
  const Case cases[] = {
      {"a disc label", Vkq().Chunk("PAPR", Vkq::Paper(false)).End().bytes(), TRUE},
      {"a jacket", Vkq().Chunk("PAPR", Vkq::Paper(true)).End().bytes(), TRUE},
      {"no paper file", Vkq().Chunk("PREV", Vkq::Body().U32(5)).End().bytes(), FALSE},
      {"a wrong version", wrongVersion, FALSE},
      {"not a document", Bytes{'t', 'e', 'x', 't'}, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The upper-case extension has to be accepted just like the lower-case one.
    WriteBytes(folder / "a.VKQ", c.bytes);
    EXPECT_EQ(IsLabelDocumentFile((folder / "a.VKQ").c_str()), c.listed);
  }
  // A file that does not exist is answered with FALSE as well.
  EXPECT_FALSE(IsLabelDocumentFile((folder / "missing.vkq").c_str()));
}

TEST_F(OlderImport, TextsKeepTheirStyleWithinTheLimits) {
  const Vkq file = Vkq()
                       .Chunk("PAPR", Vkq::Paper(false))
                       .Surface(1)
                       .Chunk("STRG", Vkq::Text(100, -100, 400, 200, 10, -20, 90, -20, 0, 80, -20))
                       .Chunk("STRG", Vkq::Text(100, -400, 400, 200, 0, 0, 100, -100, 1, 0, 0))
                       .End();
  ASSERT_TRUE(Open(file)) << (m_host.messages.empty() ? "" : m_host.messages[0]);
  const CObList& parts = m_doc.containers.at(0)->GetParts();
  ASSERT_EQ(parts.GetCount(), 2);
  // The first text of the file is at the tail and the second at the head: each imported part goes
  // in at the head of the list.
  auto* straight = dynamic_cast<CCDWTextParts*>(static_cast<CObject*>(parts.GetTail()));
  ASSERT_NE(straight, nullptr) << "imported texts are edited as wide texts";
  // The wide text is compared in 16-bit units, the size in which the file stores it.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(straight->GetWideText())), u"Hi");
  EXPECT_STREQ(straight->GetTextStyle().face, "Arial");
  EXPECT_EQ(straight->GetTextStyle().size, 240);
  EXPECT_EQ(straight->GetTextStyle().styleBits, 3);
  EXPECT_EQ(straight->GetTextStyle().fill.faceColor, RGB(200, 0, 0));
  EXPECT_EQ(straight->GetTextStyle().shadowOn, 1);
  EXPECT_EQ(straight->GetTextStyle().shadowX, 30);
  EXPECT_EQ(straight->GetTextStyle().shadowY, 30);
  EXPECT_EQ(straight->GetTextStyle().shadowFill.faceColor, RGB(0xC0, 0xC0, 0xC0));  // its picture's stand-in
  // The file asks for 80 and gets the limit of 50, while the line spacing of -20 is within its
  // range and stays.
  EXPECT_EQ(straight->Format().charSpacing, 50);
  EXPECT_EQ(straight->Format().lineSpacing, -20);
  EXPECT_EQ(straight->Format().alignment, 1);
  // Arc points on one horizontal define no centre.
  EXPECT_DOUBLE_EQ(straight->Layout().arcCentreX, 0.0);
  EXPECT_DOUBLE_EQ(straight->Layout().arcCentreY, 0.0);

  auto* vertical = dynamic_cast<CCDWTextParts*>(static_cast<CObject*>(parts.GetHead()));
  ASSERT_NE(vertical, nullptr);
  EXPECT_EQ(vertical->Format().horizontal, 0);
  // The file gives both texts a frame of 400 by 200; for the vertical one it must come out as 200
  // by 400.
  const DPOINT* frame = vertical->GetPointArray();
  EXPECT_NEAR(std::abs(frame[1].x - frame[0].x), 200, 1e-9);  // width and height exchanged
  EXPECT_NEAR(std::abs(frame[1].y - frame[0].y), 400, 1e-9);
}

TEST_F(OlderImport, ATextWithoutAFaceNameHasAnEmptyFace) {
  // The face name has length 0 and no bytes after it, so the fields that follow must still be read
  // from the right place.
  const Vkq file = Vkq()
                       .Chunk("PAPR", Vkq::Paper(false))
                       .Surface(1)
                       .Chunk("STRG", Vkq::Text(100, -100, 400, 200, 10, -20, 90, -20, 0, 0, 0, ""))
                       .End();
  ASSERT_TRUE(Open(file)) << (m_host.messages.empty() ? "" : m_host.messages[0]);
  const CObList& parts = m_doc.containers.at(0)->GetParts();
  ASSERT_EQ(parts.GetCount(), 1);
  EXPECT_STREQ(static_cast<CRodurevTextParts*>(parts.GetHead())->GetTextStyle().face, "");
}

TEST_F(OlderImport, AFittedRightAlignedTextKeepsItsRightEdgeAndItsAlignmentThroughASave) {
  // Opens the same text with a fixed or a fitted frame and returns its bounds. It uses EXPECT and
  // a null check because the ASSERT macros return without a value, which a lambda returning a
  // frame does not allow.
  const auto frameOf = [&](bool fitted) {
    const Vkq file = Vkq()
                         .Chunk("PAPR", Vkq::Paper(false))
                         .Surface(1)
                         .Chunk("STRG", Vkq::Text(100, -100, 900, 200, 10, -20, 90, -20, 0, 0, 0, "DejaVu Sans",
                                                  fitted, 2))
                         .End();
    EXPECT_TRUE(Open(file)) << (m_host.messages.empty() ? "" : m_host.messages[0]);
    auto* text = dynamic_cast<CCDWTextParts*>(static_cast<CObject*>(m_doc.containers.at(0)->GetParts().GetHead()));
    EXPECT_NE(text, nullptr);
    DRECT frame{};
    if (text != nullptr) {
      EXPECT_EQ(text->Format().alignment, 2);
      BoundingDRect(&frame, text->GetPointArray(), 2);
    }
    return frame;
  };
  const DRECT stored = frameOf(false);
  // The fitted file has to be opened last, since the document then still holds it when it is saved
  // below.
  const DRECT fitted = frameOf(true);
  // The fitted width depends on the font, so it is only compared with the 900 units of the fixed
  // frame.
  EXPECT_LT(fitted.right - fitted.left, stored.right - stored.left) << "sized to \"Hi\"";
  EXPECT_NEAR(fitted.right, stored.right, 1e-6) << "right-aligned text keeps its right edge";

  // Saved and read again it is the same wide text.
  const fs::path saved = TestFolder("older-import-saved") / "label.kv4";
  // The save goes to the current format, so reading it back no longer involves the older import.
  ASSERT_TRUE(m_doc.OnSaveDocument(saved.c_str()));
  ASSERT_TRUE(m_doc.OnOpenDocument(saved.c_str()));
  auto* reread = dynamic_cast<CCDWTextParts*>(static_cast<CObject*>(m_doc.containers.at(0)->GetParts().GetHead()));
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(reread->GetWideText())), u"Hi");
  EXPECT_EQ(reread->Format().alignment, 2);
  DRECT frame{};
  BoundingDRect(&frame, reread->GetPointArray(), 2);
  // The right edge must survive as well: a text fitted again from its left side on reading would
  // move it.
  EXPECT_NEAR(frame.right, fitted.right, 1e-6);
}

TEST(OlderImportArcs, TheArcCentreFollowsItsPointsOrIsNone) {
  // m = 50, b = 0, k = 100 / 50: the centre is (A.x, m + (A.x - b) k).
  const DPOINT centre = COlderDocumentImport::ArcCentre(DPOINT{20, 100}, DPOINT{100, 0}, -100);
  EXPECT_DOUBLE_EQ(centre.x, 20);
  EXPECT_DOUBLE_EQ(centre.y, 90);
  // Both points have y 50, so there is no height to divide by, and the answer is (0, 0), which
  // stands for no centre.
  const DPOINT flat = COlderDocumentImport::ArcCentre(DPOINT{0, 50}, DPOINT{100, 50}, 0);
  EXPECT_DOUBLE_EQ(flat.x, 0);
  EXPECT_DOUBLE_EQ(flat.y, 0);
}

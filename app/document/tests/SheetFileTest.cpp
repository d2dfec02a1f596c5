/*
 * Checks the reading of sheet definition files, from raw text lines up to the forms the
 * application finds in its installed file. Most tests write a short text, read it with
 * ReadSheetDefinitionFile and count the forms or look at their fields. A damaged block is left out
 * without making the whole read fail. Definitions come back in the units of the file, and
 * NormalizeUnits is a separate step. The last tests go through SheetApp, which offers the forms
 * already converted.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/document/sheetdefinitions/SheetDefinitionFile.h"
#include "app/document/sheetdefinitions/TextBuffFile.h"
#include "app/document/tests/DocumentTestSupport.h"
#include "platform/framework/collections/StringList.h"

namespace {

// The forms of a sheet file with the given text.
FormList ReadText(const std::string& text) {
  const auto path = TestFolder("sheet-file") / "Kavelo.sft";
  // Binary mode keeps CR LF and LF exactly as given. The stream is a temporary that ends with this
  // statement, so the text is written out and the file closed before it is read.
  std::ofstream(path, std::ios::binary) << text;
  FormList forms;
  // Reading must succeed even where no block is valid; callers judge the text by the number of
  // forms.
  EXPECT_TRUE(ReadSheetDefinitionFile(path.c_str(), forms));
  return forms;
}

const std::string kHeader =
    "GROUPNAME=33369\nCOMPANYNAME=Acme\nPRODUCTNAME=Labels\nSHEETUSE=33371\nSHEETSURFACES=33376\n";
const std::string kExampleBlock = kHeader +
                                  "SHEETTYPE=0,1,0,1\nSHEETSIZE=210,297\nFIXED=1,50,30,1.5\n"
                                  "FIXEDHORZPOS=20,120\nFIXEDVERTPOS=30,80,130\n";

}  // namespace

TEST(SheetFile, TheGrammarsExampleBlockGivesOneFixedDefinition) {
  const FormList forms = ReadText("; preamble\nID001 sheets\n\n" + kExampleBlock + "\nEND\n");
  ASSERT_EQ(forms.size(), 1u);
  // This is a copy, so normalizing it later leaves the loaded form in millimetres.
  CSheetDefinition sheet = forms[0]->definition;
  EXPECT_EQ(forms[0]->orientation, 1);
  EXPECT_EQ(forms[0]->formFlag, 0);
  EXPECT_EQ(sheet.companyName, "Acme");
  EXPECT_EQ(sheet.GetLabelCount(), 6);
  // The file gives the margin as 1.5 units and the field holds hundredths, hence 150; changing to
  // tenths of a millimetre then multiplies it by 10.
  EXPECT_EQ(sheet.fixedRecords[0].margin, 150u);
  sheet.NormalizeUnits();
  EXPECT_EQ(sheet.fixedRecords[0].margin, 1500u);
  EXPECT_DOUBLE_EQ(sheet.width, 2100.0);
}

TEST(SheetFile, BlocksAreValidByTheirHeaderAndLastLabelLine) {
  // The last label line decides: a failing or unknown line after good labels spoils the block,
  // while an unknown key before the header does no harm. SHEETUSE may be missing, SHEETSURFACES
  // may not. A decoration-only block is already valid at its SHEETTYPE line, but a bad SHEETDECO
  // line afterwards undoes that. Lengths of exactly 100000, also negative, are accepted; 100001 is
  // refused.
  struct Case {
    const char* name;
    std::string block;
    bool loaded;
  };
  const std::string type = "SHEETTYPE=0,1,0,1\nSHEETSIZE=210,297\n";
  const std::string labels = "FIXED=1,50,30,0\nFIXEDHORZPOS=20\nFIXEDVERTPOS=30\n";
  const Case cases[] = {
      {"complete", kHeader + type + labels, true},
      {"unknown key after the labels", kHeader + type + labels + "WHATEVER=1\n", false},
      {"unknown key before the header", "WHATEVER=1\n" + kHeader + type + labels, true},
      {"keys in lower case", "groupname=1\ncompanyname=c\nproductname=p\nsheetsurfaces=s\nsheettype=0,1,0,1\n"
                             "sheetsize=1,1\nfixed=1,1,1,0\nfixedhorzpos=0\nfixedvertpos=0\n", true},
      {"without SHEETUSE", "GROUPNAME=1\nCOMPANYNAME=c\nPRODUCTNAME=p\nSHEETSURFACES=s\n" + type + labels, true},
      {"without SHEETSURFACES", "GROUPNAME=1\nCOMPANYNAME=c\nPRODUCTNAME=p\nSHEETUSE=u\n" + type + labels, false},
      {"width 0", kHeader + "SHEETTYPE=0,1,0,1\nSHEETSIZE=0,297\n" + labels, false},
      {"FIXED with three values last", kHeader + type + labels + "FIXED=1,50,30\n", false},
      {"position before any FIXED", kHeader + type + "FIXEDHORZPOS=20\n", false},
      {"decoration-only at its type line", "SHEETTYPE=0,0,0,1\n", true},
      {"decoration-only whose deco line fails", "SHEETTYPE=0,0,0,1\n" + kHeader + "SHEETSIZE=1,1\nSHEETDECO=1,2\n",
       false},
      // Lengths no sheet can have (past 100000 of the unit): the block is damaged.
      {"sheet width past any sheet", kHeader + "SHEETTYPE=0,1,0,1\nSHEETSIZE=2.4e36,297\n" + labels, false},
      {"label width past any sheet", kHeader + type + "FIXED=1,100001,30,0\nFIXEDHORZPOS=20\nFIXEDVERTPOS=30\n",
       false},
      {"position past any sheet", kHeader + type + "FIXED=1,50,30,0\nFIXEDHORZPOS=-1e300\nFIXEDVERTPOS=30\n", false},
      {"margin past any sheet", kHeader + type + "FIXED=1,50,30,100001\nFIXEDHORZPOS=20\nFIXEDVERTPOS=30\n", false},
      {"lengths at the largest", kHeader + "SHEETTYPE=0,1,0,1\nSHEETSIZE=100000,100000\n" +
                                     "FIXED=1,100000,30,100000\nFIXEDHORZPOS=-100000\nFIXEDVERTPOS=30\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadText("ID1 x\n" + c.block).size(), c.loaded ? 1u : 0u);
  }
}

TEST(SheetFile, ThePreambleAndTheEndDecideWhichBlocksCount) {
  const std::string block = kExampleBlock;
  // Blocks count only after an ID line that has a word behind its number. A blank line closes a
  // block and a comment does not, so two blocks with only a comment between them give one form.
  // END drops a block that is still open, which is why it needs a blank line before it, whereas
  // the end of the file keeps an open block.
  struct Case {
    const char* name;
    std::string text;
    std::size_t forms;
  };
  const Case cases[] = {
      {"an ID line of digits only starts nothing", "ID001\n\n" + block, 0},
      {"an ID line with a word starts the blocks", "  ID001 Kavelo\n\n" + block, 1},
      {"comments do not end a block", "ID1 x\n" + block + "; note\n" + block, 1},
      {"two blocks", "ID1 x\n" + block + "\n\n" + block, 2},
      {"END right after a block loses it", "ID1 x\n" + block + "\n" + block + "END\n", 1},
      {"the end of the file keeps the last block", "ID1 x\n" + block + "\n" + block, 2},
      {"a line starting with ENDS ends too", "ID1 x\n" + block + "\nENDSHEETS\n\n" + block, 1},
      {"CR LF line ends", "ID1 x\r\nGROUPNAME=1\r\nCOMPANYNAME=c\r\nPRODUCTNAME=p\r\nSHEETSURFACES=s\r\n"
                          "SHEETTYPE=0,2,0,0\r\nSHEETSIZE=10,10\r\nFREE=0,5,5,0\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadText(c.text).size(), c.forms);
  }
  FormList none;
  // A file that cannot be opened is the case that returns FALSE, unlike a file without valid
  // blocks, and the list stays empty.
  EXPECT_FALSE(ReadSheetDefinitionFile((TestFolder("sheet-file-missing") / "none.sft").c_str(), none));
  EXPECT_TRUE(none.empty());
}

TEST(SheetFile, LinesOfAnyLengthAreReadWhole) {
  const auto path = TestFolder("text-lines") / "lines.txt";
  const std::string line254(254, 'a');
  const std::string line1000(1000, 'b');
  // The text mixes LF and CR LF and has no line end after the last line. The carriage return must
  // not stay in the line, and the unfinished last line still counts.
  std::ofstream(path, std::ios::binary) << line254 << "\n" << "next\r\n" << line1000 << "\n" << "last";
  CTextBuffFile file(2);
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  EXPECT_EQ(file.ReadAll(), 0);
  ASSERT_EQ(file.lines.GetCount(), 4);
  POSITION pos = file.lines.GetHeadPosition();
  // GetNext returns the current line and moves the position on, so these checks depend on their
  // order.
  EXPECT_EQ(file.lines.GetNext(pos), line254.c_str());
  EXPECT_EQ(file.lines.GetNext(pos), "next");
  EXPECT_EQ(file.lines.GetNext(pos), line1000.c_str());
  EXPECT_EQ(file.lines.GetNext(pos), "last");
}

TEST(SheetFile, TheInstalledFileHoldsTheDiscLabelAndTheThreeJackets) {
  SheetApp app;
  ASSERT_EQ(app.m_listForms.size(), 4u);
  const CSheetDefinition& label = app.m_listForms[0]->definition;
  EXPECT_EQ(label.groupName, sheet_group::kLabel);
  EXPECT_EQ(label.unit, sheet_unit::kTenthMillimetre);
  EXPECT_EQ(label.GetLabelCount(), 1);
  const char* jackets[] = {sheet_group::kStandardTwoUp, sheet_group::kStandardBackCover, sheet_group::kDoubleFold};
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    FORMDATA form;
    app.FindJacketForm(&form, kind);
    EXPECT_EQ(form.definition.groupName, sheet_group::kJacket);
    EXPECT_EQ(form.definition.productName, jackets[kind]);
    // Jackets take the paper's size: Letter for the default sheet type.
    EXPECT_DOUBLE_EQ(form.definition.width, 2159.0);
    EXPECT_DOUBLE_EQ(form.definition.height, 2794.0);
    for (int i = 0; i < form.definition.GetLabelCount(); ++i) {
      DRECT r{};
      ASSERT_TRUE(form.definition.GetLabelRect(i, &r));
      EXPECT_GE(r.left, 0.0);
      // The labels stay within a width of 2100 although the paper is 2159 wide, so they also fit
      // on A4, which is 210 mm wide.
      EXPECT_LE(r.right, 2100.0);
      EXPECT_LE(r.bottom, 2794.0);
    }
  }
}

TEST(SheetFile, DiscDiametersPlaceTheDiscOnTheTray) {
  SheetApp app;
  FORMDATA form;
  // Diameters are in millimetres and the result in tenths: 120 gives 1200. The hole's edges are
  // relative to the disc's own box, so the 150 wide hole starts at (1200 - 150) / 2 = 525 and ends
  // at 675.
  app.ApplyDiscDiameters(&form, 0, 120, 15);
  ASSERT_EQ(form.definition.freeRecords.size(), 1u);
  const FORMDATA_FREE& disc = form.definition.freeRecords[0];
  EXPECT_DOUBLE_EQ(disc.x, 810.0);
  EXPECT_DOUBLE_EQ(disc.y, 790.0);
  EXPECT_DOUBLE_EQ(disc.width, 1200.0);
  ASSERT_EQ(disc.decorations.size(), 1u);
  EXPECT_EQ(disc.decorations[0].kind, sheet_shape::kHole);
  EXPECT_DOUBLE_EQ(disc.decorations[0].left, 525.0);
  EXPECT_DOUBLE_EQ(disc.decorations[0].bottom, 675.0);
  // Without a disc-label form nothing changes.
  CLbxApp bare;
  FORMDATA untouched;
  bare.ApplyDiscDiameters(&untouched);
  EXPECT_EQ(untouched.definition.freeRecords.size(), 0u);
}

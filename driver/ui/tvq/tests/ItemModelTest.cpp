/*
 * Exercises a printer-settings item model by reading, writing and listing values by item number,
 * and checks the result code along with the value left in the output. Fixture tests open a new
 * model on a standard test printer, so writes don't carry from one test to the next, but calls
 * within a test build on each other in order. The later standalone tests edit the printer's model
 * source text first, because overhang, roll cutting and source area bits come from there. Geometry
 * tests go round the item interface: they store raw settings fields, ask the model for its
 * geometry and compare both sides as text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <sstream>

#include "driver/ui/tvq/definitions/MulDivRound.h"
#include "driver/ui/tvq/itemmodel/TvqItemModel.h"
#include "driver/ui/tvq/interface/TvqResult.h"
#include "driver/ui/tvq/tests/TvqTestPrinter.h"

namespace {

using namespace tvqitem;

// Shared setup for tests that need a bound model. Get and List report a failing call without
// stopping the test, because fatal assertions can't be used in functions that return a value.
class ItemModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    printer = std::make_unique<TvqTestPrinter>();
    // The null DEVMODE makes the model start from default settings, which the tests rely on:
    // source 7, media 1, colour on, one copy. A fatal failure here keeps the test body from
    // running on an unbound model.
    ASSERT_EQ(model.Open(nullptr, printer->Handle()), kOk);
  }
  LONG Get(LONG item) {
    // If the call fails without writing, the caller's comparison sees -99, which no test expects,
    // so the failure shows up twice rather than passing by chance.
    LONG value = -99;
    EXPECT_EQ(model.GetValue(item, &value), kOk) << "item " << item;
    return value;
  }
  // With all false the list holds what the current settings offer; with all true it goes beyond
  // them. On the feeder, media gives 1 and 2 in the first form and 1, 2, 283 and 335 in the
  // second.
  TvqValueList List(LONG item, bool all = false) {
    TvqValueList list;
    LONG extra = 0;
    EXPECT_EQ(model.BuildValueList(item, &list, &extra, all), kOk) << "item " << item;
    return list;
  }
  // Declared before the model so that it is destroyed after it: members go in reverse order, and
  // the printer handle given to Open has to outlive the model.
  std::unique_ptr<TvqTestPrinter> printer;
  CTvqItemModel model;
};

// Before Open or Bind the calls tried here answer kNotBound. A plain read still overwrites its
// output with -1, so a caller who ignores the code doesn't keep an old value.
TEST(ItemModelUnbound, AnswersNotBound) {
  CTvqItemModel model;
  LONG value = 0, extra = 0;
  TvqValueList list;
  LONG pair[2] = {};
  EXPECT_EQ(model.GetValue(TVQ_ITEM_SOURCE, &value), kNotBound);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(model.SetValue(TVQ_ITEM_COPIES, 2), kNotBound);
  EXPECT_EQ(model.BuildValueList(TVQ_ITEM_MEDIA, &list, &extra, false), kNotBound);
  EXPECT_EQ(model.GetUserPaperSize(TVQ_ITEM_USER_PAPER, pair), kNotBound);
  WString text;
  EXPECT_EQ(model.GetMessageW(&text), kNotBound);
}

TEST_F(ItemModelTest, DispatchOfCodesAndForms) {
  LONG value = 0, extra = 0;
  using Read = std::function<LONG()>;
  // Each row pairs a call with the code and value it must produce. The lambdas capture the outputs
  // by reference, so the loop can reset and inspect the same variable that the call writes.
  const struct {
    const char* name;
    Read read;
    LONG code;
    LONG value;
  } reads[] = {
      {"part selection through the plain read", [&] { return model.GetValue(17, &value); }, kInvalid, -1},
      {"paper through the extended read", [&] { return model.GetValueEx(2, &value, &extra); }, kInvalid, -1},
      {"user paper through the plain read", [&] { return model.GetValue(3, &value); }, kInvalid, -1},
      {"user paper default", [&] { return model.GetDefaultValue(3, &value); }, kInvalid, -1},
      {"reserved item", [&] { return model.GetValue(19, &value); }, kOk, -1},
      {"copies default", [&] { return model.GetDefaultValue(6, &value); }, kOk, 1},
      {"quality default", [&] { return model.GetDefaultValue(10, &value); }, kNotApplicable, -1},
      {"colour class default", [&] { return model.GetDefaultValue(50, &value); }, kInvalid, -1},
      {"source default", [&] { return model.GetDefaultValue(1, &value); }, kNotApplicable, -1},
      {"code 20", [&] { return model.GetValue(20, &value); }, kInvalid, -1},
      {"code 49", [&] { return model.GetValue(49, &value); }, kInvalid, -1},
      {"source", [&] { return model.GetValue(1, &value); }, kOk, 7},
      {"colour class", [&] { return model.GetValue(50, &value); }, kOk, 3},
  };
  for (const auto& r : reads) {
    // Reset before each read, so that an expected -1 proves the call wrote it and isn't left over
    // from the row before.
    value = -99;
    EXPECT_EQ(r.read(), r.code) << r.name;
    EXPECT_EQ(value, r.value) << r.name;
  }
  // Starts at 5 to show that the pair is cleared to zero even though the call answers
  // kNotApplicable.
  LONG pair[2] = {5, 5};
  EXPECT_EQ(model.GetDefaultUserPaperSize(TVQ_ITEM_USER_PAPER, pair), kNotApplicable);
  EXPECT_EQ(pair[0], 0);
  EXPECT_EQ(pair[1], 0);
  // Part selection is a two-value item: the extended read accepts it, while the plain read of the
  // same item 17 is refused in the table above.
  EXPECT_EQ(model.GetValueEx(TVQ_ITEM_PART_SELECTION, &value, &extra), kOk);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(extra, 0);  // the normal layout has no parts
}

// A write is accepted only if the item can be written and the value is on offer at that moment.
// The rows run in order on one model, so accepted values stay in force for the checks after the
// loop.
TEST_F(ItemModelTest, WritesAreCheckedAgainstTheOfferedValues) {
  struct {
    const char* name;
    LONG item;
    LONG value;
    LONG expected;
  } writes[] = {
      {"no copies", TVQ_ITEM_COPIES, 0, kInvalid},
      {"too many copies", TVQ_ITEM_COPIES, 10000, kInvalid},
      {"most copies", TVQ_ITEM_COPIES, 9999, kOk},
      {"reserved item", TVQ_ITEM_RESERVED, -1, kInvalid},
      {"colour class", TVQ_ITEM_COLOR_MANAGEMENT_CLASS, 1, kInvalid},
      {"user paper", TVQ_ITEM_USER_PAPER, 1000, kInvalid},
      {"orientation 3", TVQ_ITEM_ORIENTATION, 3, kInvalid},
      {"disc media in the feeder", TVQ_ITEM_MEDIA, 283, kInvalid},
      {"code 20", 20, 1, kInvalid},
      {"source variant already current", TVQ_ITEM_SOURCE_VARIANT, 1, kOk},
      {"landscape", TVQ_ITEM_ORIENTATION, 2, kOk},
  };
  // Media 283 is refused here although the printer knows it, because the current source 7 offers
  // only 1 and 2. Copies accept 9999 and refuse 0 and 10000, so both ends of the range are
  // covered.
  for (const auto& w : writes) EXPECT_EQ(model.SetValue(w.item, w.value), w.expected) << w.name;
  EXPECT_EQ(Get(TVQ_ITEM_COPIES), 9999);
  EXPECT_EQ(Get(TVQ_ITEM_ORIENTATION), 2);
  // Writing source variant 1 while source 7 is current succeeds and leaves the source alone.
  EXPECT_EQ(Get(TVQ_ITEM_SOURCE), 7);
  EXPECT_EQ(model.SetValueEx(TVQ_ITEM_PART_SELECTION, 1, 1), kInvalid);  // no parts in the normal layout
}

// A model binds once, and to at most one DEVMODE form. Opening a bound model again answers
// kNotApplicable, while giving Bind both the wide and the ANSI form, or neither form and no
// printer, is kInvalid.
TEST_F(ItemModelTest, BindingTakesOneDevModeOnce) {
  // The buffer must hold as many bytes as GetDevModeW reports, which is 1016 for the wide form;
  // the ANSI form takes 952.
  std::vector<BYTE> wide(1016);
  LONG size = 0;
  ASSERT_EQ(model.GetDevModeW(reinterpret_cast<DEVMODEW*>(wide.data()), &size), kOk);
  EXPECT_EQ(model.Open(reinterpret_cast<DEVMODEW*>(wide.data()), printer->Handle()), kNotApplicable);
  CTvqItemModel other;
  std::vector<BYTE> ansi(952);
  EXPECT_EQ(
      other.Bind(reinterpret_cast<DEVMODEW*>(wide.data()), reinterpret_cast<DEVMODEA*>(ansi.data()), printer->Handle()),
      kInvalid);
  EXPECT_EQ(other.Bind(nullptr, nullptr, nullptr), kInvalid);
  // A model bound to a DEVMODE takes its settings as they are.
  reinterpret_cast<DEVMODEW*>(wide.data())->dmCopies = 12;
  // The two refused Bind calls left this model unbound, so it can still be opened here.
  ASSERT_EQ(other.Open(reinterpret_cast<DEVMODEW*>(wide.data()), printer->Handle()), kOk);
  LONG copies = 0;
  ASSERT_EQ(other.GetValue(TVQ_ITEM_COPIES, &copies), kOk);
  EXPECT_EQ(copies, 12);
}

// Colour management applies to colour printing only: in monochrome a write
// of the standard method changes nothing.
TEST_F(ItemModelTest, ColourManagementOnlyInColour) {
  // Method 4 is accepted while colour is on and moves the class from its initial 3 to 1.
  ASSERT_EQ(model.SetValue(TVQ_ITEM_COLOR_MANAGEMENT, 4), kOk);
  EXPECT_EQ(Get(TVQ_ITEM_COLOR_MANAGEMENT), 4);
  EXPECT_EQ(Get(TVQ_ITEM_COLOR_MANAGEMENT_CLASS), 1);  // the driver's own method is class 1
  ASSERT_EQ(model.SetValue(TVQ_ITEM_COLOR, 2), kOk);
  // Switching to monochrome cuts the list from 1, 4 and 5 down to 1, which is why writing 4 worked
  // above and is refused at the end of this test.
  EXPECT_EQ(List(TVQ_ITEM_COLOR_MANAGEMENT), (TvqValueList{1}));
  // Kept to show that the accepted write of 1 leaves the stored adjustment as it was; the item
  // reads 1 in monochrome whatever is stored.
  const LONG adjustment = model.Settings()->GetColourAdjustment();
  EXPECT_EQ(model.SetValue(TVQ_ITEM_COLOR_MANAGEMENT, 1), kOk);
  EXPECT_EQ(model.Settings()->GetColourAdjustment(), adjustment);
  EXPECT_EQ(Get(TVQ_ITEM_COLOR_MANAGEMENT), 1);
  EXPECT_EQ(model.SetValue(TVQ_ITEM_COLOR_MANAGEMENT, 4), kInvalid);
}

// Writing the source replaces settings that don't fit it, so one write changes several items.
// Going from 7 to 4 moves media from 1 to 283 and cuts the qualities from three to two; going back
// restores media 1.
TEST_F(ItemModelTest, SourceChangeBringsMediaPaperAndQualityAlong) {
  ASSERT_EQ(model.SetValue(TVQ_ITEM_SOURCE, 4), kOk);
  EXPECT_EQ(Get(TVQ_ITEM_SOURCE), 4);
  EXPECT_EQ(Get(TVQ_ITEM_MEDIA), 283);  // the medium the tray starts with
  EXPECT_EQ(Get(TVQ_ITEM_SOURCE_VARIANT), 2);
  EXPECT_EQ(List(TVQ_ITEM_QUALITY), (TvqValueList{1, 2}));
  ASSERT_EQ(model.SetValue(TVQ_ITEM_QUALITY, 1), kOk);
  EXPECT_EQ(Get(TVQ_ITEM_QUALITY), 1);
  // The plain source of the pair brings the feeder back.
  ASSERT_EQ(model.SetValue(TVQ_ITEM_SOURCE_VARIANT, 1), kOk);
  EXPECT_EQ(Get(TVQ_ITEM_SOURCE), 7);
  EXPECT_EQ(Get(TVQ_ITEM_MEDIA), 1);
}

TEST_F(ItemModelTest, ValueListsKeepTheirShape) {
  const TvqValueList papers = List(TVQ_ITEM_PAPER, true);
  EXPECT_EQ(std::count(papers.begin(), papers.end(), 0), 0);
  TvqValueList unique = papers;
  // std::unique drops only neighbouring repeats, so the copy is sorted first. If it then returns
  // the end iterator, the paper list had no duplicates.
  std::sort(unique.begin(), unique.end());
  EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
  EXPECT_EQ(List(TVQ_ITEM_SOURCE, true), (TvqValueList{7, 4}));
  EXPECT_EQ(List(TVQ_ITEM_SOURCE_VARIANT), (TvqValueList{1, 2}));  // the feeder and its tray
  EXPECT_EQ(List(TVQ_ITEM_MEDIA), (TvqValueList{1, 2}));
  EXPECT_EQ(List(TVQ_ITEM_MEDIA, true), (TvqValueList{1, 2, 283, 335}));
  EXPECT_EQ(List(TVQ_ITEM_COLOR), (TvqValueList{2, 1}));
  EXPECT_EQ(List(TVQ_ITEM_QUALITY), (TvqValueList{1, 2, 3}));
  EXPECT_EQ(List(TVQ_ITEM_COLOR_MANAGEMENT), (TvqValueList{1, 4, 5}));
  EXPECT_TRUE(List(TVQ_ITEM_OPTION_884_2).empty());
  EXPECT_TRUE(List(TVQ_ITEM_AUTO_CUT).empty());
  EXPECT_EQ(List(TVQ_ITEM_PART_SELECTION), (TvqValueList{1}));
  // The copies list is a range given as lowest and highest value, not a list of the choices. It
  // has no extended form, so asking for all values is refused below.
  EXPECT_EQ(List(TVQ_ITEM_COPIES), (TvqValueList{1, 9999}));
  TvqValueList list;
  LONG extra = 0;
  EXPECT_EQ(model.BuildValueList(TVQ_ITEM_COPIES, &list, &extra, true), kInvalid);
  // User paper, items 15 and 50 and the unknown code 20 have no value list; the call refuses them
  // rather than returning an empty one, as it does for the option and auto-cut items above.
  for (LONG item : {3, 15, 50, 20})
    EXPECT_EQ(model.BuildValueList(item, &list, &extra, false), kInvalid) << "item " << item;
  for (LONG v : List(TVQ_ITEM_COLOR_MANAGEMENT, true)) EXPECT_TRUE(v >= 1 && v <= 5);
}

TEST_F(ItemModelTest, AttributesOfCodes) {
  LONG paired = 0, bits = 0;
  // The feeder and its tray name each other as partner, 7 giving 4 and 4 giving 7. An unknown
  // source is refused with the partner set to -1.
  ASSERT_EQ(model.GetSourceAttributes(7, &paired, &bits), kOk);
  EXPECT_EQ(paired, 4);
  EXPECT_EQ(bits, 1);
  ASSERT_EQ(model.GetSourceAttributes(4, &paired, &bits), kOk);
  EXPECT_EQ(paired, 7);
  EXPECT_EQ(bits, 1 | 4 | 0x400);
  EXPECT_EQ(model.GetSourceAttributes(99, &paired, &bits), kInvalid);
  EXPECT_EQ(paired, -1);
  ASSERT_EQ(model.GetPaperAttributes(9, &bits), kOk);
  EXPECT_EQ(bits, 0x100);
  ASSERT_EQ(model.GetPaperAttributes(1, &bits), kOk);
  EXPECT_EQ(bits, 0);
  ASSERT_EQ(model.GetMediaAttributes(335, &bits), kOk);
  EXPECT_EQ(bits, 0x100);
}

// The first number picks the kind of text: 1 source, 2 paper, 3 media, 4 quality. Kind 5 is
// refused, as are values that don't exist for their kind.
TEST_F(ItemModelTest, TextsComeFromTheResourceLibrary) {
  WString text;
  struct {
    LONG kind, value;
    const char16_t* expected;
  } texts[] = {{1, 4, u"CD/DVD tray"},      {1, 7, u"Sheet feeder"}, {2, 9, u"A4"},       {2, 43, u"Postcard 100 x 148 mm"},
               {3, 283, u"Printable disc"}, {4, 1, u"Fine"},         {4, 2, u"Standard"}, {4, 3, u"Draft"}};
  for (const auto& t : texts) {
    ASSERT_EQ(model.GetItemTextW(t.kind, t.value, &text), kOk) << t.kind << "/" << t.value;
    EXPECT_EQ(text, t.expected);
  }
  // Quality texts depend on the current medium, so this result holds for the settings the fixture
  // starts with.
  EXPECT_EQ(model.GetItemTextW(4, 5, &text), kInvalid);  // no quality 5 on this medium
  EXPECT_EQ(model.GetItemTextW(5, 1, &text), kInvalid);
  EXPECT_EQ(model.GetItemTextW(1, 99, &text), kInvalid);
  std::string ansi;
  EXPECT_EQ(model.GetPresetTextA(3, &ansi), kInvalid);
  ASSERT_EQ(model.GetPresetTextA(1, &ansi), kOk);
  EXPECT_EQ(ansi, "Disc label - standard quality");
  // The tray's notice, its line feeds made blanks; none for the feeder.
  ASSERT_EQ(model.GetMessageW(&text), kOk);
  EXPECT_TRUE(text.empty());
  ASSERT_EQ(model.SetValue(TVQ_ITEM_SOURCE, 4), kOk);
  ASSERT_EQ(model.GetMessageA(&ansi), kOk);
  EXPECT_EQ(ansi, "Put the disc in the CD/DVD tray and insert the tray when the printer asks for it.");
}

TEST_F(ItemModelTest, PrinterTypeQueries) {
  LONG value = 0;
  EXPECT_EQ(model.GetModelKind(&value), kOk);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(model.HasSourceFlag1024(&value), kOk);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(model.GetInterfaceLevel(&value), kOk);
  EXPECT_EQ(value, 2005);
  DWORD id = 0;
  EXPECT_EQ(model.GetPrinterId(&id), kOk);
  EXPECT_EQ(id, 0x04030201u);  // the first four ink codes of the ink set, lowest first
}

TEST_F(ItemModelTest, DevModeExchange) {
  LONG size = 0;
  // With a null buffer the call only reports the size, so a caller can ask first and allocate
  // after.
  ASSERT_EQ(model.GetDevModeW(nullptr, &size), kOk);
  EXPECT_EQ(size, 1016);
  ASSERT_EQ(model.GetDevModeA(nullptr, &size), kOk);
  EXPECT_EQ(size, 952);
  std::vector<BYTE> wide(1016);
  ASSERT_EQ(model.GetDevModeW(reinterpret_cast<DEVMODEW*>(wide.data()), &size), kOk);
  auto* dm = reinterpret_cast<DEVMODEW*>(wide.data());
  dm->dmCopies = 4;
  ASSERT_EQ(model.SetDevModeW(dm, true), kOk);
  EXPECT_EQ(Get(TVQ_ITEM_COPIES), 4);
  // One identifying field is spoiled at a time and the version is put back before the name is
  // changed, so each refusal has a single cause.
  dm->dmDriverVersion++;
  EXPECT_EQ(model.SetDevModeW(dm, false), kInvalid);
  dm->dmDriverVersion--;
  dm->dmDeviceName[0] = u'X';
  EXPECT_EQ(model.SetDevModeW(dm, true), kInvalid);
  EXPECT_EQ(model.SetDevModeW(nullptr, false), kInvalid);
  // The ANSI form carries the same settings.
  std::vector<BYTE> ansi(952);
  ASSERT_EQ(model.GetDevModeA(reinterpret_cast<DEVMODEA*>(ansi.data()), &size), kOk);
  auto* dma = reinterpret_cast<DEVMODEA*>(ansi.data());
  // dmSize covers only the public part. The other 952 - 156 = 796 bytes are the driver's private
  // part, the same amount that follows the 220 public bytes of the 1016-byte wide form.
  EXPECT_EQ(dma->dmSize, 156);
  // Still 4, so the refused calls above changed nothing in the model.
  EXPECT_EQ(dma->dmCopies, 4);
  dma->dmCopies = 6;
  ASSERT_EQ(model.SetDevModeA(dma, true), kOk);
  EXPECT_EQ(Get(TVQ_ITEM_COPIES), 6);
}

// Computes a * b / c with a rounding mode. For 7 * 2 / 4 = 3.5, mode 0 cuts to 3, mode 1 gives 4
// and mode 2 rounds to 4; -3.5 becomes -3 in mode 0 and -4 in mode 2, so halves go away from zero.
TEST(MulDivRound, RoundsAndRefuses) {
  struct {
    LONG a, b, c, mode, code, result;
  } cases[] = {{-7, 2, 4, 2, 0, -4},  {7, 2, 4, 2, 0, 4},    {7, 2, 4, 0, 0, 3},          {7, 2, 4, 1, 0, 4},
               {-7, 2, 4, 0, 0, -3},  {5, 1, 0, 2, 3, 0},    {5, 1, 2, 3, 2, 0},          {0x7FFFFFFF, 2, 1, 0, 3, 0},
               {-6, -5, 3, 2, 0, 10}, {6, 5, -3, 2, 0, -10}, {1440, 254, 360, 2, 0, 1016}};
  for (const auto& c : cases) {
    LONG out = 0;
    // Code 3 covers both a zero divisor and a result too large for a LONG, as with 0x7FFFFFFF * 2
    // / 1. Code 2 is an unknown mode.
    EXPECT_EQ(MulDivRound(&out, c.a, c.b, c.c, c.mode), c.code) << c.a << "*" << c.b << "/" << c.c;
    // The output is compared only on success; the result column means nothing in rows that expect
    // an error.
    if (c.code == 0) {
      EXPECT_EQ(out, c.result) << c.a << "*" << c.b << "/" << c.c;
    }
  }
  LONG out = 0;
  // 720 * 254 / 720 = 254: one inch of pixels at 720 dpi, in tenths of a millimetre.
  EXPECT_EQ(Mul254Div(&out, 720, 720, 2), 0);
  EXPECT_EQ(out, 254);
}

// ---- paper geometry -------------------------------------------------------------------------

// The stored geometry of the settings and the state it is combined with.
struct GeometryCase {
  const char* name;
  // The source number and its row must agree: 7 goes with row 0 and 4 with row 1, since Store
  // writes both without checking them against each other.
  LONG source, sourceRow, orientation;
  // Both resolutions have the horizontal value in cx, while the expected pairs put the length
  // direction first in portrait. A device of 1440 by 720 is therefore expected as (720, 1440)
  // there and as (1440, 720) in landscape.
  SIZE device, logical;
  LONG media;
  DWORD printFlags, printFlagsC, printFlagsD;
  TvqPaperGeometry expected;
};

// The fields are stored raw, as the settings object keeps them; none of its
// rules runs.
void Store(CDriverSettings* settings, const GeometryCase& c) {
  // The qualified calls through the base pointer reach the plain field setters even where the
  // derived class has its own version. Its rules would adjust neighbouring fields and spoil the
  // combination under test.
  CDevModeFields* s = settings;
  s->CDevModeFields::SetDefaultSource(c.source);
  s->CDevModeFields::SetSourceIndex(c.sourceRow);
  s->SetOrientationRaw(c.orientation);
  s->CDevModeFields::SetPaperSize(9);
  s->CDevModeFields::SetOutputPaperSize(9);
  s->CDevModeFields::SetPaperIndex(0);
  s->CDevModeFields::SetMediaType(c.media);
  s->CDevModeFields::SetMediaId(c.media);
  // Set to fixed values because one model serves a whole table of cases, and anything left from
  // the case before would leak into the next.
  s->CDevModeFields::SetOptionFlagsD(0);
  s->CDevModeFields::SetLayoutMode(1);
  s->CDevModeFields::SetPrintFlags(static_cast<LONG>(c.printFlags));
  s->CDevModeFields::SetPrintFlagsC(static_cast<LONG>(c.printFlagsC));
  s->CDevModeFields::SetPrintFlagsD(static_cast<LONG>(c.printFlagsD));
  s->CDevModeFields::SetResolution(c.device.cx, c.device.cy);
  s->CDevModeFields::SetBaseResolution(&c.logical);
  // An A4 page at 720 dpi with margins of 84, 90, 84 and 396 pixels.
  const SIZE page{5868, 8022};
  // The page is 5868 by 8022 and the sheet extents below are 5952 by 8418, so the two differ by 84
  // across and 396 down.
  s->CDevModeFields::SetAreaExtent(&page);
  s->CDevModeFields::SetAreaExtent2X(5952);
  s->CDevModeFields::SetAreaExtent2Y(8418);
  s->CDevModeFields::SetDword792(5868);
  s->CDevModeFields::SetDword796(8022);
  const RECT margins{84, 90, 84, 396};
  s->CDevModeFields::SetAreaRect2(&margins);
}

// Turns the geometry into one line of text so that a mismatch prints every field side by side. A
// field added to the structure isn't compared until it is added here too.
std::string Describe(const TvqPaperGeometry& g) {
  std::ostringstream out;
  auto pair = [&](const char* name, const LONG* p) { out << name << "(" << p[0] << "," << p[1] << ") "; };
  pair("O1", g.physical);
  pair("O2", g.printable);
  pair("O3", g.logical);
  pair("O4", g.paperPixels);
  pair("O5", g.device);
  pair("O6", g.origin);
  pair("O7", g.specialArea);
  out << "O8 " << g.cut1 << " O9 " << g.cut2;
  return out.str();
}

void ExpectGeometry(CTvqItemModel* model, const GeometryCase& c) {
  Store(model->Settings(), c);
  TvqPaperGeometry g;
  // A fatal failure leaves only this helper, so the calling loop still goes on to its remaining
  // cases.
  ASSERT_EQ(model->GetPaperGeometry(&g), kOk) << c.name;
  EXPECT_EQ(Describe(g), Describe(c.expected)) << c.name;
}

// Landscape swaps both members of each pair. In the first case the top margin 90 stays 90, as
// vertical resolutions are equal, and the left margin 84 becomes 84 * 1440 / 720 = 168. The tray
// rows keep a zero origin, because this printer's disc sheet has no overhang.
TEST_F(ItemModelTest, PaperGeometryOfPapersAndSources) {
  const GeometryCase cases[] = {
      // The feeder: the origin is the margins, scaled from logical to device pixels.
      {"feeder portrait",
       7,
       0,
       1,
       {1440, 720},
       {720, 720},
       1,
       0,
       0,
       0,
       {{8418, 5952}, {8022, 5868}, {720, 720}, {8418, 5952}, {720, 1440}, {90, 168}, {0, 0}, 0, 0}},
      {"feeder landscape",
       7,
       0,
       2,
       {1440, 720},
       {720, 720},
       1,
       0,
       0,
       0,
       {{5952, 8418}, {5868, 8022}, {720, 720}, {5952, 8418}, {1440, 720}, {168, 90}, {0, 0}, 0, 0}},
      // The tray prints the disc sheet as it is, nothing past its edges,
      // and has the disc area for disc media.
      {"tray portrait",
       4,
       1,
       1,
       {720, 720},
       {720, 720},
       283,
       0,
       0,
       0,
       {{8418, 5952}, {8022, 5868}, {720, 720}, {8418, 5952}, {720, 720}, {0, 0}, {3940, 3996}, 0, 0}},
      {"tray landscape",
       4,
       1,
       2,
       {720, 720},
       {720, 720},
       283,
       0,
       0,
       0,
       {{5952, 8418}, {5868, 8022}, {720, 720}, {5952, 8418}, {720, 720}, {0, 0}, {3996, 3940}, 0, 0}},
      {"tray turned",
       4,
       1,
       1,
       {720, 720},
       {720, 720},
       283,
       0x100,
       0,
       0,
       {{8418, 5952}, {8022, 5868}, {720, 720}, {8418, 5952}, {720, 720}, {0, 0}, {3940, 3996}, 0, 0}},
      {"tray with plain paper",
       4,
       1,
       1,
       {720, 720},
       {360, 360},
       1,
       0,
       0,
       0,
       {{8418, 5952}, {8022, 5868}, {360, 360}, {8418, 5952}, {720, 720}, {0, 0}, {0, 0}, 0, 0}},
      // No device resolution: neither origin nor paper size.
      {"no resolution",
       7,
       0,
       1,
       {0, 0},
       {720, 720},
       1,
       0,
       0,
       0,
       {{8418, 5952}, {8022, 5868}, {720, 720}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, 0, 0}},
  };
  for (const auto& c : cases) ExpectGeometry(&model, c);
}

// Sizes are in tenths of a millimetre with the length first. The size read back is derived from
// the stored pixels: 8418 * 254 / 720 = 2969.7, which rounds to 2970.
TEST_F(ItemModelTest, UserPaperSizeFollowsTheGeometry) {
  const GeometryCase feeder{"feeder", 7, 0, 1, {720, 720}, {720, 720}, 1, 0, 0, 0, {}};
  Store(model.Settings(), feeder);
  LONG pair[2] = {}, minimum[2] = {}, maximum[2] = {};
  ASSERT_EQ(model.GetUserPaperLimits(TVQ_ITEM_USER_PAPER, minimum, maximum), kOk);
  EXPECT_EQ(minimum[0], 1270);
  EXPECT_EQ(minimum[1], 890);
  EXPECT_EQ(maximum[0], 11176);
  EXPECT_EQ(maximum[1], 2159);
  ASSERT_EQ(model.GetUserPaperSize(TVQ_ITEM_USER_PAPER, pair), kOk);
  EXPECT_EQ(pair[0], 2970);  // 8418 pixels at 720 dpi in 0.1 mm
  EXPECT_EQ(pair[1], 2100);
  // One below the limits is refused; the tray takes no user size at all.
  const LONG below[2] = {1269, 1000};
  // Only the length is out of range: 1269 is below 1270, while the width 1000 lies between 890 and
  // 2159.
  EXPECT_EQ(model.SetUserPaperSize(TVQ_ITEM_USER_PAPER, below), kInvalid);
  const LONG fits[2] = {1500, 1000};
  ASSERT_EQ(model.SetUserPaperSize(TVQ_ITEM_USER_PAPER, fits), kOk);
  // Storing a user size also switches the paper item to 256, so the two can't disagree.
  EXPECT_EQ(Get(TVQ_ITEM_PAPER), 256);
  EXPECT_EQ(model.Settings()->GetUserPaperLength(), 1500);
  EXPECT_EQ(model.Settings()->GetUserPaperWidth(), 1000);
  ASSERT_EQ(model.SetValue(TVQ_ITEM_SOURCE, 4), kOk);
  ASSERT_EQ(model.GetUserPaperLimits(TVQ_ITEM_USER_PAPER, minimum, maximum), kOk);
  // A maximum of zero means the source takes no user size, so the pair accepted on the feeder is
  // refused below.
  EXPECT_EQ(maximum[0], 0);
  EXPECT_EQ(model.SetUserPaperSize(TVQ_ITEM_USER_PAPER, fits), kInvalid);
}

// A4 printed to the edge reaches past the paper by its margin frame, as a
// sheet printed borderless does (the disc sheet has no overhang).
const std::pair<std::string, std::string> kA4OverhangsByItsMargins{"frame2=1 job_frame=1 flags20=0x4000",
                                                                    "frame2=1 job_frame=0 flags20=0x4000"};

// A model whose feeder cuts roll paper (source flag 0x4000 with the cut
// modes 2 and 3), for the cut offsets.
std::string RollModelSource() {
  return D1SourceWith({{"source number=7 code=0 flags=0x0", "source number=7 code=0 flags=0x4000 u16@4=0x3"},
                       kA4OverhangsByItsMargins});
}

// Our test printer on a model source, with the driver's resources.
class SourcePrinter : public DriverTestPrinter {
 public:
  // The base class is constructed first, so the printer's folder is there when the resource
  // library is copied in. The copy throws if the library is missing, which fails the test before
  // any model is opened.
  explicit SourcePrinter(const std::string& modelSource)
      : DriverTestPrinter("[User Mode Printer Driver Information]\nCfgFileI=model.cfg\nUIRESModuleI64=pravuires.bin\n"
                          "OdAUDF0164=libpravreg.so\n",
                          modelSource) {
    std::filesystem::copy_file(BuiltDriverFile("pravuires.bin"), Folder() / "pravuires.bin");
  }
};

// The shift is half the difference of the overhangs: (198 - 42) / 2 = 78 at 360 dpi, or 156 at
// 720. It falls on the first member of the origin in portrait and the second in landscape, and
// print flag 0x100 makes it negative.
TEST(ItemModelOverhang, TheTrayCentresAPageThatReachesPastItsPaper) {
  SourcePrinter printer(D1SourceWith({kA4OverhangsByItsMargins}));
  CTvqItemModel model;
  ASSERT_EQ(model.Open(nullptr, printer.Handle()), kOk);
  // The overhang is 42 above and 198 below the page: its centre lies 78 /
  // 360 inch (156 dots) further down the paper, or up when it is turned.
  const GeometryCase cases[] = {
      {"tray portrait",
       4,
       1,
       1,
       {720, 720},
       {720, 720},
       283,
       0,
       0,
       0,
       {{8418, 5952}, {8022, 5868}, {720, 720}, {8418, 5952}, {720, 720}, {156, 0}, {3940, 3996}, 0, 0}},
      {"tray landscape",
       4,
       1,
       2,
       {720, 720},
       {720, 720},
       283,
       0,
       0,
       0,
       {{5952, 8418}, {5868, 8022}, {720, 720}, {5952, 8418}, {720, 720}, {0, 156}, {3996, 3940}, 0, 0}},
      {"tray turned",
       4,
       1,
       1,
       {720, 720},
       {720, 720},
       283,
       0x100,
       0,
       0,
       {{8418, 5952}, {8022, 5868}, {720, 720}, {8418, 5952}, {720, 720}, {-156, 0}, {3940, 3996}, 0, 0}},
  };
  for (const auto& c : cases) ExpectGeometry(&model, c);
}

// The layouts share the first cut offset, 42, and differ in the second, 3813 against 3969. Without
// flag D 2 both offsets are zero, although the source can cut.
TEST(ItemModelCuts, CutOffsetsOfTheLayouts) {
  SourcePrinter printer(RollModelSource());
  CTvqItemModel model;
  ASSERT_EQ(model.Open(nullptr, printer.Handle()), kOk);
  // Cut mode 3 (flags D 1 and 2) on a roll source that fills its width
  // (flags C 1 and 8): layout 0xB80, and 0xA80 with flag C 256.
  const GeometryCase cases[] = {
      {"layout 0xB80",
       7,
       0,
       1,
       {720, 720},
       {360, 360},
       1,
       0,
       1 | 8,
       1 | 2,
       {{8418, 5952}, {8022, 5868}, {360, 360}, {8418, 5952}, {720, 720}, {180, 168}, {0, 0}, 42, 3813}},
      {"layout 0xA80",
       7,
       0,
       1,
       {720, 720},
       {360, 360},
       1,
       0,
       1 | 8 | 256,
       1 | 2,
       {{8418, 5952}, {8022, 5868}, {360, 360}, {8418, 5952}, {720, 720}, {180, 168}, {0, 0}, 42, 3969}},
      {"no cut",
       7,
       0,
       1,
       {720, 720},
       {360, 360},
       1,
       0,
       1 | 8,
       1,
       {{8418, 5952}, {8022, 5868}, {360, 360}, {8418, 5952}, {720, 720}, {180, 168}, {0, 0}, 0, 0}},
  };
  for (const auto& c : cases) ExpectGeometry(&model, c);
  // The loop ended on the case without a cut, so each layout's fields are stored again before its
  // code is read.
  Store(model.Settings(), cases[0]);
  EXPECT_EQ(model.Settings()->GetLayoutCode(), 0xB80);
  Store(model.Settings(), cases[1]);
  EXPECT_EQ(model.Settings()->GetLayoutCode(), 0xA80);
}

// Four sources beside the feeder and the tray, one per kind of print-area
// bits: 0x8 (of 0xC), 0x400 (of 0x600), both with the roll flag, and 0x900,
// whose bits lie in neither set.
const std::pair<std::string, std::string> kAreaSources{
    "\n# Paper sizes", "\nsource number=101 code=0 flags=0x8\nsource number=102 code=0 flags=0x400\n"
                       "source number=103 code=0 flags=0x4408\nsource number=104 code=0 flags=0x900\n# Paper sizes"};

// Source flags 0x4408 show the mapping: 0x4000 makes the base value 2 instead of 1, 0x8 adds 0x100
// and 0x400 adds 0x200. Without the feature bit the last two are left out and the result is just
// 2.
TEST(ItemModelSourceAreas, AreaBitsMarkTheSourceOnlyUnderTheFeatureBit) {
  const struct {
    LONG source;
    LONG withFeature, without;
  } cases[] = {
      {7, 1, 1},
      {4, 1 | 4 | 0x400 | 0x100, 1 | 4 | 0x400},  // the tray's flags hold area bit 0x4
      {101, 1 | 0x100, 1},
      {102, 1 | 0x200, 1},
      {103, 2 | 0x100 | 0x200, 2},
      {104, 1, 1},
  };
  // The feature bit is part of the model source, so each pass needs its own printer and a newly
  // opened model.
  for (bool feature : {true, false}) {
    SourcePrinter printer(feature ? D1SourceWith({kFeature3Bit512, kAreaSources}) : D1SourceWith({kAreaSources}));
    CTvqItemModel model;
    ASSERT_EQ(model.Open(nullptr, printer.Handle()), kOk);
    for (const auto& c : cases) {
      LONG paired = 0, bits = 0;
      ASSERT_EQ(model.GetSourceAttributes(c.source, &paired, &bits), kOk) << c.source;
      EXPECT_EQ(bits, feature ? c.withFeature : c.without) << "source " << c.source << (feature ? "" : " without the bit");
    }
  }
}

// After a paper change the option bit 2 of word 884 follows the paper's
// rule (A4 here turns it on), except on a source that forces it off: there
// it goes off, as item 5 reads it.
TEST(ItemModelSourceAreas, ASourceThatForcesTheOptionOffTurnsItOffAfterAPaperChange) {
  const std::pair<std::string, std::string> a4TurnsTheOptionOn{"job_frame=1 flags20=0x4000",
                                                               "job_frame=1 flags20=0x4400 u8@46=1"};
  // std::pair deduces const char* for the text, so both entries have the same type despite their
  // different lengths and can share one initializer list.
  for (const auto& [feederFlags, on] : {std::pair{"0x0", true}, std::pair{"0x20000", false}}) {
    SourcePrinter printer(D1SourceWith({kFeature3Bit512, a4TurnsTheOptionOn,
                                        {"source number=7 code=0 flags=0x0",
                                         std::string("source number=7 code=0 flags=") + feederFlags}}));
    CTvqItemModel model;
    ASSERT_EQ(model.Open(nullptr, printer.Handle()), kOk);
    LONG value = 0;
    ASSERT_EQ(model.GetValue(TVQ_ITEM_SOURCE, &value), kOk);
    // The altered feeder flags matter only while source 7 is current, so the test stops if the
    // model starts elsewhere.
    ASSERT_EQ(value, 7);
    model.Settings()->SetOptionFlagsCBit(on ? 2 : 3);
    ASSERT_EQ(model.SetValue(TVQ_ITEM_PAPER, 9), kOk) << feederFlags;
    // Checks the stored bit first and then the item that reports it. The item reads 2 for on and 1
    // for off, never the raw bit.
    EXPECT_EQ(model.Settings()->TestOptionFlagsC(2) != FALSE, on) << feederFlags;
    ASSERT_EQ(model.GetValue(TVQ_ITEM_OPTION_884_2, &value), kOk);
    EXPECT_EQ(value, on ? 2 : 1) << feederFlags;
  }
}

}  // namespace

// The Properties and line-and-fill commands: what the position page shows
// of a part, and where the part goes after OK with one undo snapshot.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/parts/VwGroupParts.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/drawlib/parts/VwPolyParts.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/editor/view/PartProperties.h"
#include "app/text/widetext/CDWTextParts.h"
#include "app/res/resource.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/files/MemFile.h"
#include "platform/imaging/PackedDib.h"
#include "platform/ui/frames/PaintDC.h"
#include "platform/ui/window/PropSheet.h"
#include "platform/ui/testing/Driver.h"

using ui::testing::Driver;

namespace {

class CountingEvents : public CVwEventDefine {
 public:
  void SaveUndoState() override { ++snapshots; }
  int snapshots = 0;
};

// What the position page showed when the sheet opened: the texts by the
// edits' ids, and under the negated ids whether each edit was there.
using Shown = std::map<int, std::string>;

// A face with parts, and the dispatch bound to it.
struct Face {
  CLbxDoc doc;
  CVwPartsContainer container{nullptr};
  CountingEvents events;
  CPartProperties properties{&doc, &container, &events};

  template <class Part>
  Part* Add(Part* part, bool select = true) {
    container.AddPart(part);
    if (select) container.Select(part, 0);
    return part;
  }

  // Properties on the selection: `first` does what it does in the open
  // sheet, the position page (the sheet's last page) is shown, its texts
  // are read, `typed` replaces some of them, then OK (or Cancel). Answers
  // what the page showed; opened tells whether a sheet came at all.
  Shown Run(const Shown& typed, bool ok = true, bool* opened = nullptr,
            const std::function<void(Driver&, HWND sheet)>& first = nullptr) {
    Shown shown;
    Driver driver;
    bool came = false;
    driver.OnModal([&](HWND sheet) {
      came = true;
      if (first) first(driver, sheet);
      const int pages = static_cast<int>(
          SendMessageW(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)), TCM_GETITEMCOUNT, 0, 0));
      SendMessageW(sheet, PSM_SETCURSEL, pages - 1, 0);
      const HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      for (int id : {IDC_POS_LEFT, IDC_POS_TOP, IDC_POS_WIDTH, IDC_POS_HEIGHT, IDC_ROTATION}) {
        shown[id] = Driver::Text(GetDlgItem(page, id));
        // Under the negated id: whether the edit can be typed in.
        shown[-id] = IsWindowVisible(GetDlgItem(page, id)) ? "edit" : "fixed";
      }
      for (const auto& [id, text] : typed) driver.SetText(GetDlgItem(page, id), text);
      driver.Click(GetDlgItem(sheet, ok ? IDOK : IDCANCEL));
    });
    properties.OnProperties();
    if (opened != nullptr) {
      *opened = came;
    } else {
      EXPECT_TRUE(came);
    }
    return shown;
  }
};

CVwFigParts* Rectangle(DRECT frame, double angle = 0) {
  auto* part = new CVwFigParts;
  part->SetShape(0);
  part->SetFrameDRect(&frame);
  if (angle != 0) part->SetAngle(angle);
  return part;
}

// A text in DejaVu Sans of `size` tenths of a point.
CCDWTextParts* Text(const char16_t* words, WORD size, DRECT frame) {
  auto* text = new CCDWTextParts;
  TEXTSTYLE style;
  std::strncpy(style.face, "DejaVu Sans", TEXTSTYLE::kFaceBytes - 1);
  style.size = size;
  text->SetTextStyle(style);
  text->SetWideText(words);
  text->SetFrameDRect(&frame);
  return text;
}

DPOINT Centre(CVwParts* part) {
  const auto g = CPartProperties::Measure(part);
  return g.centre;
}

// The part as a document stores it, to the last bit.
std::vector<BYTE> Record(CVwParts* part) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    part->Serialize(ar);
    ar.Close();
  }
  std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// A text that fits its frame to its words, as the text tool makes one,
// fitted on the context the dispatch measures on without a view, and drawn
// once, as the view shows it.
CCDWTextParts* FittedText(CVwEventDefine& events) {
  auto* text = Text(u"Label", 360, {-300, -420, 300, -300});
  text->Format().autoSize = 1;
  CClientDC dc(nullptr);
  text->AutoSizeFrame(&dc);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 200);
  CDC drawn;
  drawn.Attach(CreateImageDC(surface, 96));
  text->Draw(&drawn, &events);
  drawn.DeleteDC();
  cairo_surface_destroy(surface);
  return text;
}

// Shows every page of the sheet in turn, as a user looking through it.
void ShowEveryPage(Driver&, HWND sheet) {
  const int pages = static_cast<int>(
      SendMessageW(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)), TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < pages; ++i) SendMessageW(sheet, PSM_SETCURSEL, i, 0);
}

}  // namespace

TEST(PartProperties, TypedMillimetresAreWholeTenthsOfTheirDecimalValue) {
  struct Case {
    const char* typed;
    int tenths;
  };
  // Values whose binary form lies just below the decimal one.
  for (const Case c : {Case{"2.3", 23}, Case{"-2.3", -23}, Case{"4.1", 41}, Case{"0.7", 7}, Case{"12.35", 123},
                       Case{"-0.05", 0}, Case{"100", 1000}}) {
    EXPECT_EQ(CPartProperties::Tenths(c.typed), c.tenths) << c.typed;
  }
}

TEST(PartProperties, ATurnedRectangleShowsItsBoxAndKeepsItsCentreWhenTurnedInTheSheet) {
  Face face;
  CVwFigParts* part = face.Add(Rectangle({-200, -100, 200, 100}, 30));
  const DPOINT centre = Centre(part);
  const Shown shown = face.Run({{IDC_ROTATION, "90.0"}});
  EXPECT_EQ(shown.at(IDC_ROTATION), "330.0");
  EXPECT_EQ(shown.at(IDC_POS_WIDTH), "40.0");
  EXPECT_EQ(shown.at(IDC_POS_HEIGHT), "20.0");
  // The box of the rectangle turned by 30 degrees: half sides 200 cos 30 +
  // 100 sin 30 = 223.2 and 200 sin 30 + 100 cos 30 = 186.6.
  EXPECT_EQ(shown.at(IDC_POS_LEFT), "-22.3");
  EXPECT_EQ(shown.at(IDC_POS_TOP), "-18.7");
  EXPECT_DOUBLE_EQ(part->GetAngle(), 270);
  EXPECT_NEAR(Centre(part).x, centre.x, 1e-9);
  EXPECT_NEAR(Centre(part).y, centre.y, 1e-9);
  EXPECT_EQ(face.events.snapshots, 1);
  EXPECT_TRUE(face.doc.IsModified());
}

TEST(PartProperties, OkWithoutChangesMovesNeitherAFigureNorAPicture) {
  Face face;
  // Corners that the page can show only rounded to 0.1 mm.
  const DRECT frame{-123.46, -51.04, 180.27, 99.93};
  CVwParts* figure = face.Add(Rectangle(frame, 17));
  auto* picture = new CVwImageParts;
  picture->SetFrameDRect(&frame);
  picture->SetAngle(17);
  for (CVwParts* part : {figure, static_cast<CVwParts*>(face.Add(picture, false))}) {
    face.container.Deselect(nullptr);
    face.container.Select(part, 0);
    const DRECT before = CPartProperties::Measure(part).box;
    face.Run({});
    const DRECT after = CPartProperties::Measure(part).box;
    EXPECT_DOUBLE_EQ(after.left, before.left);
    EXPECT_DOUBLE_EQ(after.top, before.top);
    EXPECT_DOUBLE_EQ(part->GetAngle(), 17);
  }
}

TEST(PartProperties, AResizedOrTurnedPictureKeepsTheLeftAndTopOfItsBox) {
  Face face;
  auto* picture = new CVwImageParts;
  const DRECT frame{0, 0, 400, 200};
  picture->SetFrameDRect(&frame);
  picture->SetAngle(30);
  face.Add(picture);
  const DRECT box = CPartProperties::Measure(picture).box;
  const Shown shown = face.Run({{IDC_POS_WIDTH, "60.0"}, {IDC_POS_HEIGHT, "30.0"}, {IDC_ROTATION, "300.0"}});
  const auto g = CPartProperties::Measure(picture);
  EXPECT_NEAR(g.frame.right - g.frame.left, 600, 1e-6);
  EXPECT_NEAR(g.frame.bottom - g.frame.top, 300, 1e-6);
  EXPECT_DOUBLE_EQ(picture->GetAngle(), 60);
  // X and Y untouched: the box's own left and top, which the page showed
  // rounded to 0.1 mm.
  EXPECT_EQ(shown.at(IDC_POS_LEFT), "-2.3");
  EXPECT_NEAR(g.box.left, box.left, 1e-6);
  EXPECT_NEAR(g.box.top, box.top, 1e-6);
}

// A width the label's page has no room for is cut down at the page's edge,
// and the designer says the value was adjusted, as it does where a dialog
// adjusts a typed value, where it took 443.6 for 500 without a word; a
// width that fits is taken as typed, without a word.
TEST(PartProperties, AWidthThePageCutsDownIsToldOf) {
  struct Case {
    const char* width;
    double taken;  // tenths of a millimetre
    bool told;
  };
  for (const Case& c : {Case{"500", 4200, true}, Case{"50", 500, false}}) {
    SCOPED_TRACE(c.width);
    Face face;
    CVwFigParts* part = face.Add(Rectangle({-200, -100, 200, 100}));
    Driver driver;
    driver.OnModal([&](HWND sheet) {
      SendMessageW(sheet, PSM_SETCURSEL, 2, 0);
      const HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      driver.SetText(GetDlgItem(page, IDC_POS_WIDTH), c.width);
      driver.Click(GetDlgItem(sheet, IDOK));
    });
    if (c.told) driver.AnswerMessageBox(IDOK);
    face.properties.OnProperties();
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_EQ(driver.MessageBoxTexts(),
              c.told ? std::vector<std::string>{"An incorrect value was set. The value has been automatically adjusted."}
                     : std::vector<std::string>{});
    const auto g = CPartProperties::Measure(part);
    EXPECT_NEAR(g.frame.right - g.frame.left, c.taken, 1e-6);
  }
}

TEST(PartProperties, LinesGrowAwayFromTheirFixedEndAndPolygonsAboutTheirCorner) {
  struct Case {
    DPOINT first, second;
    const char* width;
    const char* height;
    DPOINT firstAfter, secondAfter;
  };
  // A level line grows at its first point, a sloping one at its lower
  // end; then the box goes back to the left and top shown.
  const Case cases[] = {
      {{0, 0}, {100, 0}, "20.0", "0.0", {0, 0}, {200, 0}},
      {{0, 0}, {100, 100}, "20.0", "20.0", {0, 0}, {200, 200}},
      {{100, 0}, {0, 100}, "20.0", "10.0", {200, 0}, {0, 100}},
  };
  for (const Case& c : cases) {
    Face face;
    auto* line = new CVwLineParts;
    line->AddPoint(c.first);
    line->MovePoint(nullptr, 1, c.second.x - c.first.x, c.second.y - c.first.y);
    face.Add(line);
    face.Run({{IDC_POS_WIDTH, c.width}, {IDC_POS_HEIGHT, c.height}});
    const DPOINT* p = line->GetPointArray();
    EXPECT_NEAR(p[0].x, c.firstAfter.x, 1e-6) << c.width;
    EXPECT_NEAR(p[0].y, c.firstAfter.y, 1e-6);
    EXPECT_NEAR(p[1].x, c.secondAfter.x, 1e-6);
    EXPECT_NEAR(p[1].y, c.secondAfter.y, 1e-6);
  }

  Face face;
  auto* polygon = new CVwPolyParts;
  for (DPOINT p : {DPOINT{10, 20}, DPOINT{110, 20}, DPOINT{60, 220}}) polygon->AddPoint(p);
  face.Add(polygon);
  face.Run({{IDC_POS_WIDTH, "20.0"}});
  const auto g = CPartProperties::Measure(polygon);
  EXPECT_NEAR(g.frame.left, 10, 1e-6);
  EXPECT_NEAR(g.frame.top, 20, 1e-6);
  EXPECT_NEAR(g.frame.right, 210, 1e-6);
  EXPECT_NEAR(g.frame.bottom, 220, 1e-6);

  // A flat polygon cannot be stretched across: that axis keeps factor 1.
  Face flat;
  auto* level = new CVwPolyParts;
  for (DPOINT p : {DPOINT{10, 20}, DPOINT{110, 20}, DPOINT{60, 20}}) level->AddPoint(p);
  flat.Add(level);
  flat.Run({{IDC_POS_WIDTH, "20.0"}, {IDC_POS_HEIGHT, "5.0"}});
  const auto stretched = CPartProperties::Measure(level);
  EXPECT_NEAR(stretched.frame.left, 10, 1e-6);
  EXPECT_NEAR(stretched.frame.right, 210, 1e-6);
  EXPECT_NEAR(stretched.frame.top, 20, 1e-6);
  EXPECT_NEAR(stretched.frame.bottom, 20, 1e-6);
}

TEST(PartProperties, AFigureLetsItsFillPictureGoOnlyWhenItNoLongerFillsWithIt) {
  struct Case {
    int mode;
    bool ok;
    bool chooseNoType;
    int modeAfter;
    bool keeps;
  };
  // Leaves the Fill Color page with no type chosen, as when the parts
  // disagree: OK then writes no fill mode.
  const auto noType = [](Driver&, HWND sheet) {
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    const HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    for (int id : {IDC_FILL_SET_COLOR, IDC_FILL_GRADATION, IDC_FILL_TRANSPARENCY})
      SendMessageW(GetDlgItem(page, id), BM_SETCHECK, BST_UNCHECKED, 0);
  };
  // A picture fill opens as "Set Color" and OK writes a colour fill: the
  // picture goes with it. Cancel changes nothing, and neither does an OK
  // that leaves the picture fill in place.
  for (const Case c : {Case{4, true, false, 1, false}, Case{4, false, false, 4, true}, Case{4, true, true, 4, true},
                       Case{1, true, false, 1, false}}) {
    SCOPED_TRACE(c.mode * 100 + c.ok * 10 + c.chooseNoType);
    Face face;
    CVwFigParts* figure = face.Add(Rectangle({0, 0, 200, 100}));
    FIG_FILL fill{};
    InitFigAttributes(nullptr, nullptr, &fill);
    fill.mode = c.mode;
    figure->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
    auto* item = new CVwImageItem;
    item->m_nRefCount = 1;
    ASSERT_TRUE(item->SetDib(NewPackedDib(8, 8, 24)));
    figure->SetFillImage(item);
    face.Run({}, c.ok, nullptr, c.chooseNoType ? std::function<void(Driver&, HWND)>(noType) : nullptr);
    FIG_FILL after{};
    figure->GetAttribute(FigAttributeId::kFill, &after, 0);
    EXPECT_EQ(after.mode, c.modeAfter);
    EXPECT_EQ(figure->FillImage().Get() != nullptr, c.keeps);
    if (c.keeps) EXPECT_EQ(figure->FillImage().Get(), item) << "the same picture";
  }
}

TEST(PartProperties, NoSheetForTwoPartsALockedPartOrAGroupAndCancelWritesNothing) {
  const std::function<void(Face&)> setups[] = {
      [](Face& f) {
        f.Add(Rectangle({0, 0, 100, 100}));
        f.Add(Rectangle({0, 0, 50, 50}));
      },
      [](Face& f) { f.Add(Rectangle({0, 0, 100, 100}))->SetLocked(TRUE); },
      [](Face& f) {
        auto* group = new CVwGroupParts;
        group->AddChild(Rectangle({0, 0, 100, 100}));
        f.Add(group);
      },
  };
  for (const auto& setup : setups) {
    Face face;
    setup(face);
    bool opened = true;
    face.Run({}, true, &opened);
    EXPECT_FALSE(opened);
    EXPECT_EQ(face.events.snapshots, 0);
  }

  Face face;
  CVwFigParts* part = face.Add(Rectangle({0, 0, 100, 100}));
  face.Run({{IDC_POS_WIDTH, "50.0"}, {IDC_POS_LEFT, "30.0"}}, false);
  EXPECT_EQ(CPartProperties::Measure(part).frame.right, 100);
  EXPECT_EQ(face.events.snapshots, 0);
  EXPECT_FALSE(face.doc.IsModified());
}

TEST(PartProperties, LineAndFillWithoutFiguresChangesOnlyTheDefaults) {
  Face face;
  face.Add(new CVwImageParts);
  Driver driver;
  driver.OnModal([&](HWND sheet) {
    const HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    driver.SetText(GetDlgItem(page, IDC_LINE_WIDTH), "2.5");
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  EXPECT_FALSE(face.properties.OnLineAndFill());
  EXPECT_EQ(driver.PendingSteps(), 0u);
  EXPECT_DOUBLE_EQ(face.doc.defaults.parts.pen.width, 25);
  EXPECT_FALSE(face.doc.IsModified());
  EXPECT_EQ(face.events.snapshots, 0);
}

// Line and fill over selected figures, OK with nothing changed: the
// figures and the label stay as they were, where the label counted as
// changed, with an undo step.
TEST(PartProperties, LineAndFillWithNothingChangedLeavesTheFiguresAndTheLabel) {
  Face face;
  CVwFigParts* rectangle = face.Add(Rectangle({-123.46, -51.04, 180.27, 99.93}, 17));
  const std::vector<BYTE> before = Record(rectangle);
  Driver driver;
  driver.OnModal([&](HWND sheet) { driver.Click(GetDlgItem(sheet, IDOK)); });
  EXPECT_FALSE(face.properties.OnLineAndFill());
  EXPECT_EQ(driver.PendingSteps(), 0u);
  EXPECT_TRUE(Record(rectangle) == before);
  EXPECT_FALSE(face.doc.IsModified());
  EXPECT_EQ(face.events.snapshots, 0);
}

TEST(PartProperties, ANarrowTextOpensTheTextSheetAsTheWideTextInItsPlace) {
  Face face;
  auto* narrow = new CRodurevTextParts;
  TEXTSTYLE style;
  std::strncpy(style.face, "DejaVu Sans", TEXTSTYLE::kFaceBytes - 1);
  style.size = 200;
  narrow->SetTextStyle(style);
  narrow->SetText("Old");
  narrow->Format().alignment = 2;
  const DRECT frame{-300, -420, 300, -300};
  narrow->SetFrameDRect(&frame);
  face.Add(new CVwFigParts, false);
  face.Add(narrow);
  bool opened = false;
  face.Run({{IDC_ROTATION, "90.0"}}, true, &opened);
  EXPECT_TRUE(opened) << "the text sheet";
  ASSERT_EQ(face.container.GetParts().GetCount(), 2);
  auto* wide = dynamic_cast<CCDWTextParts*>(static_cast<CObject*>(face.container.GetParts().GetHead()));
  ASSERT_NE(wide, nullptr) << "in the narrow text's place, at the front";
  EXPECT_EQ(face.container.GetSelection().GetHead(), wide);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide->GetWideText())), u"Old");
  EXPECT_EQ(wide->Format().alignment, 2);
  EXPECT_DOUBLE_EQ(wide->GetAngle(), 270);
}

TEST(PartProperties, ATextTakesItsTurnAndPlaceAndADiscCentredTextKeepsItsPlace) {
  for (const bool discCentred : {false, true}) {
    Face face;
    auto* text = Text(u"Label", 200, {-300, -420, 300, -300});
    text->SetDiscCentred(discCentred);
    face.Add(text);
    Shown typed{{IDC_ROTATION, "90.0"}};
    if (!discCentred) typed[IDC_POS_LEFT] = "10.0";
    const Shown shown = face.Run(typed);
    EXPECT_EQ(shown.at(-IDC_POS_WIDTH), "fixed") << "a text's size is not typed";
    EXPECT_EQ(shown.at(-IDC_POS_LEFT), discCentred ? "fixed" : "edit");
    EXPECT_DOUBLE_EQ(text->GetAngle(), 270);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text->GetWideText())), u"Label");
    EXPECT_EQ(face.events.snapshots, 1);
    if (!discCentred) {
      EXPECT_NEAR(CPartProperties::Measure(text).box.left, 100, 1e-6);
    }
  }
}

TEST(PartProperties, ATextBentRoundTheHoleTakesTheSheetAndIsLaidOutAnew) {
  // The ways a text comes to lie on an arc: its bulge handle dragged up or
  // down, and Auto Arch round the disc centre.
  enum class Bend { kUp, kDown, kRoundTheDisc };
  for (const Bend bend : {Bend::kUp, Bend::kDown, Bend::kRoundTheDisc}) {
    SCOPED_TRACE(static_cast<int>(bend));
    Face face;
    auto* text = Text(u"HELLO", 240, {-140, -85, 140, 85});
    face.Add(text);
    if (bend == Bend::kRoundTheDisc) {
      text->SetDiscCentred(TRUE);
      ASSERT_EQ(text->SetArcLayout(0), 1);
    } else {
      text->MovePoint(&face.events, 8, 0, bend == Bend::kUp ? -300 : 300);
    }
    ASSERT_EQ(text->Layout().mode, TEXTLAYOUT::kArc);
    // Drawn once, as the view shows it before the double-click.
    {
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 200);
      CDC dc;
      dc.Attach(CreateImageDC(surface, 96));
      text->Draw(&dc, &face.events);
      dc.DeleteDC();
      cairo_surface_destroy(surface);
    }
    // The arc's band is as high as the lines laid out last.
    const double oneLine = text->GetTextBlockHeight();
    ASSERT_GT(oneLine, 0);
    DPOINT bulge{};
    text->GetArcHandlePoint(&bulge, 0);

    // OK with nothing changed, Cancel after a second line, then OK with it.
    face.Run({});
    EXPECT_EQ(text->Layout().mode, TEXTLAYOUT::kArc);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text->GetWideText())), u"HELLO");
    DPOINT after{};
    text->GetArcHandlePoint(&after, 0);
    EXPECT_NEAR(after.x, bulge.x, 1e-6);
    EXPECT_NEAR(after.y, bulge.y, 1e-6);
    const auto secondLine = [](Driver& driver, HWND sheet) {
      driver.SetText(GetDlgItem(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)),
                                IDC_TEXT_INPUT),
                     "HELLO\rWORLD");
    };
    face.Run({}, false, nullptr, secondLine);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text->GetWideText())), u"HELLO");
    EXPECT_DOUBLE_EQ(text->GetTextBlockHeight(), oneLine);
    face.Run({}, true, nullptr, secondLine);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text->GetWideText())), u"HELLO\rWORLD");
    EXPECT_EQ(text->Layout().mode, TEXTLAYOUT::kArc);
    EXPECT_GT(text->GetTextBlockHeight(), 1.5 * oneLine) << "laid out again at OK, on two lines";
    EXPECT_EQ(face.events.snapshots, 1) << "the OK that changed nothing took none";
  }
}

// OK with nothing changed, after every page was looked at, leaves a turned,
// flipped or bent part bit for bit as it was, and the label unchanged: no
// undo step, not modified. (A text's rotation was written back from the
// page's 0.1 degree, 312.376 becoming 312.3, and its box put back on the
// place the page showed rounded to 0.1 mm, moving it by up to 0.05 mm; a
// line 0.75 mm wide became the 0.8 mm shown, and a turned polygon's
// gradation lost the fraction of its angle.)
TEST(PartProperties, OkWithNothingChangedLeavesATurnedPartBitForBitAndTheLabelUnchanged) {
  struct Case {
    const char* name;
    std::function<CVwParts*(CVwEventDefine&)> make;
  };
  const Case cases[] = {
      {"a text turned right by 90 degrees",
       [](CVwEventDefine& events) -> CVwParts* {
         CCDWTextParts* text = FittedText(events);
         text->Rotate(-90, nullptr);
         return text;
       }},
      {"a text flipped left to right",
       [](CVwEventDefine& events) -> CVwParts* {
         CCDWTextParts* text = FittedText(events);
         text->Mirror(&events, 0);
         return text;
       }},
      {"a text turned right by 90 degrees and flipped top to bottom",
       [](CVwEventDefine& events) -> CVwParts* {
         CCDWTextParts* text = FittedText(events);
         text->Rotate(-90, nullptr);
         text->Mirror(&events, 1);
         return text;
       }},
      {"a text turned freely to 312.376 degrees",
       [](CVwEventDefine& events) -> CVwParts* {
         CCDWTextParts* text = FittedText(events);
         text->Rotate(312.376, nullptr);
         return text;
       }},
      {"a text bent on an arc",
       [](CVwEventDefine& events) -> CVwParts* {
         CCDWTextParts* text = FittedText(events);
         text->MovePoint(&events, 8, 0, -300);
         return text;
       }},
      {"a rectangle with a line 0.75 mm wide turned to 312.376 degrees",
       [](CVwEventDefine&) -> CVwParts* {
         CVwFigParts* rectangle = Rectangle({-123.46, -51.04, 180.27, 99.93}, 312.376);
         FIG_PEN pen{};
         InitFigAttributes(&pen, nullptr, nullptr);
         pen.width = 7.5;
         rectangle->SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
         return rectangle;
       }},
      {"a picture turned to 312.376 degrees",
       [](CVwEventDefine&) -> CVwParts* {
         auto* picture = new CVwImageParts;
         const DRECT frame{-123.46, -51.04, 180.27, 99.93};
         picture->SetFrameDRect(&frame);
         picture->SetAngle(312.376);
         return picture;
       }},
      {"a polygon with a gradation turned by 12.376 degrees",
       [](CVwEventDefine&) -> CVwParts* {
         auto* polygon = new CVwPolyParts;
         for (DPOINT p : {DPOINT{10.01, 20.02}, DPOINT{110.03, 20.04}, DPOINT{60.05, 220.06}}) polygon->AddPoint(p);
         polygon->ToggleClosed();
         FIG_FILL fill{};
         InitFigAttributes(nullptr, nullptr, &fill);
         fill.mode = 3;
         fill.grad.angle = 30;
         polygon->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
         polygon->Rotate(12.376, nullptr);
         return polygon;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Face face;
    CVwParts* part = face.Add(c.make(face.events));
    const std::vector<BYTE> before = Record(part);
    face.Run({}, true, nullptr, ShowEveryPage);
    EXPECT_TRUE(Record(part) == before) << "the part as it was";
    EXPECT_FALSE(face.doc.IsModified());
    EXPECT_EQ(face.events.snapshots, 0) << "no undo step";
  }
}

// A box changed writes back that value alone: the others keep the exact
// values the page showed rounded. (The height of a rectangle whose width
// was typed became the 15.1 mm shown for 15.097, a line whose width was
// typed tilted by the height's rounding, a turned text whose text was made
// bold took the 0.1 degree of the page and the box's rounded place.)
TEST(PartProperties, AChangedBoxWritesBackItsValueAloneAndTheRestStaysExact) {
  struct Case {
    const char* name;
    std::function<CVwParts*(CVwEventDefine&)> make;
    Shown typed;
    std::function<void(Driver&, HWND)> first;
    bool keepsLeft, keepsWidth, keepsHeight;
  };
  const auto bold = [](Driver& driver, HWND sheet) {
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    driver.Click(GetDlgItem(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), IDC_BOLD));
  };
  const Case cases[] = {
      {"a turned text made bold",
       [](CVwEventDefine& events) -> CVwParts* {
         CCDWTextParts* text = FittedText(events);
         text->Rotate(312.376, nullptr);
         return text;
       },
       {}, bold, true, false, false},
      {"a turned rectangle made wider",
       [](CVwEventDefine&) -> CVwParts* { return Rectangle({-123.46, -51.04, 180.27, 99.93}, 17); },
       {{IDC_POS_WIDTH, "40.0"}}, nullptr, true, false, true},
      {"a turned picture moved to the right",
       [](CVwEventDefine&) -> CVwParts* {
         auto* picture = new CVwImageParts;
         const DRECT frame{-123.46, -51.04, 180.27, 99.93};
         picture->SetFrameDRect(&frame);
         picture->SetAngle(17);
         return picture;
       },
       {{IDC_POS_LEFT, "10.0"}}, nullptr, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Face face;
    CVwParts* part = face.Add(c.make(face.events));
    const double angle = part->GetAngle();
    const auto before = CPartProperties::Measure(part);
    face.Run(c.typed, true, nullptr, c.first);
    const auto after = CPartProperties::Measure(part);
    EXPECT_EQ(part->GetAngle(), angle);
    if (c.keepsLeft) EXPECT_NEAR(after.box.left, before.box.left, 1e-9);
    EXPECT_NEAR(after.box.top, before.box.top, 1e-9);
    if (c.keepsWidth) EXPECT_NEAR(after.frame.right - after.frame.left, before.frame.right - before.frame.left, 1e-9);
    if (c.keepsHeight) EXPECT_NEAR(after.frame.bottom - after.frame.top, before.frame.bottom - before.frame.top, 1e-9);
    EXPECT_EQ(face.events.snapshots, 1);
    EXPECT_TRUE(face.doc.IsModified());
  }

  // A level-ish line made wider keeps its height.
  Face face;
  auto* line = new CVwLineParts;
  line->AddPoint({0, 0});
  line->MovePoint(nullptr, 1, 100, 30.04);
  face.Add(line);
  face.Run({{IDC_POS_WIDTH, "20.0"}});
  const DPOINT* p = line->GetPointArray();
  EXPECT_NEAR(p[1].x - p[0].x, 200, 1e-9);
  EXPECT_NEAR(p[1].y - p[0].y, 30.04, 1e-9);
}

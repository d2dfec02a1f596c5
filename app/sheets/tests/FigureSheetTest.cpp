// The figure sheet and the attribute merger: what several selected figures
// have in common, what the Lines and Fill Color pages show of it, and what
// goes back into each part after OK.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/parts/VwBezierParts.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/drawlib/parts/VwPolyParts.h"
#include "app/res/resource.h"
#include "app/sheets/figure/FigAttrMerger.h"
#include "app/sheets/figure/FigureSheet.h"
#include "app/sheets/shared/PageSupport.h"
#include "app/sheets/tests/SheetTestSupport.h"
#include "platform/imaging/PackedDib.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/window/CommCtrl.h"

using ui::testing::Driver;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// RGB() leaves the top byte zero, so no real colour can equal this value. The Fill Color page's
// start button holds it when the selected parts disagree on their colour.
constexpr COLORREF kNoColour = 0xFFFFFFFF;

// Widths are in tenths of a millimetre: a pen of 5 shows as "0.5" in the page's width box. Style 0
// is no line, and these tests use 1 for a visible one.
FIG_PEN Pen(int style, double width, COLORREF colour) { return FIG_PEN{style, width, colour}; }

// The defaults have to be laid down first, since mode and colour are then set over them. The null
// arguments ask for no pen and no arrow.
FIG_FILL SolidFill(COLORREF colour) {
  FIG_FILL fill{};
  InitFigAttributes(nullptr, nullptr, &fill);
  fill.mode = 1;
  fill.faceColor = colour;
  return fill;
}

// Each stop is a position and a colour, and the tests place them from 0 to 100. The stops go into
// arrays inside FIG_FILL without a count check, so a caller must not pass more than those arrays
// hold. Shape 0 and the angle of 45 give a starting point that a test can tell from a preset
// chosen later.
FIG_FILL Gradation(std::vector<std::pair<int, COLORREF>> stops) {
  FIG_FILL fill = SolidFill(0);
  fill.mode = 3;
  fill.grad.shape = 0;
  fill.grad.angle = 45;
  fill.grad.stopCount = static_cast<int>(stops.size());
  for (size_t i = 0; i < stops.size(); ++i) {
    fill.grad.stopPos[i] = stops[i].first;
    fill.grad.stopColor[i] = stops[i].second;
  }
  return fill;
}

// A face whose parts are selected in the order given: the last one given
// is the first of the selection.
class Face {
 public:
  Face() : container(nullptr) {}
  template <class Part>
  Part* Add(Part* part) {
    // The part has to be in the container before it can be selected there. The pointer handed back
    // is for reading the part later, while the Face lives; no test deletes it.
    container.AddPart(part);
    container.Select(part, 0);
    return part;
  }
  // SetAttribute takes every attribute through one integer parameter, so the address of the struct
  // is cast to INT_PTR. The id must match the struct behind it: kPen with a FIG_PEN, kFill with a
  // FIG_FILL. The compiler cannot check that pairing.
  CVwFigParts* Figure(int shape, const FIG_PEN& pen, const FIG_FILL& fill) {
    auto* part = Add(new CVwFigParts);
    part->SetShape(shape);
    part->SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
    part->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
    return part;
  }
  CVwPolyParts* Polygon(bool closed, const FIG_PEN& pen, const FIG_ARROW& arrow, const FIG_FILL& fill) {
    auto* part = Add(new CVwPolyParts);
    // There is only a toggle, so this relies on a new polygon being open: one call closes it, and
    // no call leaves it open.
    if (closed) part->ToggleClosed();
    part->SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
    part->SetAttribute(FigAttributeId::kArrow, reinterpret_cast<INT_PTR>(&arrow), 0);
    part->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
    return part;
  }
  CVwLineParts* Line(const FIG_PEN& pen, const FIG_ARROW& arrow) {
    auto* part = Add(new CVwLineParts);
    part->SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
    part->SetAttribute(FigAttributeId::kArrow, reinterpret_cast<INT_PTR>(&arrow), 0);
    return part;
  }

  CVwPartsContainer container;
};

// The defaults a document gives new figures.
struct Defaults {
  FIG_PEN pen{};
  FIG_ARROW arrow{};
  FIG_FILL fill{};
  FIG_SHAPE shape{};
  // The members are zeroed by their initialisers before this body runs, and three of them then get
  // their defaults. The shape is not passed on, so it stays all zero.
  Defaults() { InitFigAttributes(&pen, &arrow, &fill); }
};

// The sheet as the line-and-fill command runs it over the face's
// selection: the defaults, the common values, the pages (the Fill Color
// page unless the parts are lines only), the script, and after OK the
// merger writes back. Answers the sheet's result.
INT_PTR RunFigureSheet(Face& face, const std::function<void(CFigureSheet&, HWND, Driver&)>& script,
                       int messageBoxes = 0) {
  Defaults d;
  CFigAttrMerger merger;
  merger.Init(nullptr, &face.container);
  // CollectCommon writes through pointers into the sheet's own fields, so the defaults must be
  // copied in before it runs. Copied afterwards, they would wipe out the values just gathered from
  // the parts.
  CFigureSheet sheet(IDS_POLYGON_SETTINGS);
  sheet.m_pen = d.pen;
  sheet.m_arrow = d.arrow;
  sheet.m_fill = d.fill;
  sheet.m_shape = d.shape;
  sheet.m_nKinds = merger.CollectCommon(&sheet.m_pen, &sheet.m_arrow, &sheet.m_fill, &sheet.m_shape, &sheet.m_nClosed,
                                        &sheet.m_nArcKind);
  // The state tells which attributes the parts agree on. The sheet gets its copy before it opens,
  // because the pages need it to show a disagreement, for instance as an empty width box.
  sheet.m_state = merger.GetState();
  sheet.AddLinePage();
  // This compares the whole set of kinds instead of testing one bit. A line selected together with
  // a rectangle gives 0x003 and still gets the Fill Color page; lines alone do not.
  if (sheet.m_nKinds != CFigAttrMerger::kLine) sheet.AddPaintPage();
  Driver driver;
  // The script must be queued before DoModal, which does not return until the sheet closes. The
  // script therefore has to end the sheet itself with OK or Cancel. The captured references stay
  // valid because the modal call finishes inside this function.
  driver.OnModal([&](HWND hwnd) { script(sheet, hwnd, driver); });
  // One answer is queued for each message the script is expected to raise. If a message fails to
  // appear, its answer is left over and the check on PendingSteps after the sheet reports it.
  for (int i = 0; i < messageBoxes; ++i) driver.AnswerMessageBox(IDOK);
  const INT_PTR result = sheet.DoModal();
  EXPECT_EQ(driver.PendingSteps(), 0u);
  if (result == IDOK) {
    // The sheet's state goes back first, so that the merger writes by what the user left defined
    // and not by what it collected at the start. After Cancel neither call runs and the parts keep
    // their attributes.
    merger.SetState(sheet.m_state);
    merger.ApplyToSelection(sheet.m_pen, sheet.m_arrow, sheet.m_fill, sheet.m_shape, sheet.m_nClosed, sheet.m_nArcKind);
  }
  return result;
}

// A click on OK does not always close the sheet: a page that refuses its input keeps it open, and
// the script must then cancel it.
void Ok(HWND sheet, Driver& driver) { driver.Click(GetDlgItem(sheet, IDOK)); }

}  // namespace

TEST(FigAttrMerger, CollectsWhatThePartsHaveInCommon) {
  {
    // A line and a rectangle: the arrow from the line, the fill from the
    // rectangle.
    Face face;
    // The values differ from one another, so a mixed-up field would show: 2 is the position, 33
    // the angle and 40.0 the length that are checked below.
    const FIG_ARROW arrow{1, 2, 4, 33, 3, 40.0};
    face.Line(Pen(1, 5, kRed), arrow);
    face.Figure(CVwFigParts::kRectangle, Pen(1, 5, kRed), SolidFill(kGreen));
    Defaults d;
    CFigAttrMerger merger;
    merger.Init(nullptr, &face.container);
    int closed = 0, arc = 0;
    EXPECT_EQ(merger.CollectCommon(&d.pen, &d.arrow, &d.fill, &d.shape, &closed, &arc), 0x003);
    EXPECT_EQ(d.arrow.position, 2);
    EXPECT_EQ(d.arrow.angle, 33);
    EXPECT_EQ(d.arrow.length, 40.0);
    EXPECT_EQ(merger.GetState().explicitSeen, 3);
    EXPECT_EQ(d.fill.faceColor, kGreen);
    // Both variables went in as 0, so -1 shows that the merger wrote them. Neither a line nor a
    // rectangle has a closed state or an arc kind to report.
    EXPECT_EQ(closed, -1);
    EXPECT_EQ(arc, -1);
  }
  {
    // A hidden line has no say in the colour.
    Face face;
    face.Line(Pen(0, 5, kBlue), FIG_ARROW{});
    face.Line(Pen(1, 5, kRed), FIG_ARROW{});
    Defaults d;
    CFigAttrMerger merger;
    merger.Init(nullptr, &face.container);
    int closed = 0, arc = 0;
    merger.CollectCommon(&d.pen, &d.arrow, &d.fill, &d.shape, &closed, &arc);
    EXPECT_EQ(d.pen.color, kRed);
    // Had the hidden blue line counted, blue and red would disagree and the colour would be
    // undefined. Its style does count: 0 against 1 leaves the style undefined.
    EXPECT_TRUE(merger.GetState().defined.penColor);
    EXPECT_FALSE(merger.GetState().defined.penStyle);
  }
  {
    // Locked parts and parts of other classes are left out.
    Face face;
    // The lock is set after the part has been added and selected, so it is still in the selection.
    // The result of 0 thus comes from the merger passing it over, not from an empty selection.
    face.Figure(CVwFigParts::kEllipse, Pen(1, 5, kRed), SolidFill(kGreen))->SetLocked(TRUE);
    face.Add(new CVwParts);
    Defaults d;
    CFigAttrMerger merger;
    merger.Init(nullptr, &face.container);
    int closed = 0, arc = 0;
    EXPECT_EQ(merger.CollectCommon(&d.pen, &d.arrow, &d.fill, &d.shape, &closed, &arc), 0);
    // With no part left to write to, the call reports false.
    EXPECT_FALSE(merger.ApplyToSelection(d.pen, d.arrow, d.fill, d.shape, closed, arc));
  }
}

TEST(FigAttrMerger, ArcsOfDifferentKindsKeepTheirShapes) {
  struct Case {
    int first;
    int second;
    int arcKind;
  } cases[] = {
      {CVwFigParts::kPie, CVwFigParts::kChord, -1},
      {CVwFigParts::kRectangle, CVwFigParts::kChord, -1},
      {CVwFigParts::kChord, CVwFigParts::kChord, 1},
  };
  for (const Case& c : cases) {
    Face face;
    // The second is selected first, so that `first` heads the selection.
    CVwFigParts* second = face.Figure(c.second, Pen(1, 5, kRed), SolidFill(kGreen));
    CVwFigParts* first = face.Figure(c.first, Pen(1, 5, kRed), SolidFill(kGreen));
    // The script changes nothing and only presses OK, so any new shape would come from the merger
    // carrying the first part's arc kind over to the second. In the mixed cases a chord must not
    // turn into a pie, nor a rectangle into an arc.
    ASSERT_EQ(RunFigureSheet(face, [](CFigureSheet&, HWND hwnd, Driver& driver) { Ok(hwnd, driver); }), IDOK);
    EXPECT_EQ(first->GetShape(), c.first);
    EXPECT_EQ(second->GetShape(), c.second);
  }
}

TEST(FigureSheet, DifferentFillColoursStayWhileANewWidthGoesToBoth) {
  Face face;
  CVwFigParts* green = face.Figure(CVwFigParts::kRectangle, Pen(1, 5, kBlue), SolidFill(kGreen));
  CVwFigParts* red = face.Figure(CVwFigParts::kRectangle, Pen(1, 5, kBlue), SolidFill(kRed));
  const INT_PTR result = RunFigureSheet(face, [](CFigureSheet& sheet, HWND hwnd, Driver& driver) {
    EXPECT_EQ(Driver::Text(GetDlgItem(sheet.m_linePage.m_hWnd, IDC_LINE_WIDTH)), "0.5");
    driver.SetText(GetDlgItem(sheet.m_linePage.m_hWnd, IDC_LINE_WIDTH), "1.5");
    driver.Select(sheet.GetTabControl(), 1);
    EXPECT_EQ(sheet.m_paintPage.m_startButton.m_color, kNoColour) << "the parts disagree on the colour";
    // The kind of fill is judged apart from its colour: both parts are solid, so the button is
    // checked although red and green leave the colour open.
    EXPECT_EQ(IsDlgButtonChecked(sheet.m_paintPage.m_hWnd, IDC_FILL_SET_COLOR), BST_CHECKED);
    Ok(hwnd, driver);
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(green->Pen().width, 15.0);
  EXPECT_EQ(red->Pen().width, 15.0);
  // The page was opened but its colour was left alone. The undefined colour must not be written
  // back, while the width typed as 1.5 reaches both parts as 15.0.
  EXPECT_EQ(green->Fill().faceColor, kGreen);
  EXPECT_EQ(red->Fill().faceColor, kRed);
}

TEST(FigureSheet, AnOpenPolygonAfterAClosedOneIsClosedAfterOk) {
  Face face;
  const FIG_ARROW arrow{1, 3, 1, 30, 1, 0.0};
  // The open polygon is added first, so the closed one heads the selection. The open one's blue
  // fill and the closed one's empty arrow are there to show that neither is taken into the common
  // values.
  CVwPolyParts* open = face.Polygon(false, Pen(1, 5, kBlue), arrow, SolidFill(kBlue));
  CVwPolyParts* closed = face.Polygon(true, Pen(1, 5, kBlue), FIG_ARROW{}, SolidFill(kGreen));
  Defaults d;
  // This merger only reads. RunFigureSheet below collects again with a merger of its own, so the
  // parts are still as built when the sheet opens.
  CFigAttrMerger merger;
  merger.Init(nullptr, &face.container);
  int closedFlag = 0, arc = 0;
  merger.CollectCommon(&d.pen, &d.arrow, &d.fill, &d.shape, &closedFlag, &arc);
  EXPECT_FALSE(merger.GetState().defined.closed) << "the polygons disagree";
  EXPECT_EQ(d.arrow.position, 3) << "the arrow of the open one";
  EXPECT_EQ(d.fill.faceColor, kGreen) << "the fill of the closed one";

  ASSERT_EQ(RunFigureSheet(face, [](CFigureSheet&, HWND hwnd, Driver& driver) { Ok(hwnd, driver); }), IDOK);
  EXPECT_TRUE(closed->IsClosed());
  EXPECT_TRUE(open->IsClosed()) << "closed like the first";
  EXPECT_EQ(open->Arrow().position, 3);
  // Once closed, the open polygon takes the common green in place of its own blue, and it keeps
  // its arrow at position 3.
  EXPECT_EQ(open->Fill().faceColor, kGreen);
}

// A width is taken whole or not at all: a letter or a second decimal point
// moves no slider and is refused on OK with the width's message.
TEST(FigureSheet, TheLinesPageChecksTheWidthAndNoLineWritesOnlyTheStyle) {
  struct Case {
    const char* width;
    bool refused;
    double written;
    // The rows mark out the range: 0 and 20.0 are taken, -0.1 and 20.05 are refused. 20.05 is not
    // cut to 20.0 first, so the slider stays at the 5 it opened with, while 20.0 moves it to 200.
    LRESULT slider;  // in tenths of a millimetre, 5 where it stays
  } cases[] = {{"20.05", true, 0, 5}, {"-0.1", true, 0, 5}, {"0.1.5", true, 0, 5}, {"a", true, 0, 5},
               {"1a", true, 0, 5},    {"20.0", false, 200.0, 200}, {"0", false, 0.0, 0}};
  for (const Case& c : cases) {
    Face face;
    CVwLineParts* line = face.Line(Pen(1, 5, kRed), FIG_ARROW{});
    const INT_PTR result = RunFigureSheet(
        face,
        [&](CFigureSheet& sheet, HWND hwnd, Driver& driver) {
          EXPECT_EQ(sheet.GetPageCount(), 1) << "lines only: no Fill Color page";
          driver.SetText(GetDlgItem(sheet.m_linePage.m_hWnd, IDC_LINE_WIDTH), c.width);
          EXPECT_EQ(SendDlgItemMessageW(sheet.m_linePage.m_hWnd, IDC_LINE_WIDTH_SLIDER, TBM_GETPOS, 0, 0), c.slider)
              << c.width;
          Ok(hwnd, driver);
          // The refusal leaves the sheet open with the focus in the width box. By now the queued
          // answer must have closed the message, so the same script can check the focus and
          // cancel.
          if (c.refused) {
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_LINE_WIDTH);
            driver.Click(GetDlgItem(hwnd, IDCANCEL));
          }
        },
        c.refused ? 1 : 0);
    EXPECT_EQ(result, c.refused ? IDCANCEL : IDOK) << c.width;
    // A refused width ends in Cancel, so the line keeps its 5.0 and nothing of the typed text
    // reaches it.
    EXPECT_EQ(line->Pen().width, c.refused ? 5.0 : c.written) << c.width;
  }
  // Differing widths open empty and stay each part's own; no line keeps
  // colours and widths for later.
  Face face;
  CVwLineParts* thin = face.Line(Pen(1, 5, kRed), FIG_ARROW{});
  CVwLineParts* thick = face.Line(Pen(1, 30, kBlue), FIG_ARROW{});
  ASSERT_EQ(RunFigureSheet(face,
                           [](CFigureSheet& sheet, HWND hwnd, Driver& driver) {
                             EXPECT_EQ(Driver::Text(GetDlgItem(sheet.m_linePage.m_hWnd, IDC_LINE_WIDTH)), "");
                             // The first entry is the style for no line, and choosing it hides the
                             // width box. That box is empty here because 5 and 30 differ, yet OK
                             // must accept the page, since a hidden width is not asked for.
                             driver.Select(GetDlgItem(sheet.m_linePage.m_hWnd, IDC_LINE_TYPE), 0);
                             EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet.m_linePage.m_hWnd, IDC_LINE_WIDTH)));
                             Ok(hwnd, driver);
                           }),
            IDOK);
  EXPECT_EQ(thin->Pen().style, 0);
  EXPECT_EQ(thick->Pen().style, 0);
  EXPECT_EQ(thin->Pen().width, 5.0);
  EXPECT_EQ(thick->Pen().color, kBlue);
}

// A width typed finer than the tenths of a millimetre a part keeps, into
// a circle's or a line's Lines page, is shown at once as the tenths it is
// taken as, with the slider there, and told in the note at the box: OK
// keeps what the box shows. The box kept showing 0.75 without a word and
// the part took 0.7.
TEST(FigureSheet, TheLinesPageShowsAndTellsTheTenthsAFinerWidthIsTakenAs) {
  const std::string adjusted = "An incorrect value was set. The value has been automatically adjusted.";
  // The width is cut, not rounded: 0.75 becomes 0.7 where rounding would give 0.8, and 1.25
  // becomes 1.2. "0.70" loses nothing, so its text stays as typed and no note appears.
  const struct {
    const char* typed;
    const char* shown;
    double written;  // tenths of a millimetre
    bool told;
  } cases[] = {{"0.75", "0.7", 7.0, true}, {"1.25", "1.2", 12.0, true}, {"0.70", "0.70", 7.0, false}, {"3", "3", 30.0, false}};
  for (const bool circle : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(circle ? "circle " : "line ") + c.typed);
      Face face;
      CVwParts* part = circle ? static_cast<CVwParts*>(face.Figure(CVwFigParts::kEllipse, Pen(1, 10, kRed), SolidFill(kGreen)))
                              : face.Line(Pen(1, 10, kRed), FIG_ARROW{});
      ASSERT_EQ(RunFigureSheet(face,
                               [&](CFigureSheet& sheet, HWND hwnd, Driver& driver) {
                                 const HWND box = GetDlgItem(sheet.m_linePage.m_hWnd, IDC_LINE_WIDTH);
                                 driver.Focus(box);
                                 driver.SetText(box, c.typed);
                                 EXPECT_EQ(Driver::Text(box), c.shown);
                                 // The slider counts in tenths as the part does, so one expected
                                 // value serves both: 0.75 puts the slider at 7 and leaves a width
                                 // of 7.0.
                                 EXPECT_EQ(SendDlgItemMessageW(sheet.m_linePage.m_hWnd, IDC_LINE_WIDTH_SLIDER, TBM_GETPOS, 0, 0),
                                           static_cast<LRESULT>(c.written));
                                 EXPECT_EQ(Driver::Text(Driver::NoteUnder(box)), c.told ? adjusted : "");
                                 Ok(hwnd, driver);
                               }),
                IDOK);
      FIG_PEN pen{};
      // The part is held by its base class here, so the pen is read through GetAttribute, which
      // serves the circle and the line alike.
      part->GetAttribute(FigAttributeId::kPen, &pen, 0);
      EXPECT_EQ(pen.width, c.written);
    }
  }
}

TEST(FigureSheet, TheFillColorPageNamesTheColoursOfMixedFills) {
  Face face;
  FIG_FILL hatch = SolidFill(kRed);
  hatch.mode = 2;
  hatch.backColor = kBlue;
  // Three kinds of fill share their colours under different names. Red is the gradation's first
  // stop, the hatch's face colour and the solid fill's face colour; blue is the gradation's last
  // stop and the hatch's back colour. The grey middle stop has no counterpart in the others.
  CVwFigParts* gradient = face.Figure(CVwFigParts::kEllipse, Pen(1, 5, 0), Gradation({{0, kRed}, {50, RGB(9, 9, 9)}, {100, kBlue}}));
  CVwFigParts* hatched = face.Figure(CVwFigParts::kRectangle, Pen(1, 5, 0), hatch);
  CVwFigParts* solid = face.Figure(CVwFigParts::kRectangle, Pen(1, 5, 0), SolidFill(kRed));
  const INT_PTR result = RunFigureSheet(face, [](CFigureSheet& sheet, HWND hwnd, Driver& driver) {
    driver.Select(sheet.GetTabControl(), 1);
    const HWND page = sheet.m_paintPage.m_hWnd;
    // With three different modes selected, neither kind of fill may appear as chosen. A checked
    // button would claim a common mode, and OK could then turn every part into it.
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_FILL_SET_COLOR), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_FILL_GRADATION), BST_UNCHECKED);
    EXPECT_EQ(Driver::Text(GetDlgItem(page, IDC_FILL_START_LABEL)), "Screen Start Color");
    EXPECT_EQ(Driver::Text(GetDlgItem(page, IDC_FILL_END_LABEL)), "Pattern End Color");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_FILL_PATTERN_BOX)));
    EXPECT_EQ(sheet.m_paintPage.m_startButton.m_color, kRed) << "every start colour is red";
    // A new start colour, as the picker would leave it.
    sheet.m_paintPage.m_startButton.m_color = kGreen;
    Ok(hwnd, driver);
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(solid->Fill().mode, 1) << "each part keeps its kind of fill";
  EXPECT_EQ(hatched->Fill().mode, 2);
  EXPECT_EQ(gradient->Fill().mode, 3);
  EXPECT_EQ(solid->Fill().faceColor, kGreen);
  EXPECT_EQ(hatched->Fill().faceColor, kGreen);
  // The end colour was not touched, so the hatch keeps its blue back colour and the gradation its
  // blue last stop. The solid fill has no end colour to check.
  EXPECT_EQ(hatched->Fill().backColor, kBlue);
  EXPECT_EQ(gradient->Fill().grad.stopColor[0], kGreen) << "the start stop takes the start colour";
  EXPECT_EQ(gradient->Fill().grad.stopColor[1], RGB(9, 9, 9)) << "the middle stop is its own";
  EXPECT_EQ(gradient->Fill().grad.stopColor[2], kBlue);
}

// A picture fill's picture is the owner's to keep or let go (the
// Properties command lets it go after OK writes a colour fill): the sheet
// and the merger leave the part holding the same picture.
TEST(FigureSheet, AHatchOrPictureFillOpensAsAColourAndOkWritesOne) {
  for (const int mode : {2, 4}) {
    Face face;
    FIG_FILL fill = SolidFill(kRed);
    fill.mode = mode;
    CVwFigParts* part = face.Figure(CVwFigParts::kRectangle, Pen(1, 5, 0), fill);
    // In the hatch round this stays null, so the last check then says that no picture has
    // appeared. In the picture round it says that the part still holds the very same object.
    CVwImageItem* picture = nullptr;
    if (mode == 4) {
      picture = new CVwImageItem;
      picture->m_nRefCount = 1;
      ASSERT_TRUE(picture->SetDib(NewPackedDib(8, 8, 24)));
      part->SetFillImage(picture);
    }
    ASSERT_EQ(RunFigureSheet(face,
                             [&](CFigureSheet& sheet, HWND hwnd, Driver& driver) {
                               driver.Select(sheet.GetTabControl(), 1);
                               EXPECT_EQ(IsDlgButtonChecked(sheet.m_paintPage.m_hWnd, IDC_FILL_SET_COLOR), BST_CHECKED);
                               EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet.m_paintPage.m_hWnd, IDC_FILL_END)));
                               EXPECT_EQ(sheet.m_paintPage.m_startButton.m_color, kRed) << "the fill's colour";
                               Ok(hwnd, driver);
                             }),
              IDOK);
    // Here OK alone changes the fill: a single hatch or picture opens as a colour and is written
    // back as mode 1. In a mixed selection the mode is undefined and each part keeps its own.
    EXPECT_EQ(part->Fill().mode, 1) << mode;
    EXPECT_EQ(part->Fill().faceColor, kRed);
    EXPECT_EQ(part->FillImage().Get(), picture) << mode;
  }
}

TEST(FigureSheet, AGradationChosenFromThePresets) {
  Face face;
  CVwFigParts* part = face.Figure(CVwFigParts::kEllipse, Pen(1, 5, 0), Gradation({{0, kRed}, {100, kBlue}}));
  ASSERT_EQ(RunFigureSheet(face,
                           [](CFigureSheet& sheet, HWND hwnd, Driver& driver) {
                             driver.Select(sheet.GetTabControl(), 1);
                             CFigPaintPage& page = sheet.m_paintPage;
                             EXPECT_EQ(IsDlgButtonChecked(page.m_hWnd, IDC_FILL_GRADATION), BST_CHECKED);
                             // Radial preset 5, in the second row.
                             CRect box;
                             GetWindowRect(GetDlgItem(page.m_hWnd, IDC_FILL_PATTERN_BOX), &box);
                             // The point is a fraction of the box, so it holds at any dialog size:
                             // in a box 290 wide and 80 high it lies 110 across and 60 down, in
                             // the middle of the lower half. GetWindowRect gives screen
                             // coordinates, so they are converted for the page, which receives the
                             // click itself.
                             POINT at{box.left + box.Width() * 11 / 29, box.top + box.Height() * 3 / 4};
                             ScreenToClient(page.m_hWnd, &at);
                             SendMessageW(page.m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
                             sheettest::SaveWindow(hwnd, "figure-fill-page.png");
                             // The preview's middle shows the radial gradation's centre colour.
                             const CRect preview = PreviewRect(&sheet.m_paintPage);
                             EXPECT_EQ(sheettest::PixelAt(page.m_hWnd, preview.CenterPoint().x, preview.CenterPoint().y),
                                       kRed);
                             Ok(hwnd, driver);
                           }),
            IDOK);
  // The part began with shape 0, so 1 shows that the preset took effect. A preset sets the
  // geometry, here centred at 50 and 50, and leaves the two colours in their order.
  EXPECT_EQ(part->Fill().grad.shape, 1);
  EXPECT_EQ(part->Fill().grad.offsetX, 50.0);
  EXPECT_EQ(part->Fill().grad.offsetY, 50.0);
  EXPECT_EQ(part->Fill().grad.stopColor[0], kRed);
  EXPECT_EQ(part->Fill().grad.stopColor[1], kBlue);
}

// The preview's sample has the figures' shape: a corner of its box lies
// inside a rectangle and outside an ellipse.
TEST(FigureSheet, TheFillPreviewHasTheShapeOfTheFigures) {
  struct Case {
    int shape;
    bool cornerFilled;
  };
  for (const Case c : {Case{CVwFigParts::kEllipse, false}, Case{CVwFigParts::kRectangle, true}}) {
    SCOPED_TRACE(c.shape);
    Face face;
    face.Figure(c.shape, Pen(1, 5, 0), Gradation({{0, kRed}, {100, kBlue}}));
    RunFigureSheet(face, [&](CFigureSheet& sheet, HWND hwnd, Driver& driver) {
      driver.Select(sheet.GetTabControl(), 1);
      CFigPaintPage& page = sheet.m_paintPage;
      const CRect preview = PreviewRect(&page);
      // The sample's box is taken to start a fifth of the way in, and the point lies 4 pixels
      // inside that corner. In a preview 100 wide and high the box runs from 20 to 80 and the
      // point is at 24, 24. A rectangle covers it, while an ellipse of radius 30 about 50, 50 does
      // not, so the white ground shows.
      const int x = preview.left + preview.Width() / 5 + 4;
      const int y = preview.top + preview.Height() / 5 + 4;
      EXPECT_EQ(sheettest::PixelAt(page.m_hWnd, x, y) != RGB(255, 255, 255), c.cornerFilled);
      driver.Click(GetDlgItem(hwnd, IDCANCEL));
    });
  }
}

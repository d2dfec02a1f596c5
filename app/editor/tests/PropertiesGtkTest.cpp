// Properties through real GTK windows on a private X server: the sheets of
// a figure and of a picture, each page photographed, values changed, OK,
// the face drawn before and after, and the undo copy taken before the
// change bringing the face back.

#include <gtest/gtest.h>

#include <cairo.h>
#include <gtk/gtk.h>

#include <chrono>
#include <string>

#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/editor/view/PartProperties.h"
#include "app/res/resource.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/imaging/DibRows.h"
#include "platform/imaging/PackedDib.h"
#include "platform/ui/window/PropSheet.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/testing/DisplaySuite.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/testing/Driver.h"

using ui::testing::Driver;
using namespace std::chrono_literals;

namespace {

// The event sink of the test's face: its undo copy is the face as it was
// before the last change, as the editing view keeps it.
class UndoingEvents : public CVwEventDefine {
 public:
  UndoingEvents(CLbxDoc& doc, CVwPartsContainer& face) : m_doc(doc), m_face(face) {}
  // Copies the live face into m_copy. There is one copy only, so each call replaces the one
  // before, and Undo can go back to just before the latest change but no further.
  void SaveUndoState() override {
    m_doc.CopyContainer(&m_copy, &m_face, FALSE);
    ++snapshots;
  }
  // The same copy in the other direction: the contents of the face are replaced from m_copy. The
  // test looks its parts up again afterwards instead of using the pointers it held before.
  void Undo() { m_doc.CopyContainer(&m_face, &m_copy, FALSE); }
  int snapshots = 0;

 private:
  CLbxDoc& m_doc;
  CVwPartsContainer& m_face;
  CVwPartsContainer m_copy{nullptr};
};

// Draws the middle 200 mm of the face: 600 pixels for 2000 units.
void DrawFace(CVwPartsContainer& face, CVwEventDefine& events, const std::string& name) {
  constexpr int kSide = 600;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
  {
    // The inner block ends the DC's life before the surface is written to the file and destroyed.
    CDC dc;
    dc.Attach(CreateImageDC(surface, 96));
    const RECT all{0, 0, kSide, kSide};
    // The white fill is given in pixels, so it has to come before the mapping mode changes the
    // units.
    dc.FillSolidRect(&all, RGB(255, 255, 255));
    dc.SetMapMode(MM_ANISOTROPIC);
    // 254 units map to 600 * 254 / 2000 = 76 pixels (76.2 cut to a whole number), about 0.3 pixel
    // per unit. With the origin in the middle, both axes show roughly -1000 to 1000, and y grows
    // downwards because both extents are positive.
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(kSide * 254 / 2000, kSide * 254 / 2000);
    dc.SetViewportOrg(kSide / 2, kSide / 2);
    const CObList& parts = face.GetParts();
    // Runs from the tail to the head, so the part at the head of the list is drawn last and lies
    // on top.
    for (POSITION pos = parts.GetTailPosition(); pos != nullptr;) {
      static_cast<CVwParts*>(parts.GetPrev(pos))->Draw(&dc, &events);
    }
  }
  cairo_surface_write_to_png(surface, (uitest::OutputFolder() + "/" + name).c_str());
  cairo_surface_destroy(surface);
}

// Builds a 24-bit bitmap with a colour gradient and a plain disc in the middle. The disc's radius
// is a quarter of the height: for 300 rows the limit is 300 * 300 / 16 = 5625, which is 75
// squared.
HGLOBAL TestPicture(LONG width, LONG height) {
  HGLOBAL block = NewPackedDib(width, height, 24);
  DibRows rows(block);
  for (LONG y = 0; y < height; ++y) {
    BYTE* p = rows.RowFromTop(y);
    for (LONG x = 0; x < width; ++x, p += 3) {
      const LONG dx = x - width / 2, dy = y - height / 2;
      const bool disc = dx * dx + dy * dy < height * height / 16;
      // The bytes of a pixel are in the order blue, green, red. The disc is therefore RGB(0, 0,
      // 220), the very colour the test later declares transparent.
      p[0] = disc ? 220 : 40;
      p[1] = static_cast<BYTE>(disc ? 0 : 255 * y / height);
      p[2] = static_cast<BYTE>(disc ? 0 : 255 * x / width);
    }
  }
  return block;
}

}  // namespace

class PropertiesGtkTest : public uitest::DisplaySuite {
 protected:
  static void SetUpTestSuite() { StartDisplay(DisplayOptions{.coreEvents = false}); }

  // Every page of the sheet shown in turn and photographed; answers the
  // page count.
  static int PhotographPages(Driver& driver, HWND sheet, const std::string& prefix) {
    // The sheet is driven through its own tab control. The last page is left showing, so a caller
    // has to select the page it wants before it looks for controls.
    const HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    const int pages = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(sheet);
    for (int i = 0; i < pages; ++i) {
      driver.Select(tabs, i);
      // Gives the newly shown page time to be painted before the window is captured.
      uitest::SettleFor(200ms);
      const std::string path = uitest::OutputFolder() + "/" + prefix + "-" + std::to_string(i) + ".png";
      EXPECT_GT(uitest::ScreenCapture(window, path), 8u) << path;
    }
    return pages;
  }

  // The answer depends on the tab that is selected now, so it must be asked for again after every
  // change of page.
  static HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  }
};

TEST_F(PropertiesGtkTest, AFigureAndAPictureChangedThroughTheirSheetsAndTheChangeUndone) {
  CLbxDoc doc;
  CVwPartsContainer face(nullptr);
  UndoingEvents events(doc, face);
  CPartProperties properties(&doc, &face, &events);

  auto* figure = new CVwFigParts;
  figure->SetShape(0);
  const DRECT figureFrame{-450, -300, -50, -100};
  figure->SetFrameDRect(&figureFrame);
  FIG_FILL fill{};
  FIG_PEN pen{};
  // The defaults go in first; the fill mode and colour set below would be overwritten if the order
  // were reversed.
  InitFigAttributes(&pen, nullptr, &fill);
  fill.mode = 1;
  fill.faceColor = RGB(230, 60, 40);
  figure->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
  face.AddPart(figure);
  auto* picture = new CVwImageParts;
  ASSERT_TRUE(picture->SetDib(TestPicture(600, 300)));
  // 600 by 300 units, the same 2:1 shape as the bitmap, so the picture starts undistorted.
  const DRECT pictureFrame{0, 50, 600, 350};
  picture->SetFrameDRect(&pictureFrame);
  // A frame, a transparent colour and a cut-out shape, so that their pages
  // show them.
  IMAGE_ATTR attr = picture->GetImageAttr();
  attr.frameLine = 1;
  attr.frameColor = RGB(20, 40, 160);
  attr.frameWidth = 30;
  attr.transparentOn = 1;
  attr.transparent[1] = RGB(0, 0, 220);
  attr.cutOutShape = 7;
  // The image attributes are handed over as a packed block of kSize bytes written by Write, not as
  // the address of the structure, unlike the figure's fill above.
  BYTE block[IMAGE_ATTR::kSize];
  attr.Write(block);
  picture->SetAttribute(CVwImageParts::kAttrImage, reinterpret_cast<INT_PTR>(block), 0);
  face.AddPart(picture);
  DrawFace(face, events, "properties-face-before.png");

  // The figure: a wider line and a turn of 30 degrees.
  face.Select(figure, 0);
  Driver driver;
  // The steps have to be registered before OnProperties is called, because that call does not
  // return until the sheet is closed, here by the click on OK.
  driver.OnModal([&](HWND sheet) {
    EXPECT_EQ(PhotographPages(driver, sheet, "properties-figure"), 3);
    driver.Select(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)), 0);
    // The sheet takes millimetres and the pen holds tenths of them: 2.0 becomes a width of 20.
    driver.SetText(GetDlgItem(CurrentPage(sheet), IDC_LINE_WIDTH), "2.0");
    driver.Select(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)), 2);
    // The sheet counts the turn the other way round from the part: 330 entered gives 360 - 330 =
    // 30 in GetAngle.
    driver.SetText(GetDlgItem(CurrentPage(sheet), IDC_ROTATION), "330.0");
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  ASSERT_TRUE(properties.OnProperties());
  EXPECT_DOUBLE_EQ(figure->GetAngle(), 30);
  EXPECT_DOUBLE_EQ(figure->Pen().width, 20);

  // The picture: brighter, blurred and wider.
  face.Deselect(nullptr);
  face.Select(picture, 0);
  driver.OnModal([&](HWND sheet) {
    EXPECT_EQ(PhotographPages(driver, sheet, "properties-picture"), 5);
    const HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    driver.Select(tabs, 3);
    // One page handle serves both controls, since the tab does not change between them.
    const HWND page = CurrentPage(sheet);
    driver.SetText(GetDlgItem(page, IDC_BRIGHTNESS), "60");
    driver.Click(GetDlgItem(page, IDC_ADJ_BLUR_HIGH));
    uitest::SettleFor(200ms);
    uitest::ScreenCapture(ui::GtkBackend::Current()->WidgetOf(sheet),
                       uitest::OutputFolder() + "/properties-picture-adjusted.png");
    driver.Select(tabs, 4);
    // 80.0 mm makes the frame 800 units wide instead of 600.
    driver.SetText(GetDlgItem(CurrentPage(sheet), IDC_POS_WIDTH), "80.0");
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  ASSERT_TRUE(properties.OnProperties());
  // Nothing left waiting means that both sheets really opened and ran their steps.
  EXPECT_EQ(driver.PendingSteps(), 0u);
  EXPECT_EQ(picture->GetImageAttr().brightness, 60);
  EXPECT_EQ(picture->GetImageAttr().blur, 100);
  const auto g = CPartProperties::Measure(picture);
  EXPECT_NEAR(g.frame.right - g.frame.left, 800, 1e-6);
  EXPECT_NEAR(g.frame.left, 0, 1e-6) << "the box keeps its left and top";
  EXPECT_NEAR(g.frame.top, 50, 1e-6);
  EXPECT_TRUE(doc.IsModified());
  DrawFace(face, events, "properties-face-after.png");

  // Undo: the copy taken before the picture's change.
  EXPECT_EQ(events.snapshots, 2);
  events.Undo();
  DrawFace(face, events, "properties-face-undone.png");
  CVwImageParts* restored = nullptr;
  CVwFigParts* figureNow = nullptr;
  for (POSITION pos = face.GetParts().GetHeadPosition(); pos != nullptr;) {
    CObject* part = face.GetParts().GetNext(pos);
    if (auto* p = dynamic_cast<CVwImageParts*>(part)) restored = p;
    if (auto* f = dynamic_cast<CVwFigParts*>(part)) figureNow = f;
  }
  ASSERT_NE(restored, nullptr);
  ASSERT_NE(figureNow, nullptr);
  EXPECT_EQ(restored->GetImageAttr().brightness, 0);
  EXPECT_EQ(restored->GetImageAttr().blur, 0);
  // The frame width was set before the sheet opened, so it has to survive the undo, while
  // brightness and blur go back to 0.
  EXPECT_EQ(restored->GetImageAttr().frameWidth, 30u);
  const auto back = CPartProperties::Measure(restored);
  EXPECT_NEAR(back.frame.right - back.frame.left, 600, 1e-6);
  EXPECT_DOUBLE_EQ(figureNow->GetAngle(), 30) << "the figure's change came before the copy";
}

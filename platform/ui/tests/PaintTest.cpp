#include <gtest/gtest.h>

#include <cairo.h>

#include "platform/ui/controlclasses/Button.h"
#include "platform/ui/controlclasses/ImageList.h"
#include "platform/ui/frames/PaintDC.h"
#include "platform/ui/backend/WindowSurfaces.h"

namespace {

class CSwatch : public CWnd {
 public:
  int paints = 0;

 protected:
  void OnPaint() {
    CPaintDC dc(this);
    ++paints;
    dc.FillSolidRect(CRect(0, 0, 20, 10), RGB(255, 0, 0));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSwatch, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

// A parent that paints all of itself white.
class CBackdrop : public CWnd {
 protected:
  void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBackdrop, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

class CColourButton : public CButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    CDC* dc = CDC::FromHandle(dis->hDC);
    dc->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(0, 255, 0));
  }
};

// The colour at a point of a top-level window's surface.
COLORREF PixelAt(HWND topLevel, int x, int y) {
  cairo_surface_t* surface = ui::WindowSurfaces::Instance().SurfaceOf(topLevel);
  cairo_surface_flush(surface);
  const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

}  // namespace

TEST(Painting, PaintDcsDrawAtTheirWindowsPlaceInTheTopLevelSurface) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CSwatch swatch;
  ASSERT_TRUE(swatch.Create(nullptr, nullptr, WS_VISIBLE, CRect(30, 40, 80, 60), &frame, 5));
  CColourButton button;
  ASSERT_TRUE(button.Create("", WS_VISIBLE | BS_OWNERDRAW, CRect(100, 10, 140, 30), &frame, 6));
  frame.UpdateWindow();
  swatch.UpdateWindow();
  button.UpdateWindow();
  EXPECT_EQ(swatch.paints, 1);
  EXPECT_EQ(PixelAt(frame, 30 + 5, 40 + 5), RGB(255, 0, 0));
  EXPECT_NE(PixelAt(frame, 30 + 25, 40 + 5), RGB(255, 0, 0)) << "drawing is clipped to what the window painted";
  EXPECT_EQ(PixelAt(frame, 110, 20), RGB(0, 255, 0)) << "the owner-drawn button drew itself through reflection";
  button.SetState(TRUE);
  button.UpdateWindow();
  EXPECT_EQ(PixelAt(frame, 110, 20), RGB(0, 0, 255));
  // A second paint only comes after an invalidation.
  swatch.UpdateWindow();
  EXPECT_EQ(swatch.paints, 1);
  swatch.Invalidate();
  swatch.UpdateWindow();
  EXPECT_EQ(swatch.paints, 2);
  frame.DestroyWindow();
}

TEST(Painting, AChildThatIsHiddenOrMovedAwayLeavesNothingOfItsPictureBehind) {
  // The children paint into their top-level window's pixels: the place a
  // child leaves must be painted again by its parent, or it goes on showing.
  struct Case {
    const char* what;
    void (*leave)(CWnd&);
  };
  const Case cases[] = {
      {"hidden", [](CWnd& w) { w.ShowWindow(SW_HIDE); }},
      {"moved away", [](CWnd& w) { w.SetWindowPos(nullptr, 150, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBackdrop frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    CColourButton button;
    ASSERT_TRUE(button.Create("", WS_VISIBLE | BS_OWNERDRAW, CRect(100, 10, 140, 30), &frame, 6));
    frame.UpdateWindow();
    button.UpdateWindow();
    ASSERT_EQ(PixelAt(frame, 110, 20), RGB(0, 255, 0));
    c.leave(button);
    frame.UpdateWindow();
    EXPECT_EQ(PixelAt(frame, 110, 20), RGB(255, 255, 255));
    frame.DestroyWindow();
  }
}

// A window that paints a picture over all of itself with a clip region of
// its own, then lets go of the clip (as a background picture is drawn).
class CPicture : public CWnd {
 public:
  COLORREF colour = RGB(0, 0, 255);

 protected:
  void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRgn own;
    own.CreateRectRgnIndirect(&client);
    dc.SelectClipRgn(&own);
    dc.FillSolidRect(&client, colour);
    dc.SelectClipRgn(nullptr);
    dc.FillSolidRect(&client, colour);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPicture, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(Painting, APaintThatSelectsItsOwnClipStillDrawsOnlyInItsUpdateArea) {
  // Only the invalidated area is painted again: a window whose painting
  // selects a clip region of its own, or none, must not reach the rest of
  // itself, where what was drawn before would be lost.
  CPicture frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  frame.UpdateWindow();
  ASSERT_EQ(PixelAt(frame, 150, 50), RGB(0, 0, 255));
  frame.colour = RGB(255, 0, 0);
  const CRect part(10, 10, 40, 30);
  frame.InvalidateRect(&part, FALSE);
  frame.UpdateWindow();
  EXPECT_EQ(PixelAt(frame, 20, 20), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(frame, 150, 50), RGB(0, 0, 255)) << "the paint reached outside its update area";
  EXPECT_EQ(PixelAt(frame, 45, 20), RGB(0, 0, 255));
  frame.DestroyWindow();
}

TEST(ImageList, StripsSplitIntoImagesThatDrawWithTheirMask) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 60), nullptr, 0));
  // A strip of two 4x4 images: red with a magenta corner, then blue.
  CClientDC screen(&frame);
  CBitmap strip;
  ASSERT_TRUE(strip.CreateCompatibleBitmap(&screen, 8, 4));
  CDC memory;
  memory.CreateCompatibleDC(&screen);
  CBitmap* old = memory.SelectObject(&strip);
  memory.FillSolidRect(CRect(0, 0, 4, 4), RGB(255, 0, 0));
  memory.FillSolidRect(CRect(0, 0, 1, 1), RGB(255, 0, 255));
  memory.FillSolidRect(CRect(4, 0, 8, 4), RGB(0, 0, 255));
  memory.SelectObject(old);
  CImageList images;
  ASSERT_TRUE(images.Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 2));
  EXPECT_EQ(images.Add(&strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(images.GetImageCount(), 2);
  IMAGEINFO info{};
  EXPECT_TRUE(images.GetImageInfo(1, &info));
  EXPECT_EQ(info.rcImage.left, 4);
  screen.FillSolidRect(CRect(0, 0, 40, 20), RGB(0, 255, 0));
  EXPECT_TRUE(images.Draw(&screen, 0, CPoint(10, 10), ILD_TRANSPARENT));
  EXPECT_TRUE(images.Draw(&screen, 1, CPoint(20, 10), ILD_NORMAL));
  EXPECT_EQ(PixelAt(frame, 11, 11), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(frame, 10, 10), RGB(0, 255, 0)) << "the masked corner shows what was behind";
  EXPECT_EQ(PixelAt(frame, 21, 11), RGB(0, 0, 255));
  frame.DestroyWindow();
}

// The face the face benchmark draws, pinned pixel for pixel: on the screen
// (and painted a second time, when the gradations come from the bitmaps
// kept by the first paint) and on a printer. The references were drawn
// before the work on the benchmark's speed, which must not change a pixel.
// A face that differs is written beside the test's output to look at.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/drawlib/dc/GradationBitmapCache.h"
#include "bench/drawlib/FaceScene.h"
#include "platform/gdi/bitmaps/PngWriter.h"
#include "platform/gdi/devicecontext/DC.h"
#include "testing/TestOutput.h"

namespace {

// The face drawn the way the benchmark draws it, on a surface of its own.
class DrawnFace {
 public:
  DrawnFace(const std::vector<face_scene::FacePart>& face, int dpi, bool printing)
      : m_side(face_scene::FaceSide(dpi)),
        m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_side, m_side)) {
    CDC dc;
    face_scene::AttachFace(dc, m_surface, dpi, printing);
    for (const face_scene::FacePart& p : face) p.part->Draw(&dc, nullptr);
    dc.DeleteDC();
    cairo_surface_flush(m_surface);
  }
  ~DrawnFace() { cairo_surface_destroy(m_surface); }
  DrawnFace(const DrawnFace&) = delete;
  DrawnFace& operator=(const DrawnFace&) = delete;

  // The number of pixels that differ from the reference picture, -1 when
  // the two differ in size; a face that differs is written out as name.
  long DifferencesFrom(const std::string& reference, const std::string& name) const {
    cairo_surface_t* expected = cairo_image_surface_create_from_png(reference.c_str());
    long differences = -1;
    if (cairo_surface_status(expected) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_width(expected) == m_side && cairo_image_surface_get_height(expected) == m_side) {
      differences = 0;
      for (int y = 0; y < m_side; ++y) {
        for (int x = 0; x < m_side; ++x) {
          if ((Pixel(m_surface, x, y) & 0xFFFFFF) != (Pixel(expected, x, y) & 0xFFFFFF)) ++differences;
        }
      }
    }
    cairo_surface_destroy(expected);
    if (differences != 0) WriteSurfacePng(m_surface, testing_support::TestOutputPath(name));
    return differences;
  }

 private:
  static uint32_t Pixel(cairo_surface_t* surface, int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
  }

  int m_side;
  cairo_surface_t* m_surface;
};

std::string Reference(const char* name) { return std::string(std::getenv("KAVELO_TEST_DATA")) + "/" + name; }

}  // namespace

TEST(BenchFace, ScreenFaceIsTheReferenceOnTheFirstPaintAndTheNext) {
  const std::vector<face_scene::FacePart> face = face_scene::MakeFace();
  GradationBitmapCache::ForThisThread().Clear();
  const DrawnFace first(face, 96, false);
  EXPECT_EQ(first.DifferencesFrom(Reference("bench-face-96.png"), "bench-face-96-first.png"), 0);
  EXPECT_GT(GradationBitmapCache::ForThisThread().Count(), 0u);
  const DrawnFace again(face, 96, false);
  EXPECT_EQ(again.DifferencesFrom(Reference("bench-face-96.png"), "bench-face-96-again.png"), 0);
}

TEST(BenchFace, PrinterFaceIsTheReference) {
  const std::vector<face_scene::FacePart> face = face_scene::MakeFace();
  const DrawnFace printed(face, 150, true);
  EXPECT_EQ(printed.DifferencesFrom(Reference("bench-face-150-printed.png"), "bench-face-150-printed.png"), 0);
}

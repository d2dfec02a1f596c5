/*
 * Draws two sets of small pictures with cairo and writes each to a bitmap named by its number. For
 * the distortion shapes, the word is turned into polygons once, in a unit box. Each preset's two
 * curves are then fitted to the picture and every polygon point is mapped between them. The shadow
 * pictures draw one letter twice, the shadow shifted by its place in a 3 by 3 grid. Either set
 * stops at the first failure and returns false.
 */
#include "app/res/TextSheetArt.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/res/ArtFiles.h"
#include "app/text/arttext/EnvelopePresets.h"

namespace art {

namespace {

constexpr int kShapeWidth = 90;
constexpr int kShapeHeight = 54;
// Leaves 90 - 8 = 82 by 54 - 8 = 46 pixels for the box of the curves.
constexpr double kShapeMargin = 4;
constexpr int kPositionSide = 32;

struct Point {
  double x;
  double y;
};

// Takes red in the high byte, so 0x1F4E9A is red 31, green 78, blue 154. This is the reverse of a
// COLORREF.
void Rgb(cairo_t* cr, unsigned rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// Weighs the four control points of a cubic curve. At t = 0 the result is c[0], at t = 1 it is
// c[3], and at t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
Point Bezier(const Point c[4], double t) {
  const double s = 1 - t;
  const double a = s * s * s, b = 3 * s * s * t, d = 3 * s * t * t, e = t * t * t;
  return {a * c[0].x + b * c[1].x + d * c[2].x + e * c[3].x, a * c[0].y + b * c[1].y + d * c[2].y + e * c[3].y};
}

// The two target curves of a preset in picture pixels: the box of their
// control points stretched over the picture, as the text part fits a preset
// to its text box.
void FitCurves(const ENVELOPE_PRESET& preset, Point out[2][4]) {
  // The box starts inside out, so that the first control point sets all four sides.
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  for (int c = 0; c < 2; ++c) {
    for (const POINT& p : preset.curves[c]) {
      left = std::min<double>(left, p.x);
      right = std::max<double>(right, p.x);
      top = std::min<double>(top, p.y);
      bottom = std::max<double>(bottom, p.y);
    }
  }
  // The floor of 1 avoids a division by zero when all points share an x or a y. The two scales are
  // independent, so proportions are not kept: a box 100 wide and 46 high gets sx = 0.82 and sy =
  // 1.
  const double sx = (kShapeWidth - 2 * kShapeMargin) / std::max(right - left, 1.0);
  const double sy = (kShapeHeight - 2 * kShapeMargin) / std::max(bottom - top, 1.0);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 4; ++i) {
      out[c][i] = {kShapeMargin + (preset.curves[c][i].x - left) * sx, kShapeMargin + (preset.curves[c][i].y - top) * sy};
    }
  }
}

// A point of the word box (u across, v down, both 0..1) in the envelope:
// between the top and bottom curve at u (kind 0), or between the left and
// right curve at v (kind 1).
Point MapIntoEnvelope(const Point curves[2][4], LONG kind, double u, double v) {
  // The curves are followed by one coordinate and crossed by the other. With kind 0, u = 0.25 and
  // v = 0.5 give the midpoint between the two curves' points at t = 0.25.
  const double along = kind == 0 ? u : v;
  const double across = kind == 0 ? v : u;
  const Point a = Bezier(curves[0], along);
  const Point b = Bezier(curves[1], along);
  return {a.x + across * (b.x - a.x), a.y + across * (b.y - a.y)};
}

// The word's outline as closed polygons in the 0..1 box, its straight
// edges cut into short pieces so that they bend with the envelope.
std::vector<std::vector<Point>> WordOutline(const char* word) {
  // Nothing is painted here. The one-pixel surface just gives the context that text measuring and
  // path building need.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 100);
  cairo_text_extents_t e;
  cairo_text_extents(cr, word, &e);
  // Cancelling the bearings puts the top left of the ink at 0,0, so dividing by the ink's width
  // and height later gives 0..1.
  cairo_move_to(cr, -e.x_bearing, -e.y_bearing);
  cairo_text_path(cr, word);
  // Must come before the path is copied, since flattening uses this tolerance to turn the curves
  // into lines.
  cairo_set_tolerance(cr, 0.2);
  cairo_path_t* path = cairo_copy_path_flat(cr);
  std::vector<std::vector<Point>> polygons;
  Point last{0, 0};
  auto add = [&](Point to) {
    auto& polygon = polygons.back();
    const double length = std::hypot(to.x - last.x, to.y - last.y);
    // Pieces are at most 2 units long at font size 100: a length of 7 gives 4. The minimum of 1
    // keeps an edge of no length from dividing by zero.
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / 2)));
    for (int i = 1; i <= pieces; ++i) {
      const double t = static_cast<double>(i) / pieces;
      polygon.push_back({(last.x + t * (to.x - last.x)) / e.width, (last.y + t * (to.y - last.y)) / e.height});
    }
    // Kept in font units, not in the 0..1 box, because the next edge is measured from it.
    last = to;
  };
  // An element's length counts its header and its points, so this steps from header to header.
  // Close elements add nothing, as DistortionShapes closes each polygon itself.
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* d = &path->data[i];
    if (d[0].header.type == CAIRO_PATH_MOVE_TO) {
      last = {d[1].point.x, d[1].point.y};
      polygons.push_back({{last.x / e.width, last.y / e.height}});
    } else if (d[0].header.type == CAIRO_PATH_LINE_TO && !polygons.empty()) {
      add({d[1].point.x, d[1].point.y});
    }
  }
  cairo_path_destroy(path);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  return polygons;
}

// Takes over the surface and destroys it whether or not the write succeeds, so a caller must not
// touch it afterwards.
bool Write(int id, cairo_surface_t* surface) {
  const bool ok = WriteBmp(std::to_string(id) + ".bmp", surface);
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace

bool DistortionShapes() {
  const auto word = WordOutline("ABC");
  for (int shape = 0; shape < kEnvelopePresetCount; ++shape) {
    ENVELOPE_PRESET preset;
    if (!GetEnvelopePreset(shape, &preset)) return false;
    Point curves[2][4];
    FitCurves(preset, curves);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kShapeWidth, kShapeHeight);
    cairo_t* cr = cairo_create(surface);
    Rgb(cr, 0xFFFFFF);
    cairo_paint(cr);
    // The envelope's two curves, faintly.
    cairo_set_line_width(cr, 1);
    Rgb(cr, 0xB8C8E0);
    for (const auto& c : curves) {
      cairo_move_to(cr, c[0].x, c[0].y);
      cairo_curve_to(cr, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y);
      // Stroking also empties the path, which keeps the guide curves out of the word's fill below.
      cairo_stroke(cr);
    }
    // The word inside it.
    for (const auto& polygon : word) {
      for (size_t i = 0; i < polygon.size(); ++i) {
        const Point p = MapIntoEnvelope(curves, preset.kind, polygon[i].x, polygon[i].y);
        if (i == 0) {
          cairo_move_to(cr, p.x, p.y);
        } else {
          cairo_line_to(cr, p.x, p.y);
        }
      }
      cairo_close_path(cr);
    }
    // All polygons are filled as one path, so that inner contours running the opposite way leave
    // the holes in A and B open.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    Rgb(cr, 0x1F4E9A);
    cairo_fill(cr);
    // The context goes first. The surface lives on through its own reference until Write releases
    // it.
    cairo_destroy(cr);
    if (!Write(261 + shape, surface)) return false;
  }
  return true;
}

bool ShadowPositions() {
  for (int highlighted = 0; highlighted < 2; ++highlighted) {
    for (int position = 0; position < 9; ++position) {
      const int row = position / 3, column = position % 3;
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPositionSide, kPositionSide);
      cairo_t* cr = cairo_create(surface);
      Rgb(cr, highlighted ? 0xCCE4F7 : 0xF0F0F0);
      cairo_paint(cr);
      if (highlighted) {
        // The half-pixel inset centres the one-pixel line on the outermost pixels, 0 and 31,
        // instead of straddling two.
        cairo_rectangle(cr, 0.5, 0.5, kPositionSide - 1, kPositionSide - 1);
        Rgb(cr, 0x569DE5);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      }
      cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      cairo_set_font_size(cr, 18);
      cairo_text_extents_t e;
      cairo_text_extents(cr, "A", &e);
      // Centres the ink rather than the advance: with a width of 12 and a bearing of 1, x is 9 and
      // the ink starts at 10.
      const double x = (kPositionSide - e.width) / 2 - e.x_bearing;
      const double y = (kPositionSide - e.height) / 2 - e.y_bearing;
      // Place 4 is row 1, column 1, where the offset is zero and the letter would cover its
      // shadow. Place 2 is row 0, column 2, so its shadow lies 5 right and 5 up.
      if (position != 4) {
        const double step = 5;
        Rgb(cr, 0x909090);
        cairo_move_to(cr, x + (column - 1) * step, y + (row - 1) * step);
        cairo_show_text(cr, "A");
      }
      // Drawn after the shadow so that the letter lies on top.
      cairo_move_to(cr, x, y);
      Rgb(cr, 0x000000);
      cairo_show_text(cr, "A");
      cairo_destroy(cr);
      if (!Write((highlighted ? 332 : 323) + position, surface)) return false;
    }
  }
  return true;
}

}  // namespace art

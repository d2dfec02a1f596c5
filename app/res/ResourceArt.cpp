// The pictures of the program's resources, drawn here and written as BMP
// and ICO files for the resource script: the tool buttons of the bars in
// their five states (normal, hot, pressed, latched, disabled) with their
// masks, the buttons of the new-label dialog, the colour picker's PALETTE
// button, the grid pattern icons, the icons of the 54 cut-out shapes (from
// the drawing library's own outlines), the splash picture, the program
// icon, the browser's collage patterns and template tree images, and the
// print-position preview's disc with the hand cursors of its drag; the
// text sheet's pictures come from TextSheetArt.cpp.
//
// Usage: kavelo-res-art <output folder>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/drawlib/bitmaps/DibCutOut.h"
#include "app/res/ArtFiles.h"
#include "app/res/TextSheetArt.h"
#include "platform/system/processes/OutputFolderArgument.h"

namespace {

using art::Put16;
using art::Put32;
using art::WriteBmp;
using art::WriteFile;

using Glyph = std::function<void(cairo_t*, double w, double h)>;

// An icon file (or, with a hot spot, a cursor file) holding 32-bit images
// of the sizes given.
bool WriteIcon(const std::string& name, const std::vector<int>& sizes, const Glyph& glyph, bool cursor = false,
               int hotX = 0, int hotY = 0) {
  // The images are built first and the directory afterwards, because each directory entry needs
  // the byte length of its image and its offset in the file.
  std::vector<std::vector<std::uint8_t>> images;
  for (int size : sizes) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    // The glyph is run again for each size with that size as its box, so it has to scale its
    // drawing from w and h. The surface starts fully transparent, and what the glyph leaves
    // untouched stays clear in the icon.
    glyph(cr, size, size);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<std::uint8_t> img;
    Put32(img, 40);
    Put32(img, static_cast<unsigned>(size));
    Put32(img, static_cast<unsigned>(size * 2));  // colour and mask rows
    Put16(img, 1);
    Put16(img, 32);
    Put32(img, 0);
    Put32(img, 0);
    Put32(img, 0);
    Put32(img, 0);
    Put32(img, 0);
    Put32(img, 0);
    // Icon images are stored bottom row first, like a BMP. Put32 writes the low byte first, which
    // turns cairo's pixel value into blue, green, red, alpha.
    for (int y = size - 1; y >= 0; --y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      for (int x = 0; x < size; ++x) Put32(img, row[x]);
    }
    // Mask rows hold one bit per pixel and fill whole groups of 32 bits: sizes 16 and 32 take 4
    // bytes a row, size 48 takes 8.
    const int maskRow = ((size + 31) / 32) * 4;
    for (int y = size - 1; y >= 0; --y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      std::vector<std::uint8_t> bits(static_cast<size_t>(maskRow), 0);
      for (int x = 0; x < size; ++x) {
        // A set bit marks a transparent pixel, and the leftmost pixel is the highest bit of its
        // byte: x = 10 sets 0x20 in byte 1. Pixels with even a little alpha keep a zero bit and
        // count as part of the picture.
        if ((row[x] >> 24) == 0) bits[static_cast<size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
      img.insert(img.end(), bits.begin(), bits.end());
    }
    cairo_surface_destroy(s);
    images.push_back(std::move(img));
  }
  std::vector<std::uint8_t> out;
  Put16(out, 0);
  Put16(out, cursor ? 2 : 1);
  Put16(out, static_cast<unsigned>(images.size()));
  // The first image starts after the 6-byte header and the 16-byte entries. With sizes 16, 32 and
  // 48 that is 6 + 48 = 54; the 16-pixel image takes 40 + 1024 + 64 = 1128 bytes, so the second
  // starts at 1182. Images must be appended in the same order as the entries, or these offsets
  // point at the wrong data.
  unsigned offset = 6 + 16 * static_cast<unsigned>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    // Width and height have one byte apiece, and the format uses 0 to mean 256.
    out.push_back(static_cast<std::uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]));
    out.push_back(static_cast<std::uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]));
    out.push_back(0);
    out.push_back(0);
    // These two fields depend on the file type: a cursor stores its hot spot here, an icon its
    // plane count and bits per pixel. One hot spot goes into all entries, so a cursor with several
    // sizes would share the same pixel position in them.
    Put16(out, cursor ? static_cast<unsigned>(hotX) : 1);
    Put16(out, cursor ? static_cast<unsigned>(hotY) : 32);
    Put32(out, static_cast<unsigned>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<unsigned>(images[i].size());
  }
  for (const auto& img : images) out.insert(out.end(), img.begin(), img.end());
  return WriteFile(name, out);
}

void Rgb(cairo_t* cr, unsigned rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// Adds a closed outline to the current path without painting it; the caller fills or strokes. The
// new sub-path keeps cairo from drawing a line from an earlier point to the first arc, and cairo
// joins the four corner arcs with the straight sides itself. The radius must not exceed half the
// shorter side, or the corners overlap.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// The five states of a button face. Face colour 0xF0F0F0 as the dialog's.
enum State { kNormal, kHot, kPressed, kLatched, kDisabled };

// Covers the whole image with the dialog colour first, so the corners outside the rounded frame
// match the dialog. Normal and disabled stop there and look alike at this stage; Button makes the
// difference by greying the glyph. Pressed and latched share an edge colour and differ in their
// fill.
void Face(cairo_t* cr, double w, double h, State state) {
  Rgb(cr, 0xF0F0F0);
  cairo_paint(cr);
  if (state == kNormal || state == kDisabled) return;
  const unsigned fill = state == kHot ? 0xE5F1FB : state == kPressed ? 0xCCE4F7 : 0xDCEBFC;
  const unsigned edge = state == kHot ? 0x7EB4EA : 0x569DE5;
  // The half-pixel inset puts the one-pixel edge on pixel centres, so its straight sides come out
  // sharp instead of spreading over two pixels.
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 2.5);
  Rgb(cr, fill);
  cairo_fill_preserve(cr);
  Rgb(cr, edge);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// Draws a button image: its face, then the glyph in the square at its left
// (or centred when `glyphWidth` is the whole width), moved by a pixel when
// pressed and greyed when disabled.
cairo_surface_t* Button(int w, int h, State state, const Glyph& glyph, int glyphWidth) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  Face(cr, w, h, state);
  // The glyph goes into a layer of its own, which gives the disabled state a picture with its own
  // transparency to work on. The group also saves the drawing state, so the pressed shift and any
  // colour or line width set by the glyph end when it is popped.
  cairo_push_group(cr);
  const double shift = state == kPressed ? 1 : 0;
  cairo_translate(cr, shift, shift);
  glyph(cr, glyphWidth, h);
  cairo_pattern_t* picture = cairo_pop_group(cr);
  if (state == kDisabled) {
    // Disabled: the glyph in greys, faded towards the face, so that its
    // inner lines still show (the bare shape of a solid glyph, a disk or a
    // page, is a plain grey square).
    cairo_push_group(cr);
    // The greying happens in a second group, so that the saturation step sees the glyph alone and
    // not the face beneath it.
    cairo_set_source(cr, picture);
    cairo_paint(cr);
    // A grey source has no saturation, so this operator takes the colour out of the glyph and
    // keeps its brightness. Masking with the glyph itself confines the change to the pixels it
    // covers.
    cairo_set_operator(cr, CAIRO_OPERATOR_HSL_SATURATION);
    Rgb(cr, 0x808080);
    cairo_mask(cr, picture);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Half-transparent face colour over the glyph halves its contrast: a solid 0x10 channel
    // becomes (0x10 + 0xF0) / 2 = 0x80. The operator has to be back at OVER for this blend.
    cairo_set_source_rgba(cr, 0xF0 / 255.0, 0xF0 / 255.0, 0xF0 / 255.0, 0.5);
    cairo_mask(cr, picture);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
  } else {
    cairo_set_source(cr, picture);
    cairo_paint(cr);
  }
  cairo_pattern_destroy(picture);
  cairo_destroy(cr);
  return s;
}

// Writes one BMP per state and names it by number, firstId plus the value of the State enum: a set
// starting at 341 gives 341.bmp to 345.bmp. The order of State is therefore part of the file
// numbering, and the first ids of full sets must lie at least five apart. `states` must not exceed
// five. The first failed write ends the set, after its surface has been released.
bool ButtonSet(int firstId, int w, int h, const Glyph& glyph, int glyphWidth, int states = 5) {
  for (int state = 0; state < states; ++state) {
    cairo_surface_t* s = Button(w, h, static_cast<State>(state), glyph, glyphWidth);
    const bool ok = WriteBmp(std::to_string(firstId + state) + ".bmp", s);
    cairo_surface_destroy(s);
    if (!ok) return false;
  }
  return true;
}

// A mask: black where the image shows, white (transparent) at the rounded
// corners.
bool Mask(int id, int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  // White first, then the black shape on top: the corner pixels the rounded rectangle leaves
  // uncovered are what stays white.
  Rgb(cr, 0xFFFFFF);
  cairo_paint(cr);
  RoundedRect(cr, 0, 0, w, h, 2);
  Rgb(cr, 0x000000);
  cairo_fill(cr);
  cairo_destroy(cr);
  const bool ok = WriteBmp(std::to_string(id) + ".bmp", s);
  cairo_surface_destroy(s);
  return ok;
}

// Glyphs, drawn in a box of width w and height h (centred there).
void Line(cairo_t* cr, double x1, double y1, double x2, double y2, double width = 1.5) {
  // Uses the source colour already set and leaves its line width behind for later strokes.
  // cairo_stroke paints the whole current path, so a path left unpainted by the caller would be
  // stroked along with the line.
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
}

void Text(cairo_t* cr, const char* text, double cx, double cy, double size, bool bold = false, bool italic = false) {
  cairo_select_font_face(cr, "Liberation Sans", italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  // Centres the visible ink and not the advance width, so narrow or slanted letters still sit in
  // the middle. With a width of 8 and a left bearing of 1 around cx = 10, the origin is 10 - 4 - 1
  // = 5 and the ink runs from 6 to 14. The vertical placement works the same way.
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
  cairo_show_text(cr, text);
}

// Expects an empty current path, because cairo would join an open one to the start of the arc. The
// outer circle and the hub get a one-pixel outline at any radius, while the hub itself scales: a
// radius of 80 gives a hub of 17.6.
void Disc(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_pattern_t* p = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.92, 0.95, 1.0);
  cairo_pattern_add_color_stop_rgb(p, 0.5, 0.70, 0.80, 0.95);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.88, 0.78, 0.95);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so it can be released as soon as it has
  // been set as the source.
  cairo_pattern_destroy(p);
  Rgb(cr, 0x404060);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, r * 0.22, 0, 2 * M_PI);
  Rgb(cr, 0xFFFFFF);
  cairo_fill_preserve(cr);
  Rgb(cr, 0x404060);
  cairo_stroke(cr);
}

// The outline runs through pixel centres, so a page covers one pixel more than w and h in both
// directions: x = 3 with w = 14 fills columns 3 to 17. It leaves the line width at 1, which
// Printer relies on for the stroke of its body.
void Page(cairo_t* cr, double x, double y, double w, double h) {
  cairo_rectangle(cr, x + 0.5, y + 0.5, w, h);
  Rgb(cr, 0xFFFFFF);
  cairo_fill_preserve(cr);
  Rgb(cr, 0x505050);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// Undo (pointing left) and redo (pointing right): a hooked arrow.
void Arrow(cairo_t* cr, bool left) {
  cairo_save(cr);
  if (!left) {
    // Mirrors the left arrow inside the 20-pixel square: x becomes 20 - x, so the tip moves from 2
    // to 18. The translation has to come before the scaling, or the picture would land left of the
    // square.
    cairo_translate(cr, 20, 0);
    cairo_scale(cr, -1, 1);
  }
  Rgb(cr, 0x2060B0);
  cairo_set_line_width(cr, 2.2);
  cairo_move_to(cr, 16, 16);
  cairo_curve_to(cr, 17, 9, 13, 7, 7, 7);
  cairo_stroke(cr);
  cairo_move_to(cr, 2, 7);
  cairo_line_to(cr, 8, 2.5);
  cairo_line_to(cr, 8, 11.5);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Turns a drawing made for a fixed square into a Glyph that fits any box. The offset is rounded
// down to whole pixels, so that lines placed on pixel centres stay there: a 20-pixel drawing in a
// 51 x 31 button moves by 15 and 5, not by 15.5 and 5.5. The lambda keeps a copy of `draw`,
// because it is called long after this function has returned.
Glyph Center(std::function<void(cairo_t*)> draw, double size) {
  return [draw, size](cairo_t* cr, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, std::floor((w - size) / 2), std::floor((h - size) / 2));
    draw(cr);
    cairo_restore(cr);
  };
}

// The glyphs of the bars (in a 20-pixel square unless said otherwise).
void NewLabel(cairo_t* cr) {
  Page(cr, 3, 1, 14, 18);
  Rgb(cr, 0xE0A000);
  cairo_arc(cr, 15, 4, 3, 0, 2 * M_PI);
  cairo_fill(cr);
}
void OpenFolder(cairo_t* cr) {
  Rgb(cr, 0xE8B84A);
  cairo_move_to(cr, 1, 5);
  cairo_line_to(cr, 7, 5);
  cairo_line_to(cr, 9, 7);
  cairo_line_to(cr, 17, 7);
  cairo_line_to(cr, 17, 17);
  cairo_line_to(cr, 1, 17);
  cairo_close_path(cr);
  cairo_fill_preserve(cr);
  Rgb(cr, 0x8A6010);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}
void Printer(cairo_t* cr) {
  Page(cr, 5, 1, 10, 7);
  cairo_rectangle(cr, 1.5, 7.5, 17, 8);
  Rgb(cr, 0xB0B0B8);
  cairo_fill_preserve(cr);
  Rgb(cr, 0x404040);
  cairo_stroke(cr);
  Page(cr, 5, 13, 10, 6);
}
void Disk(cairo_t* cr) {
  cairo_rectangle(cr, 2.5, 2.5, 15, 15);
  Rgb(cr, 0x3060A8);
  cairo_fill_preserve(cr);
  Rgb(cr, 0x183058);
  cairo_stroke(cr);
  Page(cr, 5, 3, 10, 6);
  cairo_rectangle(cr, 6, 12, 8, 5);
  Rgb(cr, 0xC0C8D0);
  cairo_fill(cr);
}
void Diameters(cairo_t* cr) {
  Disc(cr, 10, 10, 8.5);
  Rgb(cr, 0xC02020);
  Line(cr, 1, 10, 19, 10, 1);
}
void Clear(cairo_t* cr) {
  Rgb(cr, 0xC02020);
  Line(cr, 4, 4, 16, 16, 2.5);
  Line(cr, 16, 4, 4, 16, 2.5);
}
void Fit(cairo_t* cr) {
  cairo_rectangle(cr, 2.5, 2.5, 15, 15);
  Rgb(cr, 0x404040);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  Disc(cr, 10, 10, 5.5);
}
void Magnifier(cairo_t* cr, bool plus) {
  Rgb(cr, 0x303030);
  cairo_set_line_width(cr, 1.6);
  cairo_arc(cr, 8, 8, 5.5, 0, 2 * M_PI);
  cairo_stroke(cr);
  Line(cr, 12, 12, 18, 18, 2.6);
  // The horizontal bar is common to both pictures; `plus` adds the upright one that turns the
  // minus into a plus.
  Line(cr, 5, 8, 11, 8, 1.6);
  if (plus) Line(cr, 8, 5, 8, 11, 1.6);
}
void Grid(cairo_t* cr) {
  Rgb(cr, 0x6080A0);
  for (int i = 0; i < 5; ++i) {
    Line(cr, 2 + i * 4, 2, 2 + i * 4, 18, 1);
    Line(cr, 2, 2 + i * 4, 18, 2 + i * 4, 1);
  }
}
void Faces(cairo_t* cr) {
  Page(cr, 1, 4, 11, 14);
  Page(cr, 8, 2, 11, 14);
}
void Style(cairo_t* cr, const char* letter, bool bold, bool italic, int decoration) {
  Rgb(cr, 0x101010);
  Text(cr, letter, 10, 9, 13, bold, italic);
  if (decoration == 1) Line(cr, 5, 17, 15, 17, 1.2);
  // For the shadowed letter a grey copy goes one and a half pixels to the lower right, and the
  // dark letter is then drawn again on top, since the grey copy covers part of the first one.
  if (decoration == 2) {
    Rgb(cr, 0xA0A0A0);
    Text(cr, letter, 11.5, 10.5, 13, true);
    Rgb(cr, 0x101010);
    Text(cr, letter, 10, 9, 13, true);
  }
}
void Align(cairo_t* cr, int kind) {
  Rgb(cr, 0x202020);
  const double widths[4] = {14, 9, 14, 11};
  for (int i = 0; i < 4; ++i) {
    const double w = kind == 3 ? 14 : widths[i];
    const double x = kind == 0 || kind == 3 ? 3 : kind == 1 ? 10 - w / 2 : 17 - w;
    Line(cr, x, 4.5 + i * 3.5, x + w, 4.5 + i * 3.5, 1.2);
  }
}
void Layers(cairo_t* cr, int kind) {
  // Front, forward, backward, back: the shown square above or below.
  const bool up = kind <= 1;
  // Kinds 0 and 3, the moves all the way to the front or back, get a frame around both squares.
  // The lower right square is painted second and covers the overlap, so giving it the blue puts
  // the blue square on top, and giving it the grey puts the blue one underneath.
  const bool whole = kind == 0 || kind == 3;
  cairo_rectangle(cr, 2.5, 2.5, 10, 10);
  Rgb(cr, up ? 0xC0C0C0 : 0x3070C0);
  cairo_fill(cr);
  cairo_rectangle(cr, 7.5, 7.5, 10, 10);
  Rgb(cr, up ? 0x3070C0 : 0xC0C0C0);
  cairo_fill(cr);
  if (whole) {
    Rgb(cr, 0x202020);
    cairo_rectangle(cr, 1.5, 1.5, 17, 17);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
}
// Both bars share the centre line that is drawn over them in red: for the horizontal case 6 + 8 /
// 2 and 4 + 12 / 2 are both 10. The bars are filled as one path before the line, which would
// otherwise be hidden by them.
void Centre(cairo_t* cr, bool horizontal) {
  Rgb(cr, 0x3070C0);
  if (horizontal) {
    cairo_rectangle(cr, 6, 3, 8, 5);
    cairo_rectangle(cr, 4, 12, 12, 5);
  } else {
    cairo_rectangle(cr, 3, 6, 5, 8);
    cairo_rectangle(cr, 12, 4, 5, 12);
  }
  cairo_fill(cr);
  Rgb(cr, 0xC02020);
  if (horizontal) {
    Line(cr, 10, 1, 10, 19, 1);
  } else {
    Line(cr, 1, 10, 19, 10, 1);
  }
}
// The triangle points right for show and left for hide; swapping 7 and 13 mirrors it about the
// middle of the square.
void ShowHide(cairo_t* cr, bool show) {
  Rgb(cr, 0x202020);
  cairo_move_to(cr, show ? 7 : 13, 5);
  cairo_line_to(cr, show ? 13 : 7, 10);
  cairo_line_to(cr, show ? 7 : 13, 15);
  cairo_close_path(cr);
  cairo_fill(cr);
}
void Pointer(cairo_t* cr) {
  cairo_move_to(cr, 6, 2);
  cairo_line_to(cr, 6, 18);
  cairo_line_to(cr, 10, 14);
  cairo_line_to(cr, 13, 19);
  cairo_line_to(cr, 15, 18);
  cairo_line_to(cr, 12, 13);
  cairo_line_to(cr, 17, 13);
  cairo_close_path(cr);
  Rgb(cr, 0xFFFFFF);
  cairo_fill_preserve(cr);
  Rgb(cr, 0x000000);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}
void TemplateGlyph(cairo_t* cr) {
  Page(cr, 3, 1, 14, 18);
  Disc(cr, 10, 10, 5);
}
void Background(cairo_t* cr) {
  cairo_rectangle(cr, 2, 2, 16, 16);
  cairo_pattern_t* p = cairo_pattern_create_linear(2, 2, 18, 18);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.3, 0.6, 0.9);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.9, 0.5, 0.7);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}
void PictureGlyph(cairo_t* cr) {
  cairo_rectangle(cr, 1.5, 3.5, 17, 13);
  Rgb(cr, 0xBFE0FF);
  cairo_fill_preserve(cr);
  Rgb(cr, 0x404040);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  Rgb(cr, 0x40A040);
  cairo_move_to(cr, 2, 16);
  cairo_line_to(cr, 8, 8);
  cairo_line_to(cr, 12, 13);
  cairo_line_to(cr, 14, 11);
  cairo_line_to(cr, 18, 16);
  cairo_close_path(cr);
  cairo_fill(cr);
}
void TextGlyph(cairo_t* cr) {
  Rgb(cr, 0x202060);
  Text(cr, "A", 10, 10, 17, true);
}
void Shapes(cairo_t* cr) {
  Rgb(cr, 0xC04040);
  cairo_rectangle(cr, 2, 2, 9, 9);
  cairo_fill(cr);
  Rgb(cr, 0x4060C0);
  cairo_arc(cr, 13, 13, 5.5, 0, 2 * M_PI);
  cairo_fill(cr);
}
void Blur(cairo_t* cr) {
  // From the largest disc to the smallest, radius 9.6 down to 4, with the opacity rising from 0.25
  // to 0.85. The layers add up towards the centre, which gives a solid middle and a soft rim.
  for (int i = 4; i >= 0; --i) {
    cairo_arc(cr, 10, 10, 4 + i * 1.4, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.3, 0.5, 0.8, 0.25 + (4 - i) * 0.15);
    cairo_fill(cr);
  }
}
void LineTool(cairo_t* cr) {
  Rgb(cr, 0x202020);
  Line(cr, 3, 17, 17, 3, 2);
}
void RectangleTool(cairo_t* cr) {
  cairo_rectangle(cr, 3.5, 5.5, 13, 9);
  Rgb(cr, 0x202020);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
}
void CircleTool(cairo_t* cr) {
  cairo_arc(cr, 10, 10, 6.5, 0, 2 * M_PI);
  Rgb(cr, 0x202020);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
}
void ColourGlyph(cairo_t* cr) {
  Rgb(cr, 0x101010);
  Text(cr, "A", 11.5, 7, 11, true);
}

// A glyph of 20 pixels centred in the whole image, or in its left margin.
Glyph Icon(void (*draw)(cairo_t*)) { return Center(draw, 20); }
// Takes lambdas that fix the extra arguments of a drawing function, such as the direction of
// Arrow; Icon serves the plain functions that need just the context.
Glyph IconF(std::function<void(cairo_t*)> draw) { return Center(std::move(draw), 20); }

bool MainBar() {
  struct Row {
    int id;
    Glyph glyph;
  };
  // The ids step by five, one for each state, and the last set here ends at 365, just before the
  // mask 366. The second group likewise ends at 406, before the mask 407. A new button needs five
  // free numbers, or its files overwrite those of its neighbour.
  const Row big[] = {{341, Icon(NewLabel)}, {346, Icon(OpenFolder)}, {351, Icon(Printer)}, {356, Icon(Disk)}, {361, Icon(Diameters)}};
  for (const Row& r : big) {
    if (!ButtonSet(r.id, 51, 31, r.glyph, 51)) return false;
  }
  const Row small[] = {{367, IconF([](cairo_t* cr) { Arrow(cr, true); })},
                       {372, IconF([](cairo_t* cr) { Arrow(cr, false); })},
                       {377, Icon(Clear)},
                       {382, Icon(Fit)},
                       {387, IconF([](cairo_t* cr) { Magnifier(cr, true); })},
                       {392, IconF([](cairo_t* cr) { Magnifier(cr, false); })},
                       {397, Icon(Grid)},
                       {402, Icon(Faces)}};
  for (const Row& r : small) {
    if (!ButtonSet(r.id, 39, 31, r.glyph, 39)) return false;
  }
  // One mask serves all the buttons of a size, so its dimensions have to match those passed to
  // ButtonSet above.
  return Mask(366, 51, 31) && Mask(407, 39, 31);
}

bool SubBar() {
  // Same numbering in steps of five, here from 408 to 492. The numbers passed to Style, Align and
  // Layers choose the variant inside those functions.
  std::vector<std::pair<int, Glyph>> rows{
      {408, Icon(ColourGlyph)},
      {413, IconF([](cairo_t* cr) { Style(cr, "B", true, false, 0); })},
      {418, IconF([](cairo_t* cr) { Style(cr, "I", false, true, 0); })},
      {423, IconF([](cairo_t* cr) { Style(cr, "U", false, false, 1); })},
      {428, IconF([](cairo_t* cr) { Style(cr, "S", true, false, 2); })},
      {433, IconF([](cairo_t* cr) { Align(cr, 0); })},
      {438, IconF([](cairo_t* cr) { Align(cr, 1); })},
      {443, IconF([](cairo_t* cr) { Align(cr, 2); })},
      {448, IconF([](cairo_t* cr) { Align(cr, 3); })},
      {453, IconF([](cairo_t* cr) { Layers(cr, 0); })},
      {458, IconF([](cairo_t* cr) { Layers(cr, 1); })},
      {463, IconF([](cairo_t* cr) { Layers(cr, 2); })},
      {468, IconF([](cairo_t* cr) { Layers(cr, 3); })},
      {473, IconF([](cairo_t* cr) { Centre(cr, true); })},
      {478, IconF([](cairo_t* cr) { Centre(cr, false); })},
      {483, IconF([](cairo_t* cr) { ShowHide(cr, true); })},
      {488, IconF([](cairo_t* cr) { ShowHide(cr, false); })},
  };
  for (const auto& [id, glyph] : rows) {
    if (!ButtonSet(id, 23, 20, glyph, 23)) return false;
  }
  return true;
}

bool EditBarAndPalette() {
  // Stretch buttons: the glyph in the left margin of 30 pixels; the text is
  // the button's own, drawn by it.
  std::vector<std::pair<int, void (*)(cairo_t*)>> rows{
      {494, Pointer}, {499, TemplateGlyph}, {504, Background}, {509, PictureGlyph}, {514, TextGlyph},
      {519, Shapes},  {524, Blur},          {529, LineTool},   {534, RectangleTool}, {539, CircleTool},
  };
  for (const auto& [id, draw] : rows) {
    // The box is 30 pixels wide in a 93-pixel image, so Center puts the glyph 5 pixels from the
    // left and leaves the remaining 63 columns to the bare face.
    if (!ButtonSet(id, 93, 29, Icon(draw), 30)) return false;
  }
  return Mask(544, 93, 29);
}

bool SelectType() {
  // Three states each (the others fall back to the first); a disc and a
  // jacket in the left margin of 55 pixels.
  auto disc = [](cairo_t* cr, double, double h) { Disc(cr, 27, h / 2, 17); };
  // Ignores the width of its box and uses fixed x positions: the page spans 8 to 46 and the disc
  // sits at 27, both centred in the 55-pixel margin. Just the vertical position follows the
  // height.
  auto jacket = [](cairo_t* cr, double, double h) {
    Page(cr, 8, h / 2 - 17, 38, 34);
    Disc(cr, 27, h / 2, 11);
  };
  // With three states the first set fills 545 to 547 and the second 550 to 552; the numbers
  // between stay without a file.
  return ButtonSet(545, 195, 45, disc, 55, 3) && ButtonSet(550, 195, 45, jacket, 55, 3) && Mask(555, 195, 45);
}

// The PALETTE button of the colour picker: a rectangle split into coloured
// sectors about its centre, raised (up) and pressed (down).
bool PaletteButton(int id, int w, int h, bool down) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  Rgb(cr, 0xF0F0F0);
  cairo_paint(cr);
  const unsigned colours[6] = {0x00FFFF, 0x0000FF, 0x800080, 0xFF0000, 0xFFFF00, 0x00C000};
  const double cx = w / 2.0, cy = h / 2.0;
  cairo_save(cr);
  cairo_rectangle(cr, 3, 3, w - 6, h - 6);
  // The sectors are drawn larger than the button, and this clip trims them to a rectangle three
  // pixels inside it. The restore below has to come before the edge lines, which lie outside the
  // clip and would otherwise vanish.
  cairo_clip(cr);
  for (int i = 0; i < 6; ++i) {
    cairo_move_to(cr, cx, cy);
    // Six sectors of 60 degrees, with the full width as radius so that they reach past the
    // corners: for 21 x 16 the corner is about 13.2 from the centre, well within 21.
    cairo_arc(cr, cx, cy, w, i * M_PI / 3, (i + 1) * M_PI / 3);
    cairo_close_path(cr);
    Rgb(cr, colours[i]);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  // Light from the upper left: a raised button has light left and top edges and dark right and
  // bottom ones, and a pressed button has them the other way round.
  Rgb(cr, down ? 0x808080 : 0xFFFFFF);
  Line(cr, 0.5, h - 0.5, 0.5, 0.5, 1);
  Line(cr, 0.5, 0.5, w - 0.5, 0.5, 1);
  Rgb(cr, down ? 0xFFFFFF : 0x404040);
  Line(cr, w - 0.5, 0.5, w - 0.5, h - 0.5, 1);
  Line(cr, w - 0.5, h - 0.5, 0.5, h - 0.5, 1);
  cairo_destroy(cr);
  const bool ok = WriteBmp(std::to_string(id) + ".bmp", s);
  cairo_surface_destroy(s);
  return ok;
}

bool Splash() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 480, 220);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 480, 220);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.16, 0.28, 0.52);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.42, 0.22, 0.50);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  Disc(cr, 110, 110, 80);
  Rgb(cr, 0xFFFFFF);
  // Disc leaves its outline colour set, so white is chosen again before the text, which is drawn
  // over the gradient to the right of the disc.
  Text(cr, "Ondix Kavelo", 330, 95, 34, true);
  Text(cr, "Labels for CD and DVD", 330, 135, 16);
  cairo_destroy(cr);
  const bool ok = WriteBmp("260.bmp", s);
  cairo_surface_destroy(s);
  return ok;
}

bool Icons() {
  // Icon boxes are square, so w serves for both directions here and in the two grids. One pixel is
  // kept free at the edge for the outline of the disc.
  auto app = [](cairo_t* cr, double w, double) { Disc(cr, w / 2, w / 2, w / 2 - 1); };
  auto straight = [](cairo_t* cr, double w, double) {
    Rgb(cr, 0x202020);
    // Three lines each way at the quarters of the box: 4, 8 and 12 for size 16, ending two pixels
    // from the edge.
    for (int i = 1; i < 4; ++i) {
      Line(cr, i * w / 4, 2, i * w / 4, w - 2, 1);
      Line(cr, 2, i * w / 4, w - 2, i * w / 4, 1);
    }
  };
  auto dotted = [](cairo_t* cr, double w, double) {
    Rgb(cr, 0x202020);
    for (int i = 1; i < 4; ++i) {
      for (int j = 1; j < 4; ++j) {
        // Two-pixel squares centred where the lines of the straight grid would cross: for size 16
        // the first covers 3 to 5 both ways. All nine are collected in one path and filled
        // together after the loops.
        cairo_rectangle(cr, i * w / 4 - 1, j * w / 4 - 1, 2, 2);
      }
    }
    cairo_fill(cr);
  };
  return WriteIcon("120.ico", {16, 32, 48}, app) && WriteIcon("180.ico", {16, 32}, straight) &&
         WriteIcon("181.ico", {16, 32}, dotted);
}

// The disc the print-position preview moves about: a label picture of the
// size of the preview's outer circle (329 pixels).
bool PositionDisc() {
  constexpr int kSize = 329;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
  cairo_t* cr = cairo_create(s);
  // The gradient begins at radius 30 and ends at the edge of the square. Inside and beyond these
  // radii cairo extends the end colours, so the centre is an even yellow and the corners are
  // violet.
  cairo_pattern_t* p = cairo_pattern_create_radial(kSize / 2.0, kSize / 2.0, 30, kSize / 2.0, kSize / 2.0, kSize / 2.0);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.98, 0.86, 0.35);
  cairo_pattern_add_color_stop_rgb(p, 0.6, 0.93, 0.45, 0.25);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.35, 0.20, 0.55);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  // Rays, so that a shift of the disc shows.
  Rgb(cr, 0xFFFFFF);
  for (int i = 0; i < 12; ++i) {
    // Twelve rays 30 degrees apart, from 70 to 160 pixels out. Half the picture is 164.5, so they
    // stop 4.5 pixels short of the edge.
    const double a = i * M_PI / 6;
    Line(cr, kSize / 2.0 + 70 * std::cos(a), kSize / 2.0 + 70 * std::sin(a), kSize / 2.0 + 160 * std::cos(a),
         kSize / 2.0 + 160 * std::sin(a), 3);
  }
  Text(cr, "Kavelo", kSize / 2.0, 52, 26, true);
  cairo_destroy(cr);
  const bool ok = WriteBmp("322.bmp", s);
  cairo_surface_destroy(s);
  return ok;
}

// The hand that drags the disc: closed while it holds it (154), open over
// the preview (155).
bool HandCursors() {
  auto hand = [](bool closed) {
    // Returns the drawing for one hand; `closed` is captured by value because the inner lambda is
    // used after the outer one has returned.
    return [closed](cairo_t* cr, double w, double) {
      // The hand is laid out on a 32-unit grid, and u converts these units to pixels, so another
      // size would scale with it.
      const double u = w / 32;
      cairo_set_line_width(cr, 1.5 * u);
      for (int f = 0; f < 4; ++f) {
        const double x = (9 + f * 4) * u;
        // A closed hand has all its fingertips at 12. An open one has the outer two at 7 and the
        // inner two at 4. All the fingers end at 16, one unit inside the palm that starts at 15,
        // so the shapes join without a gap.
        const double top = closed ? 12 * u : (f == 0 || f == 3 ? 7 : 4) * u;
        cairo_rectangle(cr, x, top, 3.5 * u, 16 * u - top);
      }
      cairo_rectangle(cr, 9 * u, 15 * u, 15.5 * u, 12 * u);
      if (!closed) cairo_rectangle(cr, 5 * u, 14 * u, 4 * u, 8 * u);
      Rgb(cr, 0xFFFFFF);
      cairo_fill_preserve(cr);
      Rgb(cr, 0x000000);
      cairo_stroke(cr);
    };
  };
  // The hot spot 16, 16 is the middle of the 32-pixel image in both files, so the grabbed point
  // does not jump when one cursor replaces the other. It is given in pixels and does not scale
  // with the size.
  return WriteIcon("154.cur", {32}, hand(true), true, 16, 16) && WriteIcon("155.cur", {32}, hand(false), true, 16, 16);
}

// The shapes of the Scooping page's grid, 32 x 32: each shape's outline as
// the cut-out routine makes it (flattened over a large frame, so that the
// curves stay smooth when scaled down), filled and outlined on a clear
// background.
bool CutOutIcons() {
  constexpr int kSide = 32;
  constexpr double kMargin = 2.5;
  constexpr int kFrame = 1000;
  for (int shape = 1; shape <= kCutOutShapeCount; ++shape) {
    // Shape numbers start at 1. An empty outline counts as an error and ends the whole run, since
    // it would otherwise produce a blank icon without any notice.
    const std::vector<DPOINT> outline = CutOutOutline(GetCutOutShape(shape), RECT{0, 0, kFrame, kFrame});
    if (outline.empty()) {
      std::fprintf(stderr, "kavelo-res-art: cut-out shape %d has no outline\n", shape);
      return false;
    }
    auto glyph = [&](cairo_t* cr, double w, double h) {
      // Fits the large frame between the margins: (32 - 5) / 1000 = 0.027. Outline points are
      // taken as offsets from the centre, so x = 500 lands at 16 + 13.5 = 29.5, which leaves the
      // margin of 2.5.
      const double scale = (w - 2 * kMargin) / kFrame;
      cairo_new_path(cr);
      // With no current point the first cairo_line_to acts as a move, so the path starts at the
      // first outline point and not at the origin.
      for (const DPOINT& p : outline) cairo_line_to(cr, w / 2 + p.x * scale, h / 2 + p.y * scale);
      cairo_close_path(cr);
      // Areas the outline encloses twice stay open under this rule, so a contour that runs back
      // over itself can show a hole.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      Rgb(cr, 0x5B8FD0);
      cairo_fill_preserve(cr);
      Rgb(cr, 0x1F3F70);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    };
    // Shape 1 becomes 183.ico, and with 54 shapes the last is 236.ico, right before the collage
    // patterns that start at 237. More shapes would run into those numbers. The glyph refers to
    // `outline` by reference, which holds because WriteIcon calls it before this pass of the loop
    // ends.
    if (!WriteIcon(std::to_string(182 + shape) + ".ico", {kSide}, glyph)) return false;
  }
  return true;
}

// The browser: the ten collage patterns as small diagrams of their cells,
// and the template tree's eleven 16 x 16 images on RGB(0, 128, 128).
void PatternCell(cairo_t* cr, double x, double y, double w, double h, unsigned colour) {
  // The outline lies half a pixel inside the cell, so neighbouring cells keep their own borders
  // and do not paint over each other's.
  cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
  Rgb(cr, colour);
  cairo_fill_preserve(cr);
  Rgb(cr, 0x404040);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The lambda copies the three arguments, as it is called after this function has returned. With
// bottomOnly the cells share the lower half and the upper half stays white: 3 columns and 2 rows
// in a 32-pixel icon start at y = 16 and are about 10.7 wide and 8 high.
Glyph GridPattern(int columns, int rows, bool bottomOnly) {
  return [=](cairo_t* cr, double w, double h) {
    Rgb(cr, 0xFFFFFF);
    cairo_paint(cr);
    const double top = bottomOnly ? h / 2 : 0;
    const double cw = w / columns;
    const double ch = (bottomOnly ? h / 2 : h) / rows;
    for (int r = 0; r < rows; ++r) {
      // Colours alternate like a chessboard: the sum of row and column changes parity with each
      // step sideways or down.
      for (int c = 0; c < columns; ++c) PatternCell(cr, c * cw, top + r * ch, cw, ch, (r + c) % 2 ? 0x7FB2E5 : 0xF2B66D);
    }
  };
}

Glyph PiePattern(int wedges) {
  return [=](cairo_t* cr, double w, double h) {
    Rgb(cr, 0xFFFFFF);
    cairo_paint(cr);
    const double r = std::min(w, h) / 2 - 1;
    for (int i = 0; i < wedges; ++i) {
      // Half a wedge is subtracted so that the first wedge is centred at the top: with 4 wedges it
      // runs from -135 to -45 degrees. Colours alternate by index, so an even number of wedges is
      // needed to keep the last one different from the first.
      const double a = -M_PI / 2 + (i - 0.5) * 2 * M_PI / wedges;
      cairo_move_to(cr, w / 2, h / 2);
      cairo_arc(cr, w / 2, h / 2, r, a, a + 2 * M_PI / wedges);
      cairo_close_path(cr);
      Rgb(cr, i % 2 ? 0x7FB2E5 : 0xF2B66D);
      cairo_fill_preserve(cr);
      Rgb(cr, 0x404040);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
  };
}

// Places `count` cells on a circle cut into `divisions` equal steps, beginning at step `first`.
// The cells stay upright and do not turn with the circle. A full ring has count equal to
// divisions; a smaller count leaves an arc.
Glyph RingPattern(int divisions, int first, int count) {
  return [=](cairo_t* cr, double w, double h) {
    Rgb(cr, 0xFFFFFF);
    cairo_paint(cr);
    cairo_arc(cr, w / 2, h / 2, w / 2 - 1, 0, 2 * M_PI);
    Rgb(cr, 0xB0B0B0);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Twelve cells need more room than eight, so they sit farther out and are smaller: in a
    // 32-pixel icon the radius is 11.52 against 10.56 and the cell width 4.8 against 6.4. Any
    // division other than 8 gets the values for twelve.
    const double radius = w * (divisions == 8 ? 0.33 : 0.36);
    const double cw = w * (divisions == 8 ? 0.2 : 0.15);
    for (int i = 0; i < count; ++i) {
      const double t = (i + first) * 2 * M_PI / divisions;
      // Sine for x and minus cosine for y make step 0 the top and count clockwise. Five cells of
      // eight from step 2 run from 90 to 270 degrees: right, through the bottom, to the left.
      // Seven of twelve from step 3 cover the same arc.
      const double x = w / 2 + radius * std::sin(t);
      const double y = h / 2 - radius * std::cos(t);
      PatternCell(cr, x - cw / 2, y - cw * 0.375, cw, cw * 0.75, i % 2 ? 0x7FB2E5 : 0xF2B66D);
    }
  };
}

// `x` is the left edge of a 16-pixel tile in the strip. All the points stay between x + 1 and x +
// 15, so a book does not reach into the next tile.
void TreeBook(cairo_t* cr, double x, unsigned colour, bool open) {
  if (open) {
    cairo_move_to(cr, x + 8, 4);
    cairo_line_to(cr, x + 1, 2);
    cairo_line_to(cr, x + 1, 13);
    cairo_line_to(cr, x + 8, 15);
    cairo_line_to(cr, x + 15, 13);
    cairo_line_to(cr, x + 15, 2);
    cairo_close_path(cr);
  } else {
    cairo_rectangle(cr, x + 3, 1, 10, 14);
  }
  Rgb(cr, colour);
  cairo_fill_preserve(cr);
  Rgb(cr, 0x000000);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The spine comes last, because the fill of the open pages would cover it.
  if (open) Line(cr, x + 8, 4, x + 8, 15, 1);
}

bool BrowserArt() {
  const std::vector<std::pair<int, Glyph>> patterns = {
      {237, GridPattern(2, 2, false)}, {238, GridPattern(3, 4, false)}, {239, GridPattern(3, 2, true)},
      {240, GridPattern(5, 3, true)},  {241, PiePattern(4)},            {242, PiePattern(8)},
      {243, RingPattern(8, 0, 8)},     {244, RingPattern(12, 0, 12)},   {245, RingPattern(8, 2, 5)},
      {246, RingPattern(12, 3, 7)}};
  for (const auto& [id, glyph] : patterns) {
    if (!WriteIcon(std::to_string(id) + ".ico", {32}, glyph)) return false;
  }
  // One picture holds the eleven images side by side, and an image is found by its position: tile
  // i starts at column 16 * i. The order is five drives, two folders, then a closed and an open
  // book in each of two colours. Moving a tile changes what every later index shows.
  cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16 * 11, 16);
  cairo_t* cr = cairo_create(strip);
  // The background has to be exactly this colour in the pixels no image covers, so it is painted
  // before any of the tiles.
  Rgb(cr, 0x008080);
  cairo_paint(cr);
  for (int i = 0; i < 5; ++i) {
    // Drives.
    cairo_rectangle(cr, i * 16 + 1.5, 5.5, 13, 7);
    Rgb(cr, 0xC0C0C0);
    cairo_fill_preserve(cr);
    Rgb(cr, 0x000000);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  for (int i = 5; i < 7; ++i) {
    // Folders, closed and open.
    cairo_rectangle(cr, i * 16 + 1.5, 4.5, 13, 9);
    Rgb(cr, i == 5 ? 0xE8C860 : 0xF8E090);
    cairo_fill_preserve(cr);
    Rgb(cr, 0x000000);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  TreeBook(cr, 7 * 16, 0x40A040, false);
  TreeBook(cr, 8 * 16, 0x40A040, true);
  TreeBook(cr, 9 * 16, 0x4060D0, false);
  TreeBook(cr, 10 * 16, 0x4060D0, true);
  cairo_destroy(cr);
  // The context is gone by now, but the surface has its own lifetime and is released after the
  // file has been written.
  const bool written = WriteBmp("556.bmp", strip);
  cairo_surface_destroy(strip);
  return written;
}
}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  const std::optional<std::string> folder =
      ReadOutputFolderArgument(argc, argv, "kavelo-res-art", "usage: kavelo-res-art <output folder>\n", &status);
  // Without a folder nothing is drawn, and the exit code is the one the argument reader stored in
  // `status`.
  if (!folder) return status;
  art::SetOutputFolder(*folder);
  // The folder is set first because the writers below depend on it. The chain stops at the first
  // step that fails and the program returns 1; files finished before that stay in the folder. A
  // new group of pictures has to be added to this chain to be written at all and to count in the
  // exit code.
  const bool ok = MainBar() && SubBar() && EditBarAndPalette() && SelectType() && PaletteButton(1097, 21, 16, false) &&
                  PaletteButton(1098, 20, 15, true) && Splash() && Icons() && PositionDisc() && HandCursors() &&
                  CutOutIcons() && BrowserArt() && art::DistortionShapes() && art::ShadowPositions();
  return ok ? 0 : 1;
}

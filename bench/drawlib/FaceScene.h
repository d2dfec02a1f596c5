#pragma once
// The face the face benchmark draws: 300 figure parts (rectangles, rounded
// rectangles and ellipses, turned and mirrored, with solid, hatch and
// gradation fills and pens of every kind) spread over a 120 mm label,
// always the same. The drawing library's tests pin its pixels, so that
// work on the benchmark's speed cannot change what it draws.

#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/devicecontext/DcFactory.h"

namespace face_scene {

inline constexpr int kParts = 300;
inline constexpr int kFaceUnits = 1200;  // a 120 mm disc label

// The pixels across a face drawn at `dpi`, a pixel to spare on each side.
inline int FaceSide(int dpi) { return static_cast<int>(std::ceil(kFaceUnits / 254.0 * dpi)) + 2; }

// Attaches `dc` to `surface` (FaceSide(dpi) pixels across) with the face's
// units, tenths of a millimetre, at `dpi` and its centre in the middle.
inline void AttachFace(CDC& dc, cairo_surface_t* surface, int dpi, bool printing) {
  dc.Attach(CreateImageDC(surface, dpi));
  dc.m_bPrinting = printing;
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(254, 254);
  dc.SetViewportExt(dpi, dpi);
  dc.SetViewportOrg(FaceSide(dpi) / 2, FaceSide(dpi) / 2);
}

// A part and what bare cairo needs to draw the same figure.
struct FacePart {
  std::unique_ptr<CVwFigParts> part;
  DRECT frame;
  int shape;
  double angle;  // after mirroring
  FIG_PEN pen;
  FIG_FILL fill;
};

inline std::vector<FacePart> MakeFace() {
  std::vector<FacePart> face;
  unsigned seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(range));
  };
  // Red, green, blue drawn in that order whatever order a compiler takes
  // arguments in, so that every build draws the same face.
  auto color = [&next] {
    const int r = next(256);
    const int g = next(256);
    const int b = next(256);
    return RGB(r, g, b);
  };
  for (int i = 0; i < kParts; ++i) {
    auto part = std::make_unique<CVwFigParts>();
    const double x = next(kFaceUnits) - kFaceUnits / 2, y = next(kFaceUnits) - kFaceUnits / 2;
    const double w = 40 + next(200), h = 40 + next(200);
    const DRECT frame = {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
    part->SetFrameDRect(&frame);
    const int shapes[3] = {CVwFigParts::kRectangle, CVwFigParts::kRoundRect, CVwFigParts::kEllipse};
    part->SetShape(shapes[i % 3]);
    FIG_SHAPE shape = part->ShapeRecord();
    shape.roundness = {30, 30};
    part->SetAttribute(FigAttributeId::kShape, reinterpret_cast<INT_PTR>(&shape), 0);
    const FIG_PEN pen = {1 + i % 5, static_cast<double>(next(8)), color()};
    part->SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
    FIG_FILL fill = part->Fill();
    fill.mode = 1 + i % 3;
    fill.hatch = i % 6;
    fill.faceColor = color();
    fill.backColor = color();
    fill.grad.shape = i % 4;
    fill.grad.angle = next(360);
    fill.grad.offsetX = fill.grad.offsetY = 50;
    part->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
    if (i % 4 != 0) part->SetAngle(next(360));
    if (i % 7 == 0) part->Mirror(nullptr, i % 2);
    const double angle = part->GetAngle();
    face.push_back({std::move(part), frame, shapes[i % 3], angle, pen, fill});
  }
  return face;
}

}  // namespace face_scene

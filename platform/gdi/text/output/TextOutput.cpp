#include "platform/gdi/text/output/TextOutput.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/text/glyphs/ColourGlyphImage.h"
#include "platform/gdi/text/glyphs/GlyphMask.h"
#include "platform/gdi/text/output/DcText.h"

namespace {

// Directions of a run turned by its escapement: along the baseline, and
// across it towards the descent (device pixels, y down).
struct RunFrame {
  double startX, startY;
  double ux, uy, dx, dy;
  DevicePoint At(double along, double across) const {
    return {startX + along * ux + across * dx, startY + along * uy + across * dy};
  }
};

// Cuts a convex polygon to the box [l, r] x [t, b].
std::vector<DevicePoint> ClipToBox(std::vector<DevicePoint> polygon, double l, double t, double r, double b) {
  auto edge = [&](auto inside, auto cross) {
    std::vector<DevicePoint> out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const DevicePoint a = polygon[i], c = polygon[(i + 1) % polygon.size()];
      if (inside(a)) out.push_back(a);
      if (inside(a) != inside(c)) out.push_back(cross(a, c));
    }
    polygon = std::move(out);
  };
  auto atX = [](double x) {
    return [x](DevicePoint a, DevicePoint c) { return DevicePoint{x, a.y + (c.y - a.y) * (x - a.x) / (c.x - a.x)}; };
  };
  auto atY = [](double y) {
    return [y](DevicePoint a, DevicePoint c) { return DevicePoint{a.x + (c.x - a.x) * (y - a.y) / (c.y - a.y), y}; };
  };
  edge([&](DevicePoint p) { return p.x >= l; }, atX(l));
  edge([&](DevicePoint p) { return p.x <= r; }, atX(r));
  edge([&](DevicePoint p) { return p.y >= t; }, atY(t));
  edge([&](DevicePoint p) { return p.y <= b; }, atY(b));
  return polygon;
}

// A closed bar along the baseline from `from` to `to`, its top edge
// `offset` below the baseline.
void AppendBar(const RunFrame& frame, double from, double to, double offset, double thickness,
               std::vector<GlyphPathPoint>& path) {
  const DevicePoint corners[4] = {frame.At(from, offset), frame.At(to, offset), frame.At(to, offset + thickness),
                                  frame.At(from, offset + thickness)};
  for (int i = 0; i < 4; ++i) {
    const BYTE type = i == 0 ? PT_MOVETO : i == 3 ? static_cast<BYTE>(PT_LINETO | PT_CLOSEFIGURE) : PT_LINETO;
    path.push_back({corners[i].x, corners[i].y, type});
  }
}

void AddToPath(DeviceContext& dc, const std::vector<GlyphPathPoint>& path) {
  if (path.empty()) return;
  std::vector<DevicePoint> points;
  std::vector<BYTE> types;
  for (const auto& p : path) {
    points.push_back({p.x, p.y});
    types.push_back(p.type);
  }
  dc.AddPathOutline(points.data(), types.data(), static_cast<int>(points.size()), false);
}

// Paints the run's colour glyphs inside the limit, over its outlines. A
// raster operation other than copying (text drawn to be undone by drawing
// it again) cannot mix colours: there a colour glyph's shape takes it in
// the text colour, as an outline's would.
void PaintColourGlyphs(DeviceContext& dc, const std::vector<PlacedColourGlyph>& glyphs, const RECT& limit) {
  const DcState& state = dc.State();
  for (const PlacedColourGlyph& glyph : glyphs) {
    for (const RECT& piece : ColourGlyphImage::Pieces(glyph, limit)) {
      const ColourGlyphImage image(glyph, piece);
      if (image.Empty()) continue;
      if (state.rop2 == R2_COPYPEN) {
        dc.PaintDevicePicture(image.X(), image.Y(), image.Pixels(), image.Width(), image.Height());
      } else {
        const std::vector<BYTE> coverage = image.Coverage();
        dc.PaintDeviceMask(image.X(), image.Y(), coverage.data(), image.Width(), image.Height(), image.Width(),
                           state.textColor);
      }
    }
  }
}

}  // namespace

BOOL OutputText(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, WStringView text, const int* dx,
                int underlineUnit) {
  const DcText view(dc);
  if (!view.HasFont()) return FALSE;
  const RealizedFont& font = view.Font();
  const DcState& state = dc.State();
  const UINT align = state.textAlign;
  const POINT reference = (align & TA_UPDATECP) ? state.currentPos : POINT{x, y};
  const POINT device = dc.LogicalToDevice(reference);
  // Text added to a path becomes outlines, from faces that have them.
  const bool inPath = state.pathState == DcState::PathState::Open;
  const TextRun run = view.Run(text, dx, inPath ? RealizedFont::GlyphUse::kOutline : RealizedFont::GlyphUse::kDrawn);
  dc.RecordCall("ExtTextOut", {reference.x, reference.y, static_cast<LONG>(options)}, {device.x, device.y},
                Utf16ToUtf8(text));

  // Pixel (x, y) is centred on (x, y): the corner the baseline starts at
  // is half a pixel up and left of the reference pixel's centre.
  RunFrame frame{};
  run.BaselineStart(device.x - 0.5, device.y - 0.5, align, frame.startX, frame.startY);
  const RealizedFont::Directions directions = font.TextDirections();
  frame.ux = directions.alongX;
  frame.uy = directions.alongY;
  frame.dx = directions.descentX;
  frame.dy = directions.descentY;

  std::vector<GlyphPathPoint> path;
  run.AppendPath(frame.startX, frame.startY, path);
  if (underlineUnit >= 0 && underlineUnit < static_cast<int>(text.size())) {
    const auto& advances = run.Advances();
    double from = 0;
    for (int i = 0; i < underlineUnit; ++i) from += advances[i];
    AppendBar(frame, from, from + advances[underlineUnit], font.UnderlineOffset(), font.UnderlineThickness(), path);
  }

  if (inPath) {
    AddToPath(dc, path);
  } else {
    RECT box = dc.EffectiveClip().Bounds();
    RECT deviceRect{};
    if (rect) {
      const POINT a = dc.LogicalToDevice(POINT{rect->left, rect->top});
      const POINT b = dc.LogicalToDevice(POINT{rect->right, rect->bottom});
      deviceRect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    const bool clipped = rect && (options & ETO_CLIPPED);
    if (clipped) {
      box = RECT{std::max(box.left, deviceRect.left), std::max(box.top, deviceRect.top),
                 std::min(box.right, deviceRect.right), std::min(box.bottom, deviceRect.bottom)};
    }
    // A filled polygon takes the pixels whose centres it holds, so a pixel
    // rectangle's polygon runs along the pixels' outer edges.
    std::vector<DevicePoint> background;
    if (rect && (options & ETO_OPAQUE)) {
      const double l = deviceRect.left - 0.5, t = deviceRect.top - 0.5;
      const double r = deviceRect.right - 0.5, b = deviceRect.bottom - 0.5;
      background = {{l, t}, {r, t}, {r, b}, {l, b}};
    } else if (state.bkMode == OPAQUE && run.Width() != 0) {
      const double ascent = font.Metrics().tmAscent, descent = font.Metrics().tmDescent;
      background = {frame.At(0, -ascent), frame.At(run.Width(), -ascent), frame.At(run.Width(), descent),
                    frame.At(0, descent)};
      if (clipped) {
        background = ClipToBox(std::move(background), deviceRect.left - 0.5, deviceRect.top - 0.5,
                               deviceRect.right - 0.5, deviceRect.bottom - 0.5);
      }
    }
    if (background.size() >= 3) dc.FillDeviceFigures({DeviceFigure{background, true}}, ALTERNATE, state.bkColor);
    for (const RECT& piece : GlyphMask::Pieces(path, box)) {
      const GlyphMask mask(path, piece);
      if (!mask.Empty()) {
        dc.PaintDeviceMask(mask.X(), mask.Y(), mask.Coverage(), mask.Width(), mask.Height(), mask.Stride(),
                           state.textColor);
      }
    }
    PaintColourGlyphs(dc, run.ColourGlyphs(frame.startX, frame.startY), box);
  }

  if (align & TA_UPDATECP) {
    double x1, y1;
    run.MovedReference(device.x, device.y, align, x1, y1);
    const DevicePoint moved = dc.DeviceToLogicalExact(x1, y1);
    dc.SetCurrentPosition(POINT{static_cast<LONG>(std::lround(moved.x)), static_cast<LONG>(std::lround(moved.y))});
  }
  return TRUE;
}

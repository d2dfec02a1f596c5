// Drawing a text box: the frame is mapped to the context's origin at the
// same scale, then a shadow pass and a text pass walk every line and
// character. A character goes out as plain text in its style's colour, or
// (mirrored, hatched, outlined, or under a gradation) as its glyph outline
// stroked and filled with the style's pen and brush (VwTextPartsGlyphs.cpp).
// Underlines are bars under runs of one colour. On a printer every colour
// takes the print gamma.

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "app/text/glyphs/TextContext.h"
#include "app/text/textbox/VwTextParts.h"
#include "platform/gdi/api/GdiObject.h"

namespace {

// An underline bar is this part of its line's thickness thick.
constexpr double kUnderlineThickness = 0.06;

COLORREF Shown(COLORREF colour, bool printer) { return printer ? ApplyPrintGamma(colour) : colour; }

}  // namespace

// What one pass has selected into the context: the font, pen and brush of
// the style in use, and what it found there.
struct CVwTextParts::PassState {
  PassState(CVwTextParts* part, CDC* dc, double angle) : font(part, dc, angle) {}
  StyleFont font;
  std::unique_ptr<CPen> pen;
  std::unique_ptr<CBrush> brush;
  CGdiObject* oldPen = nullptr;
  CGdiObject* oldBrush = nullptr;
  int styleIndex = -1;
  int path = 0;
  bool notFilled = false;
};

void CVwTextParts::Draw(CDC* dc, CVwEventDefine*) {
  const DRECT frame = FrameRect();
  const int l = TruncateToInt(frame.left);
  const int t = TruncateToInt(frame.top);
  const long long longer = std::max(static_cast<long long>(TruncateToInt(frame.right)) - l,
                                    static_cast<long long>(TruncateToInt(frame.bottom)) - t);
  // A frame without extent, or beyond the coordinates a context takes,
  // shows nothing.
  if (longer <= 0 || longer > INT_MAX / 2 || l > INT_MAX / 2 || t > INT_MAX / 2) return;
  const int side = static_cast<int>(longer);
  const int saved = dc->SaveDC();
  // The frame's left-top becomes the origin, at the scale the context had
  // (measured over a square so that both axes keep it).
  POINT square[2] = {{l, t}, {l + side, t + side}};
  dc->LPtoDP(square, 2);
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowOrg(0, 0);
  dc->SetWindowExt(side, side);
  dc->SetViewportOrg(square[0].x, square[0].y);
  dc->SetViewportExt(square[1].x - square[0].x, square[1].y - square[0].y);
  {
    WorkScope work(this);
    if (work.Work() != nullptr && work.Work()->count > 0) {
      const int oldMode = dc->SetBkMode(TRANSPARENT);
      DrawText(dc, (frame.right - frame.left) / 2, (frame.bottom - frame.top) / 2, DegreesToRadians(m_dAngle),
               m_wMirror);
      dc->SetBkMode(oldMode);
    }
  }
  dc->RestoreDC(saved);
}

void CVwTextParts::DrawText(CDC* dc, double cx, double cy, double angle, WORD mirror) {
  for (int shadow : {1, 0}) {
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
    const COLORREF background = dc->GetBkColor();
    int fill = 1;
    if (!shadow && m_gradation.on) {
      // The gradation fills the characters and clips the text pass to
      // them, which then adds only the outlines.
      DrawGradientText(dc, cx, cy, angle, mirror);
      fill = 0;
    }
    DrawTextPass(dc, fill, shadow, cx, cy, angle, mirror);
    dc->SetBkColor(background);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
  }
}

int CVwTextParts::NeedsOutlinePath(int styleIndex, int shadow, int fill, WORD mirror) const {
  if (mirror & (kMirrorX | kMirrorY)) return 1;
  const TEXTBOXSTYLE& style = m_pWork->styles[styleIndex];
  const LONG kind = shadow ? style.shadowFillKind : style.fillKind;
  const bool outline = !shadow && style.outlineOn != 0;
  if (kind == TEXTBOXSTYLE::kHatched) return 1;
  if ((kind == TEXTBOXSTYLE::kNoFill || kind == TEXTBOXSTYLE::kSolid) && outline) return 1;
  return fill == 0 ? 1 : 0;
}

int CVwTextParts::CreateOutlinePen(CPen* pen, const TEXTBOXSTYLE& style, bool printer) const {
  if (!style.outlineOn) return 0;
  // The width is in tenths of a millimetre.
  const int width = RoundHalfAway(m_dResolution * style.outlineWidth / 254.0);
  return pen->CreatePen(PS_SOLID, width, Shown(style.outlineColor, printer)) ? 1 : 0;
}

int CVwTextParts::CreateFillBrush(CBrush* brush, const TEXTBOXSTYLE& style, int shadow, bool printer) const {
  const LONG kind = shadow ? style.shadowFillKind : style.fillKind;
  const COLORREF colour = Shown(shadow ? style.shadowFillColor : style.fillColor, printer);
  if (kind == TEXTBOXSTYLE::kSolid) return brush->CreateSolidBrush(colour) ? 1 : 0;
  if (kind == TEXTBOXSTYLE::kHatched) {
    const LONG hatch = shadow ? style.shadowHatch : style.hatch;
    return brush->CreateHatchBrush(HatchStyle(static_cast<DWORD>(hatch)), colour) ? 1 : 0;
  }
  return 0;
}

void CVwTextParts::SetUpPassStyle(CDC* dc, PassState* state, int styleIndex, int fill, int shadow, WORD mirror) {
  const TEXTBOXSTYLE& style = m_pWork->styles[styleIndex];
  const bool printer = IsPrinterContext(dc);
  state->styleIndex = styleIndex;
  state->font.Select(style);
  state->path = NeedsOutlinePath(styleIndex, shadow, fill, mirror);
  state->notFilled = false;
  // The previous style's pen and brush leave the context before they go;
  // a style that asks for none draws with the null ones.
  dc->SelectStockObject(NULL_PEN);
  dc->SelectStockObject(NULL_BRUSH);
  state->pen.reset();
  state->brush.reset();
  if (state->path) {
    if (!shadow) {
      auto pen = std::make_unique<CPen>();
      if (CreateOutlinePen(pen.get(), style, printer)) {
        dc->SelectObject(pen.get());
        state->pen = std::move(pen);
      }
    }
    if (fill) {
      auto brush = std::make_unique<CBrush>();
      if (CreateFillBrush(brush.get(), style, shadow, printer)) {
        dc->SelectObject(brush.get());
        state->brush = std::move(brush);
      }
      // Hatch lines lie on the hatch background.
      dc->SetBkColor(Shown(shadow ? style.shadowHatchBackColor : style.hatchBackColor, printer));
      dc->SetBkMode(OPAQUE);
    }
    return;
  }
  dc->SetTextColor(Shown(shadow ? style.shadowFillColor : style.fillColor, printer));
  dc->SetBkMode(TRANSPARENT);
  state->notFilled = (shadow ? style.shadowFillKind : style.fillKind) == TEXTBOXSTYLE::kNoFill;
}

void CVwTextParts::OffsetInLine(int pathFlag, double thickness, double crossSize, double* x, double* y,
                                const TEXTMETRICA& tm) const {
  const LONG alignment = m_layout.characterAlignment;
  if (alignment == TEXTBOXLAYOUT::kNearSide) return;
  const bool centred = alignment == TEXTBOXLAYOUT::kCentred;
  if (pathFlag) {
    // The origin is the glyph's baseline.
    const double e = centred ? (thickness + crossSize) / 2 : thickness;
    if (IsHorizontal()) {
      *y += e - tm.tmDescent;
    } else {
      *x -= e - tm.tmDescent;
    }
    return;
  }
  // The origin is the top of the character's cell.
  if (IsHorizontal()) {
    *y += centred ? (thickness - tm.tmHeight) / 2 : thickness - tm.tmHeight;
  } else {
    *x -= centred ? (thickness - crossSize) / 2 : thickness - crossSize;
  }
}

void CVwTextParts::DrawTextPass(CDC* dc, int fill, int shadow, double cx, double cy, double angle, WORD mirror) {
  if (!m_pWork || m_pWork->count == 0) return;
  const TEXTBOX_CONTENT& w = *m_pWork;
  const bool horizontal = IsHorizontal();
  const double frameWidth = FrameRect().right - FrameRect().left;
  PassState state(this, dc, angle);
  state.oldPen = dc->SelectStockObject(NULL_PEN);
  state.oldBrush = dc->SelectStockObject(NULL_BRUSH);
  SetUpPassStyle(dc, &state, w.styleIndex[0], fill, shadow, mirror);
  for (int g = 0; g < w.lineCount; ++g) {
    const TEXTBOXLINE& line = w.lines[g];
    const DPOINT start = horizontal ? DPOINT{line.start, line.cross} : DPOINT{frameWidth - line.cross, line.start};
    double reference = 0;
    bool referenced = false;
    const int end = LineEnd(g);
    for (int i = line.first; i < end && w.text[i] != '\n';) {
      const bool pair = IsPairAt(i, end);
      const int step = pair ? 2 : 1;
      const UINT code = pair ? w.text[i] * 256u + w.text[i + 1] : w.text[i];
      if (w.styleIndex[i] != state.styleIndex) SetUpPassStyle(dc, &state, w.styleIndex[i], fill, shadow, mirror);
      const TEXTBOXSTYLE& style = w.styles[w.styleIndex[i]];
      if (shadow && !style.shadowOn) {
        i += step;
        continue;
      }
      const double cross = GetCrossSize(style);
      double x = start.x;
      double y = start.y;
      if (shadow) {
        x += cross * style.shadowX / 100;
        y += cross * style.shadowY / 100;
      }
      (horizontal ? x : y) += w.positions[i];
      const TEXTMETRICA& tm = state.font.Metrics();
      OffsetInLine(state.path, line.thickness, cross, &x, &y, tm);
      if (!shadow) {
        const double r = UnderlineReference(state.path, x, y, tm);
        reference = !referenced ? r : (horizontal ? std::max(reference, r) : std::min(reference, r));
        referenced = true;
      }
      if (angle != 0) {
        DPOINT p{x, y};
        RotateDPoints(angle, cx, cy, &p, 1);
        x = p.x;
        y = p.y;
      }
      if (state.path || state.notFilled) {
        DrawGlyphOutline(dc, code, x, y, cx, cy, angle, mirror, style);
      } else {
        dc->TextOut(RoundHalfAway(x), RoundHalfAway(y), reinterpret_cast<LPCSTR>(w.text + i), step);
      }
      i += step;
    }
    if (!shadow && referenced) DrawUnderlines(dc, g, reference, cx, cy, angle, mirror);
  }
  dc->SelectObject(state.oldPen);
  dc->SelectObject(state.oldBrush);
}

double CVwTextParts::UnderlineReference(int pathFlag, double x, double y, const TEXTMETRICA& tm) const {
  // Underlines of a line lie under its lowest character (leftmost for
  // vertical lines).
  const double below = pathFlag ? tm.tmDescent / 2.0 : (tm.tmHeight + tm.tmAscent) / 2.0;
  return IsHorizontal() ? y + below : x - below;
}

void CVwTextParts::UnderlineBars(int line, double reference,
                                 const std::function<void(const DRECT&, COLORREF)>& visit) const {
  const TEXTBOX_CONTENT& w = *m_pWork;
  const TEXTBOXLINE& l = w.lines[line];
  const bool horizontal = IsHorizontal();
  const double h = kUnderlineThickness * l.thickness;
  const double from = horizontal ? reference : reference - h;
  const double to = horizontal ? reference + h - 1 : reference - 1;
  const auto bar = [&](double runStart, double runEnd, COLORREF colour) {
    visit(horizontal ? DRECT{runStart, from, runEnd, to} : DRECT{from, runStart, to, runEnd}, colour);
  };
  const int end = LineEnd(line);
  bool open = false;
  double runStart = 0;
  COLORREF runColour = 0;
  int last = -1;
  for (int i = l.first; i < end && w.text[i] != '\n'; i += IsPairAt(i, end) ? 2 : 1) {
    const TEXTBOXSTYLE& style = w.styles[w.styleIndex[i]];
    const bool underlined = (style.flags & TEXTBOXSTYLE::kUnderline) != 0;
    const double at = l.start + w.positions[i];
    if (open && (!underlined || style.fillColor != runColour)) {
      bar(runStart, at, runColour);
      open = false;
    }
    if (underlined && !open) {
      open = true;
      runStart = at;
      runColour = style.fillColor;
    }
    last = i;
  }
  if (!open) return;
  // The last character's run ends where the character does, but never
  // past the line.
  const TEXTBOXSTYLE& style = w.styles[w.styleIndex[last]];
  const double extent = horizontal ? w.advances[last] : TextSizeToUnits(style, style.size);
  bar(runStart, std::min(l.start + w.positions[last] + extent, l.start + l.length), runColour);
}

void CVwTextParts::DrawUnderlines(CDC* dc, int line, double reference, double cx, double cy, double angle,
                                  WORD mirror) {
  const bool printer = IsPrinterContext(dc);
  UnderlineBars(line, reference, [&](const DRECT& bar, COLORREF colour) {
    DrawUnderlineBar(dc, bar, Shown(colour, printer), cx, cy, angle, mirror);
  });
}

void CVwTextParts::TurnLikeText(DPOINT* points, int count, double cx, double cy, double angle, WORD mirror) {
  if (angle != 0) RotateDPoints(angle, cx, cy, points, count);
  for (int i = 0; i < count; ++i) {
    if (mirror & kMirrorX) points[i].x = 2 * cx - points[i].x;
    if (mirror & kMirrorY) points[i].y = 2 * cy - points[i].y;
  }
}

void CVwTextParts::DrawUnderlineBar(CDC* dc, const DRECT& bar, COLORREF colour, double cx, double cy, double angle,
                                    WORD mirror) {
  const double degrees = std::round(angle * 180 / kPi);
  if (std::fmod(degrees, 90) != 0) {
    DPOINT corners[4];
    DRectToCorners(bar.left, bar.top, bar.right, bar.bottom, corners);
    TurnLikeText(corners, 4, cx, cy, angle, mirror);
    FIG_FILL fill{};
    fill.mode = CFDC::kFillSolid;
    fill.faceColor = colour;
    CVwFDC fdc(dc->GetSafeHdc());
    fdc.SetAttributes(nullptr, nullptr, &fill, nullptr);
    fdc.Polygon(corners, 4, 0);
    return;
  }
  DPOINT corners[2] = {{bar.left, bar.top}, {bar.right, bar.bottom}};
  TurnLikeText(corners, 2, cx, cy, angle, mirror);
  DRECT r{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  NormalizeDRect(&r);
  RECT device{RoundHalfAway(r.left), RoundHalfAway(r.top), RoundHalfAway(r.right), RoundHalfAway(r.bottom)};
  dc->LPtoDP(&device);
  if (device.right < device.left) std::swap(device.left, device.right);
  if (device.bottom < device.top) std::swap(device.top, device.bottom);
  // However thin, a bar shows: at least one device pixel each way.
  device.right = std::max(device.right, device.left + 1);
  device.bottom = std::max(device.bottom, device.top + 1);
  const int saved = dc->SaveDC();
  dc->SetMapMode(MM_TEXT);
  dc->SetWindowOrg(0, 0);
  dc->SetViewportOrg(0, 0);
  CBrush brush;
  brush.CreateSolidBrush(colour);
  dc->FillRect(&device, &brush);
  dc->RestoreDC(saved);
}

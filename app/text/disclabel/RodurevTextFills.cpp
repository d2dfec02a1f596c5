// Gradation and picture fills of a disc-label text part: the characters'
// glyph paths (and the underline bars) are united into one region, and the
// drawing context fills that region's box with the pass's gradation or
// picture, clipped to it. Also the envelope set-up and character cells of
// deformed text.

#include <algorithm>
#include <cstring>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/dc/DevicePixels.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "app/text/glyphs/TextContext.h"

namespace {

// MakeDrawingFill passes one of these two sides to the gradation as dibSize; the printer's is four
// times as long.
constexpr int kPrinterGradationSide = 256;
constexpr int kScreenGradationSide = 64;

}  // namespace

// Copies the pass's gradation and fits it to the part's turn and mirror. The turn is taken off
// first and the mirror applied to the result: a gradation angle of 30 in a part turned by 90 gives
// -60, normalized to 300.
void CRodurevTextParts::MakeGradation(TEXT_GRADATION* out, int shadow, WORD mirror) const {
  const TEXTFILL& fill = PassFill(shadow);
  TEXT_GRADATION g{};
  g.mark = 1;
  g.shape = fill.gradShape;
  g.angle = fill.gradAngle;
  g.centreX = fill.centreX;
  g.centreY = fill.centreY;
  g.stopCount = fill.stopCount;
  std::copy(fill.stopPos, fill.stopPos + TEXTFILL::kStops, g.stopPos);
  std::copy(fill.stopColor, fill.stopColor + TEXTFILL::kStops, g.stopColor);
  if (m_dAngle != 0) g.angle = NormalizeDegrees(g.angle - m_dAngle);
  MirrorGradation(&g, mirror);
  *out = g;
}

// Shape 0 mirrors by its angle, shapes 1 and 2 by their centre and shape 3 by both; other shapes
// stay as they are. An angle of 30 becomes 150 across x and 330 across y, or 210 with both.
// Centres are percentages, so 20 becomes 80.
void MirrorGradation(TEXT_GRADATION* g, WORD mirror) {
  const bool x = (mirror & CVwRectParts::kMirrorX) != 0;
  const bool y = (mirror & CVwRectParts::kMirrorY) != 0;
  switch (g->shape) {
    case 0:
      if (x) g->angle = NormalizeDegrees(180 - g->angle);
      if (y) g->angle = NormalizeDegrees(360 - g->angle);
      break;
    case 3:
      if (x) {
        g->centreX = 100 - g->centreX;
        g->angle = NormalizeDegrees(180 - g->angle);
      }
      if (y) {
        g->centreY = 100 - g->centreY;
        g->angle = NormalizeDegrees(360 - g->angle);
      }
      break;
    case 1:
    case 2:
      if (x) g->centreX = 100 - g->centreX;
      if (y) g->centreY = 100 - g->centreY;
      break;
    default:
      break;
  }
}

void MakeDrawingFill(CDC* dc, FIG_FILL* out, const TEXT_GRADATION& g) {
  FIG_FILL fill{};
  fill.mode = 3;
  fill.hatch = 0;
  fill.faceColor = 0;
  fill.backColor = 0xFFFFFF;
  // Shapes outside 1 to 3 are drawn as shape 0.
  fill.grad.shape = g.shape >= 1 && g.shape <= 3 ? static_cast<int>(g.shape) : 0;
  fill.grad.dibSize = IsPrinterContext(dc) ? kPrinterGradationSide : kScreenGradationSide;
  // The sign changes because the drawing fill counts its angle the other way round from the text
  // gradation.
  fill.grad.angle = -g.angle;
  fill.grad.offsetX = g.centreX;
  fill.grad.offsetY = g.centreY;
  fill.grad.stopCount = g.stopCount;
  for (int i = 0; i < TEXTFILL::kStops; ++i) {
    fill.grad.stopPos[i] = g.stopPos[i];
    fill.grad.stopColor[i] = g.stopColor[i];
  }
  *out = fill;
}

// Turns the context's closed path into a region and unites it with area. PathToRegion uses up the
// path, and the attached CRgn deletes the new region at the end. When no region can be made, area
// and any stay as they were.
void CRodurevTextParts::AddPathToUnion(CDC* dc, CRgn* area, bool* any) {
  const HRGN made = PathToRegion(dc->GetSafeHdc());
  if (made == nullptr) return;
  CRgn glyph;
  glyph.Attach(made);
  if (!*any) {
    // CombineRgn needs an existing region as its target, so the first glyph creates an empty one.
    // Until then area has no handle, which is why callers test any before they fill.
    area->CreateRectRgn(0, 0, 0, 0);
    *any = true;
  }
  area->CombineRgn(area, &glyph, RGN_OR);
}

// Fills the box around the united characters, clipped to the characters themselves. A gradation or
// picture therefore runs across the whole text instead of starting anew at each character.
void CRodurevTextParts::FillRegionUnion(CDC* dc, int shadow, CRgn* area) {
  const int saved = dc->SaveDC();
  RECT device{};
  area->GetRgnBox(&device);
  RECT logical = device;
  // The region's box is in device units while Rectangle takes logical ones. The clip below uses
  // the region as it is, in device units.
  dc->DPtoLP(&logical);
  ExtSelectClipRgn(dc->GetSafeHdc(), *area, RGN_AND);
  TEXT_GRADATION gradation{};
  MakeGradation(&gradation, shadow, m_wMirror);
  FIG_FILL fill{};
  MakeDrawingFill(dc, &fill, gradation);
  const TEXTFILL& passFill = PassFill(shadow);
  HGLOBAL picture = nullptr;
  // A picture fill without an image keeps mode 3 and is drawn as a gradation.
  if (passFill.kind == TEXTFILL::kImage && passFill.image != nullptr) {
    fill.mode = 4;
    picture = passFill.image->GetDibHandle();
  }
  {
    CVwFDC fdc(dc->GetSafeHdc());
    // The gradation colours were not corrected in Draw, so for a printer the gamma is applied
    // through this context.
    fdc.m_dGamma = IsPrinterContext(dc) ? CLbxApp::GetCurrent()->m_dPrintGamma : 1.0;
    fdc.SetDrawFlags(m_dwDrawFlags);
    fdc.SetAttributes(nullptr, nullptr, &fill, picture);
    DRECT box{static_cast<double>(logical.left), static_cast<double>(logical.top), static_cast<double>(logical.right),
              static_cast<double>(logical.bottom)};
    // The conversion to logical units can swap top and bottom, depending on the mapping mode.
    NormalizeDRect(&box);
    fdc.Rectangle(box.left, box.top, box.right, box.bottom, 0, (box.left + box.right) / 2,
                  (box.top + box.bottom) / 2);
  }
  dc->RestoreDC(saved);
}

// Goes through the characters as DrawStraightText does, but gathers their paths into one region
// and fills it after the last line. Paths are used whatever the style, so the origins are asked
// for with the path flag at 1.
void CRodurevTextParts::FillStraightText(CDC* dc, int shadow, const TEXT_TRANSFORM& t) {
  const int saved = dc->SaveDC();
  SavedObjects objects;
  SelectDrawingObjects(&objects, dc, 1, shadow, 0);
  {
    CFont upright;
    CreateTextFont(dc, &upright, 0);
    CSelectedFont selected(dc, &upright);
    LayoutText(dc, 0, 0);
  }
  CFont font;
  CreateTextFont(dc, &font, m_dAngle);
  CRgn area;
  bool any = false;
  {
    CSelectedFont selected(dc, &font);
    StraightClip(dc, t);
    for (int line = 0; line < m_work.lineCount; ++line) {
      const int n = CountLineCharacters(line);
      for (int k = 0; k < n; ++k) {
        UINT code = 0;
        BYTE bytes[2];
        GetCharacterCode(line, k, &code, bytes);
        const DPOINT o = GetCharacterOrigin(dc, line, k, 1, shadow, &t, 0);
        dc->BeginPath();
        const bool added = AddGlyphPath(dc, code, o, t);
        dc->EndPath();
        if (added) AddPathToUnion(dc, &area, &any);
      }
      POINT bar[4];
      // The bar joins the union, so the gradation or picture runs through text and underline
      // alike. A shadow gets no underline.
      if (!shadow && (m_style.styleBits & TEXTSTYLE::kUnderline) && UnderlinePolygon(dc, line, 1, t, bar)) {
        dc->BeginPath();
        dc->Polygon(bar, 4);
        dc->EndPath();
        AddPathToUnion(dc, &area, &any);
      }
    }
    if (any) FillRegionUnion(dc, shadow, &area);
  }
  RestoreDrawingObjects(&objects, dc);
  dc->RestoreDC(saved);
}

void CRodurevTextParts::FillArcText(CDC* dc, int shadow, const TEXT_TRANSFORM& t) {
  const int saved = dc->SaveDC();
  SavedObjects objects;
  SelectDrawingObjects(&objects, dc, 1, shadow, 0);
  {
    CFont upright;
    CreateTextFont(dc, &upright, 0);
    CSelectedFont selected(dc, &upright);
    const SHORT spacing = m_format.charSpacing;
    // The layout must match the one in DrawArcText, spacing rule included, or the outline drawn
    // afterwards would not lie on the filled characters.
    if (m_format.alignment == TEXTFORMAT::kJustified) m_format.charSpacing = 0;
    LayoutText(dc, 1, 0);
    m_format.charSpacing = spacing;
  }
  ClipToArcSector(dc);
  CRgn area;
  bool any = false;
  const int n = CountLineCharacters(0);
  for (int k = 0; k < n; ++k) {
    double turn = 0;
    const DPOINT o = GetArcCharacterPosition(dc, 0, k, 1, shadow, &t, &turn);
    if (o.x == kOffBand && o.y == kOffBand) continue;
    UINT code = 0;
    BYTE bytes[2];
    GetCharacterCode(0, k, &code, bytes);
    CFont font;
    CreateTextFont(dc, &font, NormalizeDegrees(m_dAngle + turn * 180 / kPi));
    // Declared after the font and so destroyed before it, which puts the old font back before this
    // one is deleted.
    CSelectedFont selected(dc, &font);
    dc->BeginPath();
    const bool added = AddGlyphPath(dc, code, o, t);
    dc->EndPath();
    if (added) AddPathToUnion(dc, &area, &any);
  }
  // When no character gave a region, area was not created and there is nothing to fill.
  if (any) FillRegionUnion(dc, shadow, &area);
  RestoreDrawingObjects(&objects, dc);
  dc->RestoreDC(saved);
}

// Gathers the deformed characters into one region. No clip is set here, so restoring the drawing
// objects is enough and the context is not saved as a whole.
void CRodurevTextParts::FillEnvelopeText(CDC* dc, int shadow, const TEXT_TRANSFORM& t) {
  SavedObjects objects;
  SelectDrawingObjects(&objects, dc, 1, shadow, 0);
  CFont font;
  CreateTextFont(dc, &font, 0);
  CRgn area;
  bool any = false;
  {
    CSelectedFont selected(dc, &font);
    LayoutText(dc, 0, 1);
    const DRECT f = FrameRect();
    ENVELOPE_RECORD record{};
    PrepareEnvelope(dc, t, &record, {0, 0, f.right - f.left, f.bottom - f.top});
    for (int line = 0; line < m_work.lineCount; ++line) {
      const int n = CountLineCharacters(line);
      for (int k = 0; k < n; ++k) {
        BYTE bytes[2];
        GetCharacterCode(line, k, &record.code, bytes);
        GetCharacterCell(dc, line, k, shadow, &record);
        dc->BeginPath();
        const bool added = AddEnvelopeGlyphPath(dc, &record);
        dc->EndPath();
        if (added) AddPathToUnion(dc, &area, &any);
      }
    }
    if (any) FillRegionUnion(dc, shadow, &area);
  }
  RestoreDrawingObjects(&objects, dc);
}

// Sets up the record shared by the characters of a deformed text. The envelope is loaded for a box
// that starts at (0, 0), so its curves are relative to the frame, as t.cx and t.cy are.
void CRodurevTextParts::PrepareEnvelope(CDC* dc, const TEXT_TRANSFORM& t, ENVELOPE_RECORD* record,
                                        const DRECT& box) {
  CHenkeiPrc::LoadEnvelopePreset(&m_layout.envelope, box.left, box.top, box.right, box.bottom);
  *record = ENVELOPE_RECORD{};
  record->kind = m_layout.envelope.kind;
  record->strength = m_layout.envelope.strength;
  std::copy(m_layout.envelope.curves, m_layout.envelope.curves + 16, record->curves);
  // Turning and mirroring the 16 curve points transforms the text as a whole, so glyphs and cells
  // can be handed over upright.
  if (t.angle != 0) RotateDPoints(t.angle, t.cx, t.cy, record->curves, 16);
  for (DPOINT& p : record->curves) {
    if (t.mirror & kMirrorX) p.x = 2 * t.cx - p.x;
    if (t.mirror & kMirrorY) p.y = 2 * t.cy - p.y;
  }
  record->dc = dc;
  const DRECT m = GetEffectMargins(dc, 1);
  record->offset[0] = m.right - m.left;
  record->offset[1] = m.bottom - m.top;
}

// Gives the character's cell as fractions of the text's extent. With an extent of 200 by 100, an
// origin of (20, 80), a glyph origin of (2, 60) and a black box of 30 by 70 at scale 1, the cell
// is 0.1, 0.2, 0.26 and 0.9.
void CRodurevTextParts::GetCharacterCell(CDC* dc, int line, int index, int shadow, ENVELOPE_RECORD* record) {
  const DPOINT o = GetCharacterOrigin(dc, line, index, 1, shadow, nullptr, 1);
  GLYPHMETRICS gm{};
  GetCharacterMetrics(dc, line, index, &gm);
  DPOINT extent = GetTextExtent(dc);
  // An empty extent would otherwise be divided by below.
  if (extent.x == 0) extent.x = 1;
  if (extent.y == 0) extent.y = 1;
  const DPOINT scale = LogicalPerDevicePixel(dc);
  // Glyph metrics come in device pixels and are brought to the logical units of the origin and
  // extent.
  const double boxW = std::abs(gm.gmBlackBoxX * scale.x);
  const double boxH = std::abs(gm.gmBlackBoxY * scale.y);
  const double originX = gm.gmptGlyphOrigin.x * std::abs(scale.x);
  const double originY = gm.gmptGlyphOrigin.y * std::abs(scale.y);
  record->cell[0] = o.x / extent.x;
  // The glyph origin is measured upwards from the baseline, so it is subtracted to reach the top
  // of the black box.
  record->cell[1] = (o.y - originY) / extent.y;
  record->cell[2] = (o.x + originX + boxW) / extent.x;
  record->cell[3] = (o.y - originY + boxH) / extent.y;
}

/*
 * Turns an art-text style into GDI fonts, pens and brushes and figure records, and measures its
 * text. Measure writes the advances that GetCharMetrics later hands out, so it has to run first
 * for a style whose metrics are not yet filled. Font sizes go through FontHeight and thus depend
 * on the scale given at construction. NextChar and CountChars pair double bytes by the same rule,
 * which keeps character indexes and byte positions in step.
 */
#include "app/text/arttext/ArtShared.h"

#include <cstring>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "platform/base/strings/CodePage.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/gdi/text/output/GdiText.h"

IMPLEMENT_DYNCREATE(CArtShared, CObject)

namespace {

constexpr int kPrinterGradationSide = 256;

// The style's hatch values are the drawing context's (2 backward, 3
// forward diagonal).
constexpr int kHatchStyles[6] = {HS_HORIZONTAL, HS_VERTICAL, HS_BDIAGONAL, HS_FDIAGONAL, HS_CROSS, HS_DIAGCROSS};

}  // namespace

BOOL CArtShared::CreateStyleFont(CFont* font, const ARTTEXTSTYLE& style, double angle) const {
  const CVwFontList* list = CLbxApp::GetCurrent()->m_pFontList;
  const ENUMLOGFONTA* entry = list != nullptr ? list->Find(style.face) : nullptr;
  BYTE charset = DEFAULT_CHARSET;
  BYTE pitch = DEFAULT_PITCH | FF_DONTCARE;
  LPCSTR face = style.face;
  if (entry != nullptr) {
    charset = entry->elfLogFont.lfCharSet;
    pitch = entry->elfLogFont.lfPitchAndFamily;
    face = entry->elfLogFont.lfFaceName;
  }
  // Size 240 at a scale of 300 gives 100, passed as -100 because a negative height asks for the
  // character height without internal leading.
  const int h = RoundHalfAway(FontHeight(style));
  // GDI wants tenths of a degree, so pi/2 becomes 900. Passing it as both escapement and
  // orientation turns the characters together with their baseline.
  const int e = RoundHalfAway(angle * 180 / kPi * 10);
  return font->CreateFont(-h, 0, e, e, (style.styleBits & ARTTEXTSTYLE::kBold) ? FW_BOLD : FW_NORMAL,
                          (style.styleBits & ARTTEXTSTYLE::kItalic) ? 1 : 0,
                          (style.styleBits & ARTTEXTSTYLE::kUnderline) ? 1 : 0, 0, charset, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, PROOF_QUALITY, pitch, face);
}

BOOL CArtShared::CreateOutlinePen(CPen* pen, const ARTTEXTSTYLE& style) const {
  if (style.penKind != 1) return FALSE;
  return pen->CreatePen(PS_SOLID, style.penWidth, style.penColor);
}

BOOL CArtShared::CreateFillBrush(CBrush* brush, const ARTTEXTSTYLE& style) const {
  if (style.fillKind == ARTTEXTSTYLE::kSolid) return brush->CreateSolidBrush(style.fillColor);
  // A hatch above 5 would index past the table; the FALSE it gets instead makes CArtDrawingObjects
  // select the null brush.
  if (style.fillKind == ARTTEXTSTYLE::kHatch && style.hatch <= 5)
    return brush->CreateHatchBrush(kHatchStyles[style.hatch], style.hatchColor);
  return FALSE;
}

void CArtShared::ToFigAttributes(FIG_PEN* pen, FIG_FILL* fill, const ARTTEXTSTYLE& style, BOOL printer) const {
  if (pen != nullptr) *pen = FIG_PEN{style.penKind, static_cast<double>(style.penWidth), style.penColor};
  if (fill == nullptr) return;
  fill->mode = style.fillKind;
  fill->hatch = style.hatch;
  fill->faceColor = style.fillColor;
  fill->backColor = style.hatchColor;
  fill->grad = style.gradation;
  // The angle is changed in the copy, after the whole gradation was assigned, so the style keeps
  // its own: 30 becomes 330 here.
  fill->grad.angle = NormalizeDegrees(-fill->grad.angle);
  if (printer) fill->grad.dibSize = kPrinterGradationSide;
}

void CArtShared::GetCharMetrics(double* advances, double* heights, const ARTTEXTSTYLE& style) const {
  const double h = FontHeight(style);
  for (int i = 0; i < style.charCount; ++i) {
    advances[i] = style.advances[i];
    heights[i] = h;
  }
}

UINT CArtShared::NextChar(const ARTTEXTSTYLE& style, int* index) {
  const int i = *index;
  if (i < 0 || i >= ARTTEXTSTYLE::kTextBytes) return 0;
  const auto lead = static_cast<BYTE>(style.text[i]);
  // Lead 0x82 with trail 0xA0 gives 0x82A0. A lead byte at the end of the field or before the
  // terminator has no partner and is returned alone.
  if (IsDBCSLeadByte(lead) && i + 1 < ARTTEXTSTYLE::kTextBytes && style.text[i + 1] != '\0') {
    *index = i + 1;
    return lead * 256u + static_cast<BYTE>(style.text[i + 1]);
  }
  return lead;
}

int CArtShared::CountChars(LPCSTR text) {
  int count = 0;
  for (const auto* p = reinterpret_cast<const BYTE*>(text); *p != 0; ++p, ++count) {
    // Checking p[1] stops a lone lead byte at the end from carrying the loop past the terminator.
    if (IsDBCSLeadByte(*p) && p[1] != 0) ++p;
  }
  return count;
}

BOOL CArtShared::Measure(CDC* dc, ARTTEXTSTYLE* style) const {
  CFont font;
  // Angle 0 keeps the advances horizontal, so gmCellIncX holds the whole step. On failure the
  // style is left as it was.
  if (!CreateStyleFont(&font, *style, 0)) return FALSE;
  CFont* old = dc->SelectObject(&font);
  TEXTMETRICA tm{};
  dc->GetTextMetrics(&tm);
  const MAT2 identity = IdentityMat2();
  int index = 0;
  // The loop adds one byte and NextChar adds another for a pair: for a single byte followed by a
  // pair, index starts at 0, then 1, and ends at 3.
  for (int i = 0; i < style->charCount; ++i, ++index) {
    const UINT code = NextChar(*style, &index);
    style->descents[i] = tm.tmDescent;
    GLYPHMETRICS gm{};
    const DWORD got = dc->GetGlyphOutline(code, GGO_METRICS, &gm, 0, nullptr, &identity);
    // A glyph that cannot be measured gets advance 0 and the loop carries on with the next
    // character.
    style->advances[i] = got == static_cast<DWORD>(GDI_ERROR) ? 0 : static_cast<SHORT>(gm.gmCellIncX);
  }
  // Extra spacing set on the context would widen the extent, so it is zero for this call and put
  // back afterwards.
  const int extra = dc->SetTextCharacterExtra(0);
  const SIZE extent = dc->GetOutputTextExtent(style->text, static_cast<int>(std::strlen(style->text)));
  style->textWidth = extent.cx;
  style->textHeight = extent.cy;
  dc->SetTextCharacterExtra(extra);
  // The font is deselected before it goes out of scope, since GDI does not properly delete a
  // selected one.
  dc->SelectObject(old);
  return TRUE;
}

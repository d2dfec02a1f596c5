/*
 * Prints one line at the top of a page and one at the bottom, both in a font built for that call.
 * Draw first checks that there is something to print, then gets the font from CreateFont, and
 * draws both lines into one shared rectangle. The context gets its font, colour and background
 * mode back afterwards.
 */
#include "app/printing/HeaderFooter.h"

#include <algorithm>
#include <limits>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "platform/base/types/MulDiv.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/gdi/text/output/DrawTextLayout.h"

IMPLEMENT_SERIAL(CHeaderFooter, CObject, 0)

namespace {

constexpr UINT kDefaultFace = 32940;

UINT Alignment(LONG align) {
  switch (align) {
    case 2: return DT_CENTER;
    case 3: return DT_RIGHT;
    default: return DT_LEFT;
  }
}

bool Drawable(LONG align, const CString& text) { return align != 0 && !text.IsEmpty(); }

// The offsets come from the document, where a damaged one may hold any
// 32-bit values: the text's rectangle is worked out in 64 bits and its
// edges kept within the range a rectangle holds.
LONG Clamped(long long v) {
  return static_cast<LONG>(
      std::clamp<long long>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

}  // namespace

std::unique_ptr<CFont> CHeaderFooter::CreateFont(int height) const {
  CString face = faceName;
  // An empty name takes the string resource, and "Arial" if that cannot be loaded.
  if (face.IsEmpty() && !face.LoadString(kDefaultFace)) face = "Arial";
  const CVwFontList* fonts = CLbxApp::GetCurrent()->m_pFontList;
  const ENUMLOGFONTA* listed = fonts ? fonts->Find(face) : nullptr;
  // The listed entry supplies the character set, pitch and exact face name. Without one Draw
  // prints nothing, rather than using a substitute face.
  if (!listed) return nullptr;
  auto font = std::make_unique<CFont>();
  // The negative height asks for a character height; a positive one would mean the cell height,
  // which includes internal leading.
  if (!font->CreateFont(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, listed->elfLogFont.lfCharSet,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, listed->elfLogFont.lfPitchAndFamily,
                        listed->elfLogFont.lfFaceName)) {
    return nullptr;
  }
  return font;
}

void CHeaderFooter::Draw(CDC* dc, const RECT& page, const RECT& printable) const {
  const bool header = Drawable(headerAlign, headerText);
  const bool footer = Drawable(footerAlign, footerText);
  if (!header && !footer) return;
  // Converts tenths of a point to tenths of a millimetre, 720 and 254 to the inch. The default 120
  // gives 254 * 120 / 720 = 42.3, rounded to 42, or 4.2 mm.
  const std::unique_ptr<CFont> font = CreateFont(MulDiv(254, pointSize, 720));
  if (!font) return;
  CFont* previousFont = dc->SelectObject(font.get());
  const COLORREF previousColor = dc->SetTextColor(color);
  const int previousMode = dc->SetBkMode(TRANSPARENT);
  // A printable area that reaches the page's right edge keeps the left
  // margin on the right as well.
  using Wide = long long;
  // With a page from 0 to 2100 and a printable area from 50 to 2100, the right edge becomes 2050.
  RECT text{printable.left, Clamped(Wide{page.top} + headerOffset),
            printable.right < page.right ? printable.right
                                         : Clamped(Wide{page.right} - (Wide{printable.left} - page.left)),
            Clamped(Wide{page.bottom} - footerOffset)};
  // The header hangs from the rectangle's top and the footer stands on its bottom, so the two
  // lines need no separate rectangles.
  if (header) dc->DrawText(headerText, &text, DT_SINGLELINE | DT_TOP | DT_NOPREFIX | Alignment(headerAlign));
  if (footer) dc->DrawText(footerText, &text, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX | Alignment(footerAlign));
  dc->SetBkMode(previousMode);
  dc->SetTextColor(previousColor);
  // The font must leave the context before the unique_ptr deletes it on return.
  dc->SelectObject(previousFont);
}

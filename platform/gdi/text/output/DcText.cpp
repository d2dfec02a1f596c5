#include "platform/gdi/text/output/DcText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gdi/api/GdiObjectTable.h"
#include "platform/gdi/text/fonts/FontRealizations.h"

namespace {

// A logical size in device pixels; a size that does not vanish stays at
// least one pixel, and keeps its sign (negative heights are em heights).
LONG ScaleSize(LONG logical, double scale) {
  if (logical == 0) return 0;
  const LONG pixels = std::max<LONG>(1, std::lround(std::abs(static_cast<double>(logical)) * scale));
  return logical < 0 ? -pixels : pixels;
}

}  // namespace

DcText::DcText(const DeviceContext& dc)
    : m_dc(dc), m_scaleX(std::fabs(dc.ScaleX())), m_scaleY(std::fabs(dc.ScaleY())), m_font(SelectedFont(dc)) {}

std::shared_ptr<RealizedFont> DcText::SelectedFont(const DeviceContext& dc) {
  FontObject* font = GdiFind<FontObject>(dc.State().font);
  if (!font) font = GdiFind<FontObject>(GdiObjectTable::Instance().Stock(SYSTEM_FONT));
  if (!font) return nullptr;
  LOGFONTW device = font->logFont;
  const double scaleX = std::fabs(dc.ScaleX()), scaleY = std::fabs(dc.ScaleY());
  device.lfHeight = ScaleSize(font->logFont.lfHeight, scaleY);
  device.lfWidth = ScaleSize(std::abs(font->logFont.lfWidth), scaleX);
  // Logical units are alike both ways: where the mapping makes more pixels
  // of one across than down (1440 x 720 dpi), the font takes that aspect,
  // so that its glyphs keep their logical shape, turned or not.
  const double aspect = scaleX > 0 && scaleY > 0 ? scaleX / scaleY : 1;
  return FontRealizations::Get(*font, device, aspect);
}

LONG DcText::ToLogicalX(double device) const { return std::lround(device / m_scaleX); }
LONG DcText::ToLogicalY(double device) const { return std::lround(device / m_scaleY); }

TextRun DcText::Run(WStringView text, const int* logicalDx, RealizedFont::GlyphUse use) const {
  if (!logicalDx) {
    const int extra = static_cast<int>(std::lround(m_dc.State().charExtra * m_scaleX));
    return TextRun(*m_font, text, extra, nullptr, use);
  }
  // Distances are scaled as running sums, so that rounding never drifts:
  // every character lands where its logical position maps to.
  std::vector<int> device(text.size());
  double sum = 0;
  long previous = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    sum += logicalDx[i];
    const long position = std::lround(sum * m_scaleX);
    device[i] = static_cast<int>(position - previous);
    previous = position;
  }
  return TextRun(*m_font, text, 0, device.data(), use);
}

SIZE DcText::Extent(const TextRun& run) const {
  return SIZE{ToLogicalX(run.Width()), ToLogicalY(m_font->Metrics().tmHeight)};
}

TEXTMETRICW DcText::Metrics() const {
  TEXTMETRICW tm = m_font->Metrics();
  tm.tmHeight = ToLogicalY(tm.tmHeight);
  tm.tmAscent = ToLogicalY(tm.tmAscent);
  tm.tmDescent = ToLogicalY(tm.tmDescent);
  tm.tmInternalLeading = ToLogicalY(tm.tmInternalLeading);
  tm.tmExternalLeading = ToLogicalY(tm.tmExternalLeading);
  tm.tmAveCharWidth = ToLogicalX(tm.tmAveCharWidth);
  tm.tmMaxCharWidth = ToLogicalX(tm.tmMaxCharWidth);
  tm.tmOverhang = ToLogicalX(tm.tmOverhang);
  return tm;
}

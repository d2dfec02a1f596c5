#pragma once
// The text view of one device context for one call: the selected font
// realised at the context's device scale, and the conversions between the
// logical units callers use and the device pixels text is laid out in.
// Heights and widths of the logical font, the character extra and caller
// distances are logical units; the realised font, runs and metrics of the
// text layer are device pixels. Every measuring and drawing call goes
// through here, so they all scale the same way.

#include <memory>

#include "platform/gdi/devicecontext/DeviceContext.h"
#include "platform/gdi/text/fonts/TextMetric.h"
#include "platform/gdi/text/output/TextRun.h"

class DcText {
 public:
  explicit DcText(const DeviceContext& dc);

  // The selected font realised at the context's scale; null only when no
  // scalable font is installed.
  static std::shared_ptr<RealizedFont> SelectedFont(const DeviceContext& dc);

  bool HasFont() const { return m_font != nullptr; }
  const RealizedFont& Font() const { return *m_font; }

  // Device lengths as logical ones (rounded to the nearest unit).
  LONG ToLogicalX(double device) const;
  LONG ToLogicalY(double device) const;
  double ScaleX() const { return m_scaleX; }

  // A run laid out as output lays it out: the context's character extra
  // after every character, or the caller's distances (logical, one per
  // UTF-16 unit) in its place; for drawing, or of outlines for a path.
  TextRun Run(WStringView text, const int* logicalDx = nullptr,
              RealizedFont::GlyphUse use = RealizedFont::GlyphUse::kDrawn) const;
  // A run's extent in logical units (length along the baseline, cell height).
  SIZE Extent(const TextRun& run) const;
  // Text metrics in logical units.
  TEXTMETRICW Metrics() const;

 private:
  const DeviceContext& m_dc;
  double m_scaleX;  // device pixels per logical unit, unsigned
  double m_scaleY;
  std::shared_ptr<RealizedFont> m_font;
};

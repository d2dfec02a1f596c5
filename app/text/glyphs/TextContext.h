#pragma once
// The device contexts the text parts measure on and the one question they
// ask of any context: is it a printer.

#include "app/drawlib/dc/VwClientDC.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/Gdi.h"

// A printer context: one the print loop marks as printing, or a device of
// the printer kind.
inline bool IsPrinterContext(const CDC* dc) {
  return dc->IsPrinting() || dc->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER;
}

// A context of the screen for measuring when no view is at hand, in its
// own mapping (one logical unit a pixel).
class CScreenMeasuringDC {
 public:
  CScreenMeasuringDC() { m_dc.Attach(CreateCompatibleDC(nullptr)); }
  ~CScreenMeasuringDC() { m_dc.DeleteDC(); }
  CScreenMeasuringDC(const CScreenMeasuringDC&) = delete;
  CScreenMeasuringDC& operator=(const CScreenMeasuringDC&) = delete;
  CDC* Get() { return &m_dc; }

 private:
  CDC m_dc;
};

// Runs measure(CDC*) on the client context of the sink's view, unprepared
// (text is measured in its own units there), or on a screen context.
template <class Measure>
void WithMeasuringDC(CVwEventDefine* sink, Measure measure) {
  if (sink != nullptr && sink->GetView() != nullptr) {
    CVwClientDC dc(sink->GetView(), false);
    measure(dc.Get());
    return;
  }
  CScreenMeasuringDC dc;
  measure(dc.Get());
}

// Selects a font into a context for a scope when the font was made, and puts
// the previous one back.
class CSelectedFont {
 public:
  CSelectedFont(CDC* dc, CFont* font) : m_pDC(dc) {
    if (font->GetSafeHandle() != nullptr) m_pOld = dc->SelectObject(font);
  }
  ~CSelectedFont() {
    if (m_pOld != nullptr) m_pDC->SelectObject(m_pOld);
  }
  CSelectedFont(const CSelectedFont&) = delete;
  CSelectedFont& operator=(const CSelectedFont&) = delete;

 private:
  CDC* m_pDC;
  CFont* m_pOld = nullptr;
};

#pragma once
// Printing to a PDF file. Each page is drawn on a page-sized image at the
// device's resolution, so every raster operation behaves as on the screen
// (the masking sequences of pictures and fills included), and EndPage
// places that image as one page of the file.

#include <string>

#include "platform/gdi/devices/RasterDevice.h"

class PdfDevice : public DcDevice {
 public:
  // A page of the given size in millimetres drawn at dpi pixels per inch.
  PdfDevice(std::string path, double widthMm, double heightMm, int dpi);
  ~PdfDevice() override;
  PdfDevice(const PdfDevice&) = delete;
  PdfDevice& operator=(const PdfDevice&) = delete;

  const DeviceCaps& Caps() const override { return m_caps; }
  RECT Bounds() const override { return m_page->Bounds(); }
  void DrawFigure(const FigureDraw& figure, const Region* clip) override { m_page->DrawFigure(figure, clip); }
  void Blt(const BltDraw& blt, const Region* clip) override { m_page->Blt(blt, clip); }
  void PaintMask(int x, int y, const BYTE* coverage, int width, int height, int stride, COLORREF color, int rop2,
                 const Region* clip) override {
    m_page->PaintMask(x, y, coverage, width, height, stride, color, rop2, clip);
  }
  void PaintPicture(int x, int y, const uint32_t* pixels, int width, int height, const Region* clip) override {
    m_page->PaintPicture(x, y, pixels, width, height, clip);
  }
  std::optional<PixelView> Pixels() override { return m_page->Pixels(); }

  int StartDoc(const std::string& name) override;
  int StartPage() override;
  int EndPage() override;
  int EndDoc() override;
  int AbortDoc() override;

 private:
  void ClearPage();

  std::string m_path;
  DeviceCaps m_caps;
  cairo_surface_t* m_image = nullptr;
  std::unique_ptr<RasterDevice> m_page;
  cairo_surface_t* m_pdf = nullptr;
  double m_widthPt;
  double m_heightPt;
  bool m_pageStarted = false;
};

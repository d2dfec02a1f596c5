#pragma once
// The whole-print benchmark's PDF of a label: a device that turns what the
// label's own drawing hands a printer context into cairo's vector drawing
// on a PDF surface, so that a general raster engine can print the same
// label from it. Figures become filled and stroked paths, pictures and
// copies become images, text glyphs and wide pens their coverage as 1-bit
// stencils. Raster operations other than plain painting have no vector
// form: a blit that mixes with what is on the page is painted as a copy,
// and one that only inverts is left out, which a label drawn for printing
// hardly uses.
//
// A label whose one picture is a JPEG photograph can have the PDF carry
// the file itself (UsePhotograph), as a program that places a photograph
// in a PDF does: the picture's pixels that the label hands the printer
// context are the photograph reduced to the label's working size, and a
// raster engine printing them would skip the decoding that the label's
// own print does.

#include <optional>
#include <string>

#include "platform/gdi/devicecontext/DcDevice.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class CairoPdfDevice : public DcDevice {
 public:
  // The page of a printer context, written to path: the PDF page is the
  // printer's whole sheet, and the device has the printer's capabilities,
  // so that a label is drawn where and as the printer draws it, and a
  // raster engine prints the same sheet from the PDF.
  CairoPdfDevice(const std::string& path, HDC printer);
  ~CairoPdfDevice() override;
  CairoPdfDevice(const CairoPdfDevice&) = delete;
  CairoPdfDevice& operator=(const CairoPdfDevice&) = delete;

  const DeviceCaps& Caps() const override { return m_caps; }
  RECT Bounds() const override { return {0, 0, m_caps.horzRes, m_caps.vertRes}; }
  void DrawFigure(const FigureDraw& figure, const Region* clip) override;
  void Blt(const BltDraw& blt, const Region* clip) override;
  void PaintMask(int x, int y, const BYTE* coverage, int width, int height, int stride, COLORREF color, int rop2,
                 const Region* clip) override;
  int EndPage() override;
  int EndDoc() override;
  // False when the file could not be written.
  bool Good() const;
  // The first picture copied onto the page from here on is taken for the
  // whole of the JPEG file at `path`, which the PDF embeds as it is, and
  // its further strips are left out; false when the file cannot be read.
  bool UsePhotograph(const std::string& path);

 private:
  void Clip(const Region* clip);
  void SetPaint(const PaintSource& paint);

  DeviceCaps m_caps;
  cairo_surface_t* m_surface = nullptr;
  cairo_t* m_cr = nullptr;
  std::optional<Region> m_clip;  // what cairo clips to now
  cairo_surface_t* m_photograph = nullptr;  // decoded, with the file as its JPEG data
  SIZE m_pictureSize{0, 0};  // of the picture the photograph stands for, once drawn
};

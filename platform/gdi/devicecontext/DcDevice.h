#pragma once
// What a device context draws on. The context does the mapping, clipping
// state, objects and paths of the drawing calls and hands each output call
// to its device in device pixels. Devices: RasterDevice (32-bit image
// surfaces: the screen, pictures, memory bitmaps), PdfDevice (printing to a
// file), RecordingDevice (keeps the calls for tests and may forward them);
// other layers add their own (the printer context drives a driver).

#include <functional>
#include <optional>
#include <string>

#include "platform/gdi/devicecontext/DcCall.h"
#include "platform/gdi/devicecontext/DeviceDrawing.h"

class BitmapObject;

class DcDevice {
 public:
  virtual ~DcDevice() = default;

  virtual const DeviceCaps& Caps() const = 0;
  // The drawable pixels (0, 0, width, height).
  virtual RECT Bounds() const = 0;

  // Output. clip is in device pixels; null means the whole surface.
  virtual void DrawFigure(const FigureDraw& figure, const Region* clip) = 0;
  virtual void Blt(const BltDraw& blt, const Region* clip) = 0;
  // Paints colour through an 8-bit coverage mask whose top-left pixel lands
  // on (x, y): blended by coverage with R2_COPYPEN, else every pixel of
  // coverage 128 or more takes the raster operation (text glyphs).
  virtual void PaintMask(int x, int y, const BYTE* coverage, int width, int height, int stride, COLORREF color,
                         int rop2, const Region* clip) = 0;
  // Paints a picture of premultiplied 0xAARRGGBB words, rows `width` words
  // apart (a colour glyph), whose top-left pixel lands on (x, y), over what
  // lies there. A device that keeps its pixels blends it in; one that
  // cannot (a printer's driver draws what it is sent) gets it as pictures
  // with transparent colours print, by the masking transfers: every pixel
  // at least half covered takes the picture's colour, the others stay.
  virtual void PaintPicture(int x, int y, const uint32_t* pixels, int width, int height, const Region* clip);

  // The pixels, for devices that keep them (BitBlt sources, GetPixel,
  // GetDIBits).
  virtual std::optional<PixelView> Pixels() { return std::nullopt; }

  // Memory contexts draw into the bitmap selected into them; a device that
  // cannot change its target answers false.
  virtual bool SelectBitmap(BitmapObject* bitmap) {
    (void)bitmap;
    return false;
  }

  // Documents and pages; image surfaces accept them and do nothing.
  virtual int StartDoc(const std::string& name) {
    (void)name;
    return 1;
  }
  virtual int StartPage() { return 1; }
  virtual int EndPage() { return 1; }
  virtual int EndDoc() { return 1; }
  virtual int AbortDoc() { return 1; }
  // The application's word on whether to go on with its document, which a
  // device asks now and then while the document's end waits (SetAbortProc);
  // a device that never waits has no use for it.
  virtual void SetAbortProc(std::function<bool()> keepPrinting) { (void)keepPrinting; }

  // Every call the context receives, before it acts on it; the context only
  // builds the record when Records answers true.
  virtual bool Records() const { return false; }
  virtual void Record(const DcCall& call) { (void)call; }
};

#pragma once
// A device on a 32-bit cairo image surface (the screen's backing store, a
// picture, a memory bitmap). Every output call becomes a set of pixels (a
// Region) that is cut by the clip and painted with the raster operation on
// the pixels themselves, so XOR drawing and the masking blits are exact.
// A pen alone copied inside a rectangle skips the region: its pixels are
// copied as the pen finds them.

#include <vector>

#include "platform/gdi/devicecontext/DcDevice.h"

typedef struct _cairo_surface cairo_surface_t;
class BitmapObject;

class RasterDevice : public DcDevice {
 public:
  // Draws on the surface (a cairo image surface in CAIRO_FORMAT_RGB24 or
  // ARGB32), keeping a reference to it.
  RasterDevice(cairo_surface_t* surface, const DeviceCaps& caps);
  // Draws on the bitmap (memory contexts).
  RasterDevice(BitmapObject* bitmap, const DeviceCaps& caps);
  ~RasterDevice() override;
  RasterDevice(const RasterDevice&) = delete;
  RasterDevice& operator=(const RasterDevice&) = delete;

  const DeviceCaps& Caps() const override { return m_caps; }
  RECT Bounds() const override;
  void DrawFigure(const FigureDraw& figure, const Region* clip) override;
  void Blt(const BltDraw& blt, const Region* clip) override;
  void PaintMask(int x, int y, const BYTE* coverage, int width, int height, int stride, COLORREF color, int rop2,
                 const Region* clip) override;
  void PaintPicture(int x, int y, const uint32_t* pixels, int width, int height, const Region* clip) override;
  std::optional<PixelView> Pixels() override;
  bool SelectBitmap(BitmapObject* bitmap) override;

  cairo_surface_t* Surface() const { return m_surface; }

 private:
  void SetTarget(cairo_surface_t* surface);
  Region ClipTo(const Region* clip) const;
  void PaintRegion(const Region& area, const PaintSource& source, int rop2);
  // Calls paint(pixel, column, row) on every pixel of the surface inside
  // the box (x, y, width, height) and the clip, its column and row counted
  // from the box's corner.
  template <class Paint>
  void PaintWithin(int x, int y, int width, int height, const Region* clip, Paint paint);
  // Copies the colour onto the runs' pixels inside limit.
  void PaintPenRuns(const std::vector<RECT>& runs, COLORREF color, const RECT& limit);
  void BeginWrite();
  void EndWrite();

  DeviceCaps m_caps;
  cairo_surface_t* m_surface = nullptr;
  BitmapObject* m_bitmap = nullptr;
};

#pragma once
// A device that draws on another at an offset: the device of a window's
// context, whose device coordinates start at the window's corner (or its
// client area's) while the pixels live on its top-level window's surface.
// Mapping, clipping and pixel reads of the context stay in the window's own
// coordinates, as a window's device context keeps them apart from where the
// window sits.

#include <memory>

#include "platform/gdi/devicecontext/DcDevice.h"

class OffsetDevice : public DcDevice {
 public:
  // (dx, dy): where the device's origin lies on the inner device.
  OffsetDevice(std::unique_ptr<DcDevice> inner, int dx, int dy);

  const DeviceCaps& Caps() const override { return m_inner->Caps(); }
  RECT Bounds() const override;
  void DrawFigure(const FigureDraw& figure, const Region* clip) override;
  void Blt(const BltDraw& blt, const Region* clip) override;
  void PaintMask(int x, int y, const BYTE* coverage, int width, int height, int stride, COLORREF color, int rop2,
                 const Region* clip) override;
  void PaintPicture(int x, int y, const uint32_t* pixels, int width, int height, const Region* clip) override;
  std::optional<PixelView> Pixels() override;

 private:
  std::optional<Region> Shift(const Region* clip) const;
  void Shift(DeviceFigures& figures) const;
  void Shift(PaintSource& source) const;

  std::unique_ptr<DcDevice> m_inner;
  int m_dx;
  int m_dy;
};

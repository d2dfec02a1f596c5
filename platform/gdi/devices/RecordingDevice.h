#pragma once
// A device that keeps every call its context received, with the arguments
// in logical and device units, so tests can read what a drawing did. It may
// forward the drawing to another device (to look at the pixels as well).

#include <memory>
#include <vector>

#include "platform/gdi/devicecontext/DcDevice.h"

class RecordingDevice : public DcDevice {
 public:
  // Without a device to forward to, the recording has the given caps and
  // draws nothing.
  explicit RecordingDevice(std::unique_ptr<DcDevice> forward = nullptr,
                           const DeviceCaps& caps = DeviceCaps::Display(1024, 768));

  const std::vector<DcCall>& Calls() const { return m_calls; }
  void ClearCalls() { m_calls.clear(); }
  DcDevice* Forward() const { return m_forward.get(); }

  const DeviceCaps& Caps() const override;
  RECT Bounds() const override;
  void DrawFigure(const FigureDraw& figure, const Region* clip) override;
  void Blt(const BltDraw& blt, const Region* clip) override;
  void PaintMask(int x, int y, const BYTE* coverage, int width, int height, int stride, COLORREF color, int rop2,
                 const Region* clip) override;
  void PaintPicture(int x, int y, const uint32_t* pixels, int width, int height, const Region* clip) override;
  std::optional<PixelView> Pixels() override;
  bool SelectBitmap(BitmapObject* bitmap) override;
  int StartDoc(const std::string& name) override;
  int StartPage() override;
  int EndPage() override;
  int EndDoc() override;
  int AbortDoc() override;
  bool Records() const override { return true; }
  void Record(const DcCall& call) override;

 private:
  std::unique_ptr<DcDevice> m_forward;
  DeviceCaps m_caps;
  std::vector<DcCall> m_calls;
};

/*
 * Keeps a list of the calls handed to Record and passes drawing on to an optional second device.
 * The drawing methods add nothing to the list themselves: a call that is drawn but not given to
 * Record leaves no entry. With a forward device, its caps, bounds and pixels answer for this one;
 * without it, drawing is dropped and the stored caps answer.
 */
#include "platform/gdi/devices/RecordingDevice.h"

RecordingDevice::RecordingDevice(std::unique_ptr<DcDevice> forward, const DeviceCaps& caps)
    : m_forward(std::move(forward)), m_caps(caps) {}

const DeviceCaps& RecordingDevice::Caps() const { return m_forward ? m_forward->Caps() : m_caps; }

RECT RecordingDevice::Bounds() const {
  if (m_forward) return m_forward->Bounds();
  return RECT{0, 0, m_caps.horzRes, m_caps.vertRes};
}

void RecordingDevice::DrawFigure(const FigureDraw& figure, const Region* clip) {
  if (m_forward) m_forward->DrawFigure(figure, clip);
}

void RecordingDevice::Blt(const BltDraw& blt, const Region* clip) {
  if (m_forward) m_forward->Blt(blt, clip);
}

void RecordingDevice::PaintMask(int x, int y, const BYTE* coverage, int width, int height, int stride, COLORREF color,
                                int rop2, const Region* clip) {
  if (m_forward) m_forward->PaintMask(x, y, coverage, width, height, stride, color, rop2, clip);
}

void RecordingDevice::PaintPicture(int x, int y, const uint32_t* pixels, int width, int height, const Region* clip) {
  if (m_forward) m_forward->PaintPicture(x, y, pixels, width, height, clip);
}

std::optional<PixelView> RecordingDevice::Pixels() {
  return m_forward ? m_forward->Pixels() : std::nullopt;
}

// False without a forward device, as there is nothing to select the bitmap into.
bool RecordingDevice::SelectBitmap(BitmapObject* bitmap) { return m_forward && m_forward->SelectBitmap(bitmap); }

// The document calls report 1 when nothing is forwarded, so a caller that takes a positive value
// as success carries on.
int RecordingDevice::StartDoc(const std::string& name) { return m_forward ? m_forward->StartDoc(name) : 1; }
int RecordingDevice::StartPage() { return m_forward ? m_forward->StartPage() : 1; }
int RecordingDevice::EndPage() { return m_forward ? m_forward->EndPage() : 1; }
int RecordingDevice::EndDoc() { return m_forward ? m_forward->EndDoc() : 1; }
int RecordingDevice::AbortDoc() { return m_forward ? m_forward->AbortDoc() : 1; }

// Stored first, then forwarded, so a second recording device behind this one ends up with the same
// calls in the same order.
void RecordingDevice::Record(const DcCall& call) {
  m_calls.push_back(call);
  if (m_forward) m_forward->Record(call);
}

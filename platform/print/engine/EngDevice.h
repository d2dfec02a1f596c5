#pragma once
// The graphics-engine host of one printer device: loads the printer's
// graphics driver, asks for its entry points, enables its device (PDEV)
// and surface, and drives its documents, pages, escapes and drawing the
// way the graphics engine does. A drawing call goes to the driver's entry
// point when the driver hooked it for its surface; otherwise, or when the
// driver hands it back, the engine draws it itself (EngServices.h).

#include <array>
#include <memory>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/print/engine/EngObjects.h"

class CEngDevice {
 public:
  CEngDevice() = default;
  ~CEngDevice();
  CEngDevice(const CEngDevice&) = delete;
  CEngDevice& operator=(const CEngDevice&) = delete;

  // Loads the driver file and enables device and surface for the printer
  // handle with the DEVMODE (a whole record); false with the last error
  // set when any step fails (everything enabled so far is released).
  bool Open(const WString& driverPath, HANDLE printer, const std::vector<BYTE>& devMode, const WString& deviceName);
  // The same with a driver already at hand (its DrvEnableDriver).
  bool OpenDriver(PFN_DrvEnableDriver enableDriver, HANDLE printer, const std::vector<BYTE>& devMode,
                  const WString& deviceName);
  void Close();
  // A new device for a changed DEVMODE that takes over the job in progress.
  bool Reset(const std::vector<BYTE>& devMode);

  const GDIINFO& GdiInfo() const { return m_gdiInfo; }
  const DEVINFO& DevInfo() const { return m_devInfo; }
  SURFOBJ* Surface() const { return m_surface; }
  DHPDEV Pdev() const { return m_pdev; }
  HDEV Handle() { return reinterpret_cast<HDEV>(this); }
  bool Hooked(FLONG hook) const;

  BOOL StartDoc(const WString& name, DWORD jobId);
  BOOL StartPage();
  BOOL SendPage();
  BOOL EndDoc();
  ULONG Escape(ULONG escape, ULONG inputBytes, void* input, ULONG outputBytes, void* output);

  // Drawing on the device surface.
  BOOL FillPath(EngPath* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix, FLONG options);
  BOOL StrokePath(EngPath* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush, LINEATTRS* line, MIX mix);
  BOOL BitBlt(SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dest, POINTL* sourcePoint,
              POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4);
  // A stretched transfer through the raster operation (0xCCCC copies).
  BOOL StretchBlt(SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dest, RECTL* sourceRect, ULONG mode,
                  BRUSHOBJ* brush, ROP4 rop4);
  BOOL TextOut(STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra, RECTL* opaque, BRUSHOBJ* foreground,
               BRUSHOBJ* background, MIX mix);

  // Brushes the engine makes for this device, colours given as COLORREF
  // (red in the low byte); they are realised by the driver on demand.
  std::unique_ptr<EngBrush> SolidBrush(COLORREF color);
  std::unique_ptr<EngBrush> HatchBrush(ULONG hatch, COLORREF color, COLORREF background);
  std::unique_ptr<EngBrush> PatternBrush(std::shared_ptr<EngSurface> pattern, std::shared_ptr<EngXlate> xlate);

  // Used by the engine's services.
  bool RealizeBrush(EngBrush* brush);
  BOOL CopyBitsToDevice(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, RECTL* dest, POINTL* sourcePoint);

 private:
  PFN Entry(ULONG index) const { return index < m_entries.size() ? m_entries[index] : nullptr; }
  bool EnablePdev(const std::vector<BYTE>& devMode, DHPDEV* pdev, GDIINFO* gdi, DEVINFO* devInfo);
  bool EnableSurface();

  HMODULE m_module = nullptr;
  std::array<PFN, INDEX_LAST + 1> m_entries{};
  HANDLE m_printer = nullptr;
  WString m_deviceName;
  DHPDEV m_pdev = nullptr;
  GDIINFO m_gdiInfo{};
  DEVINFO m_devInfo{};
  SURFOBJ* m_surface = nullptr;
  WString m_document;
  DWORD m_jobId = 0;
  bool m_inDocument = false;
};

// 0x00RRGGBB (blue low) of a COLORREF, the order of the device palette.
constexpr ULONG DeviceColor(COLORREF color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

// The region a path covers, as rectangles of whole pixels (pixel centres
// inside by the fill mode), for fills the engine breaks down itself.
std::vector<RECTL> PathRegion(const EngPath& path, bool winding);

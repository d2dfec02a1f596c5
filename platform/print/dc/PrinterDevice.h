#pragma once
// The printer kind of device of the drawing layer: a device context on it
// drives the printer's graphics driver through the graphics engine. Figures
// become paths filled and stroked by the driver, transfers become the
// driver's bit-block transfers, and glyph masks become glyphs of its text
// call; documents and pages open a job of the printer and pass it to the
// driver.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gdi/devicecontext/DcDevice.h"
#include "platform/print/DriverUiModule.h"
#include "platform/print/engine/EngDevice.h"

class PrinterDevice : public DcDevice {
 public:
  // Enables the printer's driver with the DEVMODE (a whole record; empty
  // for the printer's own). The printer handle stays the caller's.
  static std::unique_ptr<PrinterDevice> Create(HANDLE printer, const std::vector<BYTE>& devMode);
  ~PrinterDevice() override;
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;
  // The device closes the printer handle when it goes.
  void OwnPrinter() { m_ownsPrinter = true; }

  const DeviceCaps& Caps() const override { return m_caps; }
  RECT Bounds() const override;
  void DrawFigure(const FigureDraw& figure, const Region* clip) override;
  void Blt(const BltDraw& blt, const Region* clip) override;
  void PaintMask(int x, int y, const BYTE* coverage, int width, int height, int stride, COLORREF color, int rop2,
                 const Region* clip) override;
  // A failure answers SP_USERABORT when the job was cancelled (by the user
  // or in the print system) and SP_ERROR otherwise, with the last error (and
  // its place) as the driver or the print system left it. A document the
  // driver could not finish is dropped from the print system, never sent
  // to the port cut short.
  int StartDoc(const std::string& name) override;
  int StartPage() override;
  int EndPage() override;
  int EndDoc() override;
  int AbortDoc() override;
  void SetAbortProc(std::function<bool()> keepPrinting) override { m_keepPrinting = std::move(keepPrinting); }

  // A changed DEVMODE within the job (ResetDC).
  bool Reset(const std::vector<BYTE>& devMode);
  CEngDevice& Engine() { return m_engine; }

 private:
  PrinterDevice() = default;
  void TakeCaps();
  // The clip object for a region, with a stamp that stays while the region does.
  EngClip* ClipFor(const Region* clip);

  // The DEVMODE the driver's user interface validates at a creation or
  // reset (CREATEDCPRE, RESETDCPRE): its copy, or the record itself when
  // the driver gives none; empty when the driver refuses it.
  std::vector<BYTE> ValidatedDevMode(int event, const std::vector<BYTE>& devMode, bool* refused);
  // Ends the document in the print system, which sends the job to the
  // printer's port; false with the last error (and its place) as the print
  // system left it.
  bool SendJob();

  HANDLE m_printer = nullptr;
  DWORD m_job = 0;
  std::function<bool()> m_keepPrinting;
  CDriverUiModule m_driverUi;
  CEngDevice m_engine;
  DeviceCaps m_caps;
  EngClip m_clip{};
  std::vector<RECT> m_clipRects;
  ULONG m_clipStamp = 0;
  bool m_inDocument = false;
  bool m_ownsPrinter = false;
};

// The driver's user interface sees the device's life through its document
// events: it validates the DEVMODE at creation and reset, and hears of the
// start of each document (before and with the job's id) and of its end.

// A printer context of the named printer, with the printer's own DEVMODE
// when none is given; null when the printer or its driver cannot be opened,
// with the thread's last error and its place as the failure left them (a
// module of the driver that could not be loaded names it and says why).
HDC CreatePrinterDC(const WCHAR* printerName, const DEVMODEW* devMode);

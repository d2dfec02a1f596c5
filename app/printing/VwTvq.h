#pragma once
// The application's owner of a printer-settings link for one chosen
// printer. The printing dialogs read and change the driver settings that
// printing needs (paper source, paper size, media type, quality, copies,
// orientation) through it, never through the DEVMODE directly. It binds the
// link to a printer by name, keeps the display lists of the values the
// printer offers, changes one settings entry at a time, applies the fixed
// settings of a disc-label, jacket or test print, derives the printable
// area and guesses the disc tray from it, and builds the DEVMODE and
// DEVNAMES with which the application makes the printer current.
//
// Nothing here throws or shows a message: failures answer FALSE, 0, -1 or
// null. VwTvq.cpp holds the binding and lists, VwTvqSettings.cpp the
// settings and the print set-ups.

#include <memory>
#include <string>

#include "app/printing/TvqLink.h"
#include "platform/framework/collections/List.h"
#include "platform/framework/types/String.h"
#include "platform/ui/controlclasses/ComboBox.h"

class CPrintDialog;

class CVwTvq {
 public:
  struct PAPERINFO {
    LONG id;         // the item value
    char name[256];  // the driver's display text
  };
  static_assert(sizeof(PAPERINFO) == 260);
  using PaperList = CList<PAPERINFO, PAPERINFO&>;

  CVwTvq();
  virtual ~CVwTvq();
  CVwTvq(const CVwTvq&) = delete;
  CVwTvq& operator=(const CVwTvq&) = delete;

  // ---- binding ----------------------------------------------------------------
  void Reset();
  // TRUE when bound to a printer the driver's settings interface drives.
  BOOL Open(LPCSTR printerName, LPCSTR driverName, LPCSTR portName, const DEVMODEA* devMode);
  BOOL OpenByName(LPCSTR printerName, const DEVMODEA* devMode);
  // The printer a print dialog chose, with the dialog's settings unless
  // devMode is given; without a dialog, the application's current printer.
  BOOL OpenFromPrintDialog(CPrintDialog* dialog, const DEVMODEA* devMode);
  BOOL IsSupportedPrinter() const;
  // Why the last Open, OpenByName or OpenFromPrintDialog failed where the
  // printer is one the interface serves and its settings could not be
  // opened (its driver's configuration module or a file of the driver
  // could not be loaded, the printer settings could not be read): what
  // failed, on which module or file, and the system's reason. Empty after
  // an open that succeeded, and for a printer the interface does not serve
  // (another driver's, "Other Printer"), which prints with its own
  // settings; a printer whose settings failed to open never prints on its
  // defaults in their place.
  const std::string& OpenFailure() const { return m_openFailure; }
  const CString& GetPrinterName() const { return m_strPrinterName; }
  const CString& GetDriverName() const { return m_strDriverName; }
  const CString& GetPortName() const { return m_strPortName; }

  // ---- raw access ---------------------------------------------------------------
  BOOL GetData(char* message, TVQ_DATAINF* data);
  BOOL GetRange(TVQ_RANGEINF* range);
  BOOL GetPrintingInfo(TVQ_PRINTINGINF* info);
  BOOL SetDevMode(const DEVMODEA* devMode);
  // The current DEVMODE in a new movable block of exactly its size.
  HGLOBAL CopyDevMode();

  // ---- lists ----------------------------------------------------------------------
  BOOL LoadPaperSourceList();
  BOOL LoadPaperSizeList();
  BOOL LoadMediaTypeList();
  BOOL LoadQualityList();
  BOOL LoadAllLists();
  BOOL LoadDependentLists();
  void FillPaperSourceCombo(CComboBox* combo, BOOL withTray);
  // filter: null all, 0 A4 only, 1 Letter only, 2 both, other values all.
  void FillPaperSizeCombo(CComboBox* combo, const int* filter);
  void FillMediaTypeCombo(CComboBox* combo, BOOL discOnly);
  void FillQualityCombo(CComboBox* combo);
  // The qualities as the last load left them, the default first.
  PaperList& GetQualityList() { return m_qualities; }
  LPCSTR GetPaperSourceName(LONG id);
  LPCSTR GetPaperSizeName(LONG id);
  LPCSTR GetMediaTypeName(LONG id);
  LPCSTR GetQualityName(LONG id);
  LONG FindPaperSource(LPCSTR name);
  LONG FindPaperSize(LPCSTR name);
  LONG FindMediaType(LPCSTR name);
  LONG FindQuality(LPCSTR name);
  LONG GetFirstQuality();
  LPCSTR GetCurrentPaperSourceName();
  LPCSTR GetCurrentPaperSizeName();
  LPCSTR GetCurrentMediaTypeName();
  LPCSTR GetCurrentQualityName();

  // ---- single settings (VwTvqSettings.cpp) -----------------------------------------
  BOOL SetPaperSource(LONG id);
  BOOL SetPaperSize(LONG id);
  BOOL SetCopies(LONG copies);
  BOOL SetOrientation(LONG orientation);
  BOOL SetMediaType(LONG id);
  BOOL SetQuality(LONG id);
  // By display name; a name no entry has is refused.
  BOOL SelectPaperSource(LPCSTR name);
  BOOL SelectPaperSize(LPCSTR name);
  BOOL SelectMediaType(LPCSTR name);
  BOOL SelectQuality(LPCSTR name);
  LONG GetCopies();
  LONG GetOrientation();
  int GetDiscMediaIndex();

  // ---- print set-ups (VwTvqSettings.cpp) ---------------------------------------------
  BOOL SetupLabelPrint(LONG mediaType, LONG copies);
  BOOL SetupJacketPrint(LONG paperSize, LONG orientation, LONG paperSource, LONG mediaType, LONG quality, LONG copies);
  BOOL SetupTestPrint();
  // -1 unbound; else the tray (0 "Tray 1", 1 "Tray 2") of the printable
  // disc area, by GuessTrayForArea.
  int GuessTray();
  double GetPrintableWidth() const { return m_dPrintableWidth; }
  double GetPrintableHeight() const { return m_dPrintableHeight; }

 protected:
  // The link a binding uses; tests put a link of their own in.
  virtual std::unique_ptr<CTvqPresetLink> CreateLink();

 private:
  BOOL LoadList(PaperList* list, LONG item, LONG kind, bool qualityBounds);
  LPCSTR NameOf(PaperList& list, LONG id);
  LONG IdOf(PaperList& list, LPCSTR name, LONG none);
  LPCSTR CurrentName(PaperList& list, int entry);
  void FillCombo(CComboBox* combo, PaperList& list, bool (*keep)(LONG id, const void* context), const void* context);
  BOOL SetEntry(int entry, LONG value);
  // The set-up pattern: one entry changed when it differs, results unused.
  void ChangeEntry(TVQ_DATAINF* data, int entry, LONG value);

  std::unique_ptr<CTvqPresetLink> m_pTvq;
  TVQ_PRINTERTYPE m_printerType{};  // the export's full 144 bytes
  double m_dPrintableWidth = 0.0;   // 0.1 mm
  double m_dPrintableHeight = 0.0;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;
  std::string m_openFailure;
  PaperList m_paperSources{10};
  PaperList m_paperSizes{10};
  PaperList m_mediaTypes{10};
  PaperList m_qualities{10};
};

// The disc tray for a printable disc area (0.1 mm): 1 when the middle of
// the area is nearer the disc centre of "Tray 2" than that of "Tray 1"
// (CLbxApp::TrayDiscCentre); a tie gives 0.
int GuessTrayForArea(double width, double height);

// A printer's PRINTER_INFO_2 in a new movable block, or null.
HGLOBAL GetPrinterInfo2(LPCSTR printerName);
// TRUE when the printer's driver offers the settings interface: its
// settings open, or could not be opened (CVwTvq::OpenFailure).
BOOL IsTvqPrinter(LPCSTR printerName);
// A movable DEVNAMES block for the spooler "WINSPOOL", a device and a port.
HGLOBAL MakeDevNames(LPCSTR deviceName, LPCSTR portName, BOOL isDefault);

// The application's printers: the printer list, the current printer and
// its metrics, the print-position offsets per printer model, the drying
// notice for small inner diameters and the jacket paper.

#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/application/PrinterModels.h"
#include "app/document/sheetdefinitions/SheetDefinition.h"
#include "app/printing/TvqSupport.h"
#include "app/printing/VwTvq.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/ui/application/WinApp.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/types/MulDiv.h"
#include "platform/framework/documents/Document.h"
#include "platform/framework/documents/DocumentHost.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/print/WinSpool.h"
#include "platform/print/dc/PrinterDevice.h"

namespace {

constexpr UINT kInnerDiameterWarning = 33312;

CString DefaultPrinter() {
  char name[MAX_PATH] = {};
  DWORD chars = MAX_PATH;
  return GetDefaultPrinterA(name, &chars) ? CString(name) : CString();
}

}  // namespace

// The first EnumPrintersA call has no buffer and only learns the byte count through needed; the
// second fills a buffer of that size. The printers' name pointers point into that buffer, so each
// name is copied into the list before the buffer goes. TRUE can still come with an empty list when
// `all` is FALSE and the filter passes no printer.
BOOL CLbxApp::GetPrinterList(CStringList* list, BOOL all) const {
  if (!list) return FALSE;
  list->RemoveAll();
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0;
  DWORD count = 0;
  // A first call that already succeeds has nothing to report.
  if (EnumPrintersA(flags, nullptr, 5, nullptr, 0, &needed, &count) || needed == 0) return FALSE;
  std::vector<BYTE> buffer(needed, 0);
  if (!EnumPrintersA(flags, nullptr, 5, buffer.data(), needed, &needed, &count)) return FALSE;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_5A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (!printers[i].pPrinterName) continue;
    if (all || IsServedPrinter(printers[i].pPrinterName)) list->AddTail(CString(printers[i].pPrinterName));
  }
  return TRUE;
}

// With a framework application the device context comes from its current printer, so a newly
// chosen printer must be selected there before this call; m_strPrinterName counts only without
// one. Each early return comes before the first metric is written, so the old metrics stay whole.
void CLbxApp::UpdatePrinterMetrics(BOOL useDefault) {
  CDC printer;
  if (CWinApp* framework = AfxGetApp()) {
    if (useDefault) framework->UpdatePrinterSelection(TRUE);
    if (!framework->CreatePrinterDC(printer)) return;
  } else {
    if (useDefault) {
      const CString name = DefaultPrinter();
      if (!name.IsEmpty()) m_strPrinterName = name;
    }
    if (m_strPrinterName.IsEmpty()) return;
    const WString wide = AnsiToWide(static_cast<LPCSTR>(m_strPrinterName));
    HDC dc = CreatePrinterDC(wide.c_str(), nullptr);
    if (!dc) return;
    printer.Attach(dc);
  }
  m_bPrinterMetrics = TRUE;
  m_nPrinterDpiX = printer.GetDeviceCaps(LOGPIXELSX);
  m_nPrinterDpiY = printer.GetDeviceCaps(LOGPIXELSY);
  // 254 is the number of tenths of a millimetre in an inch, so pixels * 254 / dpi gives 0.1 mm:
  // 4800 pixels at 600 dpi are 2032, or 203.2 mm. A resolution of 0 cannot be divided by, and the
  // four lengths then keep their previous values.
  if (m_nPrinterDpiX > 0 && m_nPrinterDpiY > 0) {
    m_nPrinterOffsetX = MulDiv(254, printer.GetDeviceCaps(PHYSICALOFFSETX), m_nPrinterDpiX);
    m_nPrinterOffsetY = MulDiv(254, printer.GetDeviceCaps(PHYSICALOFFSETY), m_nPrinterDpiY);
    m_nPrintableWidth = MulDiv(254, printer.GetDeviceCaps(HORZRES), m_nPrinterDpiX);
    m_nPrintableHeight = MulDiv(254, printer.GetDeviceCaps(VERTRES), m_nPrinterDpiY);
  }
  if (m_pDocument) m_pDocument->UpdateAllViews(nullptr, 1);
}

// Each stage runs only while chosen is empty, so tvq stays bound to the printer that chosen names.
// The search ends at the first printer that opens; whether it is supported is asked only
// afterwards.
BOOL CLbxApp::SelectStartupPrinter() {
  CStringList printers;
  if (!GetPrinterList(&printers, TRUE) || printers.IsEmpty()) return FALSE;
  CVwTvq tvq;
  CString chosen;
  const CString last = GetProfileString("Printings", "DeviceName", "");
  // The remembered name must still be in the list of installed printers before it is opened.
  if (!last.IsEmpty() && printers.Find(last) && tvq.OpenByName(last, nullptr)) chosen = last;
  if (chosen.IsEmpty()) {
    const CString fallback = DefaultPrinter();
    if (!fallback.IsEmpty() && tvq.OpenByName(fallback, nullptr)) chosen = fallback;
  }
  for (POSITION pos = printers.GetHeadPosition(); pos && chosen.IsEmpty();) {
    const CString& name = printers.GetNext(pos);
    if (tvq.OpenByName(name, nullptr)) chosen = name;
  }
  if (chosen.IsEmpty() || !tvq.IsSupportedPrinter() || !SetCurrentPrinter(&tvq)) return FALSE;
  // SetCurrentPrinter has succeeded here, so a framework application exists and
  // UpdatePrinterMetrics measures the printer just selected.
  m_strPrinterName = chosen;
  UpdatePrinterMetrics(FALSE);
  return TRUE;
}

BOOL CLbxApp::SetCurrentPrinter(CVwTvq* tvq) {
  CWinApp* framework = AfxGetApp();
  if (!tvq || !tvq->IsSupportedPrinter() || !framework) return FALSE;
  HGLOBAL devMode = tvq->CopyDevMode();
  if (!devMode) return FALSE;
  // Both blocks are made before the framework is touched, so a failure leaves the current printer
  // as it was. devMode is freed here when devNames fails; after SelectPrinter both handles belong
  // to the framework and must not be freed here.
  HGLOBAL devNames = MakeDevNames(tvq->GetPrinterName(), tvq->GetPortName(), FALSE);
  if (!devNames) {
    GlobalFree(devMode);
    return FALSE;
  }
  framework->SelectPrinter(devNames, devMode);
  return TRUE;
}

BOOL CLbxApp::GetPrintPositionOffset(LPCSTR printer, int offsets[2], int* minimum, int* maximum) {
  return ReadPrintPositionOffset(m_profile, printer, offsets, minimum, maximum);
}

// A value out of range is refused, not clamped as on reading: with a range of -20 to 20, the pair
// 5 and 21 stores nothing. The vertical offset is written only once the horizontal one has been.
BOOL CLbxApp::SetPrintPositionOffset(LPCSTR printer, int horizontal, int vertical) {
  if (!printer) return FALSE;
  int low = 0;
  int high = 0;
  std::string keyH;
  std::string keyV;
  GetPrinterModelRow(printer, &low, &high, &keyH, &keyV);
  if (horizontal < low || horizontal > high || vertical < low || vertical > high) return FALSE;
  return WriteProfileInt("Printings", keyH.c_str(), horizontal) && WriteProfileInt("Printings", keyV.c_str(), vertical);
}

BOOL CLbxApp::ConfirmInnerDiameter() {
  if (m_nLabelKind != kLabelDisc) return TRUE;
  // The flag works once, so it is cleared before returning. A jacket returns above this point and
  // leaves it set for the next disc label.
  if (m_bSkipInnerCheck) {
    m_bSkipInnerCheck = FALSE;
    return TRUE;
  }
  // The limit itself still asks: 40 shows the notice, 41 does not.
  if (m_nTestPrintMode > 0 || m_nBore > 40) return TRUE;
  const CString notice = AfxLoadStringOr(kInnerDiameterWarning,
                                         "The inner diameter is set to less than 40 mm.\nDry this CD or DVD for 24 hours "
                                         "or more after printing in the same way as is done with CD/DVDs having an inner "
                                         "diameter of more than 40 mm.\nLoad the CD or DVD into the CD-ROM or DVD drive "
                                         "only after drying it completely.");
  return AfxGetDocumentHost()->MessageBox(notice, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

void CLbxApp::ApplyJacketPaper(FORMDATA* form) const {
  if (!form || m_nLabelKind == kLabelDisc) return;
  DPOINT paper = GetJacketPaperSize(TRUE);
  // The size is kept in portrait here, whatever the form's orientation. With sheet type 2 and a
  // stored PaperSize of 9 it ends as 2100 by 2970.
  if (m_nSheetType == 0) paper = DPOINT{2100.0, 2970.0};
  if (m_nSheetType == 2) {
    // The paper the print dialogs chose: 1 Letter, 9 A4 (another value keeps
    // the sheet type's paper).
    const UINT paperSize = GetProfileInt("Printings", "PaperSize", 1);
    if (paperSize == 1) paper = DPOINT{2159.0, 2794.0};
    if (paperSize == 9) paper = DPOINT{2100.0, 2970.0};
  }
  if (form->orientation != 0) return;
  // product refers into the form that FindJacketForm overwrites, so the kind has to be worked out
  // before that call and product not read after it.
  const CString& product = form->definition.productName;
  int kind = 0;
  if (product == sheet_group::kStandardBackCover) kind = 1;
  if (product == sheet_group::kDoubleFold) kind = 2;
  FindJacketForm(form, kind);
  // The size is set after FindJacketForm, which would otherwise replace it with the found
  // definition's own, and before Rotate, which turns the portrait sheet.
  form->definition.width = paper.x;
  form->definition.height = paper.y;
  form->definition.Rotate(TRUE);
}

// The editing view's part in printing: each job prints page 1, the sheet
// placed on the paper with the document's print-position offsets.

#include "app/document/LbxApp.h"
#include "app/document/LbxDoc.h"
#include "app/document/TestPrintDoc.h"
#include "app/editor/LbxView.h"
#include "app/res/resource.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/print/WinSpool.h"
#include "platform/print/dc/PrinterDevice.h"
#include "platform/ui/PrintInfo.h"

namespace {

PrintDialogHandler g_printDialog = nullptr;
// The page that ends every job: the view prints page 1 alone.
constexpr UINT kEndPage = 2;

// The system's default printer as a device context, or null.
HDC DefaultPrinterDC() {
  WCHAR name[256] = {};
  DWORD chars = 256;
  if (!GetDefaultPrinterW(name, &chars)) return nullptr;
  return CreatePrinterDC(name, nullptr);
}

}  // namespace

PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler) {
  PrintDialogHandler previous = g_printDialog;
  g_printDialog = handler;
  return previous;
}

void CLbxView::PreparePrinterMapping(CDC* dc, CPrintInfo* info) {
  if (info->m_nCurPage == info->GetMaxPage()) {
    m_printerCounters.pages = 0;
    m_printerCounters.labels = 0;
    info->m_bContinuePrinting = FALSE;
  } else {
    info->m_bContinuePrinting = TRUE;
  }
  const int resolution = static_cast<int>(m_event.GetResolution());
  const int dpiX = dc->GetDeviceCaps(LOGPIXELSX);
  const int dpiY = dc->GetDeviceCaps(LOGPIXELSY);
  const int horzRes = dc->GetDeviceCaps(HORZRES);
  const int vertRes = dc->GetDeviceCaps(VERTRES);
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowExt(resolution, resolution);
  dc->SetViewportExt(dpiX, dpiY);
  dc->SetViewportOrg(horzRes / 2, vertRes / 2);
  dc->SetWindowOrg(0, 0);
  CLbxDoc* doc = GetDocument();
  if (doc == nullptr || dpiX <= 0 || dpiY <= 0) return;
  const int pw = MulDiv(resolution, horzRes, dpiX);
  const int ph = MulDiv(resolution, vertRes, dpiY);
  const int ox = MulDiv(resolution, dc->GetDeviceCaps(PHYSICALOFFSETX), dpiX);
  const int oy = MulDiv(resolution, dc->GetDeviceCaps(PHYSICALOFFSETY), dpiY);
  const DPOINT sheet = doc->GetSheetSize();
  const int sw = static_cast<int>(sheet.x);
  const int sh = static_cast<int>(sheet.y);
  dc->OffsetWindowOrg((pw - sw) / 2 + ox, (ph - sh) / 2 + oy);
  CLbxApp* app = CLbxApp::GetCurrent();
  if (app->m_nLabelKind != CLbxApp::kLabelJacket && app->m_nTestPrintMode != 2) {
    dc->OffsetWindowOrg(-doc->settings.printOffsetX, -doc->settings.printOffsetY);
  }
}

void CLbxView::DrawPrintedPage(CDC* dc) {
  CLbxApp* app = CLbxApp::GetCurrent();
  if (app->m_nTestPrintMode > 0) {
    if (app->LoadSampleDocument(app->m_nTestPrintMode) && app->m_pSampleDoc != nullptr) {
      app->m_pSampleDoc->DrawSampleLabels(dc, this);
    }
    delete app->m_pSampleDoc;
    app->m_pSampleDoc = nullptr;
  } else if (CLbxDoc* doc = GetDocument()) {
    doc->DrawSheet(dc, this, FALSE);
  }
  ++m_printerCounters.pages;
}

BOOL CLbxView::PreparePrintJob(CPrintInfo* info) {
  if (info->GetMaxPage() < info->GetMinPage()) info->SetMaxPage(info->GetMinPage());
  info->SetFromPage(info->GetMinPage());
  info->SetToPage(info->GetMaxPage());
  const bool ask = !(info->m_bPreview || info->m_bDirect) || info->m_hPrinterDC == nullptr;
  if (info->m_bPreview || info->m_bDirect) {
    if (info->m_hPrinterDC == nullptr) info->m_hPrinterDC = DefaultPrinterDC();
  }
  if (ask && g_printDialog != nullptr) {
    // The label or jacket print dialog chooses the printer and its
    // settings; cancelling ends the job.
    if (!g_printDialog(this, info)) return FALSE;
  } else if (info->m_hPrinterDC == nullptr) {
    // Until the print dialogs are installed a job prints on the default
    // printer.
    info->m_hPrinterDC = DefaultPrinterDC();
  }
  // Printer contexts here never manage colours, so there is nothing to
  // switch off.
  if (info->m_hPrinterDC == nullptr) return FALSE;
  info->m_strPageDesc = "Page %u\nPages %u-%u\n";
  return TRUE;
}

BOOL CLbxView::OnPreparePrinting(CPrintInfo* info) {
  if (!PreparePrintJob(info)) return FALSE;
  CLbxApp* app = CLbxApp::GetCurrent();
  app->UpdatePrinterMetrics(FALSE);
  return app->ConfirmInnerDiameter();
}

void CLbxView::OnBeginPrinting(CDC*, CPrintInfo* info) {
  info->SetMaxPage(kEndPage);
  info->SetToPage(kEndPage);
}

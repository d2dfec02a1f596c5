// The editing view's part in printing: the print dialog of the label kind
// before the framework's print loop, the printed page's mapping and the
// printed page itself.

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/faces/TestPrintDoc.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/editor/view/LbxView.h"
#include "app/printing/dialogs/PrintJacket.h"
#include "app/printing/dialogs/PreviewDlg.h"
#include "app/printing/dialogs/PrintLabel.h"
#include "app/printing/res/PrintingIds.h"
#include "platform/base/types/MulDiv.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/application/WinApp.h"
#include "platform/ui/application/AfxMessageBox.h"

namespace {

// The print loop's second page ends a job of one page.
constexpr UINT kStopPage = 2;
// The longer side of the print preview's picture, in pixels.
constexpr int kPreviewSide = 600;

}  // namespace

BOOL CLbxView::OnPreparePrinting(CPrintInfo* info) {
  // The disc-label print dialog puts the chosen printer's print-position
  // offsets into the label for the job, and the label stores them: a job
  // that does not go ahead leaves the label's offsets as they were.
  CLbxDoc* doc = GetDocument();
  const LONG offsetX = doc ? doc->settings.printOffsetX : 0;
  const LONG offsetY = doc ? doc->settings.printOffsetY : 0;
  if (PreparePrintJob(info)) {
    CLbxApp* app = CLbxApp::GetCurrent();
    app->UpdatePrinterMetrics(FALSE);
    if (app->ConfirmInnerDiameter() && ConfirmLabelsOnPage(info->m_pPD->m_pd.hDC)) return TRUE;
  }
  if (doc) {
    doc->settings.printOffsetX = offsetX;
    doc->settings.printOffsetY = offsetY;
  }
  return FALSE;
}

BOOL CLbxView::ConfirmLabelsOnPage(HDC printer) {
  CLbxDoc* doc = GetDocument();
  if (!doc || !printer) return TRUE;
  CDC dc;
  dc.Attach(printer);
  dc.m_bPrinting = TRUE;
  const int saved = dc.SaveDC();
  PrepareDCForPrinter(&dc, nullptr);
  const int width = dc.GetDeviceCaps(HORZRES);
  const int height = dc.GetDeviceCaps(VERTRES);
  const DRECT sheet = doc->GetSheetRect();
  const CSheetDefinition& definition = doc->sheet.definition;
  bool cut = false;
  for (int i = 0; i < definition.GetLabelCount() && !cut; ++i) {
    DRECT label{};
    if (!doc->settings.PrintsLabel(i) || !definition.GetLabelRect(i, &label)) continue;
    RECT device{RoundHalfAway(sheet.left + label.left), RoundHalfAway(sheet.top + label.top),
                RoundHalfAway(sheet.left + label.right), RoundHalfAway(sheet.top + label.bottom)};
    dc.LPtoDP(&device);
    cut = device.left < 0 || device.top < 0 || device.right > width || device.bottom > height;
  }
  dc.RestoreDC(saved);
  dc.Detach();
  return !cut || AfxMessageBox(IDS_LABEL_CUT_BY_PAGE, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

void CLbxView::OnBeginPrinting(CDC*, CPrintInfo* info) { info->SetMaxPage(kStopPage); }

void CLbxView::OnFilePrintPreview() {
  // The job is prepared as for printing (the printer, the inner-diameter
  // question); the page it would print is the sheet without the screen's
  // grid and guides.
  CPrintInfo info;
  info.m_bPreview = TRUE;
  if (!OnPreparePrinting(&info)) return;
  const std::unique_ptr<CDIB> page = RenderSheetThumbnail(kPreviewSide, kPreviewSide, 0);
  CPreviewDlg preview(page.get(), this);
  preview.DoModal();
}

BOOL CLbxView::RunPrintDialog(CPrintInfo* info) {
  if (CLbxApp::GetCurrent()->m_nLabelKind == CLbxApp::kLabelDisc) {
    CPrintLabel dialog(info->m_pPD, this);
    dialog.m_pDocument = GetDocument();
    return dialog.DoModal() == IDOK;
  }
  CPrintJacket dialog(info->m_pPD, this);
  dialog.m_pDocument = GetDocument();
  if (dialog.DoModal() != IDOK) return FALSE;
  m_event.m_bPrintCutoffLine = dialog.m_bCutoffLine;
  m_event.m_bPrintFoldLine = dialog.m_bFoldLine;
  return TRUE;
}

BOOL CLbxView::PreparePrintJob(CPrintInfo* info) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  PRINTDLGA& pd = info->m_pPD->m_pd;
  if (pd.nMaxPage < pd.nMinPage) pd.nMaxPage = pd.nMinPage;
  pd.nFromPage = pd.nMinPage;
  pd.nToPage = pd.nMaxPage;
  if (info->m_bPreview || info->m_bDirect || (info->m_bDocObject && !(info->m_dwFlags & PRINTFLAG_PROMPTUSER))) {
    if (!pd.hDC) {
      // The dialog is shown only when there is no printer at all.
      if (!app->GetPrinterDeviceDefaults(&pd) &&
          (!info->m_bDocObject || (info->m_dwFlags & PRINTFLAG_MAYBOTHERUSER)) && !RunPrintDialog(info)) {
        return FALSE;
      }
      if (!pd.hDC && !info->m_pPD->CreatePrinterDC()) return FALSE;
    }
  } else if (!RunPrintDialog(info)) {
    return FALSE;
  }
  if (!pd.hDC) return FALSE;
  // The label's colours go to the driver as they are.
  if (SetICMMode(pd.hDC, ICM_QUERY) == ICM_ON) SetICMMode(pd.hDC, ICM_OFF);
  info->m_nNumPreviewPages = app->m_nNumPreviewPages;
  if (!info->m_strPageDesc.LoadString(AFX_IDS_PREVIEWPAGEDESC)) info->m_strPageDesc = "Page %u\nPages %u-%u\n";
  return TRUE;
}

void CLbxView::PrepareDCForPrinter(CDC* dc, CPrintInfo* info) {
  if (info) {
    info->m_bContinuePrinting = info->m_nCurPage != info->GetMaxPage();
    if (!info->m_bContinuePrinting) {
      m_printerCounters.pages = 0;
      m_printerCounters.labels = 0;
    }
  }
  const int dpiX = dc->GetDeviceCaps(LOGPIXELSX);
  const int dpiY = dc->GetDeviceCaps(LOGPIXELSY);
  const int width = dc->GetDeviceCaps(HORZRES);
  const int height = dc->GetDeviceCaps(VERTRES);
  if (dpiX <= 0 || dpiY <= 0) return;
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowExt(254, 254);
  dc->SetViewportExt(dpiX, dpiY);
  dc->SetViewportOrg(width / 2, height / 2);
  dc->SetWindowOrg(0, 0);
  CLbxDoc* doc = GetDocument();
  if (!doc) return;
  // The sheet's top-left corner on the paper's.
  const int printableWidth = MulDiv(254, width, dpiX);
  const int printableHeight = MulDiv(254, height, dpiY);
  const int offsetX = MulDiv(254, dc->GetDeviceCaps(PHYSICALOFFSETX), dpiX);
  const int offsetY = MulDiv(254, dc->GetDeviceCaps(PHYSICALOFFSETY), dpiY);
  const DPOINT sheet = doc->GetSheetSize();
  dc->OffsetWindowOrg((printableWidth - static_cast<int>(sheet.x)) / 2 + offsetX,
                      (printableHeight - static_cast<int>(sheet.y)) / 2 + offsetY);
  // Jackets and the one-colour test print are not moved by the printer's
  // print-position offsets.
  const CLbxApp* app = CLbxApp::GetCurrent();
  if (app->m_nLabelKind != CLbxApp::kLabelJacket && app->m_nTestPrintMode != 2) {
    dc->OffsetWindowOrg(-doc->settings.printOffsetX, -doc->settings.printOffsetY);
  }
}

void CLbxView::PrintSheet(CDC* dc) {
  m_printerCounters.labels = 0;
  CLbxApp* app = CLbxApp::GetCurrent();
  if (app->m_nTestPrintMode > 0) {
    if (app->LoadSampleDocument(app->m_nTestPrintMode) && app->m_pSampleDoc != nullptr) {
      app->m_pSampleDoc->DrawSampleLabels(dc, this);
    }
    // The sample is loaded afresh for every printed page.
    delete app->m_pSampleDoc;
    app->m_pSampleDoc = nullptr;
  } else if (CLbxDoc* doc = GetDocument()) {
    doc->DrawSheet(dc, this, FALSE);
  }
  ++m_printerCounters.pages;
}

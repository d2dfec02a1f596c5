/*
 * Takes a sheet function through one modal run: INIT lets it add pages through HostService,
 * GET_INFO_HEADER asks for the title and instance, PropertySheetW shows the pages and Destroy ends
 * the run. These steps share one HostedSheet on the stack of RunCommonPropertySheet. Its address
 * is the handle given to the sheet function, so that handle is valid only until the run returns.
 */
#include "platform/ui/dialogs/CommonPropertySheetHost.h"

#include <vector>

#include "platform/ui/window/PropSheet.h"

namespace {

// What one running sheet keeps; the host's handle to the sheet function is
// a pointer to it.
struct HostedSheet {
  PFNPROPSHEETUI sheet = nullptr;
  PROPSHEETUI_INFO info{};
  std::vector<HPROPSHEETPAGE> pages;
  // Set by a page that reports CPSUI_OK and not cleared again, so a later Cancel does not undo it.
  bool resultOk = false;
};

LONG_PTR HostService(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
  auto* hosted = static_cast<HostedSheet*>(handle);
  if (!hosted) return 0;
  switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE: {
      auto* page = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
      if (!page) return 0;
      hosted->pages.push_back(page);
      return reinterpret_cast<LONG_PTR>(page);
    }
    case CPSFUNC_SET_RESULT: {
      // A page reports its result: the sheet function hears it as
      // SET_RESULT, as a parent sheet would.
      if (lParam2 == CPSUI_OK) hosted->resultOk = true;
      SETRESULT_INFO setResult{sizeof(SETRESULT_INFO), 0, reinterpret_cast<HANDLE>(lParam1), lParam2};
      // The nested call reuses the one info block, so the reason in force before it is saved and
      // put back.
      const WORD reason = hosted->info.Reason;
      hosted->info.Reason = PROPSHEETUI_REASON_SET_RESULT;
      hosted->sheet(&hosted->info, reinterpret_cast<LPARAM>(&setResult));
      hosted->info.Reason = reason;
      return 1;
    }
    default:
      return 0;
  }
}

// Also runs after a refused INIT, so pages added before the refusal are freed. The sheet function
// hears DESTROY while the page handles still exist.
void Destroy(HostedSheet& hosted) {
  hosted.info.Reason = PROPSHEETUI_REASON_DESTROY;
  hosted.sheet(&hosted.info, 0);
  for (HPROPSHEETPAGE page : hosted.pages) DestroyPropertySheetPage(page);
  hosted.pages.clear();
}

}  // namespace

LONG RunCommonPropertySheet(HWND owner, PFNPROPSHEETUI sheet, LPARAM lParam, DWORD* result) {
  if (!sheet) return -1;
  HostedSheet hosted;
  hosted.sheet = sheet;
  hosted.info.cbSize = sizeof(PROPSHEETUI_INFO);
  hosted.info.Version = 0x100;
  hosted.info.Reason = PROPSHEETUI_REASON_INIT;
  hosted.info.hComPropSheet = &hosted;
  hosted.info.pfnComPropSheet = &HostService;
  hosted.info.lParamInit = lParam;
  if (sheet(&hosted.info, lParam) <= 0 || hosted.pages.empty()) {
    Destroy(hosted);
    return -1;
  }

  PROPSHEETUI_INFO_HEADER header{};
  header.cbSize = sizeof header;
  header.hWndParent = owner;
  hosted.info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  sheet(&hosted.info, reinterpret_cast<LPARAM>(&header));

  PROPSHEETHEADERW sheetHeader{};
  sheetHeader.dwSize = sizeof sheetHeader;
  sheetHeader.dwFlags = PSH_DEFAULT;
  sheetHeader.hwndParent = owner;
  sheetHeader.hInstance = header.hInst;
  sheetHeader.pszCaption = header.pTitle ? header.pTitle : u"Printing Preferences";
  sheetHeader.nPages = static_cast<UINT>(hosted.pages.size());
  sheetHeader.phpage = hosted.pages.data();
  // The sheet takes copies of the page records; the handles stay the
  // host's to free.
  const INT_PTR shown = PropertySheetW(&sheetHeader);

  // Read before Destroy, so a report made during DESTROY no longer counts. Unlike the early return
  // above, a failed show writes *result too.
  if (result) *result = (shown > 0 || hosted.resultOk) ? CPSUI_OK : CPSUI_CANCEL;
  Destroy(hosted);
  return shown < 0 ? -1 : 1;
}

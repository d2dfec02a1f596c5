/*
 * Runs the maintenance child page, whose buttons start the status monitor, the printer utilities,
 * the download program and two modal dialogs. Each message works through a temporary object around
 * the context stored in the window; what must last is kept in the shared sheet state. Opening
 * prepares that state and decides which controls are hidden or greyed, from the model, the status
 * monitor, the utility tool and the user's rights. Commands then launch programs directly or open
 * a dialog, and an accepted dialog is reported to the parent window.
 */
#include "driver/ui/pages/maintenance/MaintenanceChild.h"

#include <cstring>

#include "driver/ui/config/status/MonitorCommandLine.h"
#include "driver/ui/config/status/ProcessLauncher.h"
#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/pages/maintenance/HeadAdjustDialog.h"
#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/pages/maintenance/TempFolderDialog.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/settings/PrinterStatusImport.h"
#include "driver/ui/settings/SettingsForwarders.h"
#include "driver/ui/settings/StatusSettings.h"
#include "driver/ui/settings/UtilityLauncher.h"
#include "driver/ui/sheetsupport/drawing/DrawingOps.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/SheetSession.h"
#include "driver/ui/sheetsupport/drawing/ThemeHelper.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "driver/ui/sheetsupport/preview/WatermarkBitmaps.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/api/Gdi.h"

namespace {

constexpr HelpIdEntry kMaintenanceHelpTable[] = {
    {910, 768},   {3010, 773},  {3000, 773},  {3020, 773},  {3040, 773},  {3013, 784},  {3003, 784},
    {3023, 784},  {3041, 784},  {3011, 789},  {3001, 789},  {3021, 789},  {3042, 789},  {3012, 800},
    {3002, 800},  {3022, 800},  {3043, 800},  {3014, 805},  {3004, 805},  {3024, 805},  {3044, 805},
    {3015, 821},  {3005, 821},  {3025, 821},  {3045, 821},  {3016, 776},  {3006, 776},  {3026, 776},
    {3046, 776},  {3017, 837},  {3007, 837},  {3027, 837},  {3032, 816},  {3035, 832},  {3031, -1},
    {0, 0}};
// The same list serves attaching at opening and detaching at WM_DESTROY, so a button added here is
// covered at both ends.
constexpr int kThemedButtons[] = {3010, 3016, 3011, 3012, 3013, 3015, 3014, 3017};

SheetContext* ContextOf(HWND dialog) { return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// The download keys of the driver data file; false when either is empty.
bool ReadDownloadKeys(CDriverSettings* settings, WCHAR* program, WCHAR* library) {
  WCHAR dataFile[MAX_PATH] = {};
  settings->GetDataFilePath(dataFile, MAX_PATH);
  settings->ReadDataFileString(u"Download", u"DOWN_EXE", program, MAX_PATH, u"", dataFile);
  settings->ReadDataFileString(u"Download", u"DOWN_DLL", library, MAX_PATH, u"", dataFile);
  return program[0] && library[0];
}

}  // namespace

// True when the head adjustment dialog would have something to offer: rows, the single value,
// either group, or the form without values. UpdateButtons hides the dialog's button otherwise.
BOOL HasHeadAdjustment(SheetContext* context) {
  CDriverSettings* s = context->settings;
  return TestModelCapability(s, 256) || TestModelFeature2(s, 0x4000) || TestModelCapability2(s, 1) ||
         TestModelCapability2(s, 2) || TestModelFeature2(s, 128);
}

// Translates a button id into the launcher's utility number: 3011 gives 2, 3013 gives 1. The ids
// 3134 and 3135 come from the head adjustment dialog. Other ids start nothing.
void MaintenanceRunUtility(SheetContext* context, int controlId) {
  LONG number = 0;
  switch (controlId) {
    case 3011: number = 2; break;
    case 3012: number = 3; break;
    case 3013: number = 1; break;
    case 3015: number = 7; break;
    case 3016: number = 11; break;
    case 3017: number = 15; break;
    case 3134: number = 9; break;
    case 3135: number = 10; break;
    default: return;
  }
  CUtilityLauncher launcher(context->settings);
  launcher.RunUtilityKind(number, nullptr);
}

// Returns the program path followed by its arguments, or an empty list when a download key or the
// driver folder is missing; the caller takes empty as nothing to launch. Folder and file name are
// joined with nothing in between.
std::vector<WString> CMaintenanceChild::DownloadArguments(SheetContext* context, HWND window) {
  CDriverSettings* settings = context->settings;
  WCHAR program[MAX_PATH] = {}, library[MAX_PATH] = {}, folder[MAX_PATH] = {};
  if (!ReadDownloadKeys(settings, program, library)) return {};
  HANDLE printer = context->session ? context->session->printer : settings->GetPrinterHandle();
  if (!GetDriverFolderOfPrinter(printer, folder)) return {};
  WCHAR handle[16] = {};
  // The top-level window is passed as eight hex digits, so 0x1A2B3C becomes "001a2b3c". The low 32
  // bits are enough, as Windows window handles carry no more than that, even in 64-bit processes.
  SafeStrPrintfW(handle, 16, u"%08x",
                 static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(GetAncestor(window, GA_ROOT)) & 0xFFFFFFFFu));
  // Each value is one argument of its own: a name with blanks or quotes in
  // it cannot add an argument or name another program.
  return {WString(folder) + program, u"/P", WString(settings->GetDriverName()), u"/R", WString(folder) + library,
          u"/W", WString(handle)};
}

INT_PTR CMaintenanceChild::Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    if (lParam) CMaintenanceChild(dialog, reinterpret_cast<SheetContext*>(lParam)).OnInitDialog();
    return 1;
  }
  SheetContext* context = ContextOf(dialog);
  // The context may still be null here, so branches that need it test it first; OnPaint makes that
  // test itself.
  CMaintenanceChild child(dialog, context);
  switch (message) {
    case WM_COMMAND:
      if (context) child.OnCommand(LOWORD(wParam));
      return 1;
    case WM_PAINT: child.OnPaint(); return 1;
    case WM_DRAWITEM:
      if (context) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlType == ODT_BUTTON && item->CtlID >= 3010 && item->CtlID <= 3017 && context->resources) {
          // Bitmap ids run parallel to the button ids: 3010 uses 7420 and 3014 uses 7424. The
          // bitmap is loaded for each drawing and deleted after it, or every redraw would use up
          // another GDI object.
          if (HBITMAP bitmap = context->resources->LoadBitmap(7420 + (item->CtlID - 3010))) {
            DrawBitmapButtonFace(item, bitmap, nullptr, RGB(0xC0, 0xC0, 0xC0));
            DrawItemFocusRect(item);
            DeleteObject(bitmap);
          }
        }
      }
      return 1;
    case WM_NOTIFY:
      if (context) HandleToolTipGetDispInfo(reinterpret_cast<NMHDR*>(lParam), context, kToolTipMaintenanceChild);
      return 1;
    case WM_HELP:
      ShowControlHelp(dialog, static_cast<HWND>(reinterpret_cast<HELPINFO*>(lParam)->hItemHandle), 12,
                      kMaintenanceHelpTable);
      return 1;
    case WM_CONTEXTMENU: ShowControlHelp(dialog, dialog, 10, kMaintenanceHelpTable); return 1;
    case WM_THEMECHANGED: EnableDialogTheme(dialog, 0); return 1;
    case WM_TIMER: return 1;
    case WM_DESTROY:
      RemoveThreadToolTipHooks();
      for (int id : kThemedButtons)
        if (HWND button = GetDlgItem(dialog, id)) DetachThemedButton(button);
      return 1;
    default: return 0;
  }
}

void CMaintenanceChild::OnInitDialog() {
  CDriverSettings* s = m_context->settings;
  SheetState* state = m_context->state;
  EnableDialogTheme(m_dialog, 0);
  for (int id : kThemedButtons)
    if (HWND button = GetDlgItem(m_dialog, id)) AttachThemedButton(button, m_context->themeHelper);
  s->StoreUserSizeInPaperTable();
  if (!TestModelFeature(s, 128) && state && !state->watermarkDib && s->IsWatermarkOn())
    LoadCurrentWatermarkBitmap(m_dialog, m_context);
  // Copied only once per sheet state, so reopening the page keeps the first copy. The block stays
  // locked because the state holds its pointer and not its handle. A failed allocation leaves the
  // state without a copy.
  if (state && !state->devModeCopy) {
    if (void* copy = GlobalLock(GlobalAlloc(GHND, kDriverDevModeSize))) {
      std::memcpy(copy, s->GetDevMode(), kDriverDevModeSize);
      state->devModeCopy = copy;
    }
  }
  UpdateButtons();
  if (state) state->tempFolderRequest = 0;
  ShowDriverVersionText(GetDlgItem(m_dialog, 3031), m_context);
  s->SetUiStateWord(2);
  if (CPrinterStatus* status = CreatePrinterStatus(s)) {
    status->Poll();
    delete status;
  }
  LONG kelt = 0;
  HANDLE printer = m_context->session ? m_context->session->printer : s->GetPrinterHandle();
  ReadKeltSetting(printer, s, &kelt);
  // The head adjustment dialog reads this mark later: when set, its cutter check uses the registry
  // and not the printer.
  if (state) state->monitorOff = kelt == 1 ? 1 : 0;
  CreateDialogToolTips(m_dialog, kToolTipMaintenanceChild);
  // The adjustment values live in the registry, so their controls are greyed when this call fails.
  if (!EnsureMakerPrinterKey(s, 0)) Enable({3004, 3044, 3014, 3024}, false);
  WCHAR program[MAX_PATH] = {}, library[MAX_PATH] = {};
  // The download button needs both keys to be shown at all, and administrator rights to be usable.
  if (ReadDownloadKeys(s, program, library)) Enable({3035}, IsUserAdministrator());
  else HideAndDisable({3035});
}

// Sets the buttons by three separate conditions: a usable status monitor, the model's features,
// and the presence of the utility tool. Enabling does not show a control again, so hidden ones
// stay hidden whatever is enabled afterwards.
void CMaintenanceChild::UpdateButtons() {
  CDriverSettings* s = m_context->settings;
  const bool monitor = m_context->state && m_context->state->statusMonitorUsable == 1;
  Enable({3010, 3000, 3020}, monitor);
  if (!HasHeadAdjustment(m_context)) HideAndDisable({3014, 3004, 3024, 3044});
  if (TestModelFeature(s, 256)) Enable({3015, 3005, 3025, 3045, 3016, 3006, 3026, 3046}, monitor);
  else HideAndDisable({3015, 3005, 3025, 3045});
  CUtilityLauncher launcher(s);
  const bool tool = launcher.IsToolPresent();
  Enable({3012, 3002, 3022, 3011, 3001, 3021, 3013, 3003, 3023, 3017, 3007, 3027}, tool);
  Enable({3016, 3006, 3026}, monitor);
}

void CMaintenanceChild::OnPaint() {
  PAINTSTRUCT paint;
  BeginPaint(m_dialog, &paint);
  // Without permission everything is greyed on each paint, not just once, so controls that other
  // methods have enabled in the meantime are closed again. The ranges cover 3010 to 3017, 3020 to
  // 3027 and 3040 to 3047; ids with no control behind them have no effect.
  if (m_context && m_context->session && m_context->session->permission == 0) {
    for (int id : {3000, 3001, 3002, 3003, 3004, 3005, 3006, 3007, 3030, 3031, 3032, 3035})
      EnableWindow(GetDlgItem(m_dialog, id), 0);
    for (int first : {3010, 3020, 3040})
      for (int id = first; id <= first + 7; ++id) EnableWindow(GetDlgItem(m_dialog, id), 0);
  }
  EndPaint(m_dialog, &paint);
}

void CMaintenanceChild::OnCommand(int id) {
  CDriverSettings* s = m_context->settings;
  switch (id) {
    case 3010: {
      WCHAR command[kMonitorCommandLineChars] = {};
      const SHORT result = s->LaunchStatusMonitor(command, kMonitorCommandLineChars, 2, nullptr);
      // Only results 3 and 4 lead to running the command line from here; the error box appears
      // when that start does not return 1.
      if ((result == 3 || result == 4) && RunCommandLine(command, SW_SHOW) != 1) {
        WCHAR text[MAX_PATH] = {}, caption[MAX_PATH] = {};
        if (m_context->resources) {
          m_context->resources->LoadString(8013, text, MAX_PATH);
          m_context->resources->LoadString(8014, caption, MAX_PATH);
        }
        MessageBoxW(m_dialog, text, caption, MB_ICONERROR);
      }
      break;
    }
    case 3011: case 3012: case 3013: case 3015: case 3016: case 3017:
      MaintenanceRunUtility(m_context, id);
      break;
    case 3014:
      // A positive result means the values were stored, and only then is the parent told.
      // Cancelling returns 0.
      if (RunModalDialog(m_dialog, &CHeadAdjustDialog::Proc, CHeadAdjustDialog::kTemplate) > 0)
        SendMessageW(GetParent(m_dialog), WM_USER, 0, kTemplate);
      break;
    case 3032: OnTempFolderDialog(); break;
    case 3035: {
      const std::vector<WString> arguments = DownloadArguments(m_context, m_dialog);
      if (!arguments.empty()) LaunchArguments(arguments);
      break;
    }
    default: break;
  }
}

void CMaintenanceChild::OnTempFolderDialog() {
  CDriverSettings* s = m_context->settings;
  SheetState* state = m_context->state;
  if (!state) return;
  // OnInitDialog resets the request to 0, so it is prepared on first use and kept as long as it is
  // not 0.
  if (state->tempFolderRequest == 0) PrepareTempFolderRequest(m_context);
  if (RunModalDialog(m_dialog, &CTempFolderDialog::Proc, CTempFolderDialog::kTemplate) != IDOK) return;
  // Read after the dialog has closed, since an accepted change may alter whether the monitor can
  // be used, and the buttons have to follow.
  const bool monitor = state->statusMonitorUsable == 1;
  Enable({3010, 3000, 3020, 3016, 3006, 3026}, monitor);
  if (TestModelFeature(s, 256)) Enable({3015, 3005, 3025}, monitor);
  // Duplex does not stay on without a usable monitor unless unit flag 4 or 32 is set. The preview
  // is notified only while it is visible.
  if (!monitor && s->IsDuplexOn() && !(s->TestUnitFlags(4) || s->TestUnitFlags(32))) {
    SetOneSided(s);
    s->SetDuplexKind2Flag(0);
    if (state->previewPanel && IsWindowVisible(state->previewPanel))
      SendMessageW(state->previewPanel, WM_USER, 0, 3930);
  }
  SendMessageW(GetParent(m_dialog), WM_USER, 0, kTemplate);
}

// The list lets a button be switched together with the controls that belong to it, so they do not
// end up in different states.
void CMaintenanceChild::Enable(std::initializer_list<int> ids, bool on) {
  for (int id : ids) EnableWindow(GetDlgItem(m_dialog, id), on ? 1 : 0);
}

void CMaintenanceChild::HideAndDisable(std::initializer_list<int> ids) {
  for (int id : ids) ShowAndEnableControl(m_dialog, id, 0);
}

/*
 * Runs the modal dialog in which the user picks a folder for temporary files and sets the monitor
 * and spooling options. PrepareTempFolderRequest first settles a starting folder in the sheet
 * state; the dialog then lists that folder, lets the user walk up and down from it, and OnOk
 * copies the selected path back to the state. Most check boxes change the settings as soon as they
 * are clicked, so OnInitDialog keeps a DEVMODE copy and a backup of the monitor state, which
 * OnCancel uses. The folder list itself holds the path: each item's data carries its level and
 * kind, and the full path is rebuilt from them.
 */
#include "driver/ui/pages/maintenance/TempFolderDialog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "driver/ui/config/status/MonitorCommandLine.h"
#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/settings/PrinterStatusImport.h"
#include "driver/ui/settings/ProgramLaunch.h"
#include "driver/ui/settings/SettingsForwarders.h"
#include "driver/ui/config/status/ProcessLauncher.h"
#include "driver/ui/sheetsupport/drawing/DrawingOps.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/SheetSession.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

// Pairs of control id and help id, closed by a pair of zeros.
constexpr HelpIdEntry kTempFolderHelpTable[] = {
    {3400, 8192}, {3401, 8197}, {3408, 8208}, {3402, 8224}, {3406, 8224}, {3405, 8224}, {3403, 8224},
    {3412, 8240}, {3414, 8209}, {3411, 8229}, {3415, 8256}, {3416, 8261}, {3404, -1},   {3417, 8272},
    {0, 0}};
constexpr DWORD kTempFilePathId = 103;
constexpr DWORD kPmFlagId = 107;
// The ids double as item kinds: 3 is the fixed drive and 10, 11 and 12 are the kinds of the folder
// list. A new kind needs its bitmap id here, and the bitmap array in FolderBitmaps must be as long
// as this list.
constexpr UINT kBitmapIds[] = {2, 3, 4, 5, 6, 10, 11, 12};
constexpr COLORREF kMaskColour = RGB(0, 0, 255);

namespace fs = std::filesystem;

SheetContext* ContextOf(HWND dialog) { return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dialog, DWLP_USER)); }
std::string Narrow(const WString& text) { return Utf16ToUtf8(text); }
WString Wide(const std::string& text) { return Utf8ToUtf16(text); }

// A folder whose write permission is taken away is read-only, whoever
// runs the driver (even an administrator's spooler).
bool IsWritableFolder(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Only the owner's write bit is looked at, not the rights of the running user: mode 0555 is
  // refused even for root, and mode 0755 passes whoever owns the folder. A missing folder or a
  // plain file fails too.
  return !error && fs::is_directory(status) && (status.permissions() & fs::perms::owner_write) != fs::perms::none;
}

// Where the bitmaps of the folder kinds sit in the dialog's window data.
struct FolderBitmaps {
  // Entry i belongs to kBitmapIds[i]; it is null when the bitmap could not be loaded.
  HBITMAP bitmaps[8] = {};
  HBITMAP Of(WORD kind) const {
    for (size_t i = 0; i < std::size(kBitmapIds); ++i)
      if (kBitmapIds[i] == kind) return bitmaps[i];
    return nullptr;
  }
};

// The bitmaps hang on a window property because DWLP_USER already holds the sheet context. The
// result is null before OnInitDialog and after DeleteBitmaps.
FolderBitmaps* BitmapsOf(HWND dialog) { return reinterpret_cast<FolderBitmaps*>(GetPropW(dialog, u"FolderBitmaps")); }

void SetOptionFlag(CDriverSettings* s, DWORD bits, bool on) { s->ChangePrintFlagsB(bits, on ? 1 : 0); }
bool TestOptionFlag(CDriverSettings* s, DWORD bits) { return s->TestPrintFlagsB(bits) != 0; }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? 1 : 0); }

// The printer handle of the session is preferred; without one the settings supply theirs.
HANDLE PrinterOf(SheetContext* context) {
  return context->session && context->session->printer ? context->session->printer
                                                        : context->settings->GetPrinterHandle();
}

}  // namespace

void PrepareTempFolderRequest(SheetContext* context) {
  SheetState* state = context->state;
  CDriverSettings* s = context->settings;
  state->tempFolderRequest = 1;
  WCHAR stored[MAX_PATH] = {};
  DWORD size = sizeof stored;
  fs::path folder;
  if (GetRegistryValueById(s, nullptr, nullptr, kTempFilePathId, stored, &size, 0)) {
    // A string in the registry need not end in a null, so one is forced before the text is read.
    stored[MAX_PATH - 1] = 0;
    folder = fs::path(Narrow(stored));
  }
  std::error_code error;
  // A relative path is refused as well, since its meaning would depend on the current directory of
  // the host program. The error can only be set by the fallback, so a good stored folder passes
  // the next test.
  if (folder.empty() || !folder.is_absolute() || !IsWritableFolder(folder)) folder = fs::temp_directory_path(error);
  // Asking for the system's folder fails when, for instance, TMPDIR names something that is not a
  // directory.
  if (error || folder.empty()) folder = "/tmp";
  // Resolves links and dot parts; if that fails, the folder is used as it stands.
  const fs::path full = fs::weakly_canonical(folder, error);
  SafeStrCopyW(state->tempFolderPath, MAX_PATH, Wide((error ? folder : full).string()).c_str());
  WORD pm = 0;
  size = sizeof pm;
  // Bit 0 of the stored word decides option flag 64; when the value is missing, the flag keeps its
  // present state.
  if (GetRegistryValueById(s, nullptr, nullptr, kPmFlagId, &pm, &size, 0)) SetOptionFlag(s, 64, pm & 1);
}

// The list shows the path from the root down, then the subfolders. For "/var/tmp" the items are
// "/", "var" and "tmp" at levels 0, 1 and 2, with "tmp" as the current folder, followed by its
// subfolders at level 3. SelectedFolderPath depends on the path items coming first and in this
// order.
void CTempFolderDialog::FillFolderList(HWND dialog, const WString& path) {
  HWND list = GetDlgItem(dialog, 3406);
  // Drawing is off while the list is rebuilt and is turned on again below, followed by a full
  // repaint.
  SendMessageW(list, WM_SETREDRAW, 0, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  const fs::path folder = fs::path(Narrow(path)).lexically_normal();
  // The list's window text is the folder shown, without a trailing separator.
  std::string shown = folder.string();
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  SetWindowTextW(list, Wide(shown).c_str());
  std::vector<std::string> parts;
  // Walking an absolute path yields the root "/" as a part of its own, so the list has at least
  // one item even at the root.
  for (const fs::path& part : fs::path(shown)) parts.push_back(part.string());
  LONG current = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const WORD kind = i + 1 == parts.size() ? kCurrentFolder : kPathFolder;
    const LRESULT item = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(parts[i]).c_str()));
    // The low word is the level, from which DrawItem works out the indent; the high word is the
    // kind, which selects the bitmap and tells path items from subfolders.
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(item), MAKELPARAM(i, kind));
    current = static_cast<LONG>(i);
  }
  std::vector<std::string> names;
  std::error_code error;
  // The error code overloads keep a folder that cannot be read from throwing; the list then shows
  // the path and whatever subfolders were found so far.
  for (fs::directory_iterator it(shown, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    if (IsWritableFolder(it->path())) names.push_back(name);
  }
  // Directory order is arbitrary, so the names are sorted by their UTF-8 bytes, which puts
  // capitals before small letters.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const LRESULT item = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name).c_str()));
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(item), MAKELPARAM(current + 1, kSubfolder));
  }
  SendMessageW(list, WM_SETREDRAW, 1, 0);
  InvalidateRect(list, nullptr, 1);
  // Scrolls so that the parent stays visible above the current folder: for "/var/tmp" the current
  // index is 2 and the top row becomes 1, "var".
  SendMessageW(list, LB_SETTOPINDEX, current <= 1 ? 0 : current - 1, 0);
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
}

// Joins the path items above the selection and then the selected item. With "/", "var", "tmp", "a"
// and "b" in the list and "b" selected, "a" is skipped as a mere sibling and the result is
// "/var/tmp/b"; with "var" selected the loop stops early and gives "/var".
WString CTempFolderDialog::SelectedFolderPath(HWND dialog) {
  HWND list = GetDlgItem(dialog, 3406);
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL answers -1 when nothing is selected; the path is then empty.
  if (selected < 0) return WString();
  auto textOf = [&](LRESULT item) {
    WCHAR text[MAX_PATH] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
    return Narrow(text);
  };
  fs::path path;
  for (LRESULT item = 0; item < selected; ++item) {
    const WORD kind = HIWORD(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
    if (kind == kPathFolder || kind == kCurrentFolder) path /= textOf(item);
  }
  path /= textOf(selected);
  return Wide(path.lexically_normal().string());
}

// A new CTempFolderDialog is made for each message, so nothing may be kept in its members between
// messages. What must last lives in DWLP_USER, the window property or the sheet state.
INT_PTR CTempFolderDialog::Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    if (lParam) CTempFolderDialog(dialog, reinterpret_cast<SheetContext*>(lParam)).OnInitDialog();
    return 1;
  }
  SheetContext* context = ContextOf(dialog);
  // Messages sent before WM_INITDIALOG find no context and get the default handling.
  if (!context) return 0;
  CTempFolderDialog self(dialog, context);
  switch (message) {
    case WM_COMMAND: self.OnCommand(LOWORD(wParam), HIWORD(wParam)); return 1;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      self.DrawItem(item);
      // Drawing a list item also refreshes the path text, so 3403 follows the list after a refill,
      // which sends no selection notice.
      if (item->CtlID == 3406) SetDlgItemTextW(dialog, 3403, SelectedFolderPath(dialog).c_str());
      return 1;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Only the drive list is sized here, to the height of one line of text.
      if (item->CtlID == 3405) {
        HDC dc = GetDC(dialog);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        ReleaseDC(dialog, dc);
        item->itemHeight = static_cast<UINT>(metrics.tmHeight);
      }
      return 1;
    }
    case WM_NOTIFY: HandleToolTipGetDispInfo(reinterpret_cast<NMHDR*>(lParam), context, kToolTipTempFolder); return 1;
    case WM_HELP:
      ShowControlHelp(dialog, static_cast<HWND>(reinterpret_cast<HELPINFO*>(lParam)->hItemHandle), 12,
                      kTempFolderHelpTable);
      return 1;
    case WM_CONTEXTMENU: ShowControlHelp(dialog, dialog, 10, kTempFolderHelpTable); return 1;
    default: return 0;
  }
}

void CTempFolderDialog::OnInitDialog() {
  CDriverSettings* s = m_context->settings;
  SheetState* state = m_context->state;
  if (!state) return;
  // The check boxes write to the settings at once, so the DEVMODE is copied before the user can
  // click. OnOk frees the copy; OnCancel passes it to EndDialogRestoringDevMode.
  if (void* copy = GlobalLock(GlobalAlloc(GHND, kDriverDevModeSize))) {
    std::memcpy(copy, s->GetDevMode(), kDriverDevModeSize);
    state->dialogDevModeCopy = copy;
  }
  const bool monitor = state->statusMonitorUsable != 0;
  CheckDlgButton(m_dialog, 3401, TestOptionFlag(s, 16));
  CheckDlgButton(m_dialog, 3408, monitor && TestOptionFlag(s, 64));
  Enable(m_dialog, 3408, monitor);
  Enable(m_dialog, 3412, monitor);
  // These two tests come after 3408 has been enabled, so that they have the last word on it.
  if (TestDriverOptionFlags(s, 512)) ShowAndEnableControl(m_dialog, 3408, 0);
  if (TestStatusOptionFlag(s, 2)) ShowWindow(GetDlgItem(m_dialog, 3408), SW_HIDE);
  CheckDlgButton(m_dialog, 3413, s->TestPrintFlags(1));
  // Bit 0 keeps "monitor off" and bit 3 "monitor usable": 8 is usable and not off, 9 is both.
  // OnCancel unpacks the same bits.
  state->monitorFlagBackup = static_cast<WORD>((state->monitorOff != 0 ? 1 : 0) | (monitor ? 8 : 0));
  CheckDlgButton(m_dialog, 3414, state->monitorOff != 0);
  DWORD flags = 0;
  LONG value = 0;
  SyncKeltSetting(PrinterOf(m_context), s, &flags, &value);
  // Bit 0 of the flags from SyncKeltSetting locks the check box, which still shows the state.
  Enable(m_dialog, 3414, !(flags & 1));
  CheckDlgButton(m_dialog, 3411, TestOptionFlag(s, 32));
  auto* bitmaps = new FolderBitmaps;
  // The dialog owns these bitmaps until DeleteBitmaps; a null entry makes DrawItem draw the text
  // alone.
  for (size_t i = 0; i < std::size(kBitmapIds); ++i)
    bitmaps->bitmaps[i] = m_context->resources ? m_context->resources->LoadBitmap(kBitmapIds[i]) : nullptr;
  SetPropW(m_dialog, u"FolderBitmaps", bitmaps);
  // The file system has one root: the drive list holds it alone.
  HWND drives = GetDlgItem(m_dialog, 3405);
  const LRESULT root = SendMessageW(drives, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"/"));
  SendMessageW(drives, CB_SETITEMDATA, static_cast<WPARAM>(root), MAKELPARAM(0, kFixedDrive));
  SendMessageW(drives, CB_SETCURSEL, static_cast<WPARAM>(root), 0);
  FillFolderList(m_dialog, state->tempFolderPath);
  SetDlgItemTextW(m_dialog, 3403, SelectedFolderPath(m_dialog).c_str());
  // Without the printer key the folder lists and the monitor button are greyed, and the starting
  // folder stays selected.
  if (!EnsureMakerPrinterKey(s, 0)) {
    for (int id : {3405, 3406, 3412}) Enable(m_dialog, id, false);
  }
  // 3415 and 3416 are not in every template, so they are looked up before use here and in OnOk.
  if (GetDlgItem(m_dialog, 3415)) CheckDlgButton(m_dialog, 3415, TestOptionFlag(s, 2048));
  if (GetDlgItem(m_dialog, 3416)) CheckDlgButton(m_dialog, 3416, TestOptionFlag(s, 0x10000));
  const bool jobOption = TestModelFeature(s, 0x400000) || TestModelFeature(s, 0x200000);
  ShowAndEnableControl(m_dialog, 3417, jobOption);
  // The box is the reverse of print flag 16: checked means the flag is clear. OnCommand turns it
  // round in the same way.
  if (jobOption) CheckDlgButton(m_dialog, 3417, !s->TestPrintFlags(16));
  CreateDialogToolTips(m_dialog, kToolTipTempFolder);
}

// A path item leads up and a subfolder leads down; the current folder is already shown, so a
// double click on it does nothing.
void CTempFolderDialog::OnFolderDoubleClick() {
  HWND list = GetDlgItem(m_dialog, 3406);
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (selected < 0) return;
  const WORD kind = HIWORD(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
  if (kind == kCurrentFolder) return;
  const fs::path target(Narrow(SelectedFolderPath(m_dialog)));
  // Only a folder that can be entered replaces the list.
  std::error_code error;
  if (target.is_absolute() && fs::is_directory(target, error) && access(target.c_str(), R_OK | X_OK) == 0)
    FillFolderList(m_dialog, Wide(target.string()));
}

// Switching the monitor off also clears and greys 3408, clears option flag 64 and marks the
// monitor unusable; switching it on reverses all of this. Only switching on writes the printer's
// setting at once, while the off state is written by OnOk.
void CTempFolderDialog::OnMonitorOffCheck() {
  CDriverSettings* s = m_context->settings;
  SheetState* state = m_context->state;
  if (Checked(m_dialog, 3414)) {
    state->monitorOff = 1;
    Enable(m_dialog, 3412, false);
    Enable(m_dialog, 3408, false);
    CheckDlgButton(m_dialog, 3408, 0);
    SetOptionFlag(s, 64, false);
    state->statusMonitorUsable = 0;
  } else {
    state->monitorOff = 0;
    Enable(m_dialog, 3412, true);
    Enable(m_dialog, 3408, true);
    CheckDlgButton(m_dialog, 3408, 1);
    SetOptionFlag(s, 64, true);
    state->statusMonitorUsable = 1;
    WriteKeltSetting(PrinterOf(m_context), s, 0);
  }
}

void CTempFolderDialog::OnCommand(int id, UINT code) {
  CDriverSettings* s = m_context->settings;
  switch (id) {
    case IDOK: OnOk(); break;
    case IDCANCEL: OnCancel(); break;
    case 3401: SetOptionFlag(s, 16, Checked(m_dialog, 3401)); break;
    case 3408: SetOptionFlag(s, 64, Checked(m_dialog, 3408)); break;
    case 3414: OnMonitorOffCheck(); break;
    case 3417:
      // The same test as in OnInitDialog, so a model without the feature never has the flag
      // changed here.
      if (TestModelFeature(s, 0x400000) || TestModelFeature(s, 0x200000))
        s->ChangePrintFlags(16, Checked(m_dialog, 3417) ? 0 : 1);
      break;
    case 3412: {
      WCHAR command[kMonitorCommandLineChars] = {};
      const LONG r = BuildMonitorCommandLine(command, kMonitorCommandLineChars, PrinterOf(m_context), 3, nullptr, s);
      // The command is run only for results 3 and 4.
      if (r == 3 || r == 4) RunCommandLine(command, SW_SHOW);
      break;
    }
    case 3404: ShowPageHelp(m_dialog, m_context, 8192); break;
    case 3406:
      if (code == LBN_DBLCLK) OnFolderDoubleClick();
      else if (code == LBN_SELCHANGE) SetDlgItemTextW(m_dialog, 3403, SelectedFolderPath(m_dialog).c_str());
      break;
    case 3405:
      // The root is the only drive, so choosing it takes the list back to "/".
      if (code == CBN_SELCHANGE) FillFolderList(m_dialog, u"/");
      break;
    default: break;
  }
}

// The property is removed before the object is deleted, so a later draw finds null instead of a
// dead pointer, and a second call does nothing.
void CTempFolderDialog::DeleteBitmaps() {
  if (FolderBitmaps* bitmaps = BitmapsOf(m_dialog)) {
    for (HBITMAP bitmap : bitmaps->bitmaps)
      if (bitmap) DeleteObject(bitmap);
    RemovePropW(m_dialog, u"FolderBitmaps");
    delete bitmaps;
  }
}

void CTempFolderDialog::OnOk() {
  CDriverSettings* s = m_context->settings;
  SheetState* state = m_context->state;
  DeleteBitmaps();
  // The path is read while the list still exists. It goes only to the sheet state; the maintenance
  // page writes it to the registry on apply.
  SafeStrCopyW(state->tempFolderPath, MAX_PATH, SelectedFolderPath(m_dialog).c_str());
  WriteKeltSetting(PrinterOf(m_context), s, state->monitorOff != 0 ? 1 : 0);
  WCHAR command[1024] = {};
  const LONG r = BuildMonitorCommandLine(command, 1024, PrinterOf(m_context), 5, nullptr, s);
  // Flag 64 is taken from the box here only with driver option 512 and a result of 2, 3 or 4.
  // Otherwise the value set while the dialog was open stands.
  if (TestDriverOptionFlags(s, 512) && (r == 2 || r == 3 || r == 4)) SetOptionFlag(s, 64, Checked(m_dialog, 3408));
  SetOptionFlag(s, 32, Checked(m_dialog, 3411));
  if (GetDlgItem(m_dialog, 3415)) SetOptionFlag(s, 2048, Checked(m_dialog, 3415));
  if (GetDlgItem(m_dialog, 3416)) SetOptionFlag(s, 0x10000, Checked(m_dialog, 3416));
  FreeGlobalBlock(&state->dialogDevModeCopy);
  RemoveDialogToolTips(kToolTipTempFolder);
  EndDialog(m_dialog, IDOK);
}

// Puts the monitor state back from the backup: 9 gives usable 1 and off 1, 8 gives usable 1 and
// off 0. The printer's setting is written again because OnMonitorOffCheck may already have changed
// it. The folder in the sheet state is not touched.
void CTempFolderDialog::OnCancel() {
  SheetState* state = m_context->state;
  DeleteBitmaps();
  const WORD backup = state->monitorFlagBackup;
  EndDialogRestoringDevMode(m_dialog, m_context, &state->dialogDevModeCopy, kToolTipTempFolder, 0);
  state->statusMonitorUsable = (backup & 8) ? 1 : 0;
  state->monitorOff = backup & 1;
  WriteKeltSetting(PrinterOf(m_context), m_context->settings, backup & 1);
}

void CTempFolderDialog::DrawItem(const DRAWITEMSTRUCT* item) {
  // An empty list asks for its focus to be drawn with item -1, which has no text or data.
  if (static_cast<int>(item->itemID) < 0) return;
  const bool drive = item->CtlID == 3405;
  WCHAR text[MAX_PATH] = {};
  SendMessageW(item->hwndItem, drive ? CB_GETLBTEXT : LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  const WORD kind = HIWORD(item->itemData);
  // Each level adds 4 pixels: the root at level 0 starts at 4, level 2 at 12. Drives are not
  // indented.
  const LONG indent = drive ? 0 : (LOWORD(item->itemData) + 1) * 4;
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    const bool selected = item->itemState & ODS_SELECTED;
    const COLORREF oldText = SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const COLORREF oldBack = SetBkColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const FolderBitmaps* bitmaps = BitmapsOf(m_dialog);
    HBITMAP bitmap = bitmaps ? bitmaps->Of(kind) : nullptr;
    BITMAP info{};
    if (bitmap) GetObjectW(bitmap, sizeof info, &info);
    TEXTMETRICW metrics{};
    GetTextMetricsW(item->hDC, &metrics);
    const RECT& r = item->rcItem;
    // Centres the taller of bitmap and text: in a row 20 high, a 16 high bitmap with 13 high text
    // starts 2 below the top.
    const LONG y = r.top + (r.bottom - r.top - std::max<LONG>(info.bmHeight, metrics.tmHeight)) / 2;
    // ETO_OPAQUE fills the whole row with the background colour, so the bitmap has to be drawn
    // afterwards. Without a bitmap its width is 0 and the text moves left.
    ExtTextOutW(item->hDC, r.left + indent + info.bmWidth + 4, y, ETO_OPAQUE, &r, text,
                static_cast<UINT>(lstrlenW(text)), nullptr);
    if (bitmap) DrawTransparentBitmapAt(item->hDC, bitmap, r.left + indent, y, kMaskColour);
    SetTextColor(item->hDC, oldText);
    SetBkColor(item->hDC, oldBack);
  }
  // DrawFocusRect inverts the pixels, so a second call at the same place removes the rectangle;
  // this is how a change of focus alone takes it away.
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(item->hDC, &item->rcItem);
}

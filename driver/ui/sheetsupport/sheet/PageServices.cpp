/*
 * Helpers shared by the property pages and their dialogs: help, modal dialogs, DEVMODE backups,
 * support page, notices and control states. Most work on a SheetContext, which a dialog keeps in
 * its DWLP_USER slot and which leads to the resources, the settings and the shared SheetState.
 * Dialogs that edit settings hold a saved DEVMODE in a global block; cancelling restores it, and
 * the blocks left in the state are released with the other shared data. Several helpers accept a
 * missing context, while those that use context->settings at once need a complete one.
 */
#include "driver/ui/sheetsupport/sheet/PageServices.h"

#include "driver/ui/config/files/DrvFile.h"
#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/settings/SettingsForwarders.h"
#include "driver/ui/sheetsupport/help/DriverMessage.h"
#include "driver/ui/sheetsupport/help/HtmlHelpHost.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/system/processes/ShellExecute.h"
#include "platform/system/files/TempFiles.h"
#include "platform/system/processes/UserAccount.h"
#include "platform/ui/window/PropSheet.h"

namespace {

// The buffer is emptied first, so a caller that ignores the result still has a terminated string
// when there are no resources. Capacity must be at least 1.
int Load(const SheetContext* context, UINT id, WCHAR* buffer, int capacity) {
  buffer[0] = 0;
  return context && context->resources ? context->resources->LoadString(id, buffer, capacity) : 0;
}

// Clearing the handle makes a second release do nothing.
void DeleteGdiObject(HGDIOBJ* object) {
  if (*object) DeleteObject(*object);
  *object = nullptr;
}

}  // namespace

SheetContext* ContextOfWindow(HWND window) {
  // The slot is cast unchecked, so the window must be a dialog that stored its SheetContext there;
  // an unset slot reads as null.
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(window, DWLP_USER));
}

BOOL MarkPageChanged(HWND page, const SheetContext* context) {
  if (!context || !context->state || !context->state->propertySheet) return 0;
  // PSM_CHANGED tells the sheet that this page has unsaved changes, which enables its Apply
  // button.
  SendMessageW(context->state->propertySheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
  return 1;
}

void ShowPageHelp(HWND, const SheetContext* context, LONG topic) {
  if (!context || !context->settings || !context->helpHost || !context->helpHost->IsUsable()) return;
  WCHAR path[MAX_PATH] = {};
  context->settings->GetHelpFilePath(path, MAX_PATH);
  context->helpHost->ShowTopic(GetDesktopWindow(), path, topic, nullptr);
}

void ShowControlHelp(HWND dialog, HWND target, UINT requestKind, const HelpIdEntry* table) {
  const SheetContext* context = ContextOfWindow(dialog);
  if (!context || !context->settings || !context->helpHost || !context->helpHost->IsUsable()) return;
  WCHAR path[MAX_PATH] = {};
  context->settings->GetHelpFilePath(path, MAX_PATH);
  context->helpHost->ShowContextHelp(nullptr, target, path, requestKind, table);
}

INT_PTR RunModalDialog(HWND owner, DLGPROC procedure, UINT templateId) {
  SheetContext* context = ContextOfWindow(owner);
  // Returns -1, the value DialogBox also uses for failure, so callers need one test. The context
  // goes along as the WM_INITDIALOG parameter for the new dialog.
  if (!context || !context->resources) return -1;
  return context->resources->DialogBox(templateId, owner, procedure, reinterpret_cast<LPARAM>(context));
}

// Takes the address of a locked global block's pointer and recovers the handle from it. It unlocks
// once, so the block should hold a single lock, and nulls the caller's pointer, so that the same
// variable can be passed again without a double free.
void FreeGlobalBlock(void** block) {
  if (!block || !*block) return;
  HGLOBAL handle = GlobalHandle(*block);
  GlobalUnlock(handle);
  GlobalFree(handle);
  *block = nullptr;
}

void RestoreDevMode(const SheetContext* context, const void* savedCopy) {
  if (savedCopy && context && context->settings) context->settings->SetDevMode(static_cast<const BYTE*>(savedCopy));
}

void EndDialogRestoringDevMode(HWND dialog, const SheetContext* context, void** savedCopy, LONG dialogKind,
                               INT_PTR result) {
  // The copy must be restored before it is freed. With a null savedCopy the edits stay in the
  // settings.
  if (savedCopy && *savedCopy) {
    RestoreDevMode(context, *savedCopy);
    FreeGlobalBlock(savedCopy);
  }
  RemoveDialogToolTips(dialogKind);
  // The result is narrowed to 16 signed bits: 0xFFFF comes back from the dialog as -1.
  EndDialog(dialog, static_cast<SHORT>(result));
}

// Frees what the pages share but not the state itself. Each pointer and handle is cleared on
// release, so a repeated call finds nothing left to free.
void ReleasePageSharedData(SheetContext* context) {
  if (!context || !context->state || !context->settings) return;
  SheetState* state = context->state;
  FreeGlobalBlock(reinterpret_cast<void**>(&state->watermarkDisplayDib));
  FreeGlobalBlock(reinterpret_cast<void**>(&state->watermarkDib));
  state->watermarkDibSize = 0;
  RemoveThreadToolTipHooks();
  FreeGlobalBlock(&state->devModeCopy);
  FreeGlobalBlock(&state->dialogDevModeCopy);
  FreeGlobalBlock(&state->dialog4100DevModeCopy);
  DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&state->sharedPalette));
  DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&state->messagePanelFont));
}

// Places the window beside its parent, at the parent's height, and remembers the side in
// panelSide: 0 right, 1 left. The side changes only when the present one lacks room, so the panel
// does not jump. With a width of 300 on a 1920 screen, a parent at 1300 to 1800 leaves 120 on the
// right and sends the panel left to 1000; back at 800 to 1400 it stays left, at 500.
void PositionBesideParent(HWND window, SheetState* state) {
  RECT own{}, parent{};
  GetWindowRect(window, &own);
  GetWindowRect(GetParent(window), &parent);
  const RECT desktop{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const LONG w = own.right - own.left;
  const bool roomLeft = parent.left - desktop.left >= w, roomRight = desktop.right - parent.right >= w;
  LONG left = parent.right;
  // With no room on either side the left is taken, even if part of the window leaves the screen.
  if (!roomLeft && !roomRight) {
    left = parent.left - w;
    state->panelSide = 1;
  } else if (state->panelSide == 0) {
    if (!roomRight) {
      left = parent.left - w;
      state->panelSide = 1;
    }
  } else if (!roomLeft) {
    state->panelSide = 0;
  } else {
    left = parent.left - w;
  }
  const LONG height = parent.bottom - parent.top;
  // Skips the move when position and height already fit, which avoids a needless repaint.
  if (left != own.left || parent.top != own.top || height != own.bottom - own.top)
    MoveWindow(window, left, parent.top, w, height, TRUE);
}

BOOL IsUserAdministrator() { return IsUserAnAdmin() ? 1 : 0; }

// Learns whether a program is registered for .htm files by making an empty one and asking the
// shell, since FindExecutableW needs an existing file.
BOOL IsBrowserAvailable() {
  WCHAR folder[MAX_PATH] = {}, name[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  // A nonzero number makes the function build a name without creating the file or checking that it
  // is unused, so each call gets the same name.
  if (!GetTempFileNameW(folder, u"odi", 1, name)) return 0;
  // Only the file name's extension becomes "htm"; a dot in the folder stays.
  size_t slash = 0, dot = 0;
  for (size_t i = 0; name[i]; ++i) {
    if (name[i] == u'/' || name[i] == u'\\') slash = i + 1;
    if (name[i] == u'.') dot = i;
  }
  // The dot counts only at or after the start of the file name. In C:\a.b\odi1.tmp slash is 7 and
  // dot is 11, so the name is cut there and becomes odi1.htm.
  if (dot >= slash && dot > 0) name[dot] = 0;
  if (!SafeStrCatW(name, MAX_PATH, u".htm")) return 0;
  CDrvFile file(name);
  if (!file.Create(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                   FILE_ATTRIBUTE_NORMAL, nullptr))
    return 0;
  file.Close();
  WCHAR program[MAX_PATH] = {};
  const auto found = reinterpret_cast<INT_PTR>(FindExecutableW(name, nullptr, program));
  // Deleted only after the search, which needs the file on disk. As with ShellExecuteW, results
  // above 32 mean success.
  file.Delete();
  return found > 32 ? 1 : 0;
}

void ShowSupportButton(HWND dialog, const SheetContext* context, int controlId) {
  HWND control = GetDlgItem(dialog, controlId);
  if (!control || !context || !context->settings) return;
  WCHAR address[MAX_PATH] = {};
  // Visibility follows the support tool value and enabling follows the browser check, so the
  // button can be shown but greyed.
  ShowWindow(control, GetSupportToolValue(context->settings, address, MAX_PATH) != 0 ? SW_SHOW : SW_HIDE);
  EnableWindow(control, IsBrowserAvailable());
}

// Opens the support address and, if that cannot be done, shows an error with a number: 1 when
// there is no support value, otherwise kind + 2, so a failed start gives 3 for kind 1 and 4 for
// kind 2.
void OpenSupportPage(HWND dialog, const SheetContext* context) {
  WCHAR address[MAX_PATH] = {};
  const LONG kind = context && context->settings ? GetSupportToolValue(context->settings, address, MAX_PATH) : 0;
  LONG number = 1;
  if (kind != 0) {
    if (kind == 2) {
      WCHAR caption[MAX_PATH], text[MAX_PATH];
      // The question needs both strings; if either fails to load, it is skipped and the page opens
      // without asking.
      if (Load(context, 2494, caption, MAX_PATH) && Load(context, 2495, text, MAX_PATH) &&
          MessageBoxW(dialog, text, caption, MB_YESNO | MB_ICONINFORMATION) == IDNO)
        return;
    }
    if (reinterpret_cast<INT_PTR>(ShellExecuteW(dialog, nullptr, address, nullptr, nullptr, SW_SHOW)) > 32) return;
    number = kind + 2;
  }
  WCHAR caption[MAX_PATH], format[MAX_PATH], text[MAX_PATH] = {};
  Load(context, 2496, caption, MAX_PATH);
  Load(context, 2497, format, MAX_PATH);
  // String 2497 is used as the format, so it must take exactly one integer.
  SafeStrPrintfW(text, MAX_PATH, format, static_cast<int>(number));
  MessageBoxW(dialog, text, caption, MB_ICONHAND);
}

BOOL IsRegionWJP(const SheetContext* context) {
  const LONG region = context && context->state ? context->state->regionCode : 0;
  return region >= 2 && region <= 4 ? 1 : 0;
}

BOOL IsMessageFlag8InRegionWJP(const SheetContext* context) {
  // IsRegionWJP is true only with a context and a state, so it must come first to guard the access
  // that follows. The bit is read from the state's copy, not from the live message flags.
  return IsRegionWJP(context) && (context->state->messageFlag8Copy & 0x8) ? 1 : 0;
}

void SetMessageSuppressFlag(const SheetContext* context, BOOL on) {
  CDriverSettings* settings = context->settings;
  // Only bit 0x8 changes: turning it off in 0x48 leaves 0x40.
  const DWORD flags = on ? GetMessageFlags(settings) | 0x8 : GetMessageFlags(settings) & ~0x8u;
  SetMessageFlags(settings, flags);
  // Passes on the flags read back from the settings, so what is written matches what they now
  // hold.
  settings->WriteMessageDialogFlags(static_cast<LONG>(GetMessageFlags(settings)));
}

void ShowInfoPanel(HWND page, const SheetContext* context, DLGPROC panelProcedure) {
  if (!context || !context->state || !context->resources) return;
  // Bit 0x40 suppresses the panel, and a stored handle prevents a second one; infoPanel must be
  // cleared when the panel goes away, or it cannot be shown again.
  if ((GetMessageFlags(context->settings) & 0x40) || context->state->infoPanel) return;
  context->state->infoPanel =
      context->resources->CreateDialog(3680, page, panelProcedure, reinterpret_cast<LPARAM>(context));
  if (context->state->infoPanel) ShowWindow(context->state->infoPanel, SW_SHOW);
}

void ShowMediaNotice(HWND owner, const SheetContext* context) {
  CDriverSettings* settings = context->settings;
  if (!TestMediaEntryFlags(settings, FindCurrentInModelList(settings), 0x4000000)) return;
  WCHAR text[MAX_PATH], caption[MAX_PATH];
  Load(context, 8207, text, MAX_PATH);
  // The caption is the media's name, using the same code + 1100 ids as the summary: code 5 loads
  // string 1105.
  Load(context, static_cast<UINT>(GetMediaQualityMediaCode(settings, GetCurrentMediaQualityIndex(settings)) + 1100),
       caption, MAX_PATH);
  MessageBoxW(owner, text, caption, MB_OK);
}

void ShowMediaAdviceDialog(HWND owner, const SheetContext* context, DLGPROC adviceProcedure) {
  CDriverSettings* settings = context->settings;
  if (!TestMediaQualityEntryFlags(settings, GetCurrentMediaQualityIndex(settings), 0x8000000)) return;
  const LONG region = context->state ? context->state->regionCode : 0;
  // Regions 1 and 5 get a dialog, which message flag 0x80 turns off; the others get driver message
  // 25, which that flag does not affect here.
  if (region == 1 || region == 5) {
    if (!(GetMessageFlags(settings) & 0x80) && context->resources)
      context->resources->DialogBox(3540, owner, adviceProcedure, reinterpret_cast<LPARAM>(context));
    return;
  }
  ShowDriverMessage(owner, context, MB_OK, 25);
}

BOOL CheckLayoutValueLimit(HWND owner, const SheetContext* context) {
  const LONG limit = CheckScaleLimit(context->settings);
  // The scale has already been lowered by now; without an owner this happens silently and the
  // caller is told to go on.
  if (limit <= 0 || !owner) return 1;
  return ShowScaleLimitMessage(owner, context, limit);
}

BOOL ShowScaleLimitMessage(HWND owner, const SheetContext* context, LONG value) {
  // The message is tied to option flag 0x8, so a scale lowered without it passes with 1. After a
  // message the result is 0.
  if (!context->settings->TestOptionFlagsD(0x8)) return 1;
  WCHAR first[MAX_PATH], second[MAX_PATH], caption[MAX_PATH], text[MAX_PATH] = {};
  Load(context, 8033, first, MAX_PATH);
  Load(context, 8034, second, MAX_PATH);
  Load(context, 8031, caption, MAX_PATH);
  // Room enough for any LONG, which takes at most 11 characters and the terminator.
  WCHAR number[16];
  SafeStrPrintfW(number, 16, u"%d", static_cast<int>(value));
  SafeStrPrintfW(text, MAX_PATH, u"%s\n%s%s", first, number, second);
  MessageBoxW(owner, text, caption, MB_SYSTEMMODAL);
  return 0;
}

void SetLayoutMode(const SheetContext* context, LONG requested) {
  CDriverSettings* settings = context->settings;
  // Narrowing to SHORT restores the sign of a 16-bit value: 0xFFFF compares as -1.
  const LONG current = static_cast<SHORT>(settings->GetLayoutMode());
  if (requested == current) return;
  // A negative request over a positive mode is stored as plain -1: from 4, a request of -2 gives
  // -1, but from 0 it is stored as -2.
  settings->SetLayoutMode(requested < 0 && current > 0 ? -1 : requested);
}

void ShowDriverVersionText(HWND window, const SheetContext* context) {
  WCHAR label[MAX_PATH], version[128] = {}, text[MAX_PATH] = {};
  Load(context, 8064, label, MAX_PATH);
  // The zeroed buffer leaves just the label and a blank if no version is written.
  context->settings->GetDriverVersion(version, 128);
  SafeStrPrintfW(text, MAX_PATH, u"%s %s", label, version);
  SetWindowTextW(window, text);
}

void ShowAndEnableControl(HWND dialog, int controlId, BOOL flag) {
  HWND control = GetDlgItem(dialog, controlId);
  // One flag drives both states, so a hidden control is also disabled and cannot take the focus.
  EnableWindow(control, flag);
  ShowWindow(control, flag ? SW_SHOW : SW_HIDE);
}

void EnableVisibleControl(HWND dialog, int controlId, BOOL flag) {
  HWND control = GetDlgItem(dialog, controlId);
  EnableWindow(control, flag);
  // Unlike ShowAndEnableControl, a false flag only greys the control; it is shown either way.
  ShowWindow(control, SW_SHOW);
}

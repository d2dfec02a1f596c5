// Our scanner source manager ("TWAIN_32.DLL"): DSM_Entry over SANE. Every
// SANE device is a source, named by its device name. Opening the manager
// starts SANE and closing it lets go of SANE. An enabled source shows its
// own small window (the device, how far a scan has come, Scan and Cancel);
// Scan reads one page through SANE on a thread of its own while the
// program's loop goes on handing the source its messages (through
// MSG_PROCESSEVENT), so that the windows keep painting and answering and
// the window shows the page coming; once the page is read the source tells
// the program that a transfer is ready. Cancel gives up a scan under way,
// whose device is cancelled on threads of its own, and tells the program
// at once that the source wants to close, as it does without one. Both
// are told by a message posted to the program's window. The windows are
// in the program's own window layer, the shared library both link.
//
// The window's thread never waits for an open device, which may never
// return from its work: a scan given up on holds its device and SANE until
// its threads are done, and the last of them closes the device and, once
// the manager has been closed, ends SANE.

#include <sane/sane.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "modules/twain/PageScan.h"
#include "modules/twain/SaneDevice.h"
#include "modules/twain/SaneLibrary.h"
#include "modules/twain/SaneScan.h"
#include "modules/twain/SourceResources.h"
#include "modules/twain/Twain.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WinUser.h"

#define TWAIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// wParam of the posted message: what the source tells the program.
enum SourceNotice : WPARAM { kTransferReady = 1, kCloseRequest = 2 };

// The message by which a scan under way tells the source's window how far
// it has come and that it has ended.
constexpr UINT kScanNotice = WM_APP + 1;

// How long opening the manager waits for a scan given up on to come a step
// further in letting go of SANE: a cancelled device is done at once, and
// one that a busy machine slows is waited for as long as it goes on; one
// stuck in its cancel is waited for no longer, and the manager does not
// open.
constexpr std::chrono::seconds kWaitForScanGivenUp{3};

struct Device {
  std::string name;
  std::string vendor;
  std::string model;
};

struct Manager {
  // Held while the manager is open.
  std::shared_ptr<CSaneLibrary> sane;
  HWND parent = nullptr;
  std::vector<Device> devices;
  size_t next = 0;
  // The open source.
  std::shared_ptr<CSaneDevice> device;
  TW_IDENTITY source{};
  bool enabled = false;
  HWND window = nullptr;
  // The scan under way in the source's window.
  std::unique_ptr<CPageScan> scan;
  HGLOBAL image = nullptr;
  UINT notice = 0;
  // Where the selection dialog writes the chosen source.
  TW_IDENTITY* chosen = nullptr;
};

// Never destroyed: nothing it holds is closed or cancelled as the process
// ends, beside the threads of a scan given up on.
Manager& State() {
  static Manager* manager = new Manager;
  return *manager;
}

HINSTANCE ModuleInstance() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModuleInstance), &module);
  return module;
}

void CopyText(char (&to)[34], const std::string& text) {
  std::memset(to, 0, sizeof to);
  std::strncpy(to, text.c_str(), sizeof to - 1);
}

void ListDevices(Manager& m) {
  m.devices.clear();
  const SANE_Device** list = nullptr;
  if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || list == nullptr) return;
  for (int i = 0; list[i] != nullptr; ++i) {
    m.devices.push_back({list[i]->name ? list[i]->name : "", list[i]->vendor ? list[i]->vendor : "",
                         list[i]->model ? list[i]->model : ""});
  }
}

void Describe(const Device& device, TW_UINT32 id, TW_IDENTITY* identity) {
  std::memset(identity, 0, sizeof *identity);
  identity->Id = id;
  identity->Version.MajorNum = 1;
  identity->Version.Language = TWLG_ENGLISH_USA;
  identity->Version.Country = TWCY_USA;
  CopyText(identity->Version.Info, "SANE");
  identity->ProtocolMajor = 1;
  identity->ProtocolMinor = 6;
  identity->SupportedGroups = DG_CONTROL | DG_IMAGE;
  CopyText(identity->Manufacturer, device.vendor);
  CopyText(identity->ProductFamily, device.model);
  CopyText(identity->ProductName, device.name);
}

void Notify(Manager& m, SourceNotice notice) { PostMessageW(m.parent, m.notice, notice, 0); }

// What the source's window says of the scan.
void ShowState(HWND window, const WString& state, int percent) {
  SetDlgItemTextW(window, IDC_SOURCE_STATE, state.c_str());
  SendDlgItemMessageW(window, IDC_SOURCE_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(percent < 0 ? 0 : percent), 0);
}

void StartScan(Manager& m, HWND window) {
  if (m.scan != nullptr) return;
  EnableWindow(GetDlgItem(window, IDC_SOURCE_SCAN), FALSE);
  ShowState(window, u"Scanning...", 0);
  m.scan = std::make_unique<CPageScan>(m.device, window, kScanNotice);
}

void ShowProgress(Manager& m, HWND window) {
  if (m.scan == nullptr) return;
  int lines = 0;
  const int percent = m.scan->TakeProgress(&lines);
  // A device that does not tell the page's length shows the lines read.
  const std::string said = percent >= 0 ? std::to_string(percent) + " %" : std::to_string(lines) + " lines";
  ShowState(window, u"Scanning: " + Utf8ToUtf16(said), percent);
}

// The scan has ended: its page goes to the program, and a failed scan says
// why (the window stays for another try).
void EndScan(Manager& m, HWND window) {
  if (m.scan == nullptr) return;
  std::string error;
  HGLOBAL page = m.scan->TakePage(&error);
  m.scan.reset();
  if (page == nullptr) {
    ShowState(window, u"", 0);
    EnableWindow(GetDlgItem(window, IDC_SOURCE_SCAN), TRUE);
    const WString text = u"The scanner could not scan: " + Utf8ToUtf16(error);
    MessageBoxW(window, text.c_str(), u"Scan", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (m.image != nullptr) GlobalFree(m.image);
  m.image = page;
  ShowWindow(window, SW_HIDE);
  Notify(m, kTransferReady);
}

// The source's window: the device's name, how far a scan has come, Scan
// and Cancel.
INT_PTR SourceProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  Manager& m = State();
  if (message == WM_INITDIALOG) {
    SetDlgItemTextW(window, IDC_SOURCE_DEVICE, Utf8ToUtf16(m.source.ProductName).c_str());
    SendDlgItemMessageW(window, IDC_SOURCE_PROGRESS, PBM_SETRANGE32, 0, 100);
    return TRUE;
  }
  if (message == kScanNotice) {
    if (wParam == CPageScan::kProgress) ShowProgress(m, window);
    if (wParam == CPageScan::kEnded) EndScan(m, window);
    return TRUE;
  }
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
  if (LOWORD(wParam) == IDC_SOURCE_SCAN) {
    StartScan(m, window);
    return TRUE;
  }
  if (LOWORD(wParam) == IDCANCEL) {
    // A scan under way is given up, and ends on its own threads.
    m.scan.reset();
    ShowWindow(window, SW_HIDE);
    Notify(m, kCloseRequest);
    return TRUE;
  }
  return FALSE;
}

// The selection of a source: a list of the devices.
INT_PTR SelectProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Manager& m = State();
  if (message == WM_INITDIALOG) {
    for (const Device& device : m.devices) {
      SendDlgItemMessageW(dialog, IDC_SOURCE_LIST, LB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(Utf8ToUtf16(device.name).c_str()));
    }
    SendDlgItemMessageW(dialog, IDC_SOURCE_LIST, LB_SETCURSEL, 0, 0);
    m.chosen = reinterpret_cast<TW_IDENTITY*>(lParam);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wParam) == IDOK) {
    const LRESULT chosen = SendDlgItemMessageW(dialog, IDC_SOURCE_LIST, LB_GETCURSEL, 0, 0);
    if (chosen < 0 || static_cast<size_t>(chosen) >= m.devices.size()) return TRUE;
    Describe(m.devices[static_cast<size_t>(chosen)], static_cast<TW_UINT32>(chosen + 1), m.chosen);
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  if (LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

TW_UINT16 Identity(Manager& m, TW_UINT16 message, TW_IDENTITY* identity) {
  switch (message) {
    case MSG_GETDEFAULT:
    case MSG_GETFIRST:
      ListDevices(m);
      m.next = 0;
      [[fallthrough]];
    case MSG_GETNEXT:
      if (m.next >= m.devices.size()) return message == MSG_GETNEXT ? TWRC_ENDOFLIST : TWRC_FAILURE;
      Describe(m.devices[m.next], static_cast<TW_UINT32>(m.next + 1), identity);
      if (message != MSG_GETDEFAULT) ++m.next;
      return TWRC_SUCCESS;
    case MSG_USERSELECT: {
      ListDevices(m);
      const INT_PTR answer = DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_SELECT_SOURCE), m.parent,
                                             SelectProc, reinterpret_cast<LPARAM>(identity));
      if (answer == IDOK) return TWRC_SUCCESS;
      return answer == IDCANCEL ? TWRC_CANCEL : TWRC_FAILURE;
    }
    case MSG_OPENDS: {
      // One source at a time, and none while a scan given up on still holds
      // a device: SANE is not called beside a thread that may still be
      // waiting in a device.
      if (m.device != nullptr || m.sane.use_count() > 1) return TWRC_FAILURE;
      // No source named: the default one.
      if (identity->ProductName[0] == '\0') {
        ListDevices(m);
        if (m.devices.empty()) return TWRC_FAILURE;
        Describe(m.devices.front(), 1, identity);
      }
      const std::string name(identity->ProductName, strnlen(identity->ProductName, sizeof identity->ProductName));
      m.device = CSaneDevice::Open(m.sane, name);
      if (m.device == nullptr) return TWRC_FAILURE;
      if (identity->Id == 0) identity->Id = 1;
      m.source = *identity;
      return TWRC_SUCCESS;
    }
    case MSG_CLOSEDS:
      if (m.device == nullptr || m.enabled) return TWRC_FAILURE;
      m.device.reset();
      if (m.image != nullptr) GlobalFree(m.image);
      m.image = nullptr;
      return TWRC_SUCCESS;
    default:
      return TWRC_FAILURE;
  }
}

TW_UINT16 UserInterface(Manager& m, TW_UINT16 message, TW_USERINTERFACE* ui) {
  if (m.device == nullptr) return TWRC_FAILURE;
  if (message == MSG_ENABLEDS) {
    if (m.enabled) return TWRC_FAILURE;
    m.enabled = true;
    if (!ui->ShowUI) {
      // Without its window the source scans at once.
      std::string error;
      m.image = ScanPage(m.device->Handle(), &error);
      m.device->Cancel();
      Notify(m, m.image != nullptr ? kTransferReady : kCloseRequest);
      return TWRC_SUCCESS;
    }
    m.window = CreateDialogParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_SOURCE), static_cast<HWND>(ui->hParent),
                                  SourceProc, 0);
    if (m.window == nullptr) {
      m.enabled = false;
      return TWRC_FAILURE;
    }
    ShowWindow(m.window, SW_SHOW);
    return TWRC_SUCCESS;
  }
  if (message == MSG_DISABLEDS) {
    if (!m.enabled) return TWRC_FAILURE;
    // A scan still under way is given up, and ends on its own threads.
    m.scan.reset();
    if (m.window != nullptr) DestroyWindow(m.window);
    m.window = nullptr;
    m.enabled = false;
    return TWRC_SUCCESS;
  }
  return TWRC_FAILURE;
}

TW_UINT16 ProcessEvent(Manager& m, TW_EVENT* event) {
  auto* message = static_cast<MSG*>(event->pEvent);
  event->TWMessage = MSG_NULL;
  if (message == nullptr || !m.enabled) return TWRC_NOTDSEVENT;
  if (message->message == m.notice) {
    event->TWMessage = message->wParam == kTransferReady ? MSG_XFERREADY : MSG_CLOSEDSREQ;
    return TWRC_DSEVENT;
  }
  if (m.window != nullptr && IsDialogMessageW(m.window, message)) return TWRC_DSEVENT;
  return TWRC_NOTDSEVENT;
}

TW_UINT16 Capability(TW_CAPABILITY* capability) {
  if (capability == nullptr || capability->ConType != TWON_ONEVALUE || capability->hContainer == nullptr) {
    return TWRC_FAILURE;
  }
  const auto* one = static_cast<const TW_ONEVALUE*>(GlobalLock(capability->hContainer));
  TW_UINT16 result = TWRC_FAILURE;
  if (one != nullptr) {
    // Native transfers of one page are what this source does.
    if (capability->Cap == ICAP_XFERMECH && one->Item == TWSX_NATIVE) result = TWRC_SUCCESS;
    if (capability->Cap == CAP_XFERCOUNT) result = TWRC_SUCCESS;
  }
  GlobalUnlock(capability->hContainer);
  return result;
}

}  // namespace

TWAIN_EXPORT TW_UINT16 DSM_Entry(TW_IDENTITY* origin, TW_IDENTITY*, TW_UINT32 group, TW_UINT16 type,
                                 TW_UINT16 message, TW_MEMREF data) {
  Manager& m = State();
  if (origin == nullptr) return TWRC_FAILURE;
  if (group == DG_CONTROL && type == DAT_PARENT) {
    if (message == MSG_OPENDSM) {
      if (m.sane != nullptr) return TWRC_FAILURE;
      m.sane = CSaneLibrary::Start(kWaitForScanGivenUp);
      if (m.sane == nullptr) return TWRC_FAILURE;
      m.parent = data != nullptr ? *static_cast<HWND*>(data) : nullptr;
      m.notice = RegisterWindowMessageW(u"KaveloScannerSourceNotice");
      return TWRC_SUCCESS;
    }
    if (message == MSG_CLOSEDSM) {
      if (m.sane == nullptr || m.device != nullptr) return TWRC_FAILURE;
      m.sane.reset();
      m.devices.clear();
      return TWRC_SUCCESS;
    }
    return TWRC_FAILURE;
  }
  if (m.sane == nullptr || data == nullptr) return TWRC_FAILURE;
  if (group == DG_CONTROL) {
    switch (type) {
      case DAT_IDENTITY:
        return Identity(m, message, static_cast<TW_IDENTITY*>(data));
      case DAT_USERINTERFACE:
        return UserInterface(m, message, static_cast<TW_USERINTERFACE*>(data));
      case DAT_EVENT:
        return message == MSG_PROCESSEVENT ? ProcessEvent(m, static_cast<TW_EVENT*>(data)) : TWRC_FAILURE;
      case DAT_CAPABILITY:
        return message == MSG_SET && m.device != nullptr ? Capability(static_cast<TW_CAPABILITY*>(data))
                                                         : TWRC_FAILURE;
      case DAT_PENDINGXFERS:
        if (message != MSG_ENDXFER) return TWRC_FAILURE;
        static_cast<TW_PENDINGXFERS*>(data)->Count = 0;
        return TWRC_SUCCESS;
      default:
        return TWRC_FAILURE;
    }
  }
  if (group == DG_IMAGE && type == DAT_IMAGENATIVEXFER && message == MSG_GET) {
    if (m.image == nullptr) return TWRC_FAILURE;
    *static_cast<HGLOBAL*>(data) = m.image;
    m.image = nullptr;
    return TWRC_XFERDONE;
  }
  return TWRC_FAILURE;
}

// The instance's DEVMODE exchange, the write-back to the driver and the
// driver's document-properties dialog.

#include "driver/ui/tvq/instance/TvqInstance.h"
#include "platform/base/types/MessageBoxCodes.h"
#include "platform/print/WinSpool.h"

namespace {

// Moves printer settings as DEVMODEs between the caller, the item model and the driver's own
// dialog. A DEVMODE coming in goes to the model first; only if the model accepts it, and the
// caller asked for it, does Refresh run afterwards. The dialog path copies the model's DEVMODE,
// lets the user edit it, hands it back without a refresh, and then PrintDialog does the refresh
// between two passes of ReapplyHeldEntries.
constexpr DWORD kDialogMode = DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER;

}  // namespace

// Asks for the size with a null buffer, then fills a buffer of that size. The size has to come
// from the model because a driver's private data follows the public DEVMODE fields.
LONG CTvqInstance::CopyCurrentDevMode(std::vector<BYTE>* copy) {
  CTvqItemModel* model = GetItemModel();
  LONG size = 0;
  LONG code = MapModelCode(model->GetDevModeW(nullptr, &size));
  if (code != tvq::kOk) return code;
  if (size <= 0) return tvq::kDriverFailure;
  copy->assign(static_cast<std::size_t>(size), 0);
  return MapModelCode(model->GetDevModeW(reinterpret_cast<DEVMODEW*>(copy->data()), &size));
}

LONG CTvqInstance::RestoreDevMode(const std::vector<BYTE>& saved) {
  const LONG code = SetDevModeW(reinterpret_cast<const DEVMODEW*>(saved.data()), false, false);
  if (code == tvq::kOk) return code;
  // Copied before ReleaseBinding, so the rebind does not depend on what the release does to the
  // member.
  const WString name = m_requestedName;
  ReleaseBinding();
  m_binding = this;
  if (BindToPrinter(name) != tvq::kOk) ReleaseBinding();
  // Answers the original failure even when the rebind succeeds.
  return code;
}

LONG CTvqInstance::SetDevModeA(const DEVMODEA* devMode, bool refresh, bool check) {
  const LONG code = MapModelCode(GetItemModel()->SetDevModeA(devMode, check));
  if (code != tvq::kOk || !refresh) return code;
  // Raised only around this Refresh, so other refreshes run with it at 0.
  m_resetRefresh = 1;
  const LONG refreshed = Refresh();
  m_resetRefresh = 0;
  return refreshed;
}

LONG CTvqInstance::SetDevModeW(const DEVMODEW* devMode, bool refresh, bool check) {
  const LONG code = MapModelCode(GetItemModel()->SetDevModeW(devMode, check));
  if (code != tvq::kOk || !refresh) return code;
  m_resetRefresh = 1;
  const LONG refreshed = Refresh();
  m_resetRefresh = 0;
  return refreshed;
}

LONG CTvqInstance::SetToDriver(bool refresh) {
  const LONG code = MapModelCode(GetItemModel()->WriteToDriver(true));
  if (code != tvq::kOk || !refresh) return code;
  return Refresh();
}

LONG CTvqInstance::RunPropertiesDialog(bool* pressedOk) {
  *pressedOk = false;
  try {
    std::vector<BYTE> copy;
    LONG code = CopyCurrentDevMode(&copy);
    if (code != tvq::kOk) return code;
    HANDLE printer = m_printer, opened = nullptr;
    if (!printer) {
      code = OpenPrinterRetry(m_resolvedName, &opened);
      if (code != tvq::kOk) return code;
      printer = opened;
    }
    WString name = m_resolvedName;
    auto* devMode = reinterpret_cast<DEVMODEW*>(copy.data());
    // One buffer serves as input and output, so after OK it holds the user's edits; on Cancel the
    // model is left alone and the code stays kOk.
    const LONG answer = DocumentPropertiesW(nullptr, printer, name.data(), devMode, devMode, kDialogMode);
    if (answer == IDOK) {
      code = SetDevModeW(devMode, false, false);
      if (code == tvq::kOk) *pressedOk = true;
    } else if (answer != IDCANCEL) {
      code = tvq::kDriverFailure;
    }
    if (opened) ClosePrinter(opened);
    return code;
  } catch (...) {
    return tvq::kDriverFailure;
  }
}

// Cancel answers kOk with outcome 2, so a caller must read both results. Outcome 1 is set only
// after every later step has succeeded.
LONG CTvqInstance::PrintDialog(int* outcome) {
  *outcome = 2;
  bool pressedOk = false;
  LONG code = RunPropertiesDialog(&pressedOk);
  if (code != tvq::kOk || !pressedOk) return code;
  code = ReapplyHeldEntries(1);
  if (code != tvq::kOk) return code;
  m_dialogRefresh = 1;
  code = Refresh();
  m_dialogRefresh = 0;
  if (code != tvq::kOk) return code;
  code = ReapplyHeldEntries(0);
  if (code != tvq::kOk) return code;
  *outcome = 1;
  return tvq::kOk;
}

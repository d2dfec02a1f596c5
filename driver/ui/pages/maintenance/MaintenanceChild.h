#pragma once
// The maintenance child dialog (template 910) of the maintenance page: a
// panel of picture buttons that start the printer's status monitor, the
// maintenance utility with a utility number, the head-adjustment dialog
// 3070, the temporary-folder and monitoring dialog 3400 and, for
// administrators, the driver-download program the driver data file names;
// and the driver version. It also prepares what the sheet's preview needs
// when this page is shown first (the DEVMODE copy, the watermark bitmap).

#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

struct SheetContext;

class CMaintenanceChild {
 public:
  static constexpr UINT kTemplate = 910;
  static INT_PTR Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  // The download program's argument vector: the program in the driver
  // folder, "/P" and the driver name, "/R" and the folder with the
  // download library, "/W" and the top-level window as eight hexadecimal
  // digits. Empty when a download key is missing.
  static std::vector<WString> DownloadArguments(SheetContext* context, HWND window);

 private:
  CMaintenanceChild(HWND dialog, SheetContext* context) : m_dialog(dialog), m_context(context) {}
  void OnInitDialog();
  void UpdateButtons();
  void OnPaint();
  void OnCommand(int id);
  void OnTempFolderDialog();
  void Enable(std::initializer_list<int> ids, bool on);
  void HideAndDisable(std::initializer_list<int> ids);

  HWND m_dialog;
  SheetContext* m_context;
};

// Runs the maintenance utility of a button: 3013 utility 1, 3011 2, 3012 3,
// 3015 7, 3016 11, 3017 15, and for the head-adjustment dialog 3134 9 and
// 3135 10. The launcher's result is not shown.
void MaintenanceRunUtility(SheetContext* context, int controlId);
// The head-adjustment capability of the model (button 3014).
BOOL HasHeadAdjustment(SheetContext* context);

#pragma once
// The temporary-folder and monitoring options (modal dialog 3400, opened by
// the maintenance child): the folder in which print jobs keep their
// temporary files, chosen in a drive list and a folder list of its own,
// and the options of the status monitor and of spooling. The folder is left
// in the sheet's temporary-folder request, which the maintenance page
// writes when the sheet is applied.
//
// The folder list works on absolute paths only: browsing never changes the
// process's current directory, which belongs to the program hosting the
// driver.

#include <string>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

struct SheetContext;

// Fills the sheet's temporary-folder request (flag and path) before the
// dialog opens: the stored "TempFilePath" when it is a writable folder,
// else the system's temporary folder; and option flag 64 from "PMFlag".
void PrepareTempFolderRequest(SheetContext* context);

class CTempFolderDialog {
 public:
  static constexpr UINT kTemplate = 3400;
  // Item kinds of the folder list (high word of the item data).
  static constexpr WORD kSubfolder = 10;
  static constexpr WORD kPathFolder = 11;
  static constexpr WORD kCurrentFolder = 12;
  static constexpr WORD kFixedDrive = 3;

  static INT_PTR Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  // Shows the folder: its path's components (the root first) and its
  // subfolders, leaving out names beginning with a dot and folders that
  // cannot be written.
  static void FillFolderList(HWND dialog, const WString& path);
  // The path of the selected item, as 3403 shows it.
  static WString SelectedFolderPath(HWND dialog);

 private:
  CTempFolderDialog(HWND dialog, SheetContext* context) : m_dialog(dialog), m_context(context) {}
  void OnInitDialog();
  void OnCommand(int id, UINT code);
  void OnFolderDoubleClick();
  void OnMonitorOffCheck();
  void OnOk();
  void OnCancel();
  void DeleteBitmaps();
  void DrawItem(const DRAWITEMSTRUCT* item);

  HWND m_dialog;
  SheetContext* m_context;
};

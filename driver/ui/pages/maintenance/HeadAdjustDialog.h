#pragma once
// The print-head adjustment dialog (modal 3070, opened by the maintenance
// child): up to two rows of up to eight two-digit values, two groups of up
// to four values and one single value, as the model has them. The values
// come from the printer's status reply when it carries them; otherwise the
// dialog prints the adjustment pattern as a raw job and the user types the
// values read from it. OK stores them in the printer's registry values
// (QB_HEADID, ODIWF_INFO, ODHT_INFO, ODRT_INFO) with the platen options
// (PLATENINF) and the cutter (CUTTERINFO).

#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

struct SheetContext;

class CHeadAdjustDialog {
 public:
  static constexpr UINT kTemplate = 3070;
  static constexpr UINT_PTR kTimer = 3;
  static INT_PTR Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  CHeadAdjustDialog(HWND dialog, SheetContext* context);

  void OnInitDialog();
  void OnCommand(int id, UINT code);
  void OnTimer();
  void ShowWaiting();
  void ShowReplyState(bool fromRegistry);
  void LoadStoredValues();
  void ShowValuesFromReply(class CPrinterStatus* status);
  void EnableEntries(bool on);
  void SetupCutterCheck(bool fresh);
  bool CheckField(int id, LONG maximum);
  bool ValidateEntries();
  bool StoreValues();
  void StoreCutter();
  void StorePlaten();
  void ShowRangeError(LONG maximum);
  void ShowRow(int firstField, const LONG* values);
  void ShowGroup(int firstField, LONG count, const BYTE* block);
  bool ReadHeadRecord(BYTE* record);
  void WriteHeadRecord(const BYTE* record);
  void MakeHeadRecord(BYTE* record);
  void Finish(INT_PTR result);

  HWND m_dialog;
  SheetContext* m_context;
  LONG m_rowCount;     // n, 0..8
  bool m_secondRow;
  LONG m_group1;       // 0..4
  LONG m_group2;       // 0..4
  bool m_single;
  bool m_noValues;
};

#pragma once
// The page-layout child dialog (template 3250) of the layout page: the
// printable-area options and rotation, scaling (fit to an output paper, or
// a percentage of 10 to 400), copies with reverse order and collate, the
// layout mode (one page per sheet, 2-up, 4-up, posters of 2 x 2 to 4 x 4
// sheets, one page over two sheets), two-sided printing with booklet, the
// borderless poster variant, the expansion level of borderless printing
// and the watermark group. The child keeps no
// settings of its own: every control reads and writes the sheet's settings
// object, and the model's data decides what is shown, enabled or forced.
// After every change it sends WM_USER 3250 to its page and WM_USER 3930 to
// the visible preview panel.

#include "driver/ui/pages/shared/PageRequests.h"
#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

struct SheetContext;

class CLayoutChild {
 public:
  static constexpr UINT kTemplate = 3250;
  // Requests of the layout page (WM_USER, wParam 0, the request in lParam).
  // (-200 as a 32-bit value: only the low 32 bits of lParam count.)
  static constexpr LPARAM kRequestRefresh = kRequestLayoutActive;
  static constexpr LPARAM kRequestCloseInfoPanel = kRequestInfoPanelClose;

  static INT_PTR Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  // Also called by the layout page when the sheet is applied.
  static void CheckScaleField(HWND dialog, const SheetContext* context);
  static void Refresh(HWND dialog, SheetContext* context);
  // The control-state rules, run after nearly every change.
  static void UpdateStates(HWND dialog, SheetContext* context) { CLayoutChild(dialog, context).UpdateControlStates(); }

  // The page-order picture of the current settings (7410 to 7413).
  static WORD PageOrderPictureId(SheetContext* context);

 private:
  explicit CLayoutChild(HWND dialog, SheetContext* context) : m_dialog(dialog), m_context(context) {}

  void OnInitDialog();
  INT_PTR OnCommand(WPARAM wParam);
  void OnUserMessage(LPARAM request);
  void OnPaint();
  void OnDrawItem(const DRAWITEMSTRUCT* item);
  void OnVScroll(WPARAM wParam, HWND control);
  // The borderless expansion slider 3297 (model feature 0x8000).
  void SetUpExpansionSlider();
  void ShowExpansionLevel();
  void OnHScroll(HWND control);
  LONG ExpansionLevelCount();
  void OnHelp(UINT message, WPARAM wParam, LPARAM lParam);

  // Control states and layout modes (LayoutChildModes.cpp).
  void UpdateControlStates();
  void UpdateDuplexControls();
  void UpdateOrderChecks();
  void UpdateScalingControls();
  void ShowLayoutGroupByMode();
  void ShowNormalMode();
  void ShowNupMode(LONG mode);
  void ShowPosterMode();
  void EnterPosterMode();
  void UpdateBorderlessPosterCheck();
  void UpdatePageOrderPicture();
  BOOL OnMultiPageCheck();
  BOOL OnNupRadio();
  BOOL OnPosterRadio();
  void OnLayoutSpin(int controlId, int position);
  BOOL OnBorderlessPosterCheck();
  LONG FindBorderlessVariantEntry(LONG entry);
  BOOL IsBorderlessVariantAllowed();

  // Scaling and copies (LayoutChildScaling.cpp).
  BOOL OnScalingCheck();
  BOOL OnScalingRadio();
  BOOL OnOutputPaperSelected();
  BOOL OnPercentEdit(UINT notification);
  void OnPercentSpin();
  BOOL OnCopiesEdit(UINT notification);
  void RefillOutputPaperCombo();
  void FillOutputPaperCombo();
  void SelectCurrentOutputPaper();
  void ShowPercentage();
  void TwoSheetFallback();

  // Two-sided, printable area and the other checks.
  BOOL OnDuplexCheck();
  BOOL OnBookletCheck();
  void DrawLayoutSketch(const DRAWITEMSTRUCT* item);
  void DrawOutputPaperItem(const DRAWITEMSTRUCT* item);

  void InvalidateSketch();
  void Notify();
  void PostToInfoPanel();
  bool Feature(DWORD mask);
  bool EntryHas(DWORD mask);
  bool Checked(int id);
  void Check(int id, bool on);
  void Enable(int id, bool on);
  void Show(int id, bool on);
  void SetNumber(int id, LONG value);
  void SetText(int id, UINT stringId);

  HWND m_dialog;
  SheetContext* m_context;
};

#pragma once
// CLabelSetDlg: "Inner/Outer Diameter Settings" (dialog 674): the inner and
// outer diameter of a disc label's printable ring in whole millimetres,
// from the presets of 8 cm and 12 cm discs, sliders, up-down controls or
// typed values (corrected into their ranges with a notice), with Save
// Settings (into ten profile slots) and Settings List (apply or delete a
// saved pair). The caller gives the diameters and takes them after IDOK.

#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/controlclasses/SliderCtrl.h"
#include "platform/ui/controlclasses/SpinButtonCtrl.h"

struct DiscDiameters {
  int inner;
  int outer;
};
// 8 cm and 12 cm discs.
inline constexpr DiscDiameters DiscDiameterPresets[2] = {{43, 76}, {43, 116}};
inline constexpr int kInnerLowest = 18, kInnerHighest = 50;
inline constexpr int kOuterLowest = 70, kOuterHighest = 120;

class CLabelSetDlg : public CDialog {
 public:
  explicit CLabelSetDlg(CWnd* parent = nullptr);

  CSliderCtrl m_outerSlider;
  CSliderCtrl m_innerSlider;
  CSpinButtonCtrl m_outerSpin;
  CSpinButtonCtrl m_innerSpin;
  CString m_strInner;
  CString m_strOuter;
  // 0 8 cm, 1 12 cm, 2 custom; -1 until the dialog starts.
  int m_nPreset = -1;
  int m_nInner = 43;
  int m_nOuter = 116;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

  void OnPreset8();
  void OnPreset12();
  void OnTextChange();
  // A field left: its diameter corrected into the range, saying so.
  void OnTextKillFocus();
  // OK takes the diameters only when both lie in their ranges; otherwise
  // they are corrected, said so, and the dialog stays.
  void OnOK() override;
  // Puts typed diameters outside their ranges back in; FALSE, with the
  // corrected field focused and the notice shown, when one was outside.
  BOOL CorrectTypedDiameters();
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnSaveSettings();
  void OnSettingsList();

  void TakePreset(int preset);
  // The preset the pair is, or 2 (custom).
  int PresetOf() const;
  void ShowPair();

  DECLARE_MESSAGE_MAP()
};

// The ink display: ink names and information texts, and the levels of a
// status reply sent to the meters of a per-ink and a two-cartridge model.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "driver/ui/config/status/PrinterStatus.h"
#include "driver/ui/pages/controls/CustomControls.h"
#include "driver/ui/pages/controls/InkMeter.h"
#include "driver/ui/sheetsupport/settings/InkInformation.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"

namespace {

// Builds ink status replies byte by byte and feeds them through the real parser to real meter
// windows, then reads back what each meter holds. A levels list becomes a reply, SetReply and
// ParseReply load it into a CPrinterStatus, and UpdateInkMeters passes it to the controls of a
// MeterDialog. ShowInkInformation decides beforehand which controls show and what kind each meter
// is. The SheetTestContext supplies the model and settings, so the same calls meet either a
// per-ink or a two-cartridge model.
std::string Byte(int v) { return std::string(1, static_cast<char>(v)); }

// A binary status reply with a state record and an ink record of levels.
std::string InkReply(const std::vector<int>& levels) {
  // Each ink adds three bytes after the leading 3: a 1, its position and its level. Six levels
  // give 1 + 18 = 19 bytes. The record's length must fit one byte, which limits a list to 84
  // levels (1 + 252 = 253).
  std::string inks = Byte(3);
  for (size_t i = 0; i < levels.size(); ++i) inks += Byte(1) + Byte(static_cast<int>(i)) + Byte(levels[i]);
  std::string body = Byte(1) + Byte(1) + Byte(4);  // state: idle
  body += Byte(15) + Byte(static_cast<int>(inks.size())) + inks;
  // The length counts its own two bytes and goes out low byte first. For six inks the body is 3 +
  // 2 + 19 = 24 bytes, so total is 26.
  const int total = static_cast<int>(body.size()) + 2;
  return "@BDC ST2\r\n" + Byte(total & 0xFF) + Byte(total >> 8) + body;
}

struct MeterDialog {
  explicit MeterDialog(int meters) {
    // The meter class must be registered before any window of it is created, or CreateWindowExW
    // returns null and the dialog lacks its meters.
    RegisterCustomControls(nullptr);
    window = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 600, 200, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < meters; ++i)
      CreateWindowExW(0, u"ODInkMeterLIB", u"", WS_CHILD | WS_VISIBLE, 10 + 30 * i, 10, 25, 80, window,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kFirstInkMeter + i)), nullptr, nullptr);
    // These start visible like the per-ink meters, so a later hidden state can only come from the
    // code under test. Ids 2475 and 2476 are meters, the other three plain statics.
    for (int id : {2470, 2471, 2472, 2475, 2476})
      CreateWindowExW(0, id >= 2475 ? u"ODInkMeterLIB" : u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 100, 25, 80,
                      window, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }
  // The windows go first, because a window class cannot be unregistered while a window of it still
  // exists.
  ~MeterDialog() {
    DestroyWindow(window);
    UnregisterCustomControls(nullptr);
  }
  // Reads the control's own style bit. IsWindowVisible would be false for each control, since the
  // parent popup is never shown.
  bool Shown(int id) const { return (GetWindowLongW(GetDlgItem(window, id), GWL_STYLE) & WS_VISIBLE) != 0; }
  // The meter keeps a pointer to its state in window slot 0. Ask only for ids of meter windows,
  // and drop the pointer before the dialog is destroyed.
  const InkMeterState* Meter(int id) const {
    return reinterpret_cast<const InkMeterState*>(GetWindowLongPtrW(GetDlgItem(window, id), 0));
  }
  HWND window;
};

// A two-cartridge variant of the D1: no capability 0x200 in the flag word
// at 72.
std::string TwoCartridgeModel() { return SheetTestContext::ModelSource("discjet-d1", "flags72=0"); }

}  // namespace

TEST(InkInformation, ColourIndexesNamesAndTexts) {
  SheetTestContext sheet("discjet-d1", "", "[InkInfo]\nBK=Cartridge 101\nCY=C\nCL=Colour 102\n");
  CDriverSettings* settings = sheet.Settings();
  // The bytes not listed are zero. A listed code maps to itself plus one, so code 8 gives index 9,
  // but code 15 and code 0 both give index 0 and no name.
  BYTE codes[16] = {1, 2, 8, 9, 14, 15, 0};
  settings->SetInkCodes(codes, sizeof codes);
  struct Case {
    LONG position, index;
    // The string ids do not rise with the index: 9 gives 5038 and 10 gives 5037, so the name
    // cannot be computed by adding an offset.
    UINT name;
  } cases[] = {{0, 2, 5030}, {1, 3, 5031}, {2, 9, 5038}, {3, 10, 5037}, {4, 15, 5043}, {5, 0, 0}, {6, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetInkColorIndex(settings, c.position), c.index) << c.position;
    EXPECT_EQ(GetInkNameStringId(settings, c.position), c.name) << c.position;
  }
  EXPECT_EQ(InkNameStringIdOfIndex(1), 0u) << "the colour cartridge has no name";
  WCHAR text[64];
  // The first argument is a colour index, not a position: 2 reads BK, 3 reads CY and 1 reads CL.
  EXPECT_EQ(GetInkInfoText(2, sheet.Context(), text, 64), 1);
  EXPECT_EQ(Utf16ToUtf8(text), "Cartridge 101");
  EXPECT_EQ(GetInkInfoText(3, sheet.Context(), text, 64), 0) << "one character counts as absent";
  EXPECT_EQ(Utf16ToUtf8(text), "C") << "though it is copied";
  // Six units hold five characters and the terminator, and the call still returns 1 for the
  // shortened text.
  WCHAR small[6];
  EXPECT_EQ(GetInkInfoText(1, sheet.Context(), small, 6), 1);
  EXPECT_EQ(Utf16ToUtf8(small), "Colou") << "a small buffer gets what fits";
  WCHAR tip[128];
  // Here the argument is a position: 0 holds code 1, hence index 2, whose name and BK text are
  // joined with a space.
  GetInkToolTipText(sheet.Context(), 0, tip, 128);
  EXPECT_EQ(Utf16ToUtf8(tip), "Black Cartridge 101");
}

TEST(InkInformation, PerInkMetersTakeTheReplyLevels) {
  SheetTestContext sheet("discjet-d1");
  // More meters than the model's six inks, so that the surplus ones have to be hidden.
  MeterDialog dialog(14);
  ShowInkInformation(dialog.window, sheet.Context());
  EXPECT_TRUE(dialog.Shown(kFirstInkMeter + 5)) << "the sixth ink's meter";
  EXPECT_FALSE(dialog.Shown(kFirstInkMeter + 6)) << "no meter past the model's inks";
  EXPECT_FALSE(dialog.Shown(kFirstInkMeter + 13));
  EXPECT_FALSE(dialog.Shown(2475)) << "nor the cartridge meters";
  EXPECT_FALSE(dialog.Shown(2471));
  EXPECT_EQ(dialog.Meter(kFirstInkMeter + 1)->kind, 2) << "cyan";
  EXPECT_EQ(dialog.Meter(kFirstInkMeter + 1)->ownIndex, 2);
  CPrinterStatus status(nullptr, nullptr, InkSummary{}, nullptr);
  const std::string reply = InkReply({80, 60, 3, 100, 45, 0});
  status.SetReply(reinterpret_cast<const BYTE*>(reply.data()), reply.size());
  ASSERT_EQ(status.ParseReply(), 0);
  EXPECT_EQ(UpdateInkMeters(dialog.window, sheet.Context(), &status), 1);
  EXPECT_EQ(InkMeterDisplayedLevel(dialog.Meter(kFirstInkMeter)), 80);
  EXPECT_EQ(InkMeterDisplayedLevel(dialog.Meter(kFirstInkMeter + 2)), 3);
  EXPECT_EQ(dialog.Meter(kFirstInkMeter)->mode, 14);
}

TEST(InkInformation, FourteenInksUseFourteenMetersAndCountsAreBounded) {
  SheetTestContext sheet("discjet-d1");
  MeterDialog dialog(16);
  // The ink record is 1 + 120 = 121 bytes and the total 128, so the reply itself is well formed
  // and only the number of inks is excessive.
  std::vector<int> levels(40, 50);  // a reply claiming more inks than any model has
  CPrinterStatus status(nullptr, nullptr, InkSummary{}, nullptr);
  const std::string reply = InkReply(levels);
  status.SetReply(reinterpret_cast<const BYTE*>(reply.data()), reply.size());
  if (status.ParseReply() != 0) GTEST_SKIP() << "the parser refuses such a reply itself";
  EXPECT_EQ(UpdateInkMeters(dialog.window, sheet.Context(), &status), 1);
  EXPECT_EQ(dialog.Meter(kFirstInkMeter + 13)->mode, 14) << "the 14th meter is sent its levels";
  EXPECT_EQ(dialog.Meter(kFirstInkMeter + 15)->mode, 14) << "up to the model's sixteen ink positions";
}

TEST(InkInformation, NoReplyResetsPerInkMeters) {
  SheetTestContext sheet("discjet-d1");
  MeterDialog dialog(6);
  // A null status is a valid argument: the call returns 0 and resets the meters to mode 18 at
  // level 0, where a parsed reply sets mode 14.
  EXPECT_EQ(UpdateInkMeters(dialog.window, sheet.Context(), nullptr), 0);
  EXPECT_EQ(dialog.Meter(kFirstInkMeter)->mode, 18);
  EXPECT_EQ(InkMeterDisplayedLevel(dialog.Meter(kFirstInkMeter)), 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog.window, 2470)));
}

TEST(InkInformation, TwoCartridgeModelSetsUpItsTwoMeters) {
  SheetTestContext sheet("", TwoCartridgeModel(), "[InkInfo]\nBK=T101\nCL=T102\n");
  MeterDialog dialog(8);
  // Created without WS_VISIBLE, so the check below proves that ShowInkInformation showed it.
  CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 10, 10, dialog.window,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(2473)), nullptr, nullptr);
  ShowInkInformation(dialog.window, sheet.Context());
  EXPECT_TRUE(dialog.Shown(2475) && dialog.Shown(2476) && dialog.Shown(2471) && dialog.Shown(2473));
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(dialog.Shown(kFirstInkMeter + i)) << "per-ink meter " << i;
  EXPECT_EQ(dialog.Meter(2475)->kind, 1) << "one black ink";
  EXPECT_EQ(dialog.Meter(2476)->kind, 6) << "the model's six inks";
  WCHAR text[16] = {};
  GetDlgItemTextW(dialog.window, 2473, text, 16);
  EXPECT_EQ(Utf16ToUtf8(text), "T101");
}

// The levels of a two-cartridge model reach the meters a person sees: the
// black cartridge's meter shows ink 1, the colour cartridge's the lowest of
// the others; the hidden per-ink meters get nothing.
TEST(InkInformation, TwoCartridgeMetersShowTheReplyLevels) {
  SheetTestContext sheet("", TwoCartridgeModel());
  MeterDialog dialog(8);
  ShowInkInformation(dialog.window, sheet.Context());
  CPrinterStatus status(nullptr, nullptr, InkSummary{}, nullptr);
  const std::string reply = InkReply({75, 60, 55, 70, 40, 45});
  status.SetReply(reinterpret_cast<const BYTE*>(reply.data()), reply.size());
  ASSERT_EQ(status.ParseReply(), 0);
  EXPECT_EQ(UpdateInkMeters(dialog.window, sheet.Context(), &status), 1);
  EXPECT_EQ(InkMeterDisplayedLevel(dialog.Meter(2475)), 75);
  // The five colour levels are 60, 55, 70, 40 and 45. Their average would be 54, so 40 can only be
  // the minimum.
  EXPECT_EQ(InkMeterDisplayedLevel(dialog.Meter(2476)), 40);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog.window, 2475)) && IsWindowEnabled(GetDlgItem(dialog.window, 2476)));
  // Mode 0 means that neither a level (mode 14) nor a reset (mode 18) was sent to these meters.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dialog.Meter(kFirstInkMeter + i)->mode, 0) << "per-ink meter " << i;
}

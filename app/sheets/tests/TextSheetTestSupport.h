#pragma once
// Helpers of the text sheet's tests: a text part with something in every
// record, the records' bytes as a file would hold them, the sheet's pages
// and controls, and where pictures are written.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/res/resource.h"
#include "app/sheets/text/FontSheet.h"
#include "app/text/tests/TextTestSupport.h"
#include "platform/ui/application/WinApp.h"
#include "platform/ui/testing/Driver.h"
#include "testing/TestOutput.h"

// The records of a text part as bytes, so that "unchanged" means unchanged
// to the last reserved byte.
struct TextRecordBytes {
  std::array<BYTE, TEXTSTYLE::kSize> style{};
  std::array<BYTE, TEXTLAYOUT::kSize> layout{};
  std::array<BYTE, TEXTFORMAT::kSize> format{};
  WString text;
  DWORD autoArch = 0;

  static TextRecordBytes Of(const CFontSheet& sheet) {
    TextRecordBytes b;
    sheet.textStyle.Write(b.style.data());
    sheet.textLayout.Write(b.layout.data());
    sheet.textFormat.Write(b.format.data());
    b.text = sheet.text;
    b.autoArch = sheet.autoArch;
    return b;
  }
  bool operator==(const TextRecordBytes&) const = default;
};

// A wide text part with a value in every field the pages edit, reserved
// bytes that no page may touch set, distorted by shape 17 at 80 %.
inline std::unique_ptr<CCDWTextParts> RichTextPart(WStringView text = u"Caf\u00E9\r\u65E5\u672C\u8A9E") {
  auto part = MakeWide(text, "DejaVu Sans", 240, DRECT{-300, -100, 300, 100});
  TEXTSTYLE style = part->GetTextStyle();
  style.styleBits = TEXTSTYLE::kBold | 0x40;  // a bit no page knows
  style.proportion = 1;
  style.condensedRatio = 1250;
  style.reserved1[1] = 0x11;
  style.fill.kind = TEXTFILL::kGradation;
  style.fill.gradShape = 1;
  style.fill.gradAngle = 45.7;
  style.fill.centreX = 50;
  style.fill.centreY = 50;
  style.fill.stopCount = 3;
  style.fill.stopPos[0] = 0;
  style.fill.stopPos[1] = 40;
  style.fill.stopPos[2] = 100;
  style.fill.stopColor[0] = RGB(200, 0, 0);
  style.fill.stopColor[1] = RGB(0, 200, 0);
  style.fill.stopColor[2] = RGB(0, 0, 200);
  style.shadowOn = 1;
  style.shadowX = -5;
  style.shadowY = 9;
  style.reserved2[0] = 0x22;
  style.shadowFill.kind = TEXTFILL::kSolid;
  style.shadowFill.faceColor = RGB(90, 90, 90);
  style.outlineOn = 1;
  style.outlineKind = 6;
  style.outlineWidth = 35;
  style.reserved3[1] = 0x33;
  style.outlineColor = RGB(10, 20, 30);
  style.reserved4[3] = 0x44;
  part->SetTextStyle(style);
  TEXTLAYOUT& layout = part->Layout();
  layout.mode = TEXTLAYOUT::kEnvelope;
  layout.envelope.preset = 17;
  layout.envelope.strength = 80;
  layout.reserved1[2] = 0x55;
  layout.reserved4[0] = 0x66;
  TEXTFORMAT& format = part->Format();
  format.alignment = TEXTFORMAT::kEnd;
  format.charSpacing = -12;
  format.lineSpacing = 30;
  format.reserved[1] = 7;
  return part;
}

// The sheet's window and a page's control.
inline HWND Control(CFontSheetPage& page, int id) { return GetDlgItem(page.m_hWnd, id); }

// Shows a page as a user picks its tab.
inline void ShowPage(ui::testing::Driver& driver, CFontSheet& sheet, CPropertyPage& page) {
  driver.Select(sheet.GetTabControl(), sheet.GetPageIndex(&page));
}

// The text of a window as UTF-16.
inline WString WideText(HWND hwnd) {
  std::vector<WCHAR> buffer(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, 0);
  GetWindowTextW(hwnd, buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

// The folder of the test's pictures.
inline std::string SheetOutputFile(const std::string& name) {
  const std::filesystem::path dir = testing_support::TestOutputFolder() / "sheets";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// The application of the tests, with the screen's fonts and the strings
// of the program's resources.
class TextSheetTest : public ::testing::Test {
 protected:
  CWinApp winApp{"TextSheetTest"};
  TextTestApp app;
  ui::testing::Driver driver;
};

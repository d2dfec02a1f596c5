// The watermark group of the layout child with the preview module's real
// dialogs: adding a mark of the user's, deleting the selected one (the
// module leaves no selection, 0xFFFF) and cancelling.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "driver/ui/config/files/WatermarkFileRecords.h"
#include "driver/ui/pages/layout/LayoutChild.h"
#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/pages/layout/WatermarkSelection.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/ui/testing/Driver.h"

namespace {

// A 24-bit bitmap file of width x height white pixels.
void WriteBitmap(const std::string& path, int width, int height) {
  // Bitmap rows are padded to a multiple of 4 bytes: 10 pixels take 30 bytes and are stored as 32,
  // while 40 pixels take 120 and need no padding.
  const int stride = (width * 3 + 3) & ~3;
  // 54 bytes of headers (14 + 40) come before the pixels. Filling all with 0xFF makes the pixels
  // white at once, so only the headers remain to be written. A picture of 40 x 20 comes to 54 +
  // 120 * 20 = 2454 bytes.
  std::vector<unsigned char> file(54 + static_cast<size_t>(stride) * height, 0xFF);
  auto put32 = [&](size_t at, uint32_t v) { StoreLE32(file.data() + at, v); };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(6, 0);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  // Planes and bits per pixel are 16-bit fields; a 32-bit write at 26 would run over into the
  // second.
  StoreLE16(file.data() + 26, 1);
  StoreLE16(file.data() + 28, 24);
  // Clears the six header fields from 30 to 53, compression among them, which still hold the 0xFF
  // filling.
  for (size_t at = 30; at < 54; at += 4) put32(at, 0);
  // The stream is a temporary and closes at the end of the statement, so the file is complete when
  // the function returns.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
}

// Gives each test a layout child on a popup page. The tests act on the child's controls or call
// the module dialog directly, then compare the settings with what the child shows. The scripts for
// the module's dialogs go to the driver before the call that opens them.
class WatermarkSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet.State()->statusMonitorUsable = 1;
    page = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 600, 500, nullptr, nullptr, nullptr, nullptr);
    child = sheet.Context()->resources->CreateDialog(CLayoutChild::kTemplate, page, &CLayoutChild::Proc,
                                                     reinterpret_cast<LPARAM>(sheet.Context()));
    ASSERT_NE(child, nullptr);
    // The refresh is requested by hand after creation, as there is no property sheet here to send
    // it.
    SendMessageW(child, WM_USER, 0, CLayoutChild::kRequestRefresh);
    folder = SheetTestContext::OutputFolder("WatermarkSelection");
  }
  // Destroying the page takes the child with it, so the child needs no call of its own.
  void TearDown() override { DestroyWindow(page); }

  // Built-in marks and the user's together.
  LONG Total() {
    LONG total = 0;
    sheet.Settings()->GetTotalCount(&total);
    return total;
  }
  // Sends the click's notification straight to the child, so it would arrive even if the button
  // were disabled. A button that opens a dialog returns only after the script has closed it.
  void Press(int id) { SendMessageW(child, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // Row 0 of this list is "none", so the mark with index i stands in row i + 1.
  LRESULT ComboSelection() { return SendDlgItemMessageW(child, 3285, CB_GETCURSEL, 0, 0); }

  SheetTestContext sheet;
  ui::testing::Driver driver;
  HWND page = nullptr;
  HWND child = nullptr;
  std::string folder;
};

}  // namespace

TEST_F(WatermarkSelectionTest, AddThenDeleteTheSelectedUserMark) {
  CDriverSettings* settings = sheet.Settings();
  LONG builtIn = 0, capacity = 0;
  settings->GetBuiltInCount(&builtIn);
  settings->GetUserCapacity(&capacity);
  ASSERT_GT(builtIn, 0);
  ASSERT_GT(capacity, 0);
  const std::string picture = folder + "/mine.bmp";
  // The sides are unequal on purpose: 40 * 100 / 20 gives the 200 expected as the aspect below.
  WriteBitmap(picture, 40, 20);

  driver.OnModal([&](HWND dialog) {
    driver.SetText(GetDlgItem(dialog, 3702), "Mine");
    driver.SetText(GetDlgItem(dialog, 3703), picture);
    driver.Click(GetDlgItem(dialog, 3704));
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  Press(3286);
  ASSERT_EQ(Total(), builtIn + 1);
  LONG users = 0;
  settings->GetUserCount(&users);
  EXPECT_EQ(users, 1);
  // The user's marks follow the built-in ones and the index counts from 0, so the first of them
  // has the number of built-in marks as its index. Read as a SHORT, a missing selection (0xFFFF)
  // would be -1.
  EXPECT_EQ(static_cast<SHORT>(settings->GetWatermarkIndex()), builtIn) << "the new mark is selected";
  EXPECT_TRUE(settings->IsWatermarkOn());
  EXPECT_EQ(ComboSelection(), builtIn + 1);
  LONG scale = 0;
  settings->GetMarkAspect(builtIn, &scale);
  EXPECT_EQ(scale, 200) << "the mark scale of the selected record is its bitmap's aspect";

  driver.OnModal([&](HWND dialog) {
    // The dialog's own list has no row for "none", so here the row is the mark's index without the
    // 1 added in the child's list.
    driver.Select(GetDlgItem(dialog, 3701), static_cast<int>(builtIn));
    driver.Click(GetDlgItem(dialog, 3705));
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  Press(3286);
  EXPECT_EQ(Total(), builtIn);
  EXPECT_FALSE(settings->IsWatermarkOn()) << "deleting the selected mark switches the watermark off";
  // Index 0 is also that of the first mark, so it is the on/off state, checked above, that tells
  // "none" from it.
  EXPECT_EQ(settings->GetWatermarkIndex(), 0);
  EXPECT_EQ(ComboSelection(), 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(child, 3287)));
}

TEST_F(WatermarkSelectionTest, BuiltInMarksCannotBeDeleted) {
  CDriverSettings* settings = sheet.Settings();
  const LONG before = Total();
  driver.OnModal([&](HWND dialog) {
    driver.Select(GetDlgItem(dialog, 3701), 0);
    driver.Click(GetDlgItem(dialog, 3705));
    // The refusal is a note in the dialog, which stays open, so the script still has to press OK.
    EXPECT_EQ(ui::testing::Driver::Text(GetDlgItem(dialog, 3708)), "Built-in marks cannot be deleted.");
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  // Mode 1 is the dialog with the list of marks. OK gives the index of the row selected there, 0.
  EXPECT_EQ(RunWatermarkModuleDialog(child, sheet.Context(), 1), 0);
  EXPECT_EQ(Total(), before);
  (void)settings;
}

TEST_F(WatermarkSelectionTest, CancelKeepsIndexStateAndList) {
  CDriverSettings* settings = sheet.Settings();
  // Starts from index 1 with the watermark on, so that a fall back to 0 or to off would be
  // noticed.
  SelectWatermark(settings, 1);
  SetWatermarkState(settings, 1);
  const LONG index = settings->GetWatermarkIndex();
  const DWORD state = GetWatermarkState(settings);
  WCHAR path[MAX_PATH] = {};
  settings->GetWatermarkFilePath(path, MAX_PATH);
  const std::string list = Utf16ToUtf8(path);
  // The list file is removed first: if it exists at the end, a cancelled dialog has written it.
  std::filesystem::remove(list);
  for (int mode : {0, 1}) {
    driver.OnModal([&](HWND dialog) {
      // Only the editing dialog, mode 0, gets a changed size, so that Cancel has something to
      // throw away.
      if (mode == 0) driver.SetText(GetDlgItem(dialog, 3712), "77");
      driver.Click(GetDlgItem(dialog, IDCANCEL));
    });
    EXPECT_EQ(RunWatermarkModuleDialog(child, sheet.Context(), mode), index) << mode;
    EXPECT_EQ(settings->GetWatermarkIndex(), index);
    EXPECT_EQ(GetWatermarkState(settings), state & 0xFFFF);
  }
  EXPECT_FALSE(std::filesystem::exists(list)) << "a cancelled dialog saves nothing";
}

TEST_F(WatermarkSelectionTest, EditingStoresTheRecordAndSelectsIt) {
  CDriverSettings* settings = sheet.Settings();
  SelectWatermark(settings, 1);
  SetWatermarkState(settings, 1);
  driver.OnModal([&](HWND dialog) {
    driver.SetText(GetDlgItem(dialog, 3712), "77");
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  // The result is the index of the edited mark.
  EXPECT_EQ(RunWatermarkModuleDialog(child, sheet.Context(), 0), 1);
  LONG size = 0;
  // The size is kept twice, in the mark's record and in the current settings; both have to take
  // the 77.
  settings->GetMarkSize(1, &size);
  EXPECT_EQ(size, 77);
  EXPECT_EQ(settings->GetWatermarkSize(), 77) << "the edited record is made current";
}

TEST_F(WatermarkSelectionTest, ChoosingAMarkSwitchesTheWatermarkOnAndNoneOff) {
  CDriverSettings* settings = sheet.Settings();
  // Row 2 is the mark with index 1, because "none" takes row 0.
  driver.Select(GetDlgItem(child, 3285), 2);
  EXPECT_TRUE(settings->IsWatermarkOn());
  EXPECT_EQ(settings->GetWatermarkIndex(), 1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(child, 3287)));
  driver.Select(GetDlgItem(child, 3285), 0);
  EXPECT_FALSE(settings->IsWatermarkOn());
  EXPECT_EQ(settings->GetWatermarkIndex(), 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(child, 3287)));
}

// A module that hands back more records than the list holds, or the list's
// own array, changes nothing: the counts, the records, the selection and
// the list file stay as they were, and the list's array is not freed.
TEST_F(WatermarkSelectionTest, BlocksBreakingTheContractAreRefused) {
  CDriverSettings* settings = sheet.Settings();
  const std::filesystem::path folder = sheet.Printer().Folder();
  // The module is copied beside driver.ini under a name of its own, so the usual module's file is
  // not overwritten.
  std::filesystem::copy_file(MISBEHAVING_MODULE_PATH, folder / "libmisbehaving.so",
                             std::filesystem::copy_options::overwrite_existing);
  std::string ini;
  {
    // The block closes the reading stream before the same file is truncated and written below.
    std::ifstream in(folder / "driver.ini");
    ini.assign(std::istreambuf_iterator<char>(in), {});
  }
  // 25 is the length of the text searched for, so exactly that entry is replaced. If it were not
  // in the file, find would give npos and replace would throw, ending the test here.
  ini.replace(ini.find("PreviewUII=libpravprev.so"), 25, "PreviewUII=libmisbehaving.so\nPreviewUI2I=libmisbehaving.so");
  std::ofstream(folder / "driver.ini", std::ios::trunc) << ini;
  WCHAR module[MAX_PATH] = {};
  // Makes sure that the settings now lead to the replaced module. With the usual one, the checks
  // below would say nothing about refused blocks.
  ASSERT_TRUE(settings->GetPreviewModulePath(module, MAX_PATH));
  ASSERT_TRUE(Utf16ToUtf8(module).ends_with("libmisbehaving.so"));

  SelectWatermark(settings, 1);
  SetWatermarkState(settings, 1);
  const LONG total = Total();
  WCHAR path[MAX_PATH] = {};
  settings->GetWatermarkFilePath(path, MAX_PATH);
  // Removed so that the last check can tell whether either run saved the list.
  std::filesystem::remove(Utf16ToUtf8(path));
  for (LONG mode : {1, 0}) {
    // A refused block leaves the selection made above, so the result is its index, 1.
    EXPECT_EQ(RunWatermarkModuleDialog(child, sheet.Context(), mode), 1) << mode;
    EXPECT_EQ(Total(), total) << mode;
    EXPECT_EQ(settings->GetWatermarkIndex(), 1) << mode;
    EXPECT_TRUE(settings->IsWatermarkOn()) << mode;
  }
  LONG users = 0;
  settings->GetUserCount(&users);
  EXPECT_EQ(users, 0);
  WCHAR name[wat::kNameChars + 1] = {};
  // The buffer has one character more than the longest name, for the terminator.
  EXPECT_TRUE(settings->CopyMarkName(0, name, wat::kNameChars + 1)) << "the list's records are still there";
  EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(path))) << "nothing was saved";
}

namespace {

// The N-up sketch as the child paints it: 0xRRGGBB per pixel.
std::vector<COLORREF> PaintSketch(HWND child) {
  HWND sketch = GetDlgItem(child, 3277);
  RECT r{};
  GetClientRect(sketch, &r);
  HDC screen = GetDC(child);
  // The sketch is painted into a bitmap in memory, so the result does not depend on what is
  // visible on the screen.
  HDC memory = CreateCompatibleDC(screen);
  // Made to suit the screen: a bitmap made from the new memory DC would be monochrome, as that DC
  // still holds its default one-pixel bitmap.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT all{0, 0, r.right, r.bottom};
  // The content of a new bitmap is not defined. A white ground makes two paintings comparable
  // pixel by pixel, even where the child draws nothing.
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Stands for the request an owner-drawn button sends its parent, but with the memory DC as the
  // place to draw.
  DRAWITEMSTRUCT item{ODT_BUTTON, 3277, 0, ODA_DRAWENTIRE, 0, sketch, memory, all, 0};
  SendMessageW(child, WM_DRAWITEM, 3277, reinterpret_cast<LPARAM>(&item));
  std::vector<COLORREF> pixels;
  // Row by row from the top, so the same position in two results is the same pixel.
  for (LONG y = 0; y < r.bottom; ++y)
    for (LONG x = 0; x < r.right; ++x) pixels.push_back(GetPixel(memory, x, y));
  // The old bitmap goes back in first, because a bitmap still selected into a DC must not be
  // deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(child, screen);
  return pixels;
}

}  // namespace

// The four-up sketch shows the mark chosen in the list on its pages (shrunk
// to a few pixels, a text mark keeps its strokes as a band instead of a few
// stray dots), and stops showing it when "none" is chosen.
TEST_F(WatermarkSelectionTest, TheFourUpSketchShowsTheChosenMark) {
  Press(3292);
  // Moves the control 3274 to position 2 by hand; the next line makes sure that this gave layout
  // mode 3, on which the size of the pages in the sketch depends.
  SendMessageW(child, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 2), reinterpret_cast<LPARAM>(GetDlgItem(child, 3274)));
  ASSERT_EQ(static_cast<SHORT>(sheet.Settings()->GetLayoutMode()), 3);
  // The sketch without a mark is the picture that the others are compared with.
  driver.Select(GetDlgItem(child, 3285), 0);
  const std::vector<COLORREF> without = PaintSketch(child);
  ASSERT_FALSE(without.empty());
  for (const int mark : {1, 2}) {
    // Rows 1 and 2 are the marks with index 0 and 1.
    driver.Select(GetDlgItem(child, 3285), mark);
    ASSERT_TRUE(sheet.Settings()->IsWatermarkOn());
    const std::vector<COLORREF> with = PaintSketch(child);
    ASSERT_EQ(with.size(), without.size());
    std::size_t changed = 0;
    // Each comparison adds 0 or 1, so the sum is the number of pixels that differ.
    for (std::size_t i = 0; i < with.size(); ++i) changed += with[i] != without[i];
    // Each of the four page images is about 40 x 55 pixels; the mark's
    // place on each is a band of a few rows across half its width.
    EXPECT_GT(changed, 200u) << "mark " << mark << " is drawn on the pages";
  }
  driver.Select(GetDlgItem(child, 3285), 0);
  // All pixels have to match the first painting, so no trace of the last mark may remain.
  EXPECT_EQ(PaintSketch(child), without);
}

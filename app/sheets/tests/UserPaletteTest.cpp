// The user palette: its files at start-up and exit, the colour picker, the
// Edit Palette dialog and the colour button.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/res/resource.h"
#include "app/sheets/palette/ColorButton.h"
#include "app/sheets/palette/PaletteConfigDlg.h"
#include "app/sheets/palette/PaletteDialog.h"
#include "app/sheets/palette/UserPalette.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/ui/testing/Driver.h"
#include "testing/TestOutput.h"
#include "testing/UnreadableFiles.h"

namespace fs = std::filesystem;

namespace {

// Exercises the palettes through real files and the dialogs through real windows and pixels. A
// case gets a fresh folder with a data part for the user's palette and a program part for the
// default one; StartUp points the palette code at both and loads. The palettes are shared by the
// whole process, so StartUp blackens the current one first and no case can pass on colours left by
// an earlier one. The picker and editor tests act on that shared palette from callbacks run inside
// DoModal, while the drawing tests paint into cairo surfaces and read the pixels back.
fs::path OutputFolder(const std::string& name) {
  const fs::path folder = testing_support::FreshTestFolder("palette/" + name);
  fs::create_directories(folder / "data");
  fs::create_directories(folder / "program");
  return folder;
}

// A palette file whose cells are all one colour.
void WritePalette(const fs::path& path, COLORREF colour, size_t bytes = kPaletteFileBytes) {
  std::string content(bytes, '\0');
  // Whole four-byte entries only, with the fourth byte left 0. At 1023 bytes the last start is
  // 1016, so the three bytes from 1020 stay 0; at 1025 bytes the last start is 1020 and the extra
  // byte at 1024 stays 0.
  for (size_t i = 0; i + 3 < bytes; i += 4) {
    content[i] = static_cast<char>(GetRValue(colour));
    content[i + 1] = static_cast<char>(GetGValue(colour));
    content[i + 2] = static_cast<char>(GetBValue(colour));
  }
  // Binary mode matters because a colour part of 10 is also the newline byte, which a text stream
  // may widen to two. The temporary stream closes at the end of the statement, so the file is
  // complete before anyone loads it.
  std::ofstream(path, std::ios::binary) << content;
}

COLORREF Cell(const Palette& palette, int index) { return palette[static_cast<size_t>(index)].Color(); }

// Starts the palettes from the folders of a case, as the main frame does.
void StartUp(const fs::path& folder) {
  SetPaletteFolders((folder / "data").string(), (folder / "program").string());
  // Black in every cell is a state that loading has to replace, even when neither folder holds a
  // file.
  CurrentPalette().fill(PaletteEntry{0, 0, 0, 0});
  LoadPalettes();
}

}  // namespace

// Saving compares the current palette with the default one. Equal tables leave no user file
// behind, a single changed cell writes the full file, and going back to the defaults removes it
// again. The exception is a user file that could not be read, which has to survive the exit
// although the tables are equal.
TEST(UserPalette, StartsFromTheFilesAndWritesOnlyAChangedPalette) {
  {
    // No file at all: the built-in table, and nothing written at exit.
    const fs::path folder = OutputFolder("none");
    StartUp(folder);
    EXPECT_EQ(CurrentPalette(), BuiltInPalette()) << "never all black";
    EXPECT_EQ(Cell(CurrentPalette(), 15), RGB(0xFF, 0, 0));
    for (int cell : {60, 128, 255}) EXPECT_EQ(Cell(CurrentPalette(), cell), RGB(0xFF, 0xFF, 0xFF)) << "free cell " << cell;
    EXPECT_TRUE(SavePalettes());
    EXPECT_FALSE(fs::exists(folder / "data" / "Kavelo.pal"));
  }
  {
    // Only Default.pal: all three tables are it; a changed cell is saved.
    const fs::path folder = OutputFolder("default-only");
    WritePalette(folder / "program" / "Default.pal", RGB(10, 20, 30));
    StartUp(folder);
    EXPECT_EQ(Cell(DefaultPalette(), 100), RGB(10, 20, 30));
    EXPECT_EQ(Cell(StartupPalette(), 100), RGB(10, 20, 30));
    EXPECT_EQ(Cell(CurrentPalette(), 100), RGB(10, 20, 30));
    EXPECT_TRUE(SavePalettes());
    EXPECT_FALSE(fs::exists(folder / "data" / "Kavelo.pal")) << "nothing changed, nothing written";
    CurrentPalette()[7] = PaletteEntry{1, 2, 3, 0};
    EXPECT_TRUE(SavePalettes());
    ASSERT_TRUE(fs::exists(folder / "data" / "Kavelo.pal"));
    EXPECT_EQ(fs::file_size(folder / "data" / "Kavelo.pal"), kPaletteFileBytes);
    // A second start with both files present separates the two tables: cell 7 is (1, 2, 3) in the
    // current palette, from the user's file, and still (10, 20, 30) in the default one.
    StartUp(folder);
    EXPECT_EQ(Cell(CurrentPalette(), 7), RGB(1, 2, 3)) << "the user palette comes back";
    EXPECT_EQ(Cell(DefaultPalette(), 7), RGB(10, 20, 30));

    // Restore Defaults, then exit: the user's file goes.
    RestoreDefaultPalette();
    EXPECT_TRUE(SavePalettes());
    EXPECT_FALSE(fs::exists(folder / "data" / "Kavelo.pal"));
  }
  {
    // A user palette whose read fails at start-up leaves the defaults
    // current, and stays as it is at exit, where it was removed as if the
    // user had gone back to the defaults.
    const fs::path folder = OutputFolder("unread");
    testing_support::MakeFileWhoseReadFails(folder / "data" / "Kavelo.pal");
    StartUp(folder);
    EXPECT_EQ(CurrentPalette(), BuiltInPalette());
    EXPECT_TRUE(SavePalettes());
    // Asks about the link itself, since exists() would follow it to its target and say nothing
    // about whether the entry in the folder was kept.
    EXPECT_TRUE(fs::is_symlink(folder / "data" / "Kavelo.pal"));
  }
  {
    // A 1025-byte file counts (its first 1024 bytes), a 1023-byte one not.
    const fs::path folder = OutputFolder("sizes");
    WritePalette(folder / "long.pal", RGB(5, 6, 7), kPaletteFileBytes + 1);
    WritePalette(folder / "short.pal", RGB(8, 9, 10), kPaletteFileBytes - 1);
    StartUp(folder);
    EXPECT_TRUE(LoadPaletteFile((folder / "long.pal").c_str()));
    EXPECT_EQ(Cell(CurrentPalette(), 255), RGB(5, 6, 7));
    // A refused file must leave the current palette whole, so cell 255 still shows the colour of
    // the long file loaded just before.
    EXPECT_FALSE(LoadPaletteFile((folder / "short.pal").c_str()));
    EXPECT_EQ(Cell(CurrentPalette(), 255), RGB(5, 6, 7)) << "unchanged by the short file";
  }
}

TEST(UserPalette, TheGridMarksOnlyTheFirstCellOfTheColour) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 270, 270);
  HDC hdc = CreateImageDC(surface);
  CDC dc;
  dc.Attach(hdc);
  const CRect grid(4, 4, 260, 260);
  // White (0xFFFFFF) is cell 11 and cells 54-59 of the built-in table.
  PaintPaletteGrid(&dc, grid, BuiltInPalette().data(), 16, 16, 16, 16, -1, RGB(255, 255, 255));
  // Takes the handle back from the CDC before it is deleted, as the CDC's destructor would
  // otherwise delete it a second time.
  dc.Detach();
  DeleteDC(hdc);
  // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
  cairo_surface_flush(surface);
  auto pixel = [&](int x, int y) {
    const auto* data = cairo_image_surface_get_data(surface);
    // The stride counts bytes, so the row is found on the byte pointer before the cast to pixels.
    // The mask drops the top byte, which this format leaves undefined.
    return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x] & 0xFFFFFF;
  };
  // Cell 11 (row 0, column 11): grey frame, white frame, black frame, colour.
  const int x11 = 4 + 11 * 16;
  EXPECT_EQ(pixel(x11, 4), 0xD0D0D0u);
  // Cell 11 starts at x = 4 + 11 * 16 = 180. Row 12 lies 8 pixels below the cell's top, so
  // stepping right from the edge there crosses only the left side of the frames: white at 181,
  // black at 182.
  EXPECT_EQ(pixel(x11 + 1, 12), 0xFFFFFFu);
  EXPECT_EQ(pixel(x11 + 2, 12), 0x000000u);
  // Cell 54 (row 3, column 6) has the same colour but no mark.
  const int x54 = 4 + 6 * 16;
  const int y54 = 4 + 3 * 16;
  // Two pixels in from the left edge is where a marked cell has its black frame. White there shows
  // that cell 54, 3 * 16 + 6, was drawn without one.
  EXPECT_EQ(pixel(x54 + 2, y54 + 8), 0xFFFFFFu);
  cairo_surface_destroy(surface);
}

class PalettePicker : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path folder = OutputFolder("picker");
    // The folder holds no palette files, so the picker tests run on the built-in table, where cell
    // 15 is red.
    StartUp(folder);
    WNDCLASSA wc{0, DefWindowProcW, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "PickerAnchor"};
    RegisterClassA(&wc);
    anchor = CreateWindowExA(0, "PickerAnchor", "", WS_POPUP | WS_VISIBLE, 100, 100, 40, 20, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override { DestroyWindow(anchor); }

  HWND anchor = nullptr;
  ui::testing::Driver driver;
};

// The grid begins 4 pixels in and its cells are 16 pixels wide. The point (252, 12) falls in
// column 15 of row 0, cell 15; (52, 20) is the first pixel of column 3 in row 1, cell 19. Every
// other case has to cancel and leave m_color at the 0x123456 put in beforehand.
TEST_F(PalettePicker, ReleasingOnACellPicksItsColourAndElsewhereCancels) {
  struct Case {
    UINT message;
    POINT at;
    INT_PTR result;
    COLORREF colour;
  } cases[] = {
      {WM_LBUTTONUP, {4 + 15 * 16 + 8, 4 + 0 * 16 + 8}, IDOK, RGB(255, 0, 0)},  // cell 15: red
      {WM_LBUTTONUP, {4 + 3 * 16, 4 + 1 * 16}, IDOK, RGB(255, 192, 0)},         // cell 19, its corner pixel
      {WM_LBUTTONUP, {2, 2}, IDCANCEL, 0x123456},                              // the margin
      {WM_LBUTTONUP, {-50, -50}, IDCANCEL, 0x123456},                          // outside the popup
      {WM_RBUTTONUP, {4 + 8, 4 + 8}, IDCANCEL, 0x123456},
  };
  for (const Case& c : cases) {
    CPaletteDialog picker(CWnd::FromHandle(anchor));
    picker.m_color = 0x123456;
    driver.OnModal([&](HWND popup) {
      EXPECT_EQ(GetCapture(), popup) << "the picker holds the mouse";
      // Each coordinate travels as 16 bits, so -50 is packed as a WORD and has to be read back as
      // signed. A position outside the popup can arrive at all because the popup has captured the
      // mouse.
      SendMessageW(popup, c.message, 0, MAKELPARAM(static_cast<WORD>(c.at.x), static_cast<WORD>(c.at.y)));
    });
    EXPECT_EQ(picker.DoModal(), c.result) << c.at.x << "," << c.at.y;
    EXPECT_EQ(picker.m_color, c.colour);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(PalettePicker, OpensBelowItsAnchorOrAboveNearTheScreenBottom) {
  // The anchor is 20 pixels high. At top 100 the popup opens at 120; at 40 above the screen's
  // bottom only 20 pixels remain beneath the anchor, so the popup has to end at the anchor's top
  // instead.
  for (int anchorTop : {100, GetSystemMetrics(SM_CYSCREEN) - 40}) {
    MoveWindow(anchor, 100, anchorTop, 40, 20, FALSE);
    CPaletteDialog picker(CWnd::FromHandle(anchor));
    RECT popup{};
    driver.OnModal([&](HWND window) {
      // The rectangle is copied while the popup exists, since the right click that follows closes
      // it.
      GetWindowRect(window, &popup);
      SendMessageW(window, WM_RBUTTONUP, 0, 0);
    });
    picker.DoModal();
    EXPECT_EQ(popup.left, 100);
    EXPECT_EQ(popup.right - popup.left, 266);
    if (anchorTop == 100) {
      EXPECT_EQ(popup.top, 120);
    } else {
      EXPECT_EQ(popup.bottom, anchorTop) << "above the anchor";
    }
  }
}

// The editor works on the shared palette directly, so a change shows before OK is pressed. Cancel
// therefore has to restore a copy of the earlier palette, while OK just leaves the changes
// standing. The first dialog is cancelled, so the second one starts from the altered cell 0 again.
TEST_F(PalettePicker, EditPaletteRestoresDefaultsAndCancelPutsBackThePalette) {
  CurrentPalette()[0] = PaletteEntry{9, 9, 9, 0};
  {
    CPaletteConfigDlg editor;
    driver.OnModal([&](HWND dialog) {
      driver.Click(GetDlgItem(dialog, IDC_RESTORE_DEFAULTS));
      EXPECT_EQ(Cell(CurrentPalette(), 0), RGB(0, 0, 0)) << "defaults at once";
      driver.Click(GetDlgItem(dialog, IDCANCEL));
    });
    EXPECT_EQ(editor.DoModal(), IDCANCEL);
    EXPECT_EQ(Cell(CurrentPalette(), 0), RGB(9, 9, 9)) << "Cancel puts back what was there";
  }
  {
    CPaletteConfigDlg editor;
    driver.OnModal([&](HWND dialog) {
      // The grid is 256 pixels square inside its frame; a click selects.
      const CRect grid = editor.GridRect();
      EXPECT_EQ(grid.Width(), 256);
      // Three pixels into column 2 of row 1, which gives cell 1 * 16 + 2 = 18.
      SendMessageW(dialog, WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(grid.left + 2 * 16 + 3), static_cast<WORD>(grid.top + 16 + 3)));
      EXPECT_EQ(editor.GetSelectedCell(), 18);
      driver.Click(GetDlgItem(dialog, IDC_RESTORE_DEFAULTS));
      driver.Click(GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(editor.DoModal(), IDOK);
    EXPECT_EQ(CurrentPalette(), DefaultPalette());
  }
}

// A swatch needs both a colour and an enabled button. Rows two and three take away one of these
// each: 0xFFFFFFFF stands for no colour, and ODS_DISABLED hides a colour that is set.
TEST(ColorButtonDrawing, ShowsASwatchOnlyWhenEnabledWithAColour) {
  struct Case {
    COLORREF colour;
    UINT state;
    bool swatch;
  } cases[] = {{RGB(200, 10, 10), 0, true}, {0xFFFFFFFF, 0, false}, {RGB(200, 10, 10), ODS_DISABLED, false}};
  for (const Case& c : cases) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 24);
    HDC hdc = CreateImageDC(surface);
    CColorButton button;
    button.m_color = c.colour;
    DRAWITEMSTRUCT dis{ODT_BUTTON, 1, 0, ODA_DRAWENTIRE, c.state, nullptr, hdc, RECT{0, 0, 40, 24}, 0};
    button.DrawItem(&dis);
    DeleteDC(hdc);
    cairo_surface_flush(surface);
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                        12 * cairo_image_surface_get_stride(surface));
    const uint32_t centre = row[20] & 0xFFFFFF;
    if (c.swatch) {
      // Cairo's pixel has red in the high byte, whereas a COLORREF has it in the low one, so
      // RGB(200, 10, 10) reads back as 0xC80A0A.
      EXPECT_EQ(centre, 0xC80A0Au);
    } else {
      EXPECT_EQ(centre, GetSysColor(COLOR_3DFACE) & 0xFFFFFF) << "the bare face";
    }
    // The surface goes last, because row points into its memory.
    cairo_surface_destroy(surface);
  }
}

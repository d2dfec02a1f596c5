#pragma once
// The user palette: 256 colours in a grid of 16 by 16 cells that every
// colour choice of the program offers. Three process-wide tables:
//
//   the current palette, what pickers show and the Edit Palette dialog
//   edits in place;
//   the default palette, the built-in table or the contents of
//   "Default.pal", which "Restore Defaults" copies;
//   the start-up palette, the current palette as it stood after start-up,
//   so that only a changed palette is written at exit.
//
// Palette files ("Kavelo.pal" in the data folder, "Default.pal" in the
// program folder) are exactly the 1024 bytes of the 256 cells in row-major
// order, each red, green, blue and a flag byte.

#include <array>
#include <cstdint>
#include <string>

#include "platform/base/types/WinTypes.h"

struct PaletteEntry {
  BYTE red;
  BYTE green;
  BYTE blue;
  // Non-zero only in cells read from a file: the Edit Palette dialog's
  // colour dialog then starts from black for the cell. Drawing ignores it.
  BYTE flag;

  COLORREF Color() const { return static_cast<COLORREF>(red | (green << 8) | (blue << 16)); }
  bool operator==(const PaletteEntry&) const = default;
};
static_assert(sizeof(PaletteEntry) == 4);

constexpr int kPaletteColumns = 16;
constexpr int kPaletteRows = 16;
constexpr int kPaletteCells = kPaletteColumns * kPaletteRows;
constexpr size_t kPaletteFileBytes = kPaletteCells * 4;
using Palette = std::array<PaletteEntry, kPaletteCells>;

// The folders the palette files live in; the application sets them at
// start-up (its data folder and program folder).
void SetPaletteFolders(const std::string& dataFolder, const std::string& programFolder);

// Reads a palette file into the current palette: the given path, or with
// none "Kavelo.pal" of the data folder, or when that does not exist
// "Default.pal" of the program folder. Only when 1024 bytes were read is
// the palette taken (a longer file gives its first 1024); false otherwise,
// the current palette unchanged and nothing reported.
bool LoadPaletteFile(const char* path = nullptr);
// Start-up: "Default.pal" becomes the default palette when it reads; the
// user palette (else "Default.pal") becomes the current one. When neither
// reads, the current palette is the default palette (never all black). The
// start-up palette is the current one afterwards.
void LoadPalettes();
// Exit: a current palette unchanged since start-up writes nothing, and
// leaves "Kavelo.pal" as it is (one that could not be read at start-up as
// well); one changed to the default palette removes "Kavelo.pal" (the user
// is back to the defaults); any other is written to the path (none:
// "Kavelo.pal" of the data folder) through a temporary file. False when it
// cannot be written.
bool SavePalettes(const char* path = nullptr);

// The current palette (editable in place) and its size.
PaletteEntry* GetUserPalette(int* columns, int* rows);
Palette& CurrentPalette();
const Palette& DefaultPalette();
const Palette& StartupPalette();
// The built-in table: greys, reds, greens, blues and purples in the first
// 60 cells, black in the rest.
const Palette& BuiltInPalette();
// Makes the current palette the default one ("Restore Defaults").
void RestoreDefaultPalette();

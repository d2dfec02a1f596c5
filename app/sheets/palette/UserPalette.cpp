#include "app/sheets/palette/UserPalette.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/system/files/AtomicFile.h"

namespace {

constexpr const char* kUserFile = "Kavelo.pal";
constexpr const char* kDefaultFile = "Default.pal";

Palette MakeBuiltIn() {
  // Cells 0-59 as the product ships them (red, green, blue); the rest are
  // the free cells the user fills in, white as the last of those 60 (black
  // free cells look like 196 black swatches to choose from).
  static constexpr std::uint32_t kColours[60] = {
      0x000000, 0x202020, 0x404040, 0x606060, 0x808080, 0xA0A0A0, 0xB0B0B0, 0xC0C0C0, 0xD0D0D0, 0xE0E0E0,
      0xF0F0F0, 0xFFFFFF, 0x800000, 0x804000, 0xC00000, 0xFF0000, 0xFF4040, 0xFFC0C0, 0xFF8000, 0xFFC000,
      0xFFFF00, 0xFFFF80, 0xFFFFC0, 0xFFFFE0, 0x004000, 0x008000, 0x00FF00, 0x80FF00, 0xC0FF00, 0xE0FFC0,
      0x008080, 0x00C0C0, 0x00FFFF, 0x80FFFF, 0xC0FFFF, 0xE0FFFF, 0x000040, 0x000080, 0x0000C0, 0x0000FF,
      0x4040E0, 0x8080FF, 0x400080, 0x8000FF, 0xC000FF, 0xC040FF, 0xC080FF, 0xE0C0FF, 0x800080, 0xFF00FF,
      0xFF40FF, 0xFF80FF, 0xFFC0FF, 0xFFE0FF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  Palette palette{};
  palette.fill(PaletteEntry{0xFF, 0xFF, 0xFF, 0});
  for (int i = 0; i < 60; ++i) {
    palette[static_cast<size_t>(i)] = PaletteEntry{static_cast<BYTE>(kColours[i] >> 16), static_cast<BYTE>(kColours[i] >> 8),
                                                   static_cast<BYTE>(kColours[i]), 0};
  }
  return palette;
}

struct PaletteState {
  std::string dataFolder;
  std::string programFolder;
  Palette current = MakeBuiltIn();
  Palette defaults = MakeBuiltIn();
  Palette startup = MakeBuiltIn();
};

PaletteState& State() {
  static PaletteState state;
  return state;
}

std::string InFolder(const std::string& folder, const char* name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

void FromBytes(const unsigned char* bytes, Palette& palette) {
  for (size_t i = 0; i < palette.size(); ++i) {
    palette[i] = PaletteEntry{bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
  }
}

std::string ToBytes(const Palette& palette) {
  std::string bytes(kPaletteFileBytes, '\0');
  for (size_t i = 0; i < palette.size(); ++i) {
    bytes[4 * i] = static_cast<char>(palette[i].red);
    bytes[4 * i + 1] = static_cast<char>(palette[i].green);
    bytes[4 * i + 2] = static_cast<char>(palette[i].blue);
    bytes[4 * i + 3] = static_cast<char>(palette[i].flag);
  }
  return bytes;
}

}  // namespace

void SetPaletteFolders(const std::string& dataFolder, const std::string& programFolder) {
  State().dataFolder = dataFolder;
  State().programFolder = programFolder;
}

bool LoadPaletteFile(const char* path) {
  PaletteState& s = State();
  std::string file;
  if (path) {
    file = path;
  } else {
    file = InFolder(s.dataFolder, kUserFile);
    if (!Exists(file)) file = InFolder(s.programFolder, kDefaultFile);
  }
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  unsigned char bytes[kPaletteFileBytes];
  const size_t read = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  if (read != sizeof bytes) return false;
  FromBytes(bytes, s.current);
  return true;
}

void LoadPalettes() {
  PaletteState& s = State();
  s.defaults = BuiltInPalette();
  if (LoadPaletteFile(InFolder(s.programFolder, kDefaultFile).c_str())) s.defaults = s.current;
  // No palette file at all: the defaults, never an all-black palette.
  if (!LoadPaletteFile()) s.current = s.defaults;
  s.startup = s.current;
}

bool SavePalettes(const char* path) {
  PaletteState& s = State();
  const std::string userFile = InFolder(s.dataFolder, kUserFile);
  // Asked first: a user palette that could not be read at start-up leaves
  // the defaults current, which is no choice of the user's to go back to
  // them; its file stays for a start that reads it.
  if (s.current == s.startup) return true;
  if (s.current == s.defaults) {
    // Back to the defaults: no palette of the user's own any more.
    unlink(userFile.c_str());
    return true;
  }
  return ReplaceFileContents(path ? path : userFile, ToBytes(s.current), 0600) == 0;
}

PaletteEntry* GetUserPalette(int* columns, int* rows) {
  if (columns) *columns = kPaletteColumns;
  if (rows) *rows = kPaletteRows;
  return State().current.data();
}

Palette& CurrentPalette() { return State().current; }
const Palette& DefaultPalette() { return State().defaults; }
const Palette& StartupPalette() { return State().startup; }

const Palette& BuiltInPalette() {
  static const Palette builtIn = MakeBuiltIn();
  return builtIn;
}

void RestoreDefaultPalette() { State().current = State().defaults; }

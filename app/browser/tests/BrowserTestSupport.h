#pragma once
// What the browser's tests share: a scratch folder under the build's test
// output, pictures written as a user's folder would hold them, packed
// bitmaps made in memory, and the application object the code reads its
// settings and folders from.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "platform/base/types/WinTypes.h"

namespace browsertest {

namespace fs = std::filesystem;

// An empty folder browser/<name> in the run's test output.
fs::path Scratch(const std::string& name);
// The source tree (CTest gives it in KAVELO_SOURCE_DIR); "." without it.
fs::path SourceFolder();

// A PNG of the size whose pixel (x, y) has the colour (0xRRGGBB).
void WritePng(const fs::path& path, int width, int height, const std::function<std::uint32_t(int, int)>& colour);
// A PNG with a diagonal gradient in the colour's hue (no pure white).
void WritePhoto(const fs::path& path, int width, int height, std::uint32_t colour);
// Sets the file's modification time (seconds since 1970).
void SetModified(const fs::path& path, long long seconds);
long long Modified(const fs::path& path);
std::vector<BYTE> ReadBytes(const fs::path& path);
void WriteBytes(const fs::path& path, const std::vector<BYTE>& bytes);

// A packed bitmap of the size and depth (a grey colour table for 8 bits)
// whose bytes follow from `seed`.
HGLOBAL MakeDib(LONG width, LONG height, WORD bitCount, BYTE seed);
std::vector<BYTE> BlockBytes(HGLOBAL block);
// The colour (0xRRGGBB) of pixel (x, y), counted from the top, of an 8- or
// 24-bit packed bitmap.
std::uint32_t DibPixel(HGLOBAL block, int x, int y);
// An 8- or 24-bit packed bitmap written as PNG, to look at.
void WriteDibPng(HGLOBAL block, const fs::path& path);

// zlib at level 9 and its inverse, for fixtures made from the record
// tables.
std::vector<BYTE> Deflate(const std::vector<BYTE>& bytes);
std::vector<BYTE> Inflate(const BYTE* data, size_t size);

// The application object with its program folder in a scratch folder.
class TestApp {
 public:
  explicit TestApp(const std::string& name);
  CLbxApp app;
  fs::path program;
};

}  // namespace browsertest

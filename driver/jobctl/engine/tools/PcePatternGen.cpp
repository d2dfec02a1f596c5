// Writes the engine's grain patterns as bitmap files: four tiling 8-bit
// palette bitmaps (ids 1 to 3 of 128 x 128 pixels, id 4 of 256 x 256), grey
// noise smoothed with a wrap-around blur so that the patterns tile without a
// seam. Coarser grain goes with larger enlargement: id 1 is the coarsest.
//
// The files, pattern1.bmp to pattern4.bmp, are compiled into the engine's
// resource bundle (PceResources.rc) under type 1001 with the same ids.
//
// Usage: PcePatternGen <output folder>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/processes/OutputFolderArgument.h"

namespace {

struct Pattern {
  int id;
  int size;
  int blurPasses;
  uint32_t seed;
};

std::vector<double> Noise(int size, uint32_t seed) {
  std::vector<double> v(static_cast<size_t>(size) * size);
  uint32_t state = seed;
  for (double& x : v) {
    state = state * 1664525u + 1013904223u;
    x = static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
  }
  return v;
}

void WrapBlur(std::vector<double>& v, int size) {
  std::vector<double> out(v.size());
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double sum = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) sum += v[((y + dy + size) % size) * size + (x + dx + size) % size];
      out[y * size + x] = sum / 9;
    }
  }
  v.swap(out);
}

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> Bitmap(const Pattern& p) {
  std::vector<double> v = Noise(p.size, p.seed);
  for (int i = 0; i < p.blurPasses; ++i) WrapBlur(v, p.size);
  double mean = 0;
  for (double x : v) mean += x;
  mean /= static_cast<double>(v.size());
  double variance = 0;
  for (double x : v) variance += (x - mean) * (x - mean);
  const double deviation = std::sqrt(variance / static_cast<double>(v.size()));
  const uint32_t pixels = static_cast<uint32_t>(p.size) * p.size;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put(out, 1078 + pixels, 4);
  Put(out, 0, 4);
  Put(out, 1078, 4);
  Put(out, 40, 4);
  Put(out, static_cast<uint32_t>(p.size), 4);
  Put(out, static_cast<uint32_t>(p.size), 4);
  Put(out, 1, 2);
  Put(out, 8, 2);
  Put(out, 0, 4);
  Put(out, pixels, 4);
  Put(out, 2835, 4);
  Put(out, 2835, 4);
  Put(out, 256, 4);
  Put(out, 256, 4);
  for (uint32_t i = 0; i < 256; ++i) Put(out, i | i << 8 | i << 16, 4);
  // Centred on the grain curve's pivot, about 28 levels either side.
  for (double x : v) {
    const double level = 187 + (x - mean) / deviation * 28;
    out.push_back(static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, level)))));
  }
  return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
  int status = 0;
  const std::optional<std::string> folder =
      ReadOutputFolderArgument(argc, argv, "PcePatternGen", "usage: PcePatternGen <output folder>\n", &status);
  if (!folder) return status;
  const Pattern patterns[] = {{1, 128, 3, 0x1001}, {2, 128, 2, 0x2002}, {3, 128, 1, 0x3003}, {4, 256, 2, 0x4004}};
  for (const Pattern& p : patterns) {
    const std::string path = *folder + "/pattern" + std::to_string(p.id) + ".bmp";
    if (!WriteFile(path, Bitmap(p))) {
      std::fprintf(stderr, "PcePatternGen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

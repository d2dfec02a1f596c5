// Writes the pictures of the driver's pages that its user-interface
// resources carry: the page pictures of the settings preview (a small
// landscape photograph with the page's number, upright and across), the
// page-order pictures, the mode pictures of the preview panel (8-bit with a
// whole 256-colour table, as the pages draw them with the sheet's shared
// palette), the photo-enhancement sample and the palette picture, the
// preview toggle button's picture and the ink meters'
// warning icons in four sizes with their masks.
//
// Usage: PanelPictureGen <output folder>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rgb {
  uint8_t r, g, b;
};

using Painter = std::function<Rgb(int x, int y)>;

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// 24-bit, or 8-bit with the 6x6x6 colour cube and a grey ramp as its table.
bool WriteBitmap(const std::string& path, int width, int height, bool eightBit, const Painter& paint) {
  const uint32_t row = eightBit ? ((width + 3) / 4) * 4 : ((width * 3 + 3) / 4) * 4;
  const uint32_t table = eightBit ? 1024 : 0;
  std::vector<uint8_t> b(54 + table + row * height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, 54 + table);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(width));
  Put32(b, 22, static_cast<uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, eightBit ? 8 : 24);
  std::vector<Rgb> palette;
  if (eightBit) {
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int bl = 0; bl < 6; ++bl) palette.push_back({uint8_t(r * 51), uint8_t(g * 51), uint8_t(bl * 51)});
    while (palette.size() < 256) {
      const uint8_t v = static_cast<uint8_t>((palette.size() - 216) * 255 / 39);
      palette.push_back({v, v, v});
    }
    for (size_t i = 0; i < 256; ++i) {
      b[54 + 4 * i] = palette[i].b;
      b[54 + 4 * i + 1] = palette[i].g;
      b[54 + 4 * i + 2] = palette[i].r;
    }
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* line = &b[54 + table + static_cast<size_t>(height - 1 - y) * row];
    for (int x = 0; x < width; ++x) {
      const Rgb c = paint(x, y);
      if (eightBit) {
        size_t best = 0;
        int bestDistance = 1 << 30;
        for (size_t i = 0; i < palette.size(); ++i) {
          const int d = (palette[i].r - c.r) * (palette[i].r - c.r) + (palette[i].g - c.g) * (palette[i].g - c.g) +
                        (palette[i].b - c.b) * (palette[i].b - c.b);
          if (d < bestDistance) {
            bestDistance = d;
            best = i;
          }
        }
        line[x] = static_cast<uint8_t>(best);
      } else {
        line[3 * x] = c.b;
        line[3 * x + 1] = c.g;
        line[3 * x + 2] = c.r;
      }
    }
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

// Seven-segment digits, enough to number the pages.
bool Digit(int digit, double x, double y) {
  static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const int s = kSegments[digit % 10];
  const double t = 0.18;
  auto h = [&](double at) { return std::fabs(y - at) < t / 2 && x > 0 && x < 1; };
  auto v = [&](double left, double top) { return std::fabs(x - left) < t / 2 && y > top && y < top + 0.5 + t / 2; };
  return ((s & 1) && h(t / 2)) || ((s & 2) && v(1 - t / 2, 0)) || ((s & 4) && v(1 - t / 2, 0.5)) || ((s & 8) && h(1 - t / 2)) ||
         ((s & 16) && v(t / 2, 0.5)) || ((s & 32) && v(t / 2, 0)) || ((s & 64) && h(0.5));
}

// A sky, a sun, hills, and the page number in a white disc.
Painter Photo(int width, int height, int number) {
  return [=](int x, int y) {
    const double u = double(x) / width, v = double(y) / height;
    const double cx = 0.5, cy = 0.45, r = 0.22 * std::min(width, height) / double(height);
    const double dx = (u - cx) * width / height, dy = v - cy;
    if (dx * dx + dy * dy < r * r) {
      const double lx = (dx / r + 0.35) / 0.7, ly = (dy / r + 0.55) / 1.1;
      if (lx > 0 && lx < 1 && ly > 0 && ly < 1 && Digit(number, lx, ly)) return Rgb{40, 40, 40};
      return Rgb{255, 255, 255};
    }
    if (v > 0.7 + 0.08 * std::sin(u * 9)) return Rgb{60, 150, 70};
    if (std::hypot((u - 0.8) * width / height, v - 0.2) < 0.1) return Rgb{250, 200, 40};
    return Rgb{uint8_t(120 + 100 * v), uint8_t(170 + 60 * v), 235};
  };
}

// Sheets in a stack, numbered front to back or back to front, collated as
// sets or not; light grey (the key colour) around them.
Painter PageOrder(bool collated, bool reverse) {
  return [=](int x, int y) {
    const int sheets = collated ? 4 : 3;
    for (int k = sheets - 1; k >= 0; --k) {
      const int left = 6 + k * 7, top = 6 + k * 5;
      if (x >= left && x < left + 22 && y >= top && y < top + 28) {
        const bool edge = x == left || x == left + 21 || y == top || y == top + 27;
        if (edge) return Rgb{0, 0, 0};
        const int number = reverse ? sheets - k : k + 1;
        const double lx = (x - left - 6) / 10.0, ly = (y - top - 7) / 14.0;
        if (lx > 0 && lx < 1 && ly > 0 && ly < 1 && Digit(collated ? (number + 1) / 2 : number, lx, ly))
          return Rgb{0, 0, 160};
        return Rgb{255, 255, 255};
      }
    }
    return Rgb{192, 192, 192};
  };
}

// The mode pictures: a printer with a sheet whose picture tells the mode.
Painter Mode(int mode, bool monochrome) {
  return [=](int x, int y) {
    const Rgb key{0, 128, 128};
    if (x > 12 && x < 84 && y > 40 && y < 78) return Rgb{90, 90, 100};
    if (x > 24 && x < 72 && y > 8 && y < 52) {
      const double u = (x - 24) / 48.0, v = (y - 8) / 44.0;
      Rgb c{255, 255, 255};
      switch (mode) {
        case 0: c = {uint8_t(200 * u), uint8_t(120 + 100 * v), 230}; break;
        case 1: c = {230, uint8_t(100 + 150 * v), uint8_t(80 * u)}; break;
        case 2: c = (int(u * 6) + int(v * 6)) % 2 ? Rgb{40, 40, 40} : Rgb{255, 255, 255}; break;
        case 3: c = {uint8_t(255 * u), uint8_t(255 * (1 - u)), uint8_t(255 * v)}; break;
        case 4: c = v < 0.5 ? Rgb{210, 80, 60} : Rgb{60, 90, 210}; break;
        default: c = {250, 220, 80}; break;
      }
      if (monochrome) {
        const uint8_t g = static_cast<uint8_t>((c.r * 38 + c.g * 76 + c.b * 14) / 128);
        c = {g, g, g};
      }
      return c;
    }
    return key;
  };
}

Painter ToggleButton() {
  return [](int x, int y) {
    if (x > 2 && x < 21 && y > 2 && y < 21) {
      if (x == 3 || x == 20 || y == 3 || y == 20) return Rgb{0, 0, 0};
      return y > 12 ? Rgb{80, 160, 80} : Rgb{150, 200, 250};
    }
    return Rgb{0, 128, 128};
  };
}

// The photo-enhancement sample: a face-coloured disc, red flowers, green
// leaves and a blue sky with a grey step wedge, so that every scene's
// correction shows.
Painter Sample(int width, int height) {
  return [=](int x, int y) {
    const double u = double(x) / width, v = double(y) / height;
    if (v > 0.88) {
      const uint8_t g = static_cast<uint8_t>(int(u * 8) * 255 / 7);
      return Rgb{g, g, g};
    }
    if (std::hypot((u - 0.32) * width / height, v - 0.42) < 0.22) return Rgb{222, 172, 140};
    for (int k = 0; k < 3; ++k) {
      if (std::hypot((u - 0.68 - 0.1 * k) * width / height, v - 0.55 - 0.08 * (k % 2)) < 0.07)
        return Rgb{uint8_t(200 + 20 * k), 40, uint8_t(50 + 10 * k)};
    }
    if (v > 0.6) return Rgb{uint8_t(50 + 60 * u), uint8_t(130 + 40 * v), 60};
    return Rgb{uint8_t(110 + 80 * v), uint8_t(160 + 60 * v), 240};
  };
}

// Warning icons: a yellow triangle (15000) or a grey disc with a question
// mark (15001); their masks are black where the icon is.
Painter Icon(int size, bool question, bool mask) {
  return [=](int x, int y) {
    const double u = (x + 0.5) / size, v = (y + 0.5) / size;
    const bool inside = question ? std::hypot(u - 0.5, v - 0.5) < 0.46 : v > 0.08 && v < 0.92 && std::fabs(u - 0.5) < (v - 0.05) * 0.55;
    if (mask) return inside ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
    if (!inside) return Rgb{255, 255, 255};
    const bool glyph = question ? (std::hypot(u - 0.5, v - 0.38) < 0.18 && std::hypot(u - 0.5, v - 0.38) > 0.09 && v < 0.45) ||
                                      (std::fabs(u - 0.5) < 0.05 && v > 0.45 && v < 0.62) || std::hypot(u - 0.5, v - 0.75) < 0.06
                                : (std::fabs(u - 0.5) < 0.06 && v > 0.35 && v < 0.7) || std::hypot(u - 0.5, v - 0.8) < 0.06;
    if (glyph) return Rgb{0, 0, 0};
    return question ? Rgb{170, 170, 170} : Rgb{255, 210, 0};
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: PanelPictureGen <output folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    ok = ok && WriteBitmap(folder + "/page" + std::to_string(9050 + i) + ".bmp", 60, 84, false, Photo(60, 84, i + 1));
    ok = ok && WriteBitmap(folder + "/page" + std::to_string(9150 + i) + ".bmp", 84, 60, false, Photo(84, 60, i + 1));
  }
  const struct {
    int id;
    bool collated, reverse;
  } orders[] = {{7410, false, true}, {7411, false, false}, {7412, true, true}, {7413, true, false}};
  for (const auto& o : orders)
    ok = ok && WriteBitmap(folder + "/order" + std::to_string(o.id) + ".bmp", 56, 54, false, PageOrder(o.collated, o.reverse));
  for (int mode = 0; mode < 6; ++mode) {
    ok = ok && WriteBitmap(folder + "/mode" + std::to_string(6000 + mode) + ".bmp", 96, 84, true, Mode(mode, false));
    ok = ok && WriteBitmap(folder + "/mode" + std::to_string(6020 + mode) + ".bmp", 96, 84, true, Mode(mode, true));
  }
  ok = ok && WriteBitmap(folder + "/sample7800.bmp", 120, 90, false, Sample(120, 90));
  // The pages' shared palette is the colour table of this 8-bit picture.
  ok = ok && WriteBitmap(folder + "/palette2313.bmp", 16, 16, true, [](int x, int y) {
    return Rgb{uint8_t(x * 17), uint8_t(y * 17), uint8_t((x + y) * 8)};
  });
  ok = ok && WriteBitmap(folder + "/toggle7300.bmp", 24, 24, false, ToggleButton());
  const int sizes[4] = {24, 18, 14, 10};
  for (int base : {15000, 15001})
    for (int k = 0; k < 4; ++k) {
      const std::string id = std::to_string(base + 4 * k), maskId = std::to_string(base + 4 * k + 2);
      ok = ok && WriteBitmap(folder + "/icon" + id + ".bmp", sizes[k], sizes[k], false, Icon(sizes[k], base == 15001, false));
      ok = ok && WriteBitmap(folder + "/icon" + maskId + ".bmp", sizes[k], sizes[k], false, Icon(sizes[k], base == 15001, true));
    }
  if (!ok) {
    std::fprintf(stderr, "PanelPictureGen: cannot write the pictures into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}

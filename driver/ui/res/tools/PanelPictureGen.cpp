// Writes the pictures of the driver's pages that its user-interface
// resources carry: the page pictures of the settings preview (a small
// landscape photograph with the page's number, upright and across), the
// page-order pictures, the mode pictures of the preview panel (8-bit with a
// whole 256-colour table, as the pages draw them with the sheet's shared
// palette), the photo-enhancement sample and the palette picture, the
// preview toggle button's picture and the ink meters'
// warning icons in four sizes with their masks, the simple page's paper
// pictures with their orientation marks, and the pictures of the layout
// and maintenance pages' dialogs (N-up page orders, binding edges, the
// poster's sample, the maintenance tools and the folder list).
//
// Usage: PanelPictureGen <output folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/processes/OutputFolderArgument.h"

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

// The colour the pages leave out when they draw a picture: an 8-bit table
// must hold it exactly, or the nearest colour shows in its place.
constexpr Rgb kKey{0, 128, 128};

// 24-bit, or 8-bit with the 6x6x6 colour cube, a grey ramp and the key
// colour as its table.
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
    while (palette.size() < 255) {
      const uint8_t v = static_cast<uint8_t>((palette.size() - 216) * 255 / 38);
      palette.push_back({v, v, v});
    }
    palette.push_back(kKey);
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

// The page orders of two-up and four-up layouts: a sheet (upright or
// across) with its pages numbered in the order; teal (the key) around.
Painter NupOrder(int pages, int order, bool across) {
  return [=](int x, int y) {
    const Rgb key = kKey;
    const int sheetW = across ? 48 : 36, sheetH = across ? 36 : 48;
    const int left = (56 - sheetW) / 2, top = (54 - sheetH) / 2;
    if (x < left || x >= left + sheetW || y < top || y >= top + sheetH) return key;
    if (x == left || x == left + sheetW - 1 || y == top || y == top + sheetH - 1) return Rgb{0, 0, 0};
    int columns = 2, rows = 2;
    if (pages == 2) {
      columns = order == 2 ? 1 : 2;
      rows = order == 2 ? 2 : 1;
    }
    const int cw = (sheetW - 2) / columns, ch = (sheetH - 2) / rows;
    const int column = std::min((x - left - 1) / cw, columns - 1), row = std::min((y - top - 1) / ch, rows - 1);
    const int cx = x - left - 1 - column * cw, cy = y - top - 1 - row * ch;
    if (cx == 1 || cy == 1 || cx == cw - 2 || cy == ch - 2) return Rgb{120, 120, 120};
    int number = 0;
    if (pages == 2) {
      number = order == 1 ? 2 - column : order == 2 ? row + 1 : column + 1;
    } else {
      static const int kOrders[4][4] = {{1, 2, 3, 4}, {1, 3, 2, 4}, {2, 1, 4, 3}, {3, 1, 4, 2}};
      number = kOrders[order][row * 2 + column];
    }
    const double lx = (cx - cw * 0.3) / (cw * 0.4), ly = (cy - ch * 0.25) / (ch * 0.5);
    if (lx > 0 && lx < 1 && ly > 0 && ly < 1 && Digit(number, lx, ly)) return Rgb{0, 0, 160};
    return Rgb{255, 255, 255};
  };
}

// A page with its binding edge (0 left, 1 top, 2 right) drawn thick; light
// grey (the key) around.
Painter Binding(int edge) {
  return [=](int x, int y) {
    const int left = 18, top = 4, w = 24, h = 30;
    if (x < left || x >= left + w || y < top || y >= top + h) return Rgb{192, 192, 192};
    const bool bar = (edge == 0 && x < left + 4) || (edge == 1 && y < top + 4) || (edge == 2 && x >= left + w - 4);
    if (bar) return Rgb{0, 90, 170};
    if (x == left || y == top || x == left + w - 1 || y == top + h - 1) return Rgb{0, 0, 0};
    return (y - top) % 5 == 0 && x > left + 6 && x < left + w - 6 ? Rgb{150, 150, 150} : Rgb{255, 255, 255};
  };
}

// The poster's sample picture: sky, sun and hills without a number.
Painter Scenery(int width, int height, bool borderless) {
  return [=](int x, int y) {
    const double u = double(x) / width, v = double(y) / height;
    if (v > 0.62 + 0.1 * std::sin(u * 7)) return borderless ? Rgb{40, 130, 60} : Rgb{60, 150, 70};
    if (std::hypot((u - 0.3) * width / height, v - 0.3) < 0.12) return Rgb{250, 200, 40};
    return Rgb{uint8_t(120 + 100 * v), uint8_t(170 + 60 * v), 235};
  };
}

// The maintenance tools: a coloured tile with a sign of its own; light
// grey (the key) around.
Painter Tool(int tool) {
  return [=](int x, int y) {
    static const Rgb kTiles[8] = {{70, 130, 180}, {90, 160, 90}, {200, 120, 60}, {150, 90, 170},
                                  {60, 150, 150}, {190, 70, 90}, {120, 120, 120}, {200, 170, 40}};
    const double u = (x - 16) / 14.0, v = (y - 16) / 14.0;
    if (std::fabs(u) > 1 || std::fabs(v) > 1) return Rgb{192, 192, 192};
    bool sign = false;
    switch (tool) {
      case 0: sign = std::fabs(u) < 0.7 && v > -0.6 && v < 0.3 && !(std::fabs(u) < 0.55 && v > -0.45 && v < 0.15); break;
      case 1: sign = std::hypot(u, v - 0.2) < 0.45 || (std::fabs(u) < 0.25 - 0.25 * (v + 0.7) && v < 0.2 && v > -0.7); break;
      case 2: sign = std::fmod(v * 3 + 6, 1.0) < 0.3 && std::fabs(u) < 0.7; break;
      case 3: sign = std::fmod(std::fabs(u * 4 + 8), 2.0) < 0.7 && std::fabs(v) < 0.6; break;
      case 4: sign = (std::fabs(u) < 0.1 || std::fabs(v) < 0.1) && std::hypot(u, v) < 0.75; break;
      case 5: sign = std::hypot(u, v - 0.25) < 0.4 || (std::fabs(u) < 0.3 * (v + 0.8) && v < 0.25 && v > -0.8); break;
      case 6: sign = std::hypot(u, v) < 0.6 && std::hypot(u, v) > 0.25; break;
      default: sign = std::hypot(u, v) < 0.75 && std::hypot(u, v) > 0.15; break;
    }
    return sign ? Rgb{255, 255, 255} : kTiles[tool];
  };
}

// The folder list's pictures: drives (2 to 6) and folders (10 a subfolder,
// 11 a folder on the path, 12 the open folder), pure blue around.
Painter FolderIcon(int kind) {
  return [=](int x, int y) {
    const Rgb key{0, 0, 255};
    if (kind < 10) {
      if (x < 1 || x > 14 || y < 5 || y > 11) return key;
      if (x == 12 && y == 9) return Rgb{40, 200, 40};
      return y == 5 || y == 11 || x == 1 || x == 14 ? Rgb{60, 60, 60} : Rgb{200, 200, 200};
    }
    const bool tab = y >= 2 && y < 4 && x >= 1 && x < 7;
    const bool body = y >= 4 && y < 14 && x >= 1 && x < 15;
    if (!tab && !body) return key;
    if (kind == 12 && y >= 7 && x >= 3 && x - 3 >= (13 - y) / 3) return Rgb{255, 236, 150};
    return x == 1 || x == 14 || y == 13 || (tab && y == 2) ? Rgb{150, 110, 20} : Rgb{240, 200, 80};
  };
}

// The mode pictures: a printer with a sheet whose picture tells the mode.
Painter Mode(int mode, bool monochrome) {
  return [=](int x, int y) {
    const Rgb key = kKey;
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
    return kKey;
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

// The paper pictures of the simple page: a sheet, postcard, envelope,
// roll, disc or tray on the key colour, by picture id.
Painter Paper(int id) {
  return [=](int px, int py) {
    const Rgb key = kKey, paper{255, 255, 255}, edge{110, 110, 110};
    // The sheets are drawn with their bottom-right corner at (69, 69), so
    // that the orientation mark, whose corner meets the picture's, stands
    // on the sheet; each sheet below is given centred and moved there.
    const auto corner = [&]() -> std::pair<int, int> {
      switch (id) {
        case 9550: return {66, 56};
        case 9600: return {50, 58};
        case 9650: return {58, 50};
        case 9700: return {66, 52};
        case 9750: return {54, 70};
        case 9800:
        case 10000: return {69, 69};
        default: return {56, 66};
      }
    }();
    const int x = px - (69 - corner.first), y = py - (69 - corner.second);
    const auto sheet = [&](int left, int top, int right, int bottom) -> const Rgb* {
      if (x < left || x > right || y < top || y > bottom) return nullptr;
      return (x == left || x == right || y == top || y == bottom) ? &edge : &paper;
    };
    const double r = std::hypot(x - 36.0, y - 36.0);
    switch (id) {
      case 9800:
      case 10000:
        if (r < 6) return id == 9800 ? Rgb{60, 60, 60} : key;
        if (r < 30) return r > 29 ? edge : Rgb{230, 230, 240};
        if (id == 9800 && x > 4 && x < 68 && y > 2 && y < 70) return Rgb{40, 40, 40};
        return key;
      case 9750:
        if (const Rgb* c = sheet(18, 14, 54, 70)) return *c;
        return std::hypot(x - 36.0, (y - 12.0) * 3) < 18 ? edge : key;
      default: break;
    }
    int left = 16, top = 6, right = 56, bottom = 66;
    if (id == 9550 || id == 9650) left = 6, top = 16, right = 66, bottom = 56;
    if (id == 9600) left = 22, top = 14, right = 50, bottom = 58;
    if (id == 9650) left = 14, top = 22, right = 58, bottom = 50;
    if (id == 9700) left = 6, top = 20, right = 66, bottom = 52;
    if (const Rgb* c = sheet(left, top, right, bottom)) {
      if (id == 9700 && std::abs((x - 36) * 16 - std::abs(y - 20) * 30) < 24 && y < 38) return edge;
      if (id == 9850 && y > bottom - 8) return Rgb{200, 200, 200};
      if (id == 9900 && x > right - 6) return Rgb{190, 210, 240};
      return *c;
    }
    return key;
  };
}

// The orientation mark drawn over a paper picture with SRCAND: white leaves
// the picture, the dark letter stands upright, across or turned.
Painter PaperMark(bool landscape, bool turned) {
  return [=](int x, int y) {
    int u = x, v = y;
    if (landscape) std::swap(u, v), v = 23 - v;
    if (turned) u = 23 - u, v = 23 - v;
    const bool stem = (u >= 6 && u <= 8 && v >= 4 && v <= 19) || (v >= 4 && v <= 6 && u >= 6 && u <= 17) ||
                      (v >= 11 && v <= 13 && u >= 6 && u <= 14);
    return stem ? Rgb{30, 30, 30} : Rgb{255, 255, 255};
  };
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  const std::optional<std::string> named =
      ReadOutputFolderArgument(argc, argv, "PanelPictureGen", "usage: PanelPictureGen <output folder>\n", &status);
  if (!named) return status;
  const std::string& folder = *named;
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
  for (int base : {9500, 9550, 9600, 9650, 9700, 9750, 9800, 9850, 9900, 10000}) {
    ok = ok && WriteBitmap(folder + "/paper" + std::to_string(base) + ".bmp", 72, 72, false, Paper(base));
    for (int variant : {1, 6, 11, 16})
      ok = ok && WriteBitmap(folder + "/paper" + std::to_string(base + variant) + ".bmp", 24, 24, false,
                             PaperMark(variant >= 11, variant == 6 || variant == 16));
  }
  for (int order = 0; order < 3; ++order) {
    ok = ok && WriteBitmap(folder + "/nup" + std::to_string(7500 + order) + ".bmp", 56, 54, false, NupOrder(2, order, false));
    ok = ok && WriteBitmap(folder + "/nup" + std::to_string(7503 + order) + ".bmp", 56, 54, false, NupOrder(2, order, true));
  }
  for (int order = 0; order < 4; ++order) {
    ok = ok && WriteBitmap(folder + "/nup" + std::to_string(7510 + order) + ".bmp", 56, 54, false, NupOrder(4, order, false));
    ok = ok && WriteBitmap(folder + "/nup" + std::to_string(7520 + order) + ".bmp", 56, 54, false, NupOrder(4, order, true));
  }
  for (int edge = 0; edge < 3; ++edge)
    ok = ok && WriteBitmap(folder + "/binding" + std::to_string(7801 + edge) + ".bmp", 60, 38, false, Binding(edge));
  for (int k = 0; k < 2; ++k) {
    ok = ok && WriteBitmap(folder + "/poster" + std::to_string(9174 + k) + ".bmp", k ? 160 : 120, k ? 120 : 160, false,
                           Scenery(k ? 160 : 120, k ? 120 : 160, false));
    ok = ok && WriteBitmap(folder + "/poster" + std::to_string(9178 + k) + ".bmp", k ? 160 : 120, k ? 120 : 160, false,
                           Scenery(k ? 160 : 120, k ? 120 : 160, true));
  }
  for (int tool = 0; tool < 8; ++tool)
    ok = ok && WriteBitmap(folder + "/tool" + std::to_string(7420 + tool) + ".bmp", 32, 32, false, Tool(tool));
  for (int kind : {2, 3, 4, 5, 6, 10, 11, 12})
    ok = ok && WriteBitmap(folder + "/folder" + std::to_string(kind) + ".bmp", 16, 16, false, FolderIcon(kind));
  if (!ok) {
    std::fprintf(stderr, "PanelPictureGen: cannot write the pictures into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}

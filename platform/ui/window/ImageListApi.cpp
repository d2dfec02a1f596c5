// Image lists: images of one size kept as pixels with a transparency mask,
// added from bitmap strips and drawn onto device contexts.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/gdi/api/GdiRecords.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/resources/IconResources.h"

namespace {

// Image list handles are numbers that look up records in one process-wide map, and a single mutex
// guards the map, the records and the handle counter. Bitmaps are cut into cells by Split and
// icons are resampled in ImageList_ReplaceIcon, but both end as the same record: colours plus one
// transparency byte per pixel. Find and Split take no lock, so their callers hold it. Drawing
// copies one image out under the lock, then sends runs of visible pixels to the device context row
// by row.
struct Image {
  std::vector<uint32_t> pixels;   // 0x00RRGGBB, top row first
  std::vector<uint8_t> transparent;
};

struct ImageList {
  int cx = 16;
  int cy = 16;
  UINT flags = 0;
  // With CLR_NONE, a draw that asks for the default background leaves masked pixels untouched.
  COLORREF background = CLR_NONE;
  std::vector<Image> images;
};

// Not recursive: a function holding it must not call another that locks. The thin wrappers
// therefore leave locking to the function they call.
std::mutex mutex;
std::map<HIMAGELIST, std::unique_ptr<ImageList>>& Lists() {
  static std::map<HIMAGELIST, std::unique_ptr<ImageList>> lists;
  return lists;
}
// A destroyed list's number is not handed out again, so a stale handle fails the lookup instead of
// reaching a newer list.
UINT_PTR nextList = 0x40000;

// The pointer is good only while the mutex is held, since another thread could destroy the list
// afterwards.
ImageList* Find(HIMAGELIST handle) {
  auto it = Lists().find(handle);
  return it == Lists().end() ? nullptr : it->second.get();
}

// Cuts a strip from left to right into cells of the list's size and drops a narrower remainder: a
// width of 50 with cx 16 gives three images and ignores two columns. The result is empty when the
// bitmap cannot be read or is narrower than one cell.
std::vector<Image> Split(const ImageList& list, HBITMAP bitmap, HBITMAP mask, bool byColour, COLORREF maskColour) {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  if (!BitmapPixels(bitmap, &width, &height, &pixels)) return {};
  int maskWidth = 0, maskHeight = 0;
  std::vector<uint32_t> maskPixels;
  const bool hasMask = mask && BitmapPixels(mask, &maskWidth, &maskHeight, &maskPixels);
  // COLORREF keeps red in the low byte while the pixels keep it in the high one, so 0x008000FF
  // becomes 0xFF0080 before comparing.
  const uint32_t key = (GetRValue(maskColour) << 16) | (GetGValue(maskColour) << 8) | GetBValue(maskColour);
  std::vector<Image> images;
  for (int first = 0; first + list.cx <= width; first += list.cx) {
    Image image;
    image.pixels.assign(static_cast<size_t>(list.cx * list.cy), 0);
    image.transparent.assign(static_cast<size_t>(list.cx * list.cy), 0);
    // A bitmap shorter than the cell leaves the lower rows black and opaque; extra rows of a
    // taller one are ignored.
    for (int y = 0; y < std::min(height, list.cy); ++y) {
      for (int x = 0; x < list.cx; ++x) {
        const size_t at = static_cast<size_t>(y * list.cx + x);
        const uint32_t p = pixels[static_cast<size_t>(y * width + first + x)] & 0xFFFFFF;
        image.pixels[at] = p;
        if (byColour) image.transparent[at] = p == key;
        // A mask pixel that is not black means transparent. Pixels beyond the mask's edges keep
        // the value they had.
        if (hasMask && y < maskHeight && first + x < maskWidth) {
          image.transparent[at] = (maskPixels[static_cast<size_t>(y * maskWidth + first + x)] & 0xFFFFFF) != 0;
        }
      }
    }
    images.push_back(std::move(image));
  }
  return images;
}

// Answers the index of the first image added: a strip of three put into a list of four returns 4,
// and the last lands at 6. Returns -1 with the list unchanged when nothing could be cut.
int Append(HIMAGELIST handle, HBITMAP image, HBITMAP mask, bool byColour, COLORREF maskColour) {
  std::lock_guard lock(mutex);
  ImageList* list = Find(handle);
  if (!list) return -1;
  std::vector<Image> images = Split(*list, image, mask, byColour, maskColour);
  if (images.empty()) return -1;
  const int first = static_cast<int>(list->images.size());
  for (auto& i : images) list->images.push_back(std::move(i));
  return first;
}

// Weighted mean per channel, with percent from 0 to 100: 200 mixed with 100 at 25 gives (200*75 +
// 100*25)/100 = 175.
uint32_t Blend(uint32_t pixel, COLORREF with, int percent) {
  const auto mix = [&](uint32_t a, uint32_t b) { return (a * static_cast<uint32_t>(100 - percent) + b * static_cast<uint32_t>(percent)) / 100; };
  const uint32_t r = mix((pixel >> 16) & 0xFF, GetRValue(with));
  const uint32_t g = mix((pixel >> 8) & 0xFF, GetGValue(with));
  const uint32_t b = mix(pixel & 0xFF, GetBValue(with));
  return (r << 16) | (g << 8) | b;
}

void DrawRow(HDC hdc, int x, int y, const uint32_t* pixels, int count) {
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  header.bmiHeader.biWidth = count;
  // A negative height marks the rows as top-down.
  header.bmiHeader.biHeight = -1;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  header.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(hdc, x, y, static_cast<DWORD>(count), 1, 0, 0, 0, 1, pixels, &header, DIB_RGB_COLORS);
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) return nullptr;
  std::lock_guard lock(mutex);
  auto list = std::make_unique<ImageList>();
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  const auto handle = reinterpret_cast<HIMAGELIST>(nextList);
  nextList += 2;
  Lists().emplace(handle, std::move(list));
  return handle;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  std::lock_guard lock(mutex);
  return Lists().erase(list) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
  std::lock_guard lock(mutex);
  ImageList* list = Find(handle);
  return list ? static_cast<int>(list->images.size()) : 0;
}

// Shrinking drops images from the end; growing adds black, fully opaque ones that
// ImageList_Replace can fill later.
BOOL ImageList_SetImageCount(HIMAGELIST handle, UINT count) {
  std::lock_guard lock(mutex);
  ImageList* list = Find(handle);
  if (!list) return FALSE;
  Image blank{std::vector<uint32_t>(static_cast<size_t>(list->cx * list->cy), 0),
              std::vector<uint8_t>(static_cast<size_t>(list->cx * list->cy), 0)};
  list->images.resize(count, blank);
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
  std::lock_guard lock(mutex);
  ImageList* list = Find(handle);
  if (!list) return FALSE;
  if (cx) *cx = list->cx;
  if (cy) *cy = list->cy;
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST handle, int cx, int cy) {
  std::lock_guard lock(mutex);
  ImageList* list = Find(handle);
  if (!list || cx <= 0 || cy <= 0) return FALSE;
  list->cx = cx;
  list->cy = cy;
  // The stored images are laid out for the old cx and cy, so they cannot outlive a size change.
  // Setting the same size empties the list too.
  list->images.clear();
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) { return Append(list, image, mask, false, 0); }

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour) {
  return Append(list, image, nullptr, true, maskColour);
}

BOOL ImageList_Replace(HIMAGELIST handle, int index, HBITMAP image, HBITMAP mask) {
  std::lock_guard lock(mutex);
  ImageList* list = Find(handle);
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  std::vector<Image> images = Split(*list, image, mask, false, 0);
  if (images.empty()) return FALSE;
  // Only the first cell of the bitmap is used. Failure leaves the old image in place.
  list->images[static_cast<size_t>(index)] = std::move(images.front());
  return TRUE;
}

// An index of -1 appends; any other must name an existing image. Answers the index used, or -1 on
// failure.
int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon) {
  int width = 0, height = 0;
  const uint32_t* pixels = IconPixels(icon, &width, &height);
  if (!pixels || width <= 0 || height <= 0) return -1;
  std::lock_guard lock(mutex);
  ImageList* list = Find(handle);
  if (!list || index < -1 || index >= static_cast<int>(list->images.size())) return -1;
  // Sampled to the list's size; the icon's pixels are premultiplied.
  Image image;
  image.pixels.assign(static_cast<size_t>(list->cx * list->cy), 0);
  image.transparent.assign(static_cast<size_t>(list->cx * list->cy), 1);
  for (int y = 0; y < list->cy; ++y) {
    for (int x = 0; x < list->cx; ++x) {
      // Nearest-pixel sampling. The division by cy must come before the multiplication by width to
      // land on a whole row: for a 32x32 icon in a 16x16 list, x=5, y=3 reads column 10 of row 6.
      const uint32_t p = pixels[static_cast<size_t>(y * height / list->cy * width + x * width / list->cx)];
      const uint32_t alpha = p >> 24;
      // The mask has no partial transparency, so pixels less than about half opaque stay
      // transparent.
      if (alpha < 128) continue;
      // Undoes the premultiplication with rounding: channel 64 at alpha 128 gives (64*255 +
      // 64)/128 = 128. The cap covers a channel larger than its alpha.
      const auto straight = [alpha](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + alpha / 2) / alpha); };
      const size_t at = static_cast<size_t>(y * list->cx + x);
      image.pixels[at] = (straight((p >> 16) & 0xFF) << 16) | (straight((p >> 8) & 0xFF) << 8) | straight(p & 0xFF);
      image.transparent[at] = 0;
    }
  }
  if (index == -1) {
    list->images.push_back(std::move(image));
    return static_cast<int>(list->images.size()) - 1;
  }
  list->images[static_cast<size_t>(index)] = std::move(image);
  return index;
}

BOOL ImageList_Remove(HIMAGELIST handle, int index) {
  std::lock_guard lock(mutex);
  ImageList* list = Find(handle);
  if (!list) return FALSE;
  if (index == -1) {
    list->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  // Later images move down by one, so indices remembered by callers shift.
  list->images.erase(list->images.begin() + index);
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF colour) {
  std::lock_guard lock(mutex);
  ImageList* list = Find(handle);
  if (!list) return CLR_NONE;
  const COLORREF old = list->background;
  list->background = colour;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle) {
  std::lock_guard lock(mutex);
  ImageList* list = Find(handle);
  return list ? list->background : CLR_NONE;
}

// Draws at the list's own size; the two unnamed size arguments have no effect.
BOOL ImageList_DrawEx(HIMAGELIST handle, int index, HDC hdc, int x, int y, int, int, COLORREF background,
                      COLORREF foreground, UINT style) {
  Image image;
  int cx = 0, cy = 0;
  COLORREF fill = background;
  {
    std::lock_guard lock(mutex);
    ImageList* list = Find(handle);
    if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
    // Working on a copy lets the drawing below run without the lock, even if the list changes or
    // is destroyed meanwhile.
    image = list->images[static_cast<size_t>(index)];
    cx = list->cx;
    cy = list->cy;
    if (fill == CLR_DEFAULT) fill = list->background;
  }
  // Transparent drawing, or a list without a background colour, leaves the
  // masked pixels alone; otherwise they take the background colour.
  const bool keepBehind = (style & ILD_TRANSPARENT) || fill == CLR_NONE;
  const COLORREF blendWith = foreground == CLR_DEFAULT || foreground == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : foreground;
  // The 50 percent blend wins when both bits are set.
  const int percent = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
  const uint32_t fillPixel = fill == CLR_NONE ? 0 : (GetRValue(fill) << 16) | (GetGValue(fill) << 8) | GetBValue(fill);
  for (int row = 0; row < cy; ++row) {
    std::vector<uint32_t> line(static_cast<size_t>(cx));
    int run = -1;
    // Goes one step past the last column, where opaque stays false, so a run touching the right
    // edge is flushed too: with cx 16 and columns 3 to 15 visible, col 16 draws 13 pixels from
    // x+3.
    for (int col = 0; col <= cx; ++col) {
      bool opaque = false;
      if (col < cx) {
        const size_t at = static_cast<size_t>(row * cx + col);
        const bool masked = image.transparent[at] != 0;
        // Draws the mask itself: white where transparent, black where the image is, with no pixel
        // skipped.
        if (style & ILD_MASK) {
          line[static_cast<size_t>(col)] = masked ? 0xFFFFFF : 0;
          opaque = true;
        } else if (!masked) {
          line[static_cast<size_t>(col)] = percent ? Blend(image.pixels[at], blendWith, percent) : image.pixels[at];
          opaque = true;
        } else if (!keepBehind) {
          line[static_cast<size_t>(col)] = fillPixel;
          opaque = true;
        }
      }
      if (opaque && run < 0) run = col;
      if (!opaque && run >= 0) {
        DrawRow(hdc, x + run, y + row, line.data() + run, col - run);
        run = -1;
      }
    }
  }
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style) {
  return ImageList_DrawEx(list, index, hdc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

// Gives no bitmap handles, as images are kept as pixels. The rectangle is the place in an imagined
// strip: index 2 at width 16 spans 32 to 48.
BOOL ImageList_GetImageInfo(HIMAGELIST handle, int index, IMAGEINFO* info) {
  std::lock_guard lock(mutex);
  ImageList* list = Find(handle);
  if (!list || !info || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  *info = IMAGEINFO{nullptr, nullptr, 0, 0, RECT{index * list->cx, 0, (index + 1) * list->cx, list->cy}};
  return TRUE;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST handle) {
  std::lock_guard lock(mutex);
  ImageList* list = Find(handle);
  if (!list) return nullptr;
  const auto copy = reinterpret_cast<HIMAGELIST>(nextList);
  nextList += 2;
  // Copies images, size, flags and background, so the two lists change independently and each
  // needs its own ImageList_Destroy.
  Lists().emplace(copy, std::make_unique<ImageList>(*list));
  return copy;
}

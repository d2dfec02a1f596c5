/*
 * Builds a label's soft edge in memory. Create allocates a picture, a mask and room for one band;
 * Capture fills them, Soften blurs and blends, and Draw paints the result. A comparing Capture
 * measures its band against picture rows that a copying Capture stored before, and Soften works
 * from the mask those comparisons leave. Soften gives up both the mask and the band room, so after
 * it a comparing Capture or a second Soften answers FALSE until Create runs again.
 */
#include "app/document/label/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/geometry/Geometry.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/bitmaps/DibFormat.h"
#include "platform/imaging/PackedDib.h"

namespace {

constexpr int kRounds = 50;

// Rows are padded to a multiple of four bytes: a width of 5 takes 120 bits, (120 + 31) / 32 = 4
// double words, so 16 bytes.
int Stride24(int width) { return ((width * 24 + 31) / 32) * 4; }

// The positive height makes GetDIBits deliver the lines bottom-up, the order of the picture's
// rows, so a band can be read straight into them.
BITMAPINFOHEADER BandHeader(int width, int lines) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = lines;
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = 0;
  return h;
}

}  // namespace

BOOL CScreen::Create(int width, int height, int bandWidth, int bandHeight) {
  m_picture.clear();
  m_mask.clear();
  m_scratch.clear();
  m_width = m_height = m_stride = 0;
  if (width <= 0 || height <= 0 || bandWidth <= 0 || bandHeight <= 0) return FALSE;
  const int stride = Stride24(width);
  try {
    m_picture.assign(kHeaderBytes + static_cast<std::size_t>(height) * stride, 0);
    // Mask 0 means not covered: rows that no comparing capture reaches turn white in Soften.
    m_mask.assign(static_cast<std::size_t>(width) * height, 0);
    m_scratch.assign(static_cast<std::size_t>(bandHeight) * Stride24(bandWidth), 0);
  } catch (const std::bad_alloc&) {
    // Memory may run out after one or two of the buffers were made, so all three are emptied; the
    // sizes are still 0 here.
    m_picture.clear();
    m_mask.clear();
    m_scratch.clear();
    return FALSE;
  }
  DibHeader header;
  header.width = width;
  header.height = height;
  header.planes = 1;
  header.bitCount = 24;
  header.compression = kDibRgb;
  header.sizeImage = static_cast<DWORD>(static_cast<std::size_t>(height) * stride);
  WriteDibHeader(m_picture.data(), header);
  m_width = width;
  m_height = height;
  m_stride = stride;
  return TRUE;
}

BOOL CScreen::Capture(CDC* dc, CBitmap* bitmap, BOOL compare, int opacity, int offset) {
  if (bitmap == nullptr || bitmap->GetSafeHandle() == nullptr || m_picture.empty()) return FALSE;
  BITMAP info{};
  if (bitmap->GetObject(sizeof info, &info) == 0) return FALSE;
  const int lines = info.bmHeight;
  // The offset counts from the top but rows are stored from the bottom: 20 lines at offset 30 of a
  // 100-line picture start at stored row 50 and end at row 69.
  const int firstRow = m_height - (lines + offset);
  if (lines <= 0 || firstRow < 0 || info.bmWidth != m_width) return FALSE;
  BITMAPINFOHEADER header = BandHeader(m_width, lines);
  auto* bitmapInfo = reinterpret_cast<BITMAPINFO*>(&header);
  const HBITMAP handle = static_cast<HBITMAP>(bitmap->GetSafeHandle());
  if (!compare) {
    const int read = GetDIBits(dc->m_hDC, handle, 0, lines, PictureRow(firstRow), bitmapInfo, DIB_RGB_COLORS);
    return read == lines;
  }
  // The band room holds what Create was told; a larger band is refused rather than written past
  // its end.
  if (static_cast<std::size_t>(lines) * m_stride > m_scratch.size()) return FALSE;
  if (GetDIBits(dc->m_hDC, handle, 0, lines, m_scratch.data(), bitmapInfo, DIB_RGB_COLORS) != lines) return FALSE;
  // A document may hold any opacity: it is a percentage.
  const BYTE covered = static_cast<BYTE>(static_cast<int>(255 - std::clamp(opacity, 0, 100) * 2.55));
  // Opacity 0 gives equal pixels 255, 50 gives 127 and 100 gives 0.
  for (int line = 0; line < lines; ++line) {
    const BYTE* band = m_scratch.data() + static_cast<std::size_t>(line) * m_stride;
    const BYTE* picture = PictureRow(firstRow + line);
    BYTE* mask = m_mask.data() + static_cast<std::size_t>(firstRow + line) * m_width;
    for (int x = 0; x < m_width; ++x) {
      mask[x] = std::memcmp(band + 3 * x, picture + 3 * x, 3) == 0 ? covered : 0;
    }
  }
  return TRUE;
}

// The source position counts only when the sizes agree exactly, the raster operation only when
// stretching.
int CScreen::Draw(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, UINT usage, DWORD rop) {
  if (m_picture.empty()) return 0;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(m_picture.data());
  const BYTE* bits = m_picture.data() + kHeaderBytes;
  if (width == m_width && height == m_height) {
    return SetDIBitsToDevice(dc->m_hDC, x, y, width, height, sourceX, sourceY, 0, m_height, bits, info, usage);
  }
  // A target one pixel short in a dimension is a rounding of the same size.
  if (width < m_width && m_width - width <= 1) width = m_width;
  // For a picture 300 high, a target of 299 is drawn as 300, while 298 is really stretched.
  if (height < m_height && m_height - height <= 1) height = m_height;
  return StretchDIBits(dc->m_hDC, x, y, width, height, 0, 0, m_width, m_height, bits, info, usage, rop);
}

BOOL CScreen::Soften(int strength, int position) {
  m_scratch.clear();
  m_scratch.shrink_to_fit();
  if (m_mask.empty() || m_picture.empty()) return FALSE;
  const int w = m_width;
  const int h = m_height;
  // A document may hold any strength; past 99, which the dialog never
  // stores, the blur is the strongest.
  const int d = RoundHalfAway(std::min(static_cast<unsigned>(strength), 99u) / 5.0);
  // Strengths 0 to 2 round to 0 and skip the blur, though the fade below still runs. A negative
  // strength becomes huge as an unsigned number and so counts as 99, giving 20.
  if (d > 0) {
    // The mask is blurred on a reduced grid, coarser for more strength. At d = 20 the step is 50,
    // so a width of 400 gets factor 9 and (400 + 8) / 9 = 45 columns, which is 400 / 9 rounded up.
    const int step = 1000 / d;
    const auto reduce = [step](int n, int* factor, int* reduced) {
      if (step < n) {
        *factor = n / step + 1;
        *reduced = (n + n / step) / *factor;
      } else {
        *factor = 1;
        *reduced = n;
      }
    };
    int fx = 1, rw = w, fy = 1, rh = h;
    reduce(w, &fx, &rw);
    reduce(h, &fy, &rh);
    const BYTE border =
        CLbxApp::GetCurrent()->m_nLabelKind == CLbxApp::kLabelDisc && position == 0 ? 255 : 0;
    const int gw = rw + 2;
    const int gh = rh + 2;
    // Both grids have a frame one cell wide that the rounds read but never write, so its value
    // acts as the fixed surroundings of the label.
    std::vector<BYTE> a(static_cast<std::size_t>(gw) * gh, border);
    std::vector<BYTE> b(a.size(), border);
    const auto at = [gw](std::vector<BYTE>& g, int r, int c) -> BYTE& { return g[static_cast<std::size_t>(r) * gw + c]; };
    for (int r = 0; r < rh; ++r) {
      for (int c = 0; c < rw; ++c) at(a, r + 1, c + 1) = m_mask[static_cast<std::size_t>(r) * fy * w + c * fx];
    }
    static constexpr int kNeighbours[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    for (int round = 0; round < kRounds; ++round) {
      // A cell keeps its value only when its eight neighbours are all set, which eats the edge
      // inwards. The result goes to the second grid, so it does not depend on the scan order.
      for (int r = 2; r <= rh - 1; ++r) {
        for (int c = 2; c <= rw - 1; ++c) {
          bool allSet = true;
          for (const auto& n : kNeighbours) allSet = allSet && at(a, r + n[0], c + n[1]) != 0;
          at(b, r, c) = allSet ? at(a, r, c) : 0;
        }
      }
      for (int r = 1; r <= rh; ++r) {
        for (int c = 1; c <= rw; ++c) {
          int sum = 0;
          for (const auto& n : kNeighbours) sum += at(b, r + n[0], c + n[1]);
          at(a, r, c) = static_cast<BYTE>(sum >> 3);
        }
      }
    }
    b.clear();
    for (int i = 0; i < h; ++i) {
      const int r = i / fy + 1;
      const double t = static_cast<double>(i % fy) / fy;
      for (int j = 0; j < w; ++j) {
        BYTE& m = m_mask[static_cast<std::size_t>(i) * w + j];
        // Uncovered pixels stay uncovered: the blur never spreads outside the label.
        if (m == 0) continue;
        const int c = j / fx + 1;
        const double u = static_cast<double>(j % fx) / fx;
        // Weighted mean of the four nearest cells: with fx = 4, column 6 lies halfway between grid
        // columns 2 and 3. The frame supplies the cell past the last one.
        const double value = (1 - u) * (1 - t) * at(a, r, c) + u * (1 - t) * at(a, r, c + 1) +
                             (1 - u) * t * at(a, r + 1, c) + u * t * at(a, r + 1, c + 1);
        m = static_cast<BYTE>(value);
      }
    }
  }
  for (int row = 0; row < h; ++row) {
    BYTE* pixel = PictureRow(row);
    const BYTE* mask = m_mask.data() + static_cast<std::size_t>(row) * w;
    for (int x = 0; x < w; ++x, pixel += 3) {
      const int e = mask[x];
      if (e == 255) continue;
      // Mixes towards white: a black pixel with mask 128 becomes 32640 >> 8 = 127, and a white one
      // stays 255.
      for (int k = 0; k < 3; ++k) pixel[k] = e == 0 ? 255 : static_cast<BYTE>((65280 - 255 * e + pixel[k] * e) >> 8);
    }
  }
  m_mask.clear();
  m_mask.shrink_to_fit();
  return TRUE;
}

#include "driver/output/PwgOutput.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "driver/gfx/stream/OutputStream.h"

namespace {
constexpr DWORD kUnitRows = 64;  // rows of a unit of the imaging module

// The paper sources of our printers by dmDefaultSource, as PWG MediaPosition
// numbers: the sheet feeder is the main source (1), the CD/DVD tray the
// disc source (6). Any other source is left to the printer (0, auto).
unsigned MediaPositionOf(DWORD source) {
  switch (source) {
    case 7: return 1;
    case 4: return 6;
    default: return 0;
  }
}

// The media of our printers by dmMediaType, as PWG media-type keywords.
const char* MediaTypeOf(DWORD media) {
  switch (media) {
    case 1: return "stationery";
    case 2: return "photographic";
    case 283: return "disc";
    case 335: return "disc-glossy";
    default: return nullptr;
  }
}

// The PWG size of a paper by dmPaperSize; null for a size of the user's.
pwg_media_t* PaperMediaOf(DWORD paper) {
  switch (paper) {
    case 1: return pwgMediaForPWG("na_letter_8.5x11in");
    case 9: return pwgMediaForPWG("iso_a4_210x297mm");
    case 43: return pwgMediaForPWG("jpn_hagaki_100x148mm");
    default: return nullptr;
  }
}

// One side of the sheet: the image extent's within the printable extent's.
DWORD SheetSide(LONG printable, LONG image) {
  if (printable <= 0) return 0;
  return static_cast<DWORD>(image > 0 ? std::min(printable, image) : printable);
}

// A length in 1/360 inch in pixels, truncated as the driver's page extents
// are, and in points, rounded.
LONG Pixels360(std::int64_t value, DWORD resolution) { return static_cast<LONG>(value * resolution / 360); }
unsigned Points360(DWORD value) { return static_cast<unsigned>((std::uint64_t{value} * 72 + 180) / 360); }
unsigned PointsOfPixels(DWORD pixels, DWORD resolution) {
  return static_cast<unsigned>((std::uint64_t{pixels} * 72 + resolution / 2) / resolution);
}

// Whether a side of the sheet is that of the paper less the margins
// `before` and `after` (negative for a page past the paper's edges): the
// two may differ by the rounding of each to pixels.
bool FillsBetween(DWORD side, LONG paper, LONG before, LONG after) {
  return std::llabs(std::int64_t{side} - (std::int64_t{paper} - before - after)) <= 2;
}
}  // namespace

PwgOutput::PwgOutput(OutputStream* stream, const JobStructMain& job)
    : m_stream(stream),
      m_resolutionX(job.resolutionX),
      m_resolutionY(job.resolutionY),
      m_sheetWidth(SheetSide(job.printable[0], job.imageB[0])),
      m_sheetHeight(SheetSide(job.printable[1], job.imageB[1])),
      m_source(job.defaultSource),
      m_paperCode(job.paperCode),
      m_mediaType(job.mediaType),
      m_imageOffset(job.imageOffset),
      m_grey(job.colorMode == 0 || (job.processing & kOutProcessingMonochrome) != 0) {}

PwgOutput::~PwgOutput() {
  if (m_raster) cupsRasterClose(m_raster);
}

bool PwgOutput::Framed() const { return (m_stream->flags & kOstFramed) != 0; }

bool PwgOutput::Send(const void* bytes, DWORD length) {
  if (length == 0) return true;
  if (!m_stream->entries.write(m_stream, bytes, length)) m_failed = true;
  return !m_failed;
}

ssize_t PwgOutput::WriteRaster(void* context, unsigned char* bytes, size_t length) {
  auto* self = static_cast<PwgOutput*>(context);
  try {
    self->m_pending.insert(self->m_pending.end(), bytes, bytes + length);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<ssize_t>(length);
}

bool PwgOutput::Emit(WORD type, bool breakPoint) {
  if (m_failed) return false;
  if (!Framed()) {
    const bool sent = Send(m_pending.data(), static_cast<DWORD>(m_pending.size()));
    m_pending.clear();
    return sent;
  }
  if (m_pending.empty()) return true;
  if (type != m_lastMarker) {
    const BYTE marker[4] = {0, 0, static_cast<BYTE>(type), static_cast<BYTE>(type >> 8)};
    if (!Send(marker, sizeof(marker))) return false;
    m_lastMarker = type;
  }
  for (std::size_t at = 0; at < m_pending.size();) {
    const DWORD length = static_cast<DWORD>(std::min<std::size_t>(kOutChunkMax, m_pending.size() - at));
    const bool last = at + length == m_pending.size();
    const WORD head = static_cast<WORD>(length | (last && breakPoint ? kOutChunkBreak : 0));
    const BYTE bytes[2] = {static_cast<BYTE>(head), static_cast<BYTE>(head >> 8)};
    if (!Send(bytes, 2) || !Send(m_pending.data() + at, length)) return false;
    at += length;
  }
  m_pending.clear();
  return true;
}

bool PwgOutput::StartPage(const JobStructMedia& media) {
  if (m_failed || m_pageOpen || m_sheetWidth == 0 || m_sheetHeight == 0 || m_resolutionX == 0 ||
      m_resolutionY == 0) {
    return false;
  }
  if (!m_raster) {
    m_raster = cupsRasterOpenIO(&PwgOutput::WriteRaster, this, CUPS_RASTER_WRITE_PWG);
    if (!m_raster || !Emit(kOutMarkJobStart, true)) return false;
  }
  // The paper of a size of the user's is not in the record.
  const bool paper = media.geometry[0] > 0 && media.geometry[1] > 0 && media.geometry[0] <= 0x7FFFFFFF &&
                     media.geometry[1] <= 0x7FFFFFFF;
  m_paper[0] = paper ? media.geometry[0] : 0;
  m_paper[1] = paper ? media.geometry[1] : 0;
  for (int i = 0; i < 4; ++i) m_overhang[i] = paper ? static_cast<LONG>(media.geometry[2 + i]) : 0;
  m_pageOpen = true;
  m_sheetBegun = false;
  return true;
}

bool PwgOutput::BeginSheet(DWORD width) {
  // The sheet turned when the bands run along its other side.
  const bool turned = width != m_sheetWidth && width == m_sheetHeight;
  const DWORD height = turned ? m_sheetWidth : m_sheetHeight;
  if (width == 0 || width > 0x7FFFFF / 3 || height > 0x7FFFFF) return false;
  // The page image: the paper, with the sheet at its margins when it fills
  // the paper less them, else centred; or the sheet alone.
  DWORD pageWidth = width, pageHeight = height;
  LONG left = 0, top = 0;
  unsigned points[2] = {PointsOfPixels(width, m_resolutionX), PointsOfPixels(height, m_resolutionY)};
  if (m_paper[0] > 0) {
    const DWORD across360 = turned ? m_paper[1] : m_paper[0], down360 = turned ? m_paper[0] : m_paper[1];
    const LONG across = Pixels360(across360, m_resolutionX), down = Pixels360(down360, m_resolutionY);
    if (across <= 0 || down <= 0 || across > 0x7FFFFF / 3 || down > 0x7FFFFF) return false;
    pageWidth = static_cast<DWORD>(across);
    pageHeight = static_cast<DWORD>(down);
    points[0] = Points360(across360);
    points[1] = Points360(down360);
    const LONG w = static_cast<LONG>(width), h = static_cast<LONG>(height);
    const LONG l = Pixels360(m_overhang[0], m_resolutionX), t = Pixels360(m_overhang[1], m_resolutionY);
    const LONG r = Pixels360(m_overhang[2], m_resolutionX), b = Pixels360(m_overhang[3], m_resolutionY);
    left = (across - w) / 2;
    top = (down - h) / 2;
    if (turned) {
      // The paper turned with the sheet: its margins are not known.
    } else if (w <= across && h <= down) {
      // Within the paper's margins, which are as wide on the left as on
      // the right; the top margin is the image offset.
      top = std::clamp(m_imageOffset, LONG{0}, down - h);
    } else if (FillsBetween(width, across, -l, -r) && FillsBetween(height, down, -t, -b)) {
      // Printed to the edges, past them by the paper's overhang.
      left = -l;
      top = -t;
    }
  }
  cups_page_header2_t header;
  pwg_media_t* media = PaperMediaOf(m_paperCode);
  if (!media) {
    media = pwgMediaForSize(static_cast<int>(std::uint64_t{pageWidth} * 2540 / m_resolutionX),
                            static_cast<int>(std::uint64_t{pageHeight} * 2540 / m_resolutionY));
  }
  if (!cupsRasterInitPWGHeader(&header, media, m_grey ? "sgray_8" : "srgb_8", static_cast<int>(m_resolutionX),
                               static_cast<int>(m_resolutionY), "one-sided", nullptr)) {
    return false;
  }
  header.MediaPosition = MediaPositionOf(m_source);
  if (const char* type = MediaTypeOf(m_mediaType)) {
    std::snprintf(header.MediaType, sizeof header.MediaType, "%s", type);
  }
  m_channels = m_grey ? 1 : 3;
  header.cupsWidth = pageWidth;
  header.cupsHeight = pageHeight;
  header.cupsBytesPerLine = pageWidth * m_channels;
  header.PageSize[0] = points[0];
  header.PageSize[1] = points[1];
  // The driver writes every copy as pages of its own (the spooler hook
  // repeats the sheet or replays its data): a count here would multiply
  // them.
  header.NumCopies = 1;
  if (!cupsRasterWriteHeader2(m_raster, &header) || !Emit(kOutMarkPageStart, true)) return false;
  m_across = width;
  m_down = height;
  m_left = left;
  m_top = top;
  m_width = pageWidth;
  m_height = pageHeight;
  m_rowsWritten = 0;
  m_white.assign(header.cupsBytesPerLine, 0xFF);
  m_row = m_white;
  m_inked[0] = m_inked[1] = 0;
  m_sheetBegun = true;
  return true;
}

bool PwgOutput::WriteWhiteRow() {
  if (cupsRasterWritePixels(m_raster, m_white.data(), static_cast<unsigned>(m_white.size())) != m_white.size()) {
    return false;
  }
  m_rowsWritten += 1;
  return true;
}

bool PwgOutput::WriteRow(const BYTE* pixels, LONG first, LONG end) {
  // The sheet's columns that lie on the page image.
  first = std::max({first, LONG{0}, -m_left});
  end = std::min({end, static_cast<LONG>(m_across), static_cast<LONG>(m_width) - m_left});
  if (first >= end) return WriteWhiteRow();
  const std::size_t from = static_cast<std::size_t>(first + m_left) * m_channels;
  const std::size_t count = static_cast<std::size_t>(end - first);
  const std::size_t to = from + count * m_channels;
  // The row is white but where the row before it was inked: what of that
  // this row does not cover becomes white again.
  const auto whiten = [&](std::size_t a, std::size_t b) {
    if (a < b) std::memset(m_row.data() + a, 0xFF, b - a);
  };
  whiten(m_inked[0], std::min<std::size_t>(from, m_inked[1]));
  whiten(std::max<std::size_t>(to, m_inked[0]), m_inked[1]);
  BYTE* out = m_row.data() + from;
  const BYTE* in = pixels + 4 * static_cast<std::size_t>(first);
  if (m_grey) {
    for (std::size_t x = 0; x < count; ++x, in += 4) {
      out[x] = static_cast<BYTE>((in[0] * 30 + in[1] * 59 + in[2] * 11 + 50) / 100);
    }
  } else {
    for (std::size_t x = 0; x < count; ++x, in += 4, out += 3) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  }
  m_inked[0] = static_cast<DWORD>(from);
  m_inked[1] = static_cast<DWORD>(to);
  if (cupsRasterWritePixels(m_raster, m_row.data(), static_cast<unsigned>(m_row.size())) != m_row.size()) return false;
  m_rowsWritten += 1;
  return true;
}

bool PwgOutput::PadTo(DWORD row) {
  while (m_rowsWritten < row) {
    if (!WriteWhiteRow()) return false;
  }
  return true;
}

bool PwgOutput::Band(const OutputBandHeader& header, const OutputPixelBlock& block, const OutputRect* changed,
                     DWORD across) {
  if (!m_pageOpen || m_failed || !block.pixels || across < 2 * std::uint64_t{header.margin}) return false;
  if (!m_sheetBegun && !BeginSheet(across - 2 * header.margin)) return false;
  const std::uint64_t deviceWidth = m_across + 2 * std::uint64_t{header.margin};
  if (block.rowBytes < deviceWidth * 4) return false;
  // What the unit carries, in its rows and the sheet's columns; the rest
  // of it is white.
  const std::int64_t unitTop = std::int64_t{header.unit} * kUnitRows;
  std::int64_t rowFirst = unitTop, rowEnd = unitTop + kUnitRows;
  LONG first = 0, end = static_cast<LONG>(m_across);
  if (header.kind == kOutBandBlank) {
    rowEnd = rowFirst;
  } else if (changed) {
    rowFirst = changed->top;
    rowEnd = changed->bottom;
    first = changed->left - static_cast<LONG>(header.margin);
    end = changed->right - static_cast<LONG>(header.margin);
  }
  for (DWORD r = 0; r < header.rows && r < kUnitRows; ++r) {
    const std::int64_t bandRow = unitTop + r;
    const std::int64_t row = bandRow - header.margin;
    if (row < 0 || row >= static_cast<std::int64_t>(m_down)) continue;
    const std::int64_t pageRow = row + m_top;
    if (pageRow < static_cast<std::int64_t>(m_rowsWritten) || pageRow >= static_cast<std::int64_t>(m_height)) continue;
    if (!PadTo(static_cast<DWORD>(pageRow))) return false;
    const bool drawn = bandRow >= rowFirst && bandRow < rowEnd;
    const BYTE* pixels = block.pixels + std::uint64_t{block.rowBytes} * r + 4 * std::uint64_t{header.margin};
    if (!(drawn ? WriteRow(pixels, first, end) : WriteWhiteRow())) return false;
  }
  return Emit(kOutMarkPageData, true);
}

bool PwgOutput::EndPage() {
  if (!m_pageOpen) return false;
  if (!m_sheetBegun && !BeginSheet(m_sheetWidth)) return false;
  m_pageOpen = false;
  return PadTo(m_height) && Emit(kOutMarkPageData, true);
}

bool PwgOutput::Close() {
  if (m_raster) {
    cupsRasterClose(m_raster);
    m_raster = nullptr;
    if (!Emit(kOutMarkPageData, true)) return false;
  }
  if (Framed() && !m_failed) {
    const BYTE end[8] = {0, 0, static_cast<BYTE>(kOutMarkJobEnd), 0, 0, 0, static_cast<BYTE>(kOutMarkDataEnd), 0};
    if (!Send(end, sizeof(end))) return false;
    m_lastMarker = kOutMarkDataEnd;
  }
  return !m_failed;
}

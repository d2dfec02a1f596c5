#include "driver/output/PwgOutput.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdio>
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
}  // namespace

PwgOutput::PwgOutput(OutputStream* stream, const JobStructMain& job)
    : m_stream(stream),
      m_resolutionX(job.resolutionX),
      m_resolutionY(job.resolutionY),
      m_sheetWidth(SheetSide(job.printable[0], job.imageB[0])),
      m_sheetHeight(SheetSide(job.printable[1], job.imageB[1])),
      m_copies(job.copies),
      m_source(job.defaultSource),
      m_paperCode(job.paperCode),
      m_mediaType(job.mediaType),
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

bool PwgOutput::StartPage() {
  if (m_failed || m_pageOpen || m_sheetWidth == 0 || m_sheetHeight == 0 || m_resolutionX == 0 ||
      m_resolutionY == 0) {
    return false;
  }
  if (!m_raster) {
    m_raster = cupsRasterOpenIO(&PwgOutput::WriteRaster, this, CUPS_RASTER_WRITE_PWG);
    if (!m_raster || !Emit(kOutMarkJobStart, true)) return false;
  }
  m_pageOpen = true;
  m_sheetBegun = false;
  return true;
}

bool PwgOutput::BeginSheet(DWORD width) {
  // The sheet turned when the bands run along its other side.
  const bool turned = width != m_sheetWidth && width == m_sheetHeight;
  const DWORD height = turned ? m_sheetWidth : m_sheetHeight;
  if (width == 0 || width > 0x7FFFFF / 3 || height > 0x7FFFFF) return false;
  cups_page_header2_t header;
  const int width100mm = static_cast<int>(static_cast<std::uint64_t>(width) * 2540 / m_resolutionX);
  const int height100mm = static_cast<int>(static_cast<std::uint64_t>(height) * 2540 / m_resolutionY);
  pwg_media_t* media = PaperMediaOf(m_paperCode);
  if (!media) media = pwgMediaForSize(width100mm, height100mm);
  if (!cupsRasterInitPWGHeader(&header, media, m_grey ? "sgray_8" : "srgb_8", static_cast<int>(m_resolutionX),
                               static_cast<int>(m_resolutionY), "one-sided", nullptr)) {
    return false;
  }
  header.MediaPosition = MediaPositionOf(m_source);
  if (const char* type = MediaTypeOf(m_mediaType)) {
    std::snprintf(header.MediaType, sizeof header.MediaType, "%s", type);
  }
  header.cupsWidth = width;
  header.cupsHeight = height;
  header.cupsBytesPerLine = width * (m_grey ? 1 : 3);
  header.PageSize[0] = static_cast<unsigned>(static_cast<std::uint64_t>(width) * 72 / m_resolutionX);
  header.PageSize[1] = static_cast<unsigned>(static_cast<std::uint64_t>(height) * 72 / m_resolutionY);
  header.NumCopies = std::max<DWORD>(m_copies, 1);
  if (!cupsRasterWriteHeader2(m_raster, &header) || !Emit(kOutMarkPageStart, true)) return false;
  m_width = width;
  m_height = height;
  m_rowsWritten = 0;
  m_row.assign(header.cupsBytesPerLine, 0xFF);
  m_sheetBegun = true;
  return true;
}

bool PwgOutput::WriteRow(const BYTE* pixels) {
  if (m_grey) {
    for (DWORD x = 0; x < m_width; ++x) {
      const BYTE* p = pixels + 4 * static_cast<std::size_t>(x);
      m_row[x] = static_cast<BYTE>((p[0] * 30 + p[1] * 59 + p[2] * 11 + 50) / 100);
    }
  } else {
    for (DWORD x = 0; x < m_width; ++x) std::memcpy(m_row.data() + 3 * static_cast<std::size_t>(x), pixels + 4 * static_cast<std::size_t>(x), 3);
  }
  if (cupsRasterWritePixels(m_raster, m_row.data(), static_cast<unsigned>(m_row.size())) != m_row.size()) return false;
  m_rowsWritten += 1;
  return true;
}

bool PwgOutput::PadTo(DWORD row) {
  if (m_rowsWritten >= row) return true;
  std::vector<BYTE> white(4 * static_cast<std::size_t>(m_width), 0xFF);
  while (m_rowsWritten < row) {
    if (!WriteRow(white.data())) return false;
  }
  return true;
}

bool PwgOutput::Band(const OutputBandHeader& header, const OutputPixelBlock& block, DWORD across) {
  if (!m_pageOpen || m_failed || !block.pixels || across < 2 * std::uint64_t{header.margin}) return false;
  if (!m_sheetBegun && !BeginSheet(across - 2 * header.margin)) return false;
  const std::uint64_t deviceWidth = m_width + 2 * std::uint64_t{header.margin};
  if (block.rowBytes < deviceWidth * 4) return false;
  for (DWORD r = 0; r < header.rows && r < kUnitRows; ++r) {
    const std::int64_t row = static_cast<std::int64_t>(header.unit) * kUnitRows + r - header.margin;
    if (row < static_cast<std::int64_t>(m_rowsWritten) || row >= static_cast<std::int64_t>(m_height)) continue;
    if (!PadTo(static_cast<DWORD>(row))) return false;
    if (!WriteRow(block.pixels + std::uint64_t{block.rowBytes} * r + 4 * std::uint64_t{header.margin})) return false;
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

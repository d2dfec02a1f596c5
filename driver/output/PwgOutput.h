#pragma once
// The output library's job: the sheets of one job-control job written as
// one PWG Raster stream (the open raster format that driverless printers
// and print servers accept) with libcups's raster writer, through the job's
// output stream. The bands arrive as units of 64 rows of 32-bit pixels with
// a blank margin around the sheet, which is cut away.
//
// A sheet is the part of the page the job draws: the page less its margins
// (the main record's image extent B), kept within the printable extent (the
// page less its edge allowance: the whole paper when the page has margins,
// so it alone would run the sheet past the paper's printable bottom). A
// record without an image extent gives the printable extent. The sheet is
// turned as the bands show: its header is written with the first band (or
// at the sheet's end when it has none), once the bands' width says which
// side is across. Rows past the sheet are not sent. The header names the
// paper the job chose (its PWG size name), the source it is fed from
// (MediaPosition: the sheet feeder is the main source, the CD/DVD tray the
// disc source), the media type and the job's two resolutions.
//
// While the output stream captures (framed mode), the bytes go out as
// records: a marker {0, type} before each kind of data (job start, page
// start, page data, job end, data end) and chunks {length, bytes} of at
// most 32767 bytes, the last chunk of every unit of rows flagged as a break
// point where a replay may pause or stop.

#include <cups/raster.h>

#include <vector>

#include "driver/output/OutputApi.h"

class PwgOutput {
 public:
  PwgOutput(OutputStream* stream, const JobStructMain& job);
  ~PwgOutput();
  PwgOutput(const PwgOutput&) = delete;
  PwgOutput& operator=(const PwgOutput&) = delete;

  bool StartPage();
  // `across`: the band's width in device pixels, its margins included.
  bool Band(const OutputBandHeader& header, const OutputPixelBlock& pixels, DWORD across);
  bool EndPage();
  bool Close();

 private:
  static ssize_t WriteRaster(void* context, unsigned char* bytes, size_t length);
  // Writes the sheet's header for a sheet `width` pixels across.
  bool BeginSheet(DWORD width);
  // Writes the rows of the page up to `row` (exclusive) as white paper.
  bool PadTo(DWORD row);
  bool WriteRow(const BYTE* pixels);
  // Sends what the raster writer gave since the last call, as `type` data.
  bool Emit(WORD type, bool breakPoint);
  bool Send(const void* bytes, DWORD length);
  bool Framed() const;

  OutputStream* m_stream;
  DWORD m_resolutionX;
  DWORD m_resolutionY;
  // The sheet's sides before it is turned.
  DWORD m_sheetWidth;
  DWORD m_sheetHeight;
  DWORD m_copies;
  DWORD m_source;     // dmDefaultSource
  DWORD m_paperCode;  // dmPaperSize of the paper printed on
  DWORD m_mediaType;  // dmMediaType
  cups_raster_t* m_raster = nullptr;
  std::vector<BYTE> m_pending;  // bytes from the raster writer not yet sent
  WORD m_lastMarker = 0;
  bool m_pageOpen = false;
  bool m_sheetBegun = false;
  bool m_failed = false;
  DWORD m_width = 0;
  DWORD m_height = 0;
  DWORD m_rowsWritten = 0;
  bool m_grey = false;
  std::vector<BYTE> m_row;
};

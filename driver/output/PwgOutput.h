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
// side is across.
//
// In PWG Raster a page image is the whole paper: the header's PageSize is
// the paper's size in points (rounded), the image covers it at the job's
// two resolutions, and the sheet lies on it where it lies on the paper,
// the rest white. The paper comes with each sheet's media record, with
// the overhang by which a page printed to its edges reaches past them. A
// sheet within the paper lies within its margins, as wide on the left as
// on the right, its top at the main record's image offset; a sheet
// printed to the paper's edges or past them (borderless) lies at its
// overhang, cut at the edges; any other is centred. Without a paper size
// (a size of the user's) the image is the sheet alone. The header names the paper the job chose (its PWG size name), the
// source it is fed from (MediaPosition: the sheet feeder is the main
// source, the CD/DVD tray the disc source), the media type and the job's
// two resolutions; it asks for one copy, as every copy of the job comes as
// pages of its own.
//
// Rows and runs of pixels that the bands' changed rectangles leave out are
// white; they are written from a white row without being read.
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

  // `media`: the paper the sheet is printed on.
  bool StartPage(const JobStructMedia& media);
  // `changed`: the part of the unit drawn on (band coordinates, right and
  // bottom exclusive), null when all of it may be; `across`: the band's
  // width in device pixels, its margins included.
  bool Band(const OutputBandHeader& header, const OutputPixelBlock& pixels, const OutputRect* changed, DWORD across);
  bool EndPage();
  bool Close();

 private:
  static ssize_t WriteRaster(void* context, unsigned char* bytes, size_t length);
  // Writes the sheet's header for a sheet `width` pixels across.
  bool BeginSheet(DWORD width);
  // Writes white rows of the paper up to `row` (exclusive).
  bool PadTo(DWORD row);
  // Writes a row of the paper carrying the pixels of the sheet's columns
  // [first, end) from `pixels` (the sheet's row from its column 0).
  bool WriteRow(const BYTE* pixels, LONG first, LONG end);
  bool WriteWhiteRow();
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
  DWORD m_source;     // dmDefaultSource
  DWORD m_paperCode;  // dmPaperSize of the paper printed on
  DWORD m_mediaType;  // dmMediaType
  LONG m_imageOffset;  // the top margin of a sheet within the paper, pixels
  // The paper of the sheet and the overhang of a page printed past its
  // edges (left, top, right, bottom), 1/360 inch, from the media record;
  // 0 when not known.
  DWORD m_paper[2] = {0, 0};
  LONG m_overhang[4] = {0, 0, 0, 0};
  cups_raster_t* m_raster = nullptr;
  std::vector<BYTE> m_pending;  // bytes from the raster writer not yet sent
  WORD m_lastMarker = 0;
  bool m_pageOpen = false;
  bool m_sheetBegun = false;
  bool m_failed = false;
  bool m_grey = false;
  // The sheet as its header is written: its size, and where its top left
  // lies on the page image, which is `m_width` x `m_height`.
  DWORD m_across = 0;
  DWORD m_down = 0;
  LONG m_left = 0;
  LONG m_top = 0;
  DWORD m_width = 0;
  DWORD m_height = 0;
  DWORD m_rowsWritten = 0;
  DWORD m_channels = 3;
  std::vector<BYTE> m_row;    // the row being written; white outside m_inked
  std::vector<BYTE> m_white;  // a white row
  DWORD m_inked[2] = {0, 0};  // the bytes of m_row that may not be white
};

#pragma once
// The spool record stream: the job header with the job's settings, then
// page by page the display list of what was drawn. The record kinds:

#include "driver/gfx/Pdev.h"

constexpr BYTE kRecJobHeader = 0x11;
constexpr BYTE kRecSettingsChange = 0x12;
constexpr BYTE kRecPageStart = 0x13;
constexpr BYTE kRecPageEnd = 0x14;
constexpr BYTE kRecPassThrough = 0x17;
constexpr BYTE kRecGlyph16 = 0x23;
constexpr BYTE kRecGlyph32 = 0x24;
constexpr BYTE kRecPathStart = 0x31;
constexpr BYTE kRecSubPath = 0x32;
constexpr BYTE kRecPathEnd = 0x33;
constexpr BYTE kRecImage16 = 0x41;
constexpr BYTE kRecImage32 = 0x42;
constexpr BYTE kRecClipOn = 0x51;
constexpr BYTE kRecClipOff = 0x52;
constexpr BYTE kRecPen = 0x61;
constexpr BYTE kRecBrush = 0x62;
constexpr BYTE kRecColour = 0x63;
constexpr BYTE kRecMix = 0x64;

constexpr std::size_t kJobSettingsBlockSize = 2396;
constexpr std::size_t kJobHeaderHead = 4;
constexpr std::size_t kBlockPrivateOffset = 1224;
static_assert(kBlockPrivateOffset + kJobSettingsPrivateSize == kJobSettingsBlockSize);
constexpr std::size_t kPassThroughHeadSize = 16;
constexpr char kPassThroughTag[] = "Ondix";

// Sub-path types.
constexpr WORD kSubPathBezier = 1;
constexpr WORD kSubPathRectangles = 6;
constexpr WORD kSubPathPolyline = 18;

// Writes through the PDEV's stream; 1 written, 0 failed.
DWORD GfxWrite(GfxPdev* pdev, const void* bytes, std::size_t length);
// The job header (first) or a settings change, alone in its own block.
DWORD GfxWriteJobRecord(GfxPdev* pdev, int first);
// The job header's bytes (kind, block, DEVMODE, padding).
std::vector<BYTE> GfxBuildJobRecord(GfxPdev* pdev, int first);
DWORD GfxWritePageStart(GfxPdev* pdev);
DWORD GfxWritePageEnd(GfxPdev* pdev);
DWORD GfxWriteColorRecord(GfxPdev* pdev, DWORD colour);
DWORD GfxWriteMixRecord(GfxPdev* pdev, MIX mix);
DWORD GfxWriteImageHeader(GfxPdev* pdev, BYTE parts, ROP4 rop4, const RECTL& rect, bool wide);
// Path start 0x31 (after the mix record when it changed) with the path's
// bounds in device pixels and the extra flag bits (glyph 0x20, clip 0x40).
DWORD GfxWritePathStart(GfxPdev* pdev, const RECTL& bounds, BYTE flags, MIX mix);
// One 0x32 per record of the path; keep makes the path the kept clip path.
DWORD GfxWritePathPoints(GfxPdev* pdev, PATHOBJ* path, bool keep);
DWORD GfxWriteGlyphBitmap(GfxPdev* pdev, LONG x, LONG y, DWORD colour, const GLYPHBITS* glyph);
DWORD GfxWritePassThroughHead(GfxPdev* pdev, DWORD length);

// Device pixels of the stream from 28.4 positions and from pixels, with
// the job's scale factors when scaling is on.
bool GfxScaling(const GfxPdev* pdev);
double GfxScaleX(const GfxPdev* pdev);
double GfxScaleY(const GfxPdev* pdev);
LONG GfxFixToX(const GfxPdev* pdev, FIX value);
LONG GfxFixToY(const GfxPdev* pdev, FIX value);
LONG GfxScalePixelX(const GfxPdev* pdev, LONG value);
LONG GfxScalePixelY(const GfxPdev* pdev, LONG value);
// The size class of a page's record count.
BYTE GfxSizeClass(DWORD records);

/*
 * Defines the vocabulary in which the engine and a driver call each other. A driver reports its
 * functions as a table of index and pointer pairs; the engine then calls them through the PFN_Drv
 * types at the end. Enabling a device yields a DHPDEV, which is passed to the later device calls,
 * and enabling a surface yields an HSURF; drawing calls receive object records such as SURFOBJ,
 * CLIPOBJ and BRUSHOBJ. Several of these records are just the public face of larger engine
 * objects, so code must not build or copy them on its own and expect the engine's services to
 * accept them.
 */
#pragma once
// The records and constants of the graphics driver interface: what the
// graphics engine hands a printer graphics driver (surfaces, clips, paths,
// brushes, colour translations, strings, fonts, transforms, line
// attributes) and what the driver answers (its entry-point table, device
// capabilities). These records stay inside the process, so they have the
// host's layout; the sizes the drivers rely on are pinned below. The
// constants the drawing layer shares (hatch styles, stretch modes,
// technologies) are its own.

#include <cstddef>

#include "platform/base/types/WinTypes.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/gdi/api/LogFont.h"
#include "platform/print/DevMode.h"

// The handle structs exist to give each kind of handle its own pointer type, so that mixing them
// up fails to compile. Their member is never read; an HSURF is really the address of an engine
// surface.
struct HSURF__ {
  int unused;
};
using HSURF = HSURF__*;
struct HDEV__ {
  int unused;
};
using HDEV = HDEV__*;
// Belongs to the driver: DrvEnablePDEV returns it and the engine hands it back without looking
// inside.
struct DHPDEV__ {
  int unused;
};
using DHPDEV = DHPDEV__*;
// The driver's own value for a surface, stored by EngCreateDeviceSurface in SURFOBJ::dhsurf.
struct DHSURF__ {
  int unused;
};
using DHSURF = DHSURF__*;

using FIX = LONG;  // 28.4 fixed point
using FLONG = ULONG;
using MIX = ULONG;
using ROP4 = ULONG;
using HGLYPH = ULONG;
using FLOATL = float;
using POINTL = POINT;
using RECTL = RECT;
using SIZEL = SIZE;
using PFN = void (*)();

// Coordinates count sixteenths of a pixel: 1.5 pixels is stored as 24. Shift or divide by 16
// before mixing them with POINTL values.
struct POINTFIX {
  FIX x;
  FIX y;
};
struct RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
};
struct POINTQF {
  LONGLONG x;
  LONGLONG y;
};

// Engine and driver versions.
constexpr ULONG DDI_DRIVER_VERSION_NT5 = 0x00030000;
// The numbers grow with the interface version, so they can be compared: NT4 is below SP3, and SP3
// is below NT5.
constexpr ULONG DDI_DRIVER_VERSION_SP3 = 0x00020003;
constexpr ULONG DDI_DRIVER_VERSION_NT4 = 0x00020000;
// Has the same value as DDI_DRIVER_VERSION_NT4.
constexpr ULONG ENGINE_VERSION = 0x00020000;
constexpr ULONG GDI_DRIVER_VERSION = 0x4000;

// Entry-point indices (INDEX_Drv*).
constexpr ULONG INDEX_DrvEnablePDEV = 0;
// These numbers are fixed by the driver interface and have gaps; renumbering them would make the
// engine call the wrong function.
constexpr ULONG INDEX_DrvCompletePDEV = 1;
constexpr ULONG INDEX_DrvDisablePDEV = 2;
constexpr ULONG INDEX_DrvEnableSurface = 3;
constexpr ULONG INDEX_DrvDisableSurface = 4;
constexpr ULONG INDEX_DrvResetPDEV = 7;
constexpr ULONG INDEX_DrvRealizeBrush = 12;
constexpr ULONG INDEX_DrvDitherColor = 13;
constexpr ULONG INDEX_DrvStrokePath = 14;
constexpr ULONG INDEX_DrvFillPath = 15;
constexpr ULONG INDEX_DrvStrokeAndFillPath = 16;
constexpr ULONG INDEX_DrvBitBlt = 18;
constexpr ULONG INDEX_DrvCopyBits = 19;
constexpr ULONG INDEX_DrvStretchBlt = 20;
constexpr ULONG INDEX_DrvTextOut = 23;
constexpr ULONG INDEX_DrvEscape = 24;
constexpr ULONG INDEX_DrvLineTo = 31;
constexpr ULONG INDEX_DrvSendPage = 32;
constexpr ULONG INDEX_DrvStartPage = 33;
constexpr ULONG INDEX_DrvEndDoc = 34;
constexpr ULONG INDEX_DrvStartDoc = 35;
constexpr ULONG INDEX_DrvGetGlyphMode = 37;
constexpr ULONG INDEX_DrvQueryAdvanceWidths = 53;
constexpr ULONG INDEX_DrvStartBanding = 57;
constexpr ULONG INDEX_DrvNextBand = 58;
constexpr ULONG INDEX_DrvStretchBltROP = 69;
// Lies above the highest index listed here, 69, so an array of this size has a slot for each of
// them.
constexpr ULONG INDEX_LAST = 89;

// pfn has lost its real signature. It must be cast back to the PFN_Drv type that belongs to iFunc
// before it is called.
struct DRVFN {
  ULONG iFunc;
  PFN pfn;
};
// Filled in by the driver's DrvEnableDriver. pdrvfn points to c entries, and since an entry
// carries its own index the table needs neither a fixed order nor all functions.
struct DRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;
  DRVFN* pdrvfn;
};
// Two 4-byte numbers and an 8-byte pointer; a build with 4-byte pointers would stop here.
static_assert(sizeof(DRVENABLEDATA) == 16);

constexpr ULONG DRVQUERY_USERMODE = 1;

// Surfaces.
constexpr ULONG BMF_1BPP = 1;
// Format codes are names, not bit counts: BMF_8BPP is 3. FormatBits gives the number of bits.
constexpr ULONG BMF_4BPP = 2;
constexpr ULONG BMF_8BPP = 3;
constexpr ULONG BMF_16BPP = 4;
constexpr ULONG BMF_24BPP = 5;
constexpr ULONG BMF_32BPP = 6;
// Run-length rows vary in length, so a pixel cannot be addressed directly; ExpandRunLength turns
// such a bitmap into a plain one first.
constexpr ULONG BMF_4RLE = 7;
constexpr ULONG BMF_8RLE = 8;

constexpr USHORT STYPE_BITMAP = 0;
constexpr USHORT STYPE_DEVICE = 1;
constexpr USHORT STYPE_DEVBITMAP = 3;

// A flag for fjBitmap and for EngCreateBitmap, not a format, although it shares its prefix and its
// value with BMF_1BPP.
constexpr USHORT BMF_TOPDOWN = 0x0001;
// EngCreateBitmap clears the storage it allocates whether or not this is given.
constexpr FLONG BMF_NOZEROINIT = 0x0002;

// Hook flags of EngAssociateSurface.
constexpr FLONG HOOK_BITBLT = 0x00000001;
// Hook flags are single bits to be combined, and are unrelated to the INDEX_Drv numbers.
constexpr FLONG HOOK_STRETCHBLT = 0x00000002;
constexpr FLONG HOOK_PLGBLT = 0x00000004;
constexpr FLONG HOOK_TEXTOUT = 0x00000008;
constexpr FLONG HOOK_PAINT = 0x00000010;
constexpr FLONG HOOK_STROKEPATH = 0x00000020;
constexpr FLONG HOOK_FILLPATH = 0x00000040;
constexpr FLONG HOOK_STROKEANDFILLPATH = 0x00000080;
constexpr FLONG HOOK_LINETO = 0x00000100;
// The renderer's fallback for device surfaces depends on this hook and fails with
// ERROR_INVALID_PARAMETER without it.
constexpr FLONG HOOK_COPYBITS = 0x00000400;
constexpr FLONG HOOK_STRETCHBLTROP = 0x00002000;

// The engine derives EngSurface from this record and casts back to it, so a SURFOBJ given to an
// engine service must be one the engine made.
struct SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  // Start of the pixel memory, which is the bottom row in a bottom-up bitmap.
  void* pvBits;
  // The top row, or null for a surface whose pixels the engine does not keep.
  void* pvScan0;
  // Signed distance in bytes from a row to the one below it: row y starts at pvScan0 + y * lDelta.
  LONG lDelta;
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
};

// Clipping.
constexpr BYTE DC_TRIVIAL = 0;
// The bounds alone describe the clip; with DC_TRIVIAL they need not be tested at all.
constexpr BYTE DC_RECT = 1;
constexpr BYTE DC_COMPLEX = 3;
constexpr BYTE FC_RECT = 1;
constexpr BYTE FC_RECT4 = 2;
constexpr BYTE FC_COMPLEX = 3;
constexpr BYTE TC_RECTANGLES = 0;
constexpr BYTE OC_BANK_CLIP = 1;
constexpr ULONG CT_RECTANGLES = 0;
constexpr ULONG CD_RIGHTDOWN = 0;
// Bit 0 of a direction means leftwards and bit 1 upwards, so CD_LEFTUP is 1 + 2 = 3. CD_ANY lies
// outside that scheme.
constexpr ULONG CD_LEFTDOWN = 1;
constexpr ULONG CD_RIGHTUP = 2;
constexpr ULONG CD_LEFTUP = 3;
constexpr ULONG CD_ANY = 4;

struct CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
};
// arcl is the start of a longer array of c rectangles. A buffer for 10 of them needs 4 + 10 * 16 =
// 164 bytes, while sizeof covers one.
struct ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
};

// Paths.
constexpr FLONG PD_BEGINSUBPATH = 0x00000001;
// PD_ flags describe one PATHDATA record, PO_ flags a whole path, so equal values mean different
// things.
constexpr FLONG PD_ENDSUBPATH = 0x00000002;
constexpr FLONG PD_RESETSTYLE = 0x00000004;
constexpr FLONG PD_CLOSEFIGURE = 0x00000008;
constexpr FLONG PD_BEZIERS = 0x00000010;
constexpr FLONG PO_BEZIERS = 0x00000001;
constexpr FLONG PO_ELLIPSE = 0x00000002;
constexpr FLONG FP_ALTERNATEMODE = 0x00000001;
constexpr FLONG FP_WINDINGMODE = 0x00000002;

// Holds no points: they are fetched with PATHOBJ_vEnumStart and then repeated calls of
// PATHOBJ_bEnum.
struct PATHOBJ {
  FLONG fl;
  ULONG cCurves;
};
// One stretch of a path. A subpath can span several records, which is why its beginning and end
// are flagged. The points are in 28.4 fixed point.
struct PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
};

// Brushes.
constexpr FLONG BR_DEVICE_ICM = 0x01;
constexpr FLONG BR_HOST_ICM = 0x02;
constexpr FLONG BR_CMYKCOLOR = 0x04;
constexpr ULONG HS_DDI_MAX = 6;

struct BRUSHOBJ {
  // A colour, or 0xFFFFFFFF if the brush has a pattern; test for that before using it as a colour.
  ULONG iSolidColor;
  void* pvRbrush;
  FLONG flColorType;
};

// Colour translations and palettes.
constexpr FLONG XO_TRIVIAL = 0x00000001;
// Tells that colours are looked up in pulXlate. Together with PAL_RGB as source type it also marks
// a hatch whose red and blue the renderer swaps.
constexpr FLONG XO_TABLE = 0x00000002;
constexpr FLONG XO_TO_MONO = 0x00000004;
constexpr FLONG XO_FROM_CMYK = 0x00000008;
constexpr FLONG XO_DEVICE_ICM = 0x00000010;
constexpr FLONG XO_HOST_ICM = 0x00000020;
constexpr ULONG XO_SRCPALETTE = 1;
// These select what XLATEOBJ_cGetPalette returns and are plain numbers: 3 is not a combination of
// 1 and 2.
constexpr ULONG XO_DESTPALETTE = 2;
constexpr ULONG XO_DESTDCPALETTE = 3;
constexpr ULONG XO_SRCBITFIELDS = 4;
constexpr ULONG XO_DESTBITFIELDS = 5;

constexpr ULONG PAL_INDEXED = 0x00000001;
// The values look like flags, but EngCreatePalette compares the mode for equality and refuses a
// combination.
constexpr ULONG PAL_BITFIELDS = 0x00000002;
constexpr ULONG PAL_RGB = 0x00000004;
constexpr ULONG PAL_BGR = 0x00000008;
constexpr ULONG PAL_CMYK = 0x00000010;

struct XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;
  ULONG* pulXlate;
};

// Transforms.
struct XFORMOBJ {
  ULONG ulReserved;
};
// A point maps to x * eM11 + y * eM21 + eDx and x * eM12 + y * eM22 + eDy.
struct XFORML {
  FLOATL eM11;
  FLOATL eM12;
  FLOATL eM21;
  FLOATL eM22;
  FLOATL eDx;
  FLOATL eDy;
};
// The kinds run from the simplest matrix to the most general.
constexpr ULONG GX_IDENTITY = 0;
constexpr ULONG GX_OFFSET = 1;
constexpr ULONG GX_SCALE = 2;
constexpr ULONG GX_GENERAL = 3;

// Line attributes.
union FLOAT_LONG {
  FLOATL e;
  LONG l;
};
constexpr FLONG LA_GEOMETRIC = 0x00000001;
constexpr FLONG LA_ALTERNATE = 0x00000002;
constexpr FLONG LA_STARTGAP = 0x00000004;
constexpr FLONG LA_STYLED = 0x00000008;
constexpr ULONG JOIN_ROUND = 0;
constexpr ULONG JOIN_BEVEL = 1;
constexpr ULONG JOIN_MITER = 2;
constexpr ULONG ENDCAP_ROUND = 0;
constexpr ULONG ENDCAP_SQUARE = 1;
constexpr ULONG ENDCAP_BUTT = 2;

struct LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  FLOAT_LONG elWidth;
  FLOATL eMiterLimit;
  ULONG cstyle;
  // Points to cstyle dash and gap lengths.
  FLOAT_LONG* pstyle;
  FLOAT_LONG elStyleState;
};

// Fonts and strings.
constexpr ULONG FO_HGLYPHS = 0;
constexpr ULONG FO_GLYPHBITS = 1;
constexpr ULONG FO_PATHOBJ = 2;
constexpr FLONG FM_INFO_RETURNS_STROKES = 0x00000100;
constexpr FLONG SO_FLAG_DEFAULT_PLACEMENT = 0x00000001;
constexpr FLONG SO_HORIZONTAL = 0x00000002;
constexpr FLONG SO_VERTICAL = 0x00000004;
constexpr FLONG SO_REVERSED = 0x00000008;
constexpr ULONG QAW_GETWIDTHS = 0;
constexpr ULONG QAW_GETEASYWIDTHS = 1;

// aj is the first byte of the glyph's bitmap, whose size follows from sizlBitmap, so sizeof does
// not give the size of the record.
struct GLYPHBITS {
  POINTL ptlOrigin;
  SIZEL sizlBitmap;
  BYTE aj[1];
};
// The union does not say which pointer it holds; that depends on whether bitmaps (FO_GLYPHBITS) or
// outlines (FO_PATHOBJ) were asked for.
union GLYPHDEF {
  GLYPHBITS* pgb;
  PATHOBJ* ppo;
};
struct GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF* pgdf;
  POINTL ptl;
};
struct GLYPHDATA {
  GLYPHDEF gdf;
  HGLYPH hg;
  FIX fxD;
  FIX fxA;
  FIX fxAB;
  FIX fxInkTop;
  FIX fxInkBottom;
  RECTL rclInk;
  POINTQF ptqD;
};

// Glyphs can be fetched in batches: STROBJ_vEnumStart rewinds, then STROBJ_bEnum returns a count
// and a pointer to that many GLYPHPOS records.
struct STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  ULONG ulCharInc;
  RECTL rclBkGround;
  GLYPHPOS* pgp;
  WCHAR* pwszOrg;
};

struct FONTOBJ {
  ULONG iUniq;
  ULONG iFace;
  ULONG cxMax;
  FLONG flFontType;
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZE sizLogResPpi;
  ULONG ulStyleSize;
  void* pvConsumer;
  void* pvProducer;
};

// The part of a font's metrics the drivers read.
struct IFIMETRICS {
  ULONG cjThis;
  FLONG flInfo;
  // Ascender and descender are in units of which this many make one em: 1536 of 2048 at an em of
  // 100 pixels is 75 pixels.
  LONG fwdUnitsPerEm;
  LONG fwdWinAscender;
  LONG fwdWinDescender;
};

struct COLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
};

// Device capabilities.
struct CIECHROMA {
  LONG x;
  LONG y;
  LONG Y;
};
struct COLORINFO {
  CIECHROMA Red;
  CIECHROMA Green;
  CIECHROMA Blue;
  CIECHROMA Cyan;
  CIECHROMA Magenta;
  CIECHROMA Yellow;
  CIECHROMA AlignmentWhite;
  LONG RedGamma;
  LONG GreenGamma;
  LONG BlueGamma;
  LONG MagentaInCyanDye;
  LONG YellowInCyanDye;
  LONG CyanInMagentaDye;
  LONG YellowInMagentaDye;
  LONG CyanInYellowDye;
  LONG MagentaInYellowDye;
};
// Seven chromaticities of 12 bytes and nine LONGs: 84 + 36 = 120.
static_assert(sizeof(COLORINFO) == 120);


// The driver fills this in during DrvEnablePDEV; the buffer's size is passed just before its
// pointer.
struct GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;
  ULONG ulVertSize;
  ULONG ulHorzRes;
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  BYTE* pHTPatA;
  BYTE* pHTPatB;
  BYTE* pHTPatC;
  ULONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
};
// The fields before pHTPatA take 280 bytes, the three pointers 24 and the last three numbers 12.
// That makes 316, padded to 320 for pointer alignment, so moving a field can change the size.
static_assert(sizeof(GDIINFO) == 320);

struct DEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
};
// The palette handle needs 8-byte alignment, so 4 bytes of padding come before it and 4 more
// follow the last field.
static_assert(sizeof(DEVINFO) == 312);

constexpr ULONG DCR_SOLID = 0;
constexpr ULONG DCR_DRIVER = 1;
constexpr ULONG DCR_HALFTONE = 2;

// Escapes.
constexpr ULONG QUERYESCSUPPORT = 8;
// Escape codes are passed as the first number after the surface in DrvEscape; QUERYESCSUPPORT asks
// whether the driver handles another code.
constexpr ULONG GETPHYSPAGESIZE = 12;
constexpr ULONG GETPRINTINGOFFSET = 13;
constexpr ULONG PASSTHROUGH = 19;
constexpr ULONG GETTECHNOLOGY = 20;

// The driver entry points by type.
using PFN_DrvEnableDriver = BOOL (*)(ULONG, ULONG, DRVENABLEDATA*);
using PFN_DrvQueryDriverInfo = BOOL (*)(DWORD, void*, DWORD, DWORD*);
using PFN_DrvDisableDriver = void (*)();
using PFN_DrvEnablePDEV = DHPDEV (*)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, GDIINFO*, ULONG, DEVINFO*, HDEV,
                                    LPWSTR, HANDLE);
using PFN_DrvCompletePDEV = void (*)(DHPDEV, HDEV);
using PFN_DrvDisablePDEV = void (*)(DHPDEV);
using PFN_DrvEnableSurface = HSURF (*)(DHPDEV);
using PFN_DrvDisableSurface = void (*)(DHPDEV);
using PFN_DrvResetPDEV = BOOL (*)(DHPDEV, DHPDEV);
using PFN_DrvStartDoc = BOOL (*)(SURFOBJ*, LPWSTR, DWORD);
using PFN_DrvEndDoc = BOOL (*)(SURFOBJ*, FLONG);
using PFN_DrvStartPage = BOOL (*)(SURFOBJ*);
using PFN_DrvSendPage = BOOL (*)(SURFOBJ*);
using PFN_DrvEscape = ULONG (*)(SURFOBJ*, ULONG, ULONG, void*, ULONG, void*);
using PFN_DrvRealizeBrush = BOOL (*)(BRUSHOBJ*, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG);
using PFN_DrvDitherColor = ULONG (*)(DHPDEV, ULONG, ULONG, ULONG*);
using PFN_DrvStrokePath = BOOL (*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX);
using PFN_DrvFillPath = BOOL (*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG);
using PFN_DrvStrokeAndFillPath = BOOL (*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*,
                                          POINTL*, MIX, FLONG);
using PFN_DrvBitBlt = BOOL (*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*,
                               BRUSHOBJ*, POINTL*, ROP4);
using PFN_DrvCopyBits = BOOL (*)(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*);
using PFN_DrvStretchBlt = BOOL (*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*,
                                   RECTL*, RECTL*, POINTL*, ULONG);
using PFN_DrvStretchBltROP = BOOL (*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*,
                                      RECTL*, RECTL*, POINTL*, ULONG, BRUSHOBJ*, ROP4);
using PFN_DrvTextOut = BOOL (*)(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                                POINTL*, MIX);
using PFN_DrvLineTo = BOOL (*)(SURFOBJ*, CLIPOBJ*, BRUSHOBJ*, LONG, LONG, LONG, LONG, RECTL*, MIX);
using PFN_DrvGetGlyphMode = ULONG (*)(DHPDEV, FONTOBJ*);
using PFN_DrvQueryAdvanceWidths = BOOL (*)(DHPDEV, FONTOBJ*, ULONG, HGLYPH*, void*, ULONG);
using PFN_DrvStartBanding = BOOL (*)(SURFOBJ*, POINTL*);
using PFN_DrvNextBand = BOOL (*)(SURFOBJ*, POINTL*);

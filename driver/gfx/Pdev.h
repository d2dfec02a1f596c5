#pragma once
// The driver's physical device record (one per device context): the
// printer and job it writes for, its stream, the job settings and DEVMODE
// copy it derived its page from, the page numbers, and the display-list
// engine's page state.

#include <vector>

#include "driver/gfx/JobSettings.h"
#include "driver/gfx/stream/OutputStream.h"
#include "platform/print/engine/WinDdi.h"

constexpr DWORD kPdevSignature = 0xCCCC;

// Engine word: kind 3 (display list) with these bits.
constexpr DWORD kEngineDisplayList = 3;
constexpr DWORD kEngineColour = 1u << 16;
constexpr DWORD kEngineSetUp = 1u << 18;

// PDEV flag word.
constexpr DWORD kPdevFitting = 1u << 6;
constexpr DWORD kPdevPagesPerSheet = 1u << 12;
constexpr DWORD kPdevPoster = 1u << 15;
constexpr DWORD kPdevHeaderWritten = 1u << 29;
constexpr DWORD kPdevReset = 1u << 31;

// Display-list state flags.
constexpr DWORD kDlComplexClip = 1u << 1;
constexpr DWORD kDlNoDeviceText = 1u << 2;
constexpr DWORD kDlNoColourYet = 1u << 5;
constexpr DWORD kDlColourSeen = 1u << 6;
constexpr DWORD kDlColourSurface = 1u << 7;
constexpr DWORD kDlDetectColour = 1u << 11;
constexpr DWORD kDlClipByRects = 1u << 12;
constexpr DWORD kDlCropImages = 1u << 14;
constexpr DWORD kDlMirrorX = 1u << 15;
constexpr DWORD kDlMirrorY = 1u << 16;
constexpr DWORD kDlDetectMatching = 1u << 20;
constexpr DWORD kDlNoMatchingYet = 1u << 21;
constexpr DWORD kDlMatchingSeen = 1u << 22;

constexpr std::size_t kModuleSlots = 64;

struct GfxModuleRecord {
  HMODULE module;
  void* reserved;
  PFN slots[kModuleSlots];
};

struct GfxPageNumbers {
  DWORD version;
  DWORD orientation;
  DWORD defaultSource;
  DWORD paperSize;
  DWORD width;          // W
  DWORD height;         // H
  DWORD margin1;        // booklet margins
  DWORD margin2;
  DWORD offsetX;        // O_x, O_y
  DWORD offsetY;
  DWORD printableX;     // P_x, P_y (ulHorzRes, ulVertRes once known)
  DWORD printableY;
  DWORD paperCode;
  DWORD scaleX10;
  DWORD scaleY10;
  DWORD unitX;
  DWORD unitY;
  DWORD resolutionX;    // R_x, R_y
  DWORD resolutionY;
  DWORD copies;
  DWORD percentage;
  DWORD documentValue;
  DWORD headerPaperWidth;
  DWORD headerPaperHeight;
};

struct GfxClipPath {
  RECTFX bounds{};
  struct Figure {
    FLONG flags;
    std::vector<POINTFIX> points;
  };
  std::vector<Figure> figures;
  bool kept = false;
};

struct GfxEngineState {
  DWORD flags = 0;
  ULONG lastClipUniq = 0;
  RECTL lastClipRect{-1, -1, -1, -1};
  GfxClipPath clipPath;
  std::vector<BYTE> lastPen;
  std::vector<BYTE> lastBrush;
  DWORD lastColour = 0;
  DWORD lastMix = 0x0D0D;
  DWORD records = 0;
  DWORD imageBlocks = 0;
  std::vector<BYTE> scratch;  // record scratch (512 bytes)
  std::vector<BYTE> clipRects;  // clip enumeration buffer (600 bytes)
  bool keptPaper = false;
  DWORD keptPaperWidth = 0;
  DWORD keptPaperHeight = 0;
};

struct GfxPdev {
  DWORD signature = kPdevSignature;
  HDEV engine = nullptr;
  HDEV engineSurface = nullptr;
  WCHAR dataFile[260] = {};
  WCHAR printerName[260] = {};
  HPALETTE palette = nullptr;
  UINT codePage = 0;
  BYTE charSet = 0;
  OutputStream* stream = nullptr;
  HANDLE printer = nullptr;
  DWORD engineWord = 0;
  DWORD flags = 0;
  GfxModuleRecord streamModule{};
  GfxModuleRecord engineModule{};
  GfxModuleRecord jobModule{};
  void* job = nullptr;
  BYTE jobSettings[kJobSettingsSize] = {};
  BYTE devMode[kDriverDevModeSize] = {};
  WORD devModeExtra = 0;  // dmDriverExtra of the DEVMODE given
  GfxPageNumbers page{};
  WCHAR documentName[64] = {};
  GfxEngineState state;
  HSURF surface = nullptr;
};

// The PDEV of a surface or handle, or null (ERROR_INVALID_PARAMETER set)
// when the signature does not match.
GfxPdev* GfxPdevOf(DHPDEV pdev);
GfxPdev* GfxPdevOfSurface(SURFOBJ* surface);
// A device surface of ours, of the two given (exactly one must be).
GfxPdev* GfxPdevOfEither(SURFOBJ* a, SURFOBJ* b);

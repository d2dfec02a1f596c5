#pragma once
// The driver's DEVMODE: the 220-byte public DEVMODEW followed by 796 bytes
// of private data, 1016 bytes in all. Every library of the driver copies
// these bytes whole into its own records, so the offsets below are fixed;
// the field accessors (DevModeFields.h) read and write it by offset,
// little-endian.

#include <cstddef>
#include <vector>

#include "platform/print/DevMode.h"
#include "platform/base/types/WinTypes.h"

constexpr WORD kDriverSpecVersion = 0x401;
constexpr WORD kDriverDriverVersion = 0x510;
constexpr WORD kDriverPublicSize = 220;
constexpr WORD kDriverExtraSize = 796;
constexpr WORD kDriverPrivateVersion = 0x1000;
constexpr std::size_t kDriverDevModeSize = 1016;
constexpr std::size_t kSizeRowOffset = 328;
constexpr std::size_t kSizeRowSize = 128;
constexpr std::size_t kTextBlockSize = 280;
constexpr std::size_t kWatermarkBlockSize = 40;

// The copies a job may ask for: the driver's one range, which its pages,
// its capabilities, its printer-settings interface and the designer's print
// dialogs all offer.
constexpr LONG kFewestCopies = 1;
constexpr LONG kMostCopies = 9999;

struct DriverDevMode {
  DEVMODEW dm;                   // 0
  WORD LeadingVersion;           // 220
  WORD ResourceLanguage;         // 222
  WCHAR DriverName[32];          // 224
  DWORD OptionFlagsA;            // 288
  LONG OptionValueA;             // 292
  BYTE Unused296[6];             // 296
  WORD Word302;                  // 302: carried into the job settings
  BYTE InkCodes[16];             // 304
  WORD SettingsMode;             // 320
  SHORT PaperIndex;              // 322
  SHORT SourceIndex;             // 324
  WORD ModeSelector;             // 326
  BYTE SizeRow[kSizeRowSize];    // 328: PresetLevel 330, QualityCode 334, MediaId 336, ColourMode 340,
                                 //      ColourAdjustment 344, SettingsKind 452
  DWORD PrintFlags;              // 456
  DWORD PrintFlagsB;             // 460
  DWORD Flags464;                // 464
  DWORD PrintFlagsC;             // 468
  DWORD PrintFlagsD;             // 472
  WORD PaperGroup476;            // 476
  WORD OptionWord478;            // 478
  BYTE TextBlock[kTextBlockSize];  // 480: strings at 544..704, values at 736..752
  WORD OptionWord760;            // 760
  SHORT RollPaperRow762;         // 762
  DWORD PrePrintStatus;          // 764: pre-print status bits of the job-data exports
  LONG UserPaperWidth;           // 768
  LONG UserPaperLength;          // 772
  WORD UserPaperUnit;            // 776
  WORD OutputPaperSize;          // 778
  LONG PageValue780;             // 780
  LONG ResolutionX;              // 784
  LONG ResolutionY;              // 788
  LONG ScaledPage792;            // 792
  LONG ScaledPage796;            // 796
  LONG BaseResolutionX;          // 800
  LONG BaseResolutionY;          // 804
  LONG AreaExtentX;              // 808
  LONG AreaExtentY;              // 812
  RECT AreaRectA;                // 816
  RECT AreaRectB;                // 832
  LONG AreaExtent2X;             // 848
  LONG AreaExtent2Y;             // 852
  RECT AreaRect2;                // 856
  SHORT LayoutMode;              // 872
  WORD Arrangement874;           // 874
  LONG LayoutValue876;           // 876
  DWORD OptionFlagsB;            // 880
  DWORD OptionFlagsC;            // 884
  DWORD OptionFlagsD;            // 888
  WORD ScalePercent;             // 892
  BYTE Unused894[2];             // 894
  DWORD UnitFlags;               // 896
  WORD BindingEdge;              // 900
  WORD BindingMargin;            // 902
  BYTE WatermarkBlock[kWatermarkBlockSize];  // 904: index 904, flags 908, colour 928, size 932, aspect 936
  DWORD DialogFlags;             // 944
  BYTE Unused948[8];             // 948
  LONG SavedSettingId;           // 956
  BYTE Unused960[54];            // 960
  WORD TrailingVersion;          // 1014
};

static_assert(sizeof(DriverDevMode) == kDriverDevModeSize);
static_assert(offsetof(DriverDevMode, LeadingVersion) == 220);
static_assert(offsetof(DriverDevMode, ResourceLanguage) == 222);
static_assert(offsetof(DriverDevMode, DriverName) == 224);
static_assert(offsetof(DriverDevMode, OptionFlagsA) == 288);
static_assert(offsetof(DriverDevMode, OptionValueA) == 292);
static_assert(offsetof(DriverDevMode, Word302) == 302);
static_assert(offsetof(DriverDevMode, InkCodes) == 304);
static_assert(offsetof(DriverDevMode, SettingsMode) == 320);
static_assert(offsetof(DriverDevMode, PaperIndex) == 322);
static_assert(offsetof(DriverDevMode, SourceIndex) == 324);
static_assert(offsetof(DriverDevMode, ModeSelector) == 326);
static_assert(offsetof(DriverDevMode, SizeRow) == kSizeRowOffset);
static_assert(offsetof(DriverDevMode, PrintFlags) == 456);
static_assert(offsetof(DriverDevMode, PrintFlagsB) == 460);
static_assert(offsetof(DriverDevMode, Flags464) == 464);
static_assert(offsetof(DriverDevMode, PrintFlagsC) == 468);
static_assert(offsetof(DriverDevMode, PrintFlagsD) == 472);
static_assert(offsetof(DriverDevMode, PaperGroup476) == 476);
static_assert(offsetof(DriverDevMode, OptionWord478) == 478);
static_assert(offsetof(DriverDevMode, TextBlock) == 480);
static_assert(offsetof(DriverDevMode, OptionWord760) == 760);
static_assert(offsetof(DriverDevMode, RollPaperRow762) == 762);
static_assert(offsetof(DriverDevMode, PrePrintStatus) == 764);
static_assert(offsetof(DriverDevMode, UserPaperWidth) == 768);
static_assert(offsetof(DriverDevMode, UserPaperLength) == 772);
static_assert(offsetof(DriverDevMode, UserPaperUnit) == 776);
static_assert(offsetof(DriverDevMode, OutputPaperSize) == 778);
static_assert(offsetof(DriverDevMode, PageValue780) == 780);
static_assert(offsetof(DriverDevMode, ResolutionX) == 784);
static_assert(offsetof(DriverDevMode, ResolutionY) == 788);
static_assert(offsetof(DriverDevMode, ScaledPage792) == 792);
static_assert(offsetof(DriverDevMode, BaseResolutionX) == 800);
static_assert(offsetof(DriverDevMode, AreaExtentX) == 808);
static_assert(offsetof(DriverDevMode, AreaRectA) == 816);
static_assert(offsetof(DriverDevMode, AreaRectB) == 832);
static_assert(offsetof(DriverDevMode, AreaExtent2X) == 848);
static_assert(offsetof(DriverDevMode, AreaRect2) == 856);
static_assert(offsetof(DriverDevMode, LayoutMode) == 872);
static_assert(offsetof(DriverDevMode, Arrangement874) == 874);
static_assert(offsetof(DriverDevMode, LayoutValue876) == 876);
static_assert(offsetof(DriverDevMode, OptionFlagsB) == 880);
static_assert(offsetof(DriverDevMode, OptionFlagsC) == 884);
static_assert(offsetof(DriverDevMode, OptionFlagsD) == 888);
static_assert(offsetof(DriverDevMode, ScalePercent) == 892);
static_assert(offsetof(DriverDevMode, UnitFlags) == 896);
static_assert(offsetof(DriverDevMode, BindingEdge) == 900);
static_assert(offsetof(DriverDevMode, BindingMargin) == 902);
static_assert(offsetof(DriverDevMode, WatermarkBlock) == 904);
static_assert(offsetof(DriverDevMode, DialogFlags) == 944);
static_assert(offsetof(DriverDevMode, SavedSettingId) == 956);
static_assert(offsetof(DriverDevMode, TrailingVersion) == 1014);

// Offsets of the fields inside SizeRow and TextBlock and of the watermark
// fields, which the struct keeps as raw bytes because they are copied and
// compared whole.
constexpr std::size_t kOffPresetLevel = 330;
constexpr std::size_t kOffQualityCode = 334;
constexpr std::size_t kOffMediaId = 336;
constexpr std::size_t kOffColourMode = 340;
constexpr std::size_t kOffColourAdjustment = 344;
constexpr std::size_t kOffSettingsKind = 452;
constexpr std::size_t kOffTextString1 = 544;
constexpr std::size_t kTextStringChars = 16;
constexpr std::size_t kOffTextBlockFlags = 748;
constexpr std::size_t kOffWatermarkIndex = 904;
constexpr std::size_t kOffWatermarkFlags = 908;
constexpr std::size_t kOffWatermarkWord912 = 912;
constexpr std::size_t kOffWatermarkWord916 = 916;
constexpr std::size_t kOffWatermarkColor = 928;
constexpr std::size_t kOffWatermarkSize = 932;
constexpr std::size_t kOffWatermarkAspect = 936;
static_assert(kOffSettingsKind + 2 <= kSizeRowOffset + kSizeRowSize);
static_assert(kOffTextString1 + 6 * 2 * kTextStringChars == 736);

// True when candidate is the driver's own buffer as far as current can
// tell: spec and driver versions, sizes, driver name (case-sensitive) and
// the two private version words all agree.
bool IsOwnDriverDevMode(const BYTE* candidate, const BYTE* current);

// Builds in target (1016 bytes) the current settings overlaid with what a
// caller's DEVMODE of any size supplies: the public fields it holds whole,
// in layout order (names bounded to 32 characters and terminated, all other
// fields raw), and min(dmDriverExtra, 796) private bytes from its dmSize
// on. Returns false, with target holding the current settings, when
// dmSize is 0 or does not cover the device name.
bool ConvertCallerDevMode(const BYTE* current, const BYTE* caller, BYTE* target);

// Copies the printer's stored DEVMODE (in its level 2 information, as
// ReadPrinterInfo2 reads it) over current when it is a whole driver buffer
// of the given driver: spec and driver versions, sizes 220 and 796 and the
// driver name (the private version words are not tested). False, with
// current unchanged, otherwise.
bool TakePrinterDriverDevMode(const std::vector<BYTE>& printerInfo2, const WCHAR* driverName, BYTE* current);

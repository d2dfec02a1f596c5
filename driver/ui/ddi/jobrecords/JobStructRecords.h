#pragma once
// The job records that job control asks the driver for (CreateQuibInfo,
// CreateStruct) and hands to the printer's output module. They cross
// library boundaries in one process: fixed layouts with 8-byte pointers,
// each record a zero-filled locked block of global memory and each
// sub-record a block of its own whose address sits in its parent.

#include <cstddef>
#include <cstdint>

#include "platform/base/types/WinTypes.h"

class CJobStructBuilder;
class CDriverSettings;

// CreateStruct types.
constexpr int kJobStructMedia = 0;
constexpr int kJobStructMain = 1;
constexpr int kJobStructPaths = 2;
constexpr int kJobStructModelValues = 10;
constexpr int kJobStructOutputPath = 20;

// Job flags of the request's job block (its 32-bit word at offset 8).
constexpr DWORD kJobFlagSecondSide = 0x1;
constexpr DWORD kJobFlagFaceDown = 0x4;
constexpr DWORD kJobFlagResetWorking = 0x10;
constexpr DWORD kJobFlagPhotoPage = 0x20;
constexpr DWORD kJobFlagMonochrome = 0x80;
constexpr DWORD kJobFlagTurned = 0x100;

struct QuibRequest {
  const BYTE* devMode;       // 1016 bytes are copied
  const BYTE* jobBlock;      // its first 8 bytes pass through; job flags at 8
  const WCHAR* firstText;
  const WCHAR* secondText;
  std::uint64_t value;       // passes through
  const WCHAR* printerName;
};
static_assert(sizeof(QuibRequest) == 48);
static_assert(offsetof(QuibRequest, printerName) == 40);

struct QuibRecord {
  DWORD zero0;
  DWORD pad4;
  CDriverSettings* settings;  // the job's settings (a substitute while a fill runs)
  DWORD flags;                // kQuib* below
  DWORD zero20;
  BYTE* reply;                // copy of the stored status reply, or null
  DWORD replyLength;
  DWORD pad36;
  WCHAR* firstText;
  DWORD firstLength;          // characters
  DWORD pad52;
  WCHAR* secondText;
  DWORD secondLength;
  DWORD pad68;
  std::uint64_t value;        // the request's value
  std::uint64_t jobBlockHead; // the first 8 bytes of the request's job block
  DWORD color;                // dmColor
  BYTE zero92[12];
};
static_assert(sizeof(QuibRecord) == 104);
static_assert(offsetof(QuibRecord, settings) == 8);
static_assert(offsetof(QuibRecord, reply) == 24);
static_assert(offsetof(QuibRecord, firstText) == 40);
static_assert(offsetof(QuibRecord, secondText) == 56);
static_assert(offsetof(QuibRecord, value) == 72);
static_assert(offsetof(QuibRecord, jobBlockHead) == 80);
static_assert(offsetof(QuibRecord, color) == 88);

constexpr DWORD kQuibAlways = 0x1;
constexpr DWORD kQuibDuplexBackFirst = 0x2;
constexpr DWORD kQuibDuplexFrontFirst = 0x4;
constexpr DWORD kQuibDuplexFaceDown = 0x8;
constexpr DWORD kQuibPhotoPage = 0x10;
constexpr DWORD kQuibMonochrome = 0x80;
constexpr DWORD kQuibTurned = 0x100;

struct QuibInfo {
  CJobStructBuilder* builder;
  QuibRecord* record;
  HANDLE printer;  // opened by CreateQuibInfo, closed by DestroyQuibInfo
  DWORD zero24;
  DWORD zero28;
  DWORD zero32;
  DWORD pad36;
};
static_assert(sizeof(QuibInfo) == 40);
static_assert(offsetof(QuibInfo, printer) == 16);

// ---- CreateStruct type 1 ------------------------------------------------------

struct JobBlockRecord {
  WORD kind;
  WORD placement;  // 1, 2 or 3
  LONG first;      // px
  LONG second;     // px
};
static_assert(sizeof(JobBlockRecord) == 12);

struct JobAdjustRecord {
  WORD kind;
  WORD pad2;
  DWORD adjustMode;
  DWORD gain;         // (s + 100) * 1024 / 100, s the signed byte at 408
  WORD value409;
  WORD value410;
  WORD value411;
  WORD value412;
  DWORD value413;
  WORD value414;
  WORD platen;
  WORD rt;
  WORD value418;
};
static_assert(sizeof(JobAdjustRecord) == 32);
static_assert(offsetof(JobAdjustRecord, value413) == 20);
static_assert(offsetof(JobAdjustRecord, value418) == 30);

struct JobInkSetRecord {
  WORD kind;
  WORD pad2;
  DWORD pad4;
  BYTE* codes;        // 260 bytes: the ink codes of the current ink set
  DWORD codeCount;
  DWORD pad20;
  char* firstText;    // 520 bytes, ANSI, at most 62
  DWORD firstLength;
  DWORD pad36;
  char* secondText;   // 520 bytes, ANSI, at most 126
  DWORD secondLength;
  DWORD zero52;
  DWORD zero56;
  DWORD pad60;
};
static_assert(sizeof(JobInkSetRecord) == 64);
static_assert(offsetof(JobInkSetRecord, codes) == 8);
static_assert(offsetof(JobInkSetRecord, firstText) == 24);
static_assert(offsetof(JobInkSetRecord, secondText) == 40);

struct JobExtraRecord {
  WORD kind;
  WORD pad2;
  LONG values[6];  // px
};
static_assert(sizeof(JobExtraRecord) == 28);

struct JobHtRecord {
  WORD kind;
  WORD pad2;
  DWORD pad4;
  BYTE* values;  // 8 bytes: a count and the values
};
static_assert(sizeof(JobHtRecord) == 16);

struct JobBrsRecord {
  DWORD kind;
  DWORD pad4;
  char* resultPath;  // 520 bytes, ANSI
  char* sourcePath;  // 520 bytes, ANSI
};
static_assert(sizeof(JobBrsRecord) == 24);

struct JobStructMain {
  WORD mainKind;
  WORD pad2;
  DWORD colorMode;        // 4
  DWORD modeValueA;       // 8
  DWORD resolutionX;      // 12
  DWORD resolutionY;      // 16
  DWORD qualityValues[2]; // 20
  LONG printable[2];      // 28: px
  LONG imageA[2];         // 36
  LONG imageB[2];         // 44
  DWORD pageValue780;     // 52
  LONG imageOffset;       // 56
  DWORD mediaType;        // 60
  DWORD mediaRows;        // 64: 1 or 2
  DWORD copies;           // 68
  DWORD jobOptions;       // 72
  DWORD processing;       // 76
  DWORD zero80;
  DWORD defaultSource;    // 84
  DWORD paperCode;        // 88
  WORD marker;            // 92: 0xFFFF
  WORD pad94;
  BYTE zero96[8];
  DWORD modeValueB;       // 104
  DWORD pad108;
  JobBlockRecord* block;  // 112
  DWORD borderlessLeft;   // 120: 1/360 inch
  DWORD pad124;
  char* replyText;        // 128: 260 bytes
  JobAdjustRecord* adjust;   // 136
  JobInkSetRecord* inkSet;   // 144
  JobExtraRecord* extra;     // 152
  DWORD optionWord760;       // 160
  DWORD pad164;
  JobHtRecord* ht;           // 168
  DWORD zero176;
  DWORD pad180;
  char* modulePath;          // 184: 520 bytes, ANSI
  JobBrsRecord* brs;         // 192
};
static_assert(sizeof(JobStructMain) == 200);
static_assert(offsetof(JobStructMain, printable) == 28);
static_assert(offsetof(JobStructMain, imageOffset) == 56);
static_assert(offsetof(JobStructMain, copies) == 68);
static_assert(offsetof(JobStructMain, paperCode) == 88);
static_assert(offsetof(JobStructMain, modeValueB) == 104);
static_assert(offsetof(JobStructMain, block) == 112);
static_assert(offsetof(JobStructMain, replyText) == 128);
static_assert(offsetof(JobStructMain, optionWord760) == 160);
static_assert(offsetof(JobStructMain, ht) == 168);
static_assert(offsetof(JobStructMain, modulePath) == 184);
static_assert(offsetof(JobStructMain, brs) == 192);

// ---- CreateStruct type 0 ------------------------------------------------------

struct JobColorRecord {
  DWORD kind;
  LONG value386;
  LONG value388;
  DWORD adjustment350;
  LONG value372;
  LONG value374;
  LONG value390;
  LONG value392;
  LONG value394;
  DWORD flag396;
};
static_assert(sizeof(JobColorRecord) == 40);

struct JobStructMedia {
  WORD mediaKind;
  WORD pad2;
  DWORD mediaClass;      // 4
  DWORD zero8;
  BYTE outputClass;      // 12
  BYTE pad13[3];
  DWORD geometry[6];     // 16: of the paper's model row
  DWORD rowValue;        // 40: 180, 220 for paper kind 3, or the row's own
  DWORD zero44;
  BYTE* headCodes;       // 48: 32 bytes
  char* calibrationData; // 56: 520 bytes, ANSI
  BYTE* iwf;             // 64: a count and that many bytes
  BYTE* highPrecision;   // 72 (media kind above 2)
  char* calibrationFile; // 80 (media kind above 2)
  JobColorRecord* color; // 88 (media kind above 2)
};
static_assert(sizeof(JobStructMedia) == 96);
static_assert(offsetof(JobStructMedia, headCodes) == 48);
static_assert(offsetof(JobStructMedia, color) == 88);

// ---- CreateStruct type 2 ------------------------------------------------------

struct JobStructPaths {
  char* firstPath;           // 520 bytes, ANSI
  char* secondPath;          // 520 bytes, ANSI
  char** list;               // n pointers followed by n 520-byte ANSI strings
  DWORD count;               // n
  DWORD pad28;
  std::uint64_t value;       // the record's value at 72
  std::uint64_t jobBlockHead; // the record's value at 80
};
static_assert(sizeof(JobStructPaths) == 48);
static_assert(offsetof(JobStructPaths, value) == 32);
static_assert(offsetof(JobStructPaths, jobBlockHead) == 40);

constexpr std::size_t kJobPathBytes = 520;
constexpr std::size_t kReplyTextBytes = 260;
constexpr std::size_t kHeadCodeBytes = 32;

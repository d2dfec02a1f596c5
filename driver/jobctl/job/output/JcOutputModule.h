#pragma once
// The job's one renderer and printer-output binding: the imaging module
// (which rasterises band by band), the driver UI's job-record exports and
// the output library (which receives the bands). The page pipeline reaches
// it only through its table of 23 operations.

#include "driver/jobctl/job/output/JcOutputState.h"
#include "driver/jobctl/job/pages/JcRect.h"
#include "modules/pravimg/ImagingApi.h"
#include "driver/output/OutputApi.h"
#include "platform/base/types/WinTypes.h"

class JcColourAdjustment;
struct JcJobContext;
struct JcGlyphLru;
struct JobInfoRequest;
struct QuibInfo;
struct QuibRequest;
struct JcOutputModule;

struct JcOutputOps {
  int (*create)(JcJobContext* job);
  int (*destroy)(JcJobContext* job);
  int (*close)(JcJobContext* job);
  DWORD (*pageStart)(JcJobContext* job, DWORD layout[2]);
  int (*pageEnd)(JcJobContext* job, int cancelled);
  int (*bandStart)(JcJobContext* job, JcRect* band, DWORD units);
  int (*pathStart)(JcJobContext* job, const BYTE* record);
  int (*pathEnd)(JcJobContext* job, const BYTE* record);
  int (*textBox16)(JcJobContext* job, const BYTE* record, const BYTE* part1, const BYTE* box, const BYTE* part3);
  int (*textBox32)(JcJobContext* job, const BYTE* record, const BYTE* part1, const BYTE* box, const BYTE* part3);
  int (*glyphs16)(JcJobContext* job, const BYTE* record, const BYTE* glyph, JcOutputModule* module);
  int (*glyphs32)(JcJobContext* job, const BYTE* record, const BYTE* glyph, JcOutputModule* module);
  int (*cacheEvicted)(JcJobContext* job, DWORD slot, JcOutputModule* module);
  int (*subPath)(JcJobContext* job, const BYTE* record, const BYTE* points, JcOutputModule* module);
  int (*image16)(JcJobContext* job, const BYTE* record, const BYTE* bitmap, const BYTE* source, const BYTE* mask,
                 const BYTE* maskHead, const LONG* tileOrigin);
  int (*image32)(JcJobContext* job, const BYTE* record, const BYTE* bitmap, const BYTE* source, const BYTE* mask,
                 const BYTE* maskHead, const LONG* tileOrigin);
  int (*objectBand)(JcJobContext* job, const LONG offset[2]);
  int (*clip)(JcJobContext* job, const BYTE* record);
  int (*pen)(JcJobContext* job, const BYTE* record);
  int (*brush)(JcJobContext* job, const BYTE* record);
  int (*textColour)(JcJobContext* job, const BYTE* record);
  int (*mix)(JcJobContext* job, const BYTE* record);
  int (*notify)(JcJobContext* job, int after);
};

// The imaging entry points by ordinal (null where the module lacks one).
struct JcImagingEntries {
  ImgOpenFn open;
  ImgHandleFn close, pageEnd, pageAbandon, discardPath, closeFigure, keepPath, saveClip, restoreClip, stroke;
  ImgValueFn pageStart, bandStart, pageOptions, penWidth, penHeight, endCap, join, miterLimit, rasterCode, fill;
  ImgTwoValuesFn moveTo32, moveOrigin, clipPath, pixel, pageResolution;
  ImgPoints32Fn lineTo32;
  ImgBeziers32Fn bezierTo32;
  ImgValuesFn arcValues, ellipseValues, arcTo23, arcTo39;
  ImgRectFn rectangle;
  ImgRoundRectFn roundRect;
  ImgSpans32Fn spans32;
  ImgDashFn dashes;
  ImgColourFn colour;
  ImgPatternFn pattern;
  ImgTransformFn setTransform;
  ImgScaleFn scale;
  ImgImageFn image;
  ImgGlyphFn glyph;
  ImgPaletteFn palette;
};

struct JcOutputEntries {
  OutputOpenFn open;
  OutputCloseFn close;
  OutputPageStartFn pageStart;
  OutputPageEndFn pageEnd;
  OutputPageEndStatusFn pageEndStatus;
  OutputBandFn band;
  OutputBandExFn bandEx;
};

// The driver UI's job-record exports (ordinals 100 to 103), as it declares
// them. Job control's request is the UI's QuibRequest, and it hands its
// job-information handle where DestroyStruct's result goes.
struct JcDriverUiEntries {
  INT_PTR (*createStruct)(int type, QuibInfo* info, ...);
  void (*destroyStruct)(int type, void* structure, int* result);
  QuibInfo* (*createQuibInfo)(const QuibRequest* request);
  BOOL (*destroyQuibInfo)(QuibInfo* info);
};

// The preview target: a pixel buffer with a 52-byte header whose u32 at +4
// is its width in pixels.
struct JcPreviewTarget {
  BYTE* buffer;
  DWORD bufferBytes;
  LONG x;
  LONG y;
  float scale;
};

struct JcOutputModule {
  JcOutputOps ops;
  JcGlyphLru* glyphCache;
  DWORD glyphCacheEntries;  // 500
  DWORD glyphCacheBytes;    // 5 MiB
  DWORD glyphMaxSize;       // 248 pixels each way
  JcPreviewTarget* preview;
  float previewScale;
  DWORD previewWidth;  // pixels of a row the imaging module renders for the preview
  DWORD rotate;
  DWORD width;
  DWORD height;
  DWORD margin;
  WORD resolutionX;
  WORD resolutionY;
  WORD modelHigh;
  WORD modelLow;
  WORD orientation;
  WORD flip;
  WORD gutterAxis;
  WORD keptOrientation;
  WORD keptFlip;
  WORD bandUnit;       // 64 lines
  WORD bandDirection;  // 1 to 4
  WORD bandCount;
  WORD bandState;      // 1 before the first band, 2 between bands, 3 after the last
  JcRect band;
  DWORD bandLines;
  HMODULE imagingLibrary;
  HMODULE outputLibrary;
  HMODULE driverUiLibrary;
  JcOutputState state;  // drawing state and caches
  JcImagingEntries img;
  DWORD capabilities;
  WORD pageMode;
  ImgHandle imaging;
  DWORD reserved500;
  DWORD stateWord;  // bit 0x1: an imaging page is open
  ImgTransform transform;
  LONG origin[2];
  JcOutputEntries out;
  JcDriverUiEntries ui;
  void* outputContext;
  // The colour adjustments of the job's settings, applied to every drawn
  // unit before the output library gets it; null when they ask for none.
  JcColourAdjustment* colours;
};

constexpr DWORD kOutputPageOpen = 0x1;

// Builds the job's module (printing); 1 or 0, the module then absent.
int JcCreateOutputModule(JcJobContext* job);
// The operation table every module carries.
const JcOutputOps& JcOutputOperations();
// The module's service routine: hatch patterns (kind 1) and dash lengths
// (kind 2) for the imaging module and the selection routines.
struct JcServiceRequest {
  DWORD modelHigh;
  DWORD modelLow;
  DWORD resolutionX;
  DWORD resolutionY;
  DWORD penWidth;
  DWORD kind;
  DWORD index;
  void* output;
};
DWORD JcOutputService(const JcServiceRequest* request);

// The preview twin.
int JcCreatePreviewModule(JcJobContext* job);
int JcPreviewPageStart(JcJobContext* job, JcPreviewTarget* target);
int JcPreviewPageEnd(JcJobContext* job, JcPreviewTarget* target);
void JcFreePreviewModule(JcJobContext* job);

// Records of the band hand-over.
constexpr DWORD kPreviewHeaderBytes = 52;

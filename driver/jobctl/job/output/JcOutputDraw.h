#pragma once
// The drawing operations of the output module: they turn display-list
// records into calls of the imaging module, keeping the page's drawing
// state and what the imaging module holds so that a value is sent only when
// it changes. Each answers 1, or 0 when an imaging call fails.

#include "driver/jobctl/job/output/JcOutputModule.h"

// Fills operations 6 to 11, 13 to 15 and 17 to 21 of the table.
void JcFillDrawingOps(JcOutputOps* ops);
void JcFreeDrawingBuffers(JcOutputState* state);
void JcInitModuleGeometry(JcJobContext* job, JcOutputModule* module);
// Looks up the imaging entries of the module's imaging library.
void JcBindImagingEntries(JcOutputModule* module);

// -1 on failure, 5 for an invisible pen, else the style.
int JcSelectPen(JcJobContext* job, int colourB);
// -1 on failure, 1 no brush, 2 hatched, 3 pattern, 0 solid.
int JcSelectBrush(JcJobContext* job, int background);
// Draws the collected path: flags 0x8 fill, 0x4 stroke, 0x20 stroke with the brush.
int JcDrawPath(JcJobContext* job, DWORD flags, LONG fillMode);
// Brush patterns as the imaging module takes them: 4-byte red, green,
// blue, 0 pixels, or one grey byte per pixel. Empty for other kinds.
std::vector<BYTE> JcPatternToRgb(const BYTE* bitmap, DWORD* rowBytes);
std::vector<BYTE> JcPatternToGrey(const BYTE* bitmap, DWORD* rowBytes);
// Decodes run-length rows into rowBytes x height bytes (zero elsewhere).
bool JcDecodeRle8(const BYTE* data, std::size_t bytes, DWORD width, DWORD height, DWORD rowBytes, BYTE* out);
bool JcDecodeRle4(const BYTE* data, std::size_t bytes, DWORD width, DWORD height, DWORD rowBytes, BYTE* out);
// The band-out routine the imaging module calls with each unit of 64 rows.
WORD JcBandOut(WORD kind, WORD unit, BYTE* pixels, DWORD rows, void* context, const ImgRect* changed);
// The preview band-out routine: rows into the preview target.
WORD JcPreviewBandOut(WORD kind, WORD unit, BYTE* pixels, DWORD rows, void* context, const ImgRect* changed);

#pragma once
// One photograph of a page: the image pieces that make it, the engine
// instance that analysed it, where each piece lies in the photograph's
// pixel grid, and the corrected pixels each piece asks for while it is
// drawn.

#include <vector>

#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/job/pages/JcRect.h"
#include "platform/base/types/WinTypes.h"

class JcImageObject;
struct JcEngineCalls;

// Group flags.
constexpr DWORD kPhotoRedFirst = 0x1;
constexpr DWORD kPhotoPreview = 0x2;
constexpr DWORD kPhotoEachImage = 0x4;
constexpr DWORD kPhotoLines = 0x8;
constexpr DWORD kPhotoNotPlainCopy = 0x10;
constexpr DWORD kPhotoOneBitmap = 0x20;
constexpr DWORD kPhotoScalesDiffer = 0x40;
// Layout bits.
constexpr DWORD kLayoutColumn = 0x1;
constexpr DWORD kLayoutRow = 0x2;
constexpr DWORD kLayoutOneColumn = 0x4;
constexpr DWORD kLayoutOneRow = 0x8;
// Image-object marks.
constexpr DWORD kImageFed = 0x40000000;
constexpr DWORD kImageRegistered = 0x10000000;

struct JcPoint {
  LONG x = 0;
  LONG y = 0;
};

// What the grouping hands to the analysis of one photograph.
struct JcPhotoRequest {
  PceEngine* engine = nullptr;
  std::vector<JcImageObject*> members;  // in the order they enrolled
  JcRect rect;                          // union of their destinations
  WORD kind = 0;
  WORD compression = 0;
  DWORD budget = 0;
  DWORD flags = 0;
  LONG number = 0;
  DWORD layout = 0;
  bool single = false;
  LONG smallestScale[2] = {0, 0};
  PceSettings settings{};
};

struct JcPhotoGroup {
  const JcEngineCalls* calls = nullptr;
  PceEngine* engine = nullptr;
  PceInstance* instance = nullptr;
  std::vector<JcImageObject*> members;
  JcRect rect;
  WORD bitsPerPixel = 24;
  WORD compression = 0;
  DWORD budget = 0;
  DWORD flags = 0;
  LONG number = 0;
  DWORD state = 0;        // kPhotoSingle
  LONG analysis[2] = {0, 0};  // the grid the engine analyses (width, height)
  LONG destination[2] = {0, 0};
  LONG working[2] = {0, 0};   // the instance's output grid, as the engine set it up
  JcPoint corner;             // top-left of the pieces' destinations
  DWORD layout = 0;
  LONG smallestScale[2] = {0, 0};
  PceSettings settings{};
  std::vector<JcPoint> positions;  // each member's place in the analysed grid

  JcPhotoGroup() = default;
  ~JcPhotoGroup();
  JcPhotoGroup(const JcPhotoGroup&) = delete;
  JcPhotoGroup& operator=(const JcPhotoGroup&) = delete;
  DWORD PixelFormat() const { return (flags & kPhotoRedFirst) ? 1 : 2; }
  bool Single() const { return state & 0x1; }
};
constexpr DWORD kPhotoSingle = 0x1;

// Builds and analyses the photograph (the group's constructor): on any
// refusal of the engine the photograph prints uncorrected. Null only when
// memory runs out.
JcPhotoGroup* JcAnalyseImage(const JcPhotoRequest& request, const JcEngineCalls& calls);
// Places every member in the photograph's source-pixel grid; the total size
// and the start piece's place come back. False when the layout is not
// usable.
bool JcLayoutPieces(const JcPhotoGroup& group, std::vector<JcPoint>* table, LONG total[2], JcPoint* start);
// Whether the pieces of one bitmap come in reading order.
bool JcCheckPieceOrder(const JcPhotoGroup& group);
// 1 registered; 0 for a piece of another group, one already registered or
// a refusal (the group's instance is then gone).
int JcRegisterPiece(JcPhotoGroup& group, JcImageObject* image, JcPoint at);
// The corrected pixels of the piece as it is drawn now (a packed bitmap of
// its own), with its source rectangle; null to draw it uncorrected.
BYTE* JcCorrectImagePiece(JcPhotoGroup& group, JcImageObject* image, JcRect* source);
void JcFreeCorrectedPiece(BYTE* block);

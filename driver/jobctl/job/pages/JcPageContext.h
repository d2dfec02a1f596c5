#pragma once
// One logical page placed in a slot of a sheet: its page file and chain,
// its display list and where it lies on the sheet.

#include "driver/jobctl/job/pages/JcRect.h"
#include "platform/base/types/WinTypes.h"

struct JcJobContext;
struct JcObjectList;
class JcPageChain;
class JcCorrector;

struct JcPageContext {
  JcJobContext* job;
  WCHAR pageFile[260];       // empty: a blank page
  JcPageChain** chainSlot;   // the cell that holds the page's chain
  DWORD recordBytes;         // the page's record stream, once the chain is open
  DWORD renderCode;          // 3 when made; the sheet pass's colour-mode code
  LONG placement[2];         // added to object rectangles in the band test
  LONG margins[2];           // the margin of the page inside its N-up cell
  JcObjectList* displayList;
  DWORD flagUnion;           // the flags of every object of the list together
  DWORD pageFlags;
  JcRect band;               // the current band (banding mode)
  JcRect pageRect;           // the page's area on the sheet
  JcRect fullRect;           // that area before cropping
  JcRect cellRect;           // the page's N-up cell
  JcCorrector* corrector;
  LONG tileOrigin[2];        // the current poster tile
  DWORD tileIndex;
  DWORD rotationCode;        // 1 to 4; 3 and 4 are quarter turns
  bool chainOpened;          // the chain in the slot opened whole
};

// Page flags.
constexpr DWORD kPagePlaced = 0x1;
constexpr DWORD kPageLastUse = 0x2;
constexpr DWORD kPageOutsideBand = 0x4;
constexpr DWORD kPageSharedList = 0x8;
constexpr DWORD kPageListComplete = 0x10;

// Blocks of the job's heaps carry an 8-byte back pointer to their heap.
void* JcAllocPageContext(JcJobContext* job);
void* JcHeapAlloc(std::size_t size, JcJobContext* job);
void* JcCacheHeapAlloc(std::size_t size, JcJobContext* job);
void JcPageHeapFree(void* block);

JcPageContext* JcInitPageContext(JcPageContext* page, JcJobContext* job, LPCWSTR name, int lastUse,
                                 JcPageChain** chainSlot, JcObjectList* sharedList);
// Destroys the chain, the corrector and (unless shared) the display list.
void JcReleasePageContext(JcPageContext* page);
void JcSetPagePlacement(JcPageContext* page, const LONG pair[2]);
int JcGetPagePlacement(const JcPageContext* page, LONG pair[2]);
DWORD JcGetPageOrientation(const JcPageContext* page);

// Page scans for the sheet pass.
DWORD JcPageRecordBytes(JcPageContext* page);
DWORD JcPageRecordClass(JcPageContext* page);
DWORD JcPageHasManyBlits(JcPageContext* page);
DWORD JcPageHasFlagPair(JcPageContext* page);
DWORD JcPageIsBlackAndWhite(JcPageContext* page);

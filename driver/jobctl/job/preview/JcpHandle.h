#pragma once
// The state of one preview of a spooled job: the job context the preview
// renders with (its settings taken from the job file), the page list of
// the pages analysed so far, the paper margins the driver UI reports, the
// display lists kept from the last render of each N-up position and the
// locks that serialise list, geometry and rendering.

#include <atomic>

#include "driver/jobctl/job/preview/JcPageList.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/kernelobjects/CriticalSection.h"

struct JcJobContext;
struct JcObjectList;

// Handle flags.
constexpr DWORD kJcpDuplicate = 0x1;
constexpr DWORD kJcpFirstPage = 0x2;

constexpr std::size_t kJcpOverlayBytes = 548;
constexpr std::size_t kJcpUiPathOffset = 1560;  // in the JCPInit record

// What the original handle owns and its duplicates share.
struct JcpShared {
  JcPageListFile list;
  BYTE devMode[1016];
  DWORD devModeBytes = 0;
  CRITICAL_SECTION listLock;       // the page list, its page files and each page's render
  CRITICAL_SECTION geometryLock;   // sheet geometry and the settings changes of a whole-poster render
};

struct JcpHandle {
  BYTE overlayBlock[kJcpOverlayBytes] = {};
  JcpShared* shared = nullptr;
  WString spoolFolder;  // with its trailing separator
  DWORD handleFlags = 0;
  DWORD pagesPending = 0;
  DWORD lastSheetNumber = 0;
  DWORD pagesPerSheet = 0;
  SHORT savedOrientation = 0;
  JcJobContext* job = nullptr;
  WCHAR uiLibraryPath[260] = {};
  LONG margins[4] = {0, 0, 0, 0};  // left, top, right, bottom, device pixels
  LONG paperLength = 0;
  JcObjectList* cachedLists[4] = {};
  WString cachedNames[4];
  bool offsetsFetched = false;
  // Renders on one handle run one at a time (each makes and frees the
  // handle's preview module); cancel and progress stay free of it.
  CRITICAL_SECTION renderLock;
  // The progress last reported, never going back within a render.
  std::atomic<DWORD> progressDone{0};
  std::atomic<DWORD> progressTotal{0};
};

// Holds a critical section for a scope.
class JcLock {
 public:
  explicit JcLock(CRITICAL_SECTION* section) : m_section(section) { EnterCriticalSection(section); }
  ~JcLock() { LeaveCriticalSection(m_section); }
  JcLock(const JcLock&) = delete;
  JcLock& operator=(const JcLock&) = delete;

 private:
  CRITICAL_SECTION* m_section;
};

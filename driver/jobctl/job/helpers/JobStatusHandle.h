#pragma once
// The in-process object of a job's shared status block, made by the
// spooler-side hook and handed to job control, which uses its mapping and
// its monitor (run-state) mutex. Both libraries read it, so its field order
// is fixed.

#include <cstddef>

#include "platform/base/types/WinTypes.h"

struct JobStatusHandle {
  WCHAR* name;
  HANDLE mapping;
  HANDLE* deviceDataHandles;
  HANDLE* pageDataHandles;
  HANDLE requestMutex;
  HANDLE monitorMutex;
  HANDLE prePrintMutex;
  WCHAR nameBuffer[512];
  // How many handles each array holds: the blocks this handle made. The
  // block's own counts may include blocks of an earlier job's handle.
  DWORD deviceDataHeld;
  DWORD pageDataHeld;
};

// Offsets in the 60-byte JobStatusBlock that job control touches.
namespace jsb {
constexpr std::size_t kSize = 60;
constexpr std::size_t kPagesSent = 28;
constexpr std::size_t kPagesExpected = 32;
constexpr std::size_t kBandsDone = 36;
constexpr std::size_t kBandsTotal = 40;
constexpr std::size_t kRunState = 44;
}  // namespace jsb

/*
 * Reaches a dynamically loaded face-detection library through its export ordinals. PceFaceTlsAlloc
 * must come first; PceFaceLoadModule then stores the module in a cell of the calling thread, and
 * the wrappers find it there through Resolve, so they work only on a thread that has loaded it.
 * Starting and stopping are counted for the process under a named mutex, apart from the per-thread
 * loading. The last stop therefore has to come before its thread unloads the module.
 */
#include "driver/jobctl/engine/face/PceFaceBinding.h"

#include "driver/jobctl/engine/PceMemory.h"
#include "driver/ui/config/driverinfo/DriverInfo.h"
#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/processes/ThreadLocalSlots.h"
#include "platform/system/kernelobjects/Wait.h"

int32_t PceFaceInitCount = 0;

namespace {

// One slot index serves the whole process; TLS_OUT_OF_INDEXES marks that there is none, and
// PceFaceTlsGet then answers null.
DWORD g_slot = TLS_OUT_OF_INDEXES;

struct PceFaceCell {
  HMODULE module;
};

PceFaceCell* ThreadCell() { return static_cast<PceFaceCell*>(PceFaceTlsGet()); }

// MAKEINTRESOURCEA packs the number into the name argument, so GetProcAddress searches by ordinal
// and not by name.
FARPROC Resolve(uint16_t ordinal) {
  const PceFaceCell* cell = ThreadCell();
  if (cell == nullptr || cell->module == nullptr) return nullptr;
  return GetProcAddress(cell->module, MAKEINTRESOURCEA(ordinal));
}

// The cast to Fn is unchecked, so the type must match the export's real signature. A caller cannot
// tell a missing entry from a library that itself answers -1.
template <typename Fn, typename... Args>
int32_t Call(uint16_t ordinal, Args... args) {
  const FARPROC entry = Resolve(ordinal);
  if (entry == nullptr) return -1;
  return reinterpret_cast<Fn>(entry)(args...);
}

template <typename Handle, typename Fn, typename... Args>
Handle* CallForHandle(uint16_t ordinal, Args... args) {
  const FARPROC entry = Resolve(ordinal);
  if (entry == nullptr) return nullptr;
  return reinterpret_cast<Fn>(entry)(args...);
}

// The named mutex, held: null when it cannot be made or had within the wait.
HANDLE TakeInitMutex() {
  // An existing mutex of this name is opened, not made anew, and FALSE claims no ownership, so the
  // wait is needed in either case.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, kPceFaceMutexName);
  if (mutex == nullptr) return nullptr;
  const DWORD wait = WaitForSingleObject(mutex, kPceFaceMutexWait);
  // An abandoned mutex also belongs to the waiter: its former owner thread ended without releasing
  // it.
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return nullptr;
  }
  return mutex;
}

// Must run on the thread that took the mutex, since Windows lets only the owner release it.
void GiveInitMutex(HANDLE mutex) {
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

void FreeCell(PceFaceCell* cell) {
  PceMemRelease(cell);
}

} // namespace

int32_t PceFaceTlsAlloc() {
  g_slot = TlsAlloc();
  return g_slot == TLS_OUT_OF_INDEXES ? 0 : 1;
}

// TlsFree does not release the cells the slot points to, so threads should unload their modules
// first.
void PceFaceTlsFree() {
  if (g_slot != TLS_OUT_OF_INDEXES) TlsFree(g_slot);
  g_slot = TLS_OUT_OF_INDEXES;
}

BOOL PceFaceTlsSet(void* cell) { return TlsSetValue(g_slot, cell); }

void* PceFaceTlsGet() { return g_slot == TLS_OUT_OF_INDEXES ? nullptr : TlsGetValue(g_slot); }

int32_t PceFaceLoadModule(LPCWSTR dataFilePath) {
  if (dataFilePath == nullptr) return 0;
  WCHAR path[MAX_PATH] = {};
  // A failed read empties the path, so a partly filled buffer is not loaded.
  if (!ReadInfoKeyPath(kKeyFaceModule64, path, MAX_PATH, dataFilePath, TRUE)) path[0] = 0;
  HMODULE module = path[0] != 0 ? LoadLibraryW(path) : nullptr;
  if (module == nullptr) return 0;
  PceFaceCell* made = nullptr;
  // A cell left by an earlier load on this thread is used again. made stays null in that case, so
  // the failure paths give back only a cell taken in this call.
  if (PceFaceTlsGet() == nullptr) {
    made = static_cast<PceFaceCell*>(PceMemTake(sizeof(PceFaceCell), 1));
    if (made == nullptr || !PceFaceTlsSet(made)) {
      FreeCell(made);
      FreeLibrary(module);
      return 0;
    }
  }
  PceFaceCell* cell = ThreadCell();
  if (cell == nullptr) {
    FreeCell(made);
    PceFaceTlsSet(nullptr);
    FreeLibrary(module);
    return 0;
  }
  cell->module = module;
  return 1;
}

// The slot is cleared after the cell is released, so a second call finds nothing to do and the
// next load takes a new cell.
int32_t PceFaceUnloadModule() {
  PceFaceCell* cell = ThreadCell();
  if (cell != nullptr && cell->module != nullptr) {
    FreeLibrary(cell->module);
    cell->module = nullptr;
    FreeCell(cell);
    PceFaceTlsSet(nullptr);
  }
  return 1;
}

// The mutex stays held across the library's own start, so two threads cannot both see a count of 0
// and start it. Three successful calls start it once and leave the count at 3; only the third
// PceFaceTermLibrary stops it.
int32_t PceFaceInitLibrary(int32_t value) {
  HANDLE mutex = TakeInitMutex();
  if (mutex == nullptr) return -1;
  if (PceFaceInitCount > 0) {
    ++PceFaceInitCount;
    GiveInitMutex(mutex);
    return 0;
  }
  const FARPROC start = Resolve(kPravFaceStartup);
  if (start == nullptr) {
    GiveInitMutex(mutex);
    return -1;
  }
  const int32_t answer = reinterpret_cast<PravFaceStartFn>(start)(value);
  // A start the library refused is no start: the next caller tries again.
  PceFaceInitCount = answer == 0 ? 1 : 0;
  GiveInitMutex(mutex);
  return answer;
}

int32_t PceFaceTermLibrary(int32_t value) {
  HANDLE mutex = TakeInitMutex();
  if (mutex == nullptr) return -1;
  int32_t answer = 0;
  if (PceFaceInitCount == 1) {
    const FARPROC stop = Resolve(kPravFaceShutdown);
    // If the ordinal cannot be found the count stays 1, so the stop can be tried again from a
    // thread that has the module.
    if (stop == nullptr) {
      answer = -1;
    } else {
      // Cleared before the call, so the next PceFaceInitLibrary starts the library again whatever
      // the stop answers.
      PceFaceInitCount = 0;
      answer = reinterpret_cast<PravFaceStartFn>(stop)(value);
    }
  } else if (PceFaceInitCount > 1) {
    --PceFaceInitCount;
  }
  GiveInitMutex(mutex);
  return answer;
}

// When the entry cannot be resolved the outputs are not written, so test the answer before reading
// them.
int32_t PceFaceGetVersion(int32_t* major, int32_t* minor) {
  return Call<PravFaceVersionFn>(kPravFaceVersion, major, minor);
}

int32_t PceFaceFreeWork() { return Call<PravFaceVoidFn>(kPravFaceFreeWork); }

int32_t PceFaceReleaseLibrary() { return Call<PravFaceVoidFn>(kPravFaceReleaseLibrary); }

PravFaceDetector* PceFaceCreateDetector(int32_t value) {
  return CallForHandle<PravFaceDetector, PravFaceCreateDetectorFn>(kPravFaceCreateDetector, value);
}

int32_t PceFaceDeleteDetector(PravFaceDetector* detector) {
  return Call<PravFaceDeleteDetectorFn>(kPravFaceDeleteDetector, detector);
}

PravFaceResult* PceFaceCreateResult() {
  return CallForHandle<PravFaceResult, PravFaceCreateResultFn>(kPravFaceCreateResult);
}

int32_t PceFaceDeleteResult(PravFaceResult* result) {
  return Call<PravFaceDeleteResultFn>(kPravFaceDeleteResult, result);
}

// The pixels are handed over as a pointer without a copy, so they must stay valid during the call.
int32_t PceFaceDetect(PravFaceDetector* detector, const uint8_t* pixels, int32_t width, int32_t height,
                      int32_t kind, PravFaceResult* result) {
  return Call<PravFaceDetectFn>(kPravFaceDetect, detector, pixels, width, height, kind, result);
}

int32_t PceFaceGetCount(PravFaceResult* result, int32_t* count) {
  return Call<PravFaceCountFn>(kPravFaceCount, result, count);
}

int32_t PceFaceGetFace(PravFaceResult* result, int32_t index, PravFacePoint* corner1, PravFacePoint* corner2,
                       PravFacePoint* corner3, PravFacePoint* corner4, int32_t* confidence) {
  return Call<PravFaceGetFn>(kPravFaceGet, result, index, corner1, corner2, corner3, corner4, confidence);
}

int32_t PceFaceGetSetting21(PravFaceDetector* detector, int32_t* value) {
  return Call<PravFaceReadSettingFn>(kPravFaceSizeRule, detector, value);
}

int32_t PceFaceSetting18(PravFaceDetector* detector, int32_t value) {
  return Call<PravFaceSettingFn>(kPravFacePyramidSteps, detector, value);
}

int32_t PceFaceSetting30(PravFaceDetector* detector, int32_t value) {
  return Call<PravFaceSettingFn>(kPravFaceMergeStrength, detector, value);
}

int32_t PceFaceSetting32(PravFaceDetector* detector, int32_t value) {
  return Call<PravFaceSettingFn>(kPravFaceCascades, detector, value);
}

int32_t PceFaceSetting34(PravFaceDetector* detector, int32_t value) {
  return Call<PravFaceSettingFn>(kPravFaceBoxGrowth, detector, value);
}

// The argument is read before the module lookup, so it must point to four values even when no
// library is loaded.
int32_t PceFaceSetSearchRect(PravFaceDetector* detector, const int32_t* rectangle) {
  // The library gets a copy of its own for the call.
  int32_t copy[4] = {rectangle[0], rectangle[1], rectangle[2], rectangle[3]};
  return Call<PravFaceRectFn>(kPravFaceSearchRect, detector, static_cast<const int32_t*>(copy));
}

int32_t PceFaceSetting42(PravFaceDetector* detector, int32_t value) {
  return Call<PravFaceSettingFn>(kPravFaceThreshold, detector, value);
}

int32_t PceFaceSetting48(PravFaceDetector* detector, int32_t first, int32_t second) {
  return Call<PravFacePairFn>(kPravFaceSizeRange, detector, first, second);
}

#pragma once
// The binding of the face-detection library (driver-module key "KVFVSG0164"):
// the library's module handle per thread, loaded and unloaded per job by job
// control; the process-wide start and stop under the named mutex; and one
// thin wrapper per ordinal. Nothing in the engine calls the library except
// through these wrappers.
//
// A wrapper looks up the calling thread's module, resolves its ordinal at
// every call and returns the library's answer unchanged; without a module or
// ordinal it calls nothing and answers -1 (null for handle results).

#include "modules/pravface/PravFace.h"
#include "platform/base/types/WinTypes.h"

#include <cstdint>

// Outstanding successful starts of the library in this process; changed only
// while the named mutex is held.
extern int32_t PceFaceInitCount;

constexpr const WCHAR* kPceFaceMutexName = u"hOndixVisageInitializationMutex001";
constexpr DWORD kPceFaceMutexWait = 10000;

// The thread slot, allocated at process attach and freed at detach.
int32_t PceFaceTlsAlloc();
void PceFaceTlsFree();
BOOL PceFaceTlsSet(void* cell);
void* PceFaceTlsGet();

// Loads the library that the driver data file names under "KVFVSG0164" for
// the calling thread: 1 when loaded and recorded, else 0. Job control passes
// the data-file path of its job.
int32_t PceFaceLoadModule(LPCWSTR dataFilePath);
// Frees the calling thread's library and cell; always 1.
int32_t PceFaceUnloadModule();

// Starts the library once per process (ordinal 2): 0 when it was started
// already, else ordinal 2's answer; -1 when the mutex, the module or the
// ordinal fails. The count stays 0 when ordinal 2 fails.
int32_t PceFaceInitLibrary(int32_t value);
// Stops it when the last start is undone (ordinal 3): 0 while other starts
// remain or when none is outstanding, else ordinal 3's answer; -1 on failure.
int32_t PceFaceTermLibrary(int32_t value);

int32_t PceFaceGetVersion(int32_t* major, int32_t* minor);                      // 1
int32_t PceFaceFreeWork();                                                        // 6
int32_t PceFaceReleaseLibrary();                                                  // 7
PravFaceDetector* PceFaceCreateDetector(int32_t value);                           // 10
int32_t PceFaceDeleteDetector(PravFaceDetector* detector);                        // 11
PravFaceResult* PceFaceCreateResult();                                            // 12
int32_t PceFaceDeleteResult(PravFaceResult* result);                              // 13
int32_t PceFaceDetect(PravFaceDetector* detector, const uint8_t* pixels, int32_t width, int32_t height,
                      int32_t kind, PravFaceResult* result);                      // 14
int32_t PceFaceGetCount(PravFaceResult* result, int32_t* count);                  // 15
int32_t PceFaceGetFace(PravFaceResult* result, int32_t index, PravFacePoint* corner1, PravFacePoint* corner2,
                       PravFacePoint* corner3, PravFacePoint* corner4, int32_t* confidence); // 16
int32_t PceFaceGetSetting21(PravFaceDetector* detector, int32_t* value);          // 21
int32_t PceFaceSetting18(PravFaceDetector* detector, int32_t value);              // 18
int32_t PceFaceSetting30(PravFaceDetector* detector, int32_t value);              // 30
int32_t PceFaceSetting32(PravFaceDetector* detector, int32_t value);              // 32
int32_t PceFaceSetting34(PravFaceDetector* detector, int32_t value);              // 34
int32_t PceFaceSetSearchRect(PravFaceDetector* detector, const int32_t* rectangle); // 40
int32_t PceFaceSetting42(PravFaceDetector* detector, int32_t value);              // 42
int32_t PceFaceSetting48(PravFaceDetector* detector, int32_t first, int32_t second); // 48

// libpravjc.so, job control. The spooler-side hook binds the job entry
// points by ordinal (1 to 4), a preview program the page-analysis entry
// points (20 to 39). Each export is a thin boundary: nothing raised inside
// leaves it, and it answers its documented value. The module's own resource
// bundle holds the photo-correction engine's grain patterns (resources of
// type 1001), so every job and preview hands the module itself to the
// engine.

#include <new>

#include "driver/jobctl/engine/face/PceFaceBinding.h"
#include "driver/jobctl/job/flow/JcJob.h"
#include "driver/jobctl/job/preview/JcPreview.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/modules/ModuleOrdinals.h"

KAVELO_MODULE_ORDINALS({1, "JCStartDoc"}, {2, "JCEndDoc"}, {3, "JCAbortDoc"}, {4, "JCSendPage"}, {11, "JCService"},
                       {20, "JCPInit"}, {21, "JCPFree"}, {22, "JCPAnalyzePage"}, {23, "JCPGetPageData"},
                       {24, "JCPGetObjectCount"}, {25, "JCPGetObjectList"}, {26, "JCPGetObject"},
                       {27, "JCPSetObject"}, {28, "JCPGetWatermark"}, {29, "JCPSetWatermark"},
                       {30, "JCPGetPagePrint"}, {31, "JCPSetPagePrint"}, {32, "JCPRenderRect"},
                       {36, "JCPCancelRender"}, {37, "JCPGetRenderProgress"}, {38, "JCPDuplicateHandle"},
                       {39, "JCPRenderRectEx"});

#define JC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Runs an entry point; anything raised inside answers `failed`.
template <class R, class Fn>
R Guarded(R failed, Fn fn) {
  try {
    return fn();
  } catch (...) {
    return failed;
  }
}

// The process's slot for the face-detection module of each thread, taken
// when the library is loaded and given back when it is unloaded.
__attribute__((constructor)) void AttachProcess() {
  PceFaceInitCount = 0;
  PceFaceTlsAlloc();
}
__attribute__((destructor)) void DetachProcess() { PceFaceTlsFree(); }

// This module, with a reference of its own for the job or preview to hold.
HMODULE OwnModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&OwnModule), &module);
  return module;
}

}  // namespace

JC_EXPORT void* JCStartDoc(const BYTE* settings, const BYTE* devMode, OutputStream* stream, JobStatusHandle* status,
                           DWORD options) {
  return Guarded<void*>(nullptr, [&] { return JcStartDoc(settings, devMode, stream, status, options, OwnModule()); });
}

JC_EXPORT LONG JCSendPage(void* job, LPCWSTR pageFile, LONG lastPart, DWORD printMask, const BYTE* jobIdentity) {
  return Guarded<LONG>(0, [&] {
    return JcSendPage(static_cast<JcJobContext*>(job), pageFile, lastPart, printMask, jobIdentity);
  });
}

JC_EXPORT LONG JCEndDoc(void* job) {
  return Guarded<LONG>(0, [&] { return JcEndDoc(static_cast<JcJobContext*>(job)); });
}

JC_EXPORT LONG JCAbortDoc(void* job) {
  return Guarded<LONG>(0, [&] { return JcAbortDoc(static_cast<JcJobContext*>(job)); });
}

JC_EXPORT LONG JCService() { return 1; }

JC_EXPORT void* JCPInit(const BYTE* record) {
  return Guarded<void*>(nullptr, [&] { return static_cast<void*>(JcpInit(record, OwnModule())); });
}

JC_EXPORT void JCPFree(void* handle) {
  Guarded<int>(0, [&] {
    JcpFree(static_cast<JcpHandle*>(handle));
    return 1;
  });
}

JC_EXPORT LONG JCPDuplicateHandle(void* handle, void** copy) {
  return Guarded<LONG>(0, [&] {
    JcpHandle* twin = nullptr;
    const LONG answer = JcpDuplicateHandle(static_cast<JcpHandle*>(handle), &twin);
    if (copy) *copy = twin;
    return answer;
  });
}

JC_EXPORT DWORD JCPAnalyzePage(void* handle, LPCWSTR path) {
  return Guarded<DWORD>(0, [&] { return JcpAnalyzePage(static_cast<JcpHandle*>(handle), path); });
}

JC_EXPORT LONG JCPGetPageData(void* handle, DWORD sheet, JcSheetGeometry* out) {
  return Guarded<LONG>(0, [&] { return JcpGetPageData(static_cast<JcpHandle*>(handle), sheet, out); });
}

JC_EXPORT LONG JCPGetObjectCount() { return 1; }
JC_EXPORT LONG JCPGetObjectList(void*, void*, LONG* count) {
  if (count) *count = 1;
  return 1;
}
JC_EXPORT LONG JCPGetObject() { return 1; }
JC_EXPORT LONG JCPSetObject() { return 1; }

JC_EXPORT LONG JCPGetWatermark(void* handle, BYTE* record) {
  return Guarded<LONG>(0, [&] { return JcpGetWatermark(static_cast<JcpHandle*>(handle), record); });
}

JC_EXPORT LONG JCPSetWatermark(void* handle, const BYTE* record) {
  return Guarded<LONG>(0, [&] { return JcpSetWatermark(static_cast<JcpHandle*>(handle), record); });
}

JC_EXPORT LONG JCPGetPagePrint(void* handle, DWORD sheet, LONG* on) {
  return Guarded<LONG>(0, [&] { return JcpGetPagePrint(static_cast<JcpHandle*>(handle), sheet, on); });
}

JC_EXPORT LONG JCPSetPagePrint(void* handle, DWORD sheet, LONG on) {
  return Guarded<LONG>(0, [&] { return JcpSetPagePrint(static_cast<JcpHandle*>(handle), sheet, on); });
}

JC_EXPORT LONG JCPRenderRect(void* handle, DWORD sheet, const JcpTarget* target, void*, const LONG* rect, float scale) {
  return Guarded<LONG>(0, [&] { return JcpRenderRect(static_cast<JcpHandle*>(handle), sheet, target, rect, scale); });
}

JC_EXPORT LONG JCPRenderRectEx(void* handle, DWORD sheet, const JcpTarget* target, void*, LONG* rect, float scale,
                               LONG wholePoster) {
  return Guarded<LONG>(0, [&] {
    return JcpRenderRectEx(static_cast<JcpHandle*>(handle), sheet, target, rect, scale, wholePoster);
  });
}

JC_EXPORT void JCPCancelRender(void* handle) { JcpCancelRender(static_cast<JcpHandle*>(handle)); }

JC_EXPORT LONG JCPGetRenderProgress(void* handle, ULONGLONG* progress) {
  return JcpGetRenderProgress(static_cast<JcpHandle*>(handle), progress);
}

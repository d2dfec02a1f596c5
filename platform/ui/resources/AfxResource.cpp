/*
 * Keeps one module handle for the whole process, null until set, in an atomic.
 */
#include "platform/ui/resources/AfxResource.h"

#include <atomic>

namespace {

std::atomic<HINSTANCE> resourceModule{nullptr};

}  // namespace

HINSTANCE AfxGetResourceHandle() { return resourceModule.load(); }
void AfxSetResourceHandle(HINSTANCE module) { resourceModule = module; }

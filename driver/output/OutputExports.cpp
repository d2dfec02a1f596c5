// libpravout.so, the output library: its entry points, bound by ordinal.
// The context is a PwgOutput; results are 0 for success, -1 for failure.

#include <new>

#include "driver/output/PwgOutput.h"
#include "platform/system/modules/ModuleOrdinals.h"

// Hands the driver's print calls to a PwgOutput: OutOpen makes the object the caller holds as its
// context, the page and band calls run on it through With, and OutClose finishes the data and
// frees it. For each sheet the order is page start, bands from the top down, then one page end: a
// page start is refused while a page is open, and rows above those already written are skipped.
KAVELO_MODULE_ORDINALS({10, "OutOpen"}, {11, "OutPageStart"}, {12, "OutBand"}, {13, "OutPageEnd"}, {14, "OutClose"},
                       {16, "OutPageEndStatus"}, {17, "OutBandEx"});

#define KAVELO_OUT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Turns a null context and a failed allocation into -1, so that std::bad_alloc does not leave the
// C entry points.
template <class Fn>
LONG With(void* context, Fn fn) {
  auto* output = static_cast<PwgOutput*>(context);
  if (!output) return -1;
  try {
    return fn(*output) ? 0 : -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

}  // namespace

KAVELO_OUT_EXPORT LONG OutOpen(void** context, const JobStructMain* job, const JobStructPaths* paths) {
  // Refused arguments leave *context unwritten; a failed allocation sets it to null.
  if (!context || !job || !paths || !OutputStreamOf(*paths)) return -1;
  *context = new (std::nothrow) PwgOutput(OutputStreamOf(*paths), *job);
  return *context ? 0 : -1;
}

KAVELO_OUT_EXPORT LONG OutPageStart(void* context, const JobStructMedia* media, DWORD) {
  return With(context, [&](PwgOutput& out) { return media && out.StartPage(*media); });
}

namespace {

// The first band's width fixes the sheet's, less the margin on both sides: 0 to 2496 with a margin
// of 8 gives 2480 pixels.
DWORD Across(const OutputRect* band) {
  return band && band->right > band->left ? static_cast<DWORD>(band->right - band->left) : 0;
}

}  // namespace

KAVELO_OUT_EXPORT LONG OutBand(void* context, const OutputRect* changed, const OutputPixelBlock* pixels, DWORD,
                               const OutputRect* band, const OutputBandHeader* header) {
  return With(context, [&](PwgOutput& out) {
    return pixels && header && out.Band(*header, *pixels, changed, Across(band));
  });
}

KAVELO_OUT_EXPORT LONG OutBandEx(void* context, const OutputRect* changed, const OutputPixelBlock* pixels,
                                 const void*, const OutputRect* band, const OutputBandHeader* header,
                                 const OutputRect*, const void*) {
  return With(context, [&](PwgOutput& out) {
    return pixels && header && out.Band(*header, *pixels, changed, Across(band));
  });
}

KAVELO_OUT_EXPORT LONG OutPageEnd(void* context) {
  return With(context, [&](PwgOutput& out) { return out.EndPage(); });
}

KAVELO_OUT_EXPORT LONG OutPageEndStatus(void* context, const OutputPageEndStatus* status) {
  // The status must be present but its fields are not read: a cancelled sheet too is filled with
  // white to its full height.
  return With(context, [&](PwgOutput& out) { return status && out.EndPage(); });
}

KAVELO_OUT_EXPORT LONG OutClose(void* context) {
  auto* output = static_cast<PwgOutput*>(context);
  if (!output) return -1;
  const bool closed = output->Close();
  // Freed even when Close fails, so the context is gone after a -1 as well.
  delete output;
  return closed ? 0 : -1;
}

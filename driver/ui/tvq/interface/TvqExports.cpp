// The TVQ_* exports: the handle, the gate every export passes before its
// back end, and creation and disposal of instances.

#include "driver/ui/tvq/interface/TvqExports.h"

#include <new>

#include "driver/ui/tvq/instance/TvqInstance.h"
#include "driver/ui/tvq/interface/TvqResult.h"

namespace {

// The gate of every export that works on an existing instance: a missing
// handle or instance is an invalid argument, a settings handle is refused
// by the preset exports, and whatever escapes the back end reads 5.
template <class F>
LONG Gate(TvqHandle* handle, bool preset, F&& backEnd) {
  // Creation that fails and disposal both leave the handle zeroed, so a null impl stops such a
  // handle here, before a back end would dereference it.
  if (!handle || !handle->impl) return tvq::kInvalidArgument;
  // The test works in one direction: a settings handle (kind 1) on a preset export reads 11, while
  // a preset handle (kind 2) passes on the settings exports, which call with preset false.
  if (preset && handle->kind == kTvqSettingsInstance) return tvq::kWrongHandleKind;
  try {
    // The back end's own result code goes to the caller unchanged.
    return backEnd(*handle->impl);
  } catch (...) {
    // No exception may cross the C interface. Memory exhaustion that escapes a back end also ends
    // here and reads 5, so a back end that means to answer 4 has to catch it itself.
    return tvq::kInvalidArgument;
  }
}

// Shared by both creation exports, which differ only in kind. The old contents of the handle are
// overwritten unread, so uninitialised memory will do, but a handle that still owns an instance
// must be disposed of first or that instance is lost.
LONG Create(TvqHandle* handle, LONG version, LONG kind) {
  if (!handle) return tvq::kInvalidArgument;
  *handle = TvqHandle{};
  try {
    // When the constructor throws, new releases the memory and impl is never assigned, so the
    // handle keeps the null set above.
    handle->impl = new CTvqInstance(static_cast<DWORD>(version));
  } catch (const std::bad_alloc&) {
    // Covers the allocation of the instance itself as well as any bad_alloc raised inside its
    // constructor.
    return tvq::kNoMemory;
  } catch (...) {
    // A constructor that fails for another reason reads 100 here, unlike the gate, where an
    // escaped exception reads 5.
    return tvq::kUnexpected;
  }
  // Set last, so that kind and impl are either both filled or both zero.
  handle->kind = kind;
  return tvq::kOk;
}

}  // namespace

// Stores kind 2, the kind that passes the gate of both families of exports.
LONG TVQPreset_CreateInstance(TvqHandle* handle, LONG version) { return Create(handle, version, kTvqPresetInstance); }

LONG TVQ_CreateInstance(TvqHandle* handle, LONG version) { return Create(handle, version, kTvqSettingsInstance); }

// Does not use the gate, because a missing handle counts as already disposed of and answers 0.
// Deleting a null impl does nothing, and the handle is zeroed afterwards, so a second call on it
// has no effect. Copies of the handle keep the old pointer and must not be used again.
LONG TVQ_DisposeInstance(TvqHandle* handle) {
  if (!handle) return tvq::kOk;
  try {
    delete handle->impl;
  } catch (...) {
  }
  *handle = TvqHandle{};
  return tvq::kOk;
}

// ---- presets --------------------------------------------------------------------------------

LONG TVQPreset_GetPresetOfIndex(TvqHandle* handle, TVQ_PRESETDATA* data, LONG index) {
  // The gate looks at the handle alone; data and index reach the back end as the caller gave them,
  // a null data included.
  return Gate(handle, true, [&](CTvqInstance& i) { return i.ApiGetPresetOfIndexA(data, index); });
}
LONG TVQPreset_GetPresetOfIndexW(TvqHandle* handle, TVQ_PRESETDATAW* data, LONG index) {
  return Gate(handle, true, [&](CTvqInstance& i) { return i.ApiGetPresetOfIndexW(data, index); });
}
LONG TVQPreset_GetPresetOfPresetID(TvqHandle* handle, TVQ_PRESETDATA* data, LONG id) {
  return Gate(handle, true, [&](CTvqInstance& i) { return i.ApiGetPresetOfIdA(data, id); });
}
LONG TVQPreset_GetPresetOfPresetIDW(TvqHandle* handle, TVQ_PRESETDATAW* data, LONG id) {
  return Gate(handle, true, [&](CTvqInstance& i) { return i.ApiGetPresetOfIdW(data, id); });
}
LONG TVQPreset_PrinterSpecifies(TvqHandle* handle, TVQ_PRINTERTYPE* type, const char* name) {
  return Gate(handle, true, [&](CTvqInstance& i) { return i.ApiPresetPrinterSpecifiesA(type, name); });
}
LONG TVQPreset_PrinterSpecifiesW(TvqHandle* handle, TVQ_PRINTERTYPEW* type, const WCHAR* name) {
  return Gate(handle, true, [&](CTvqInstance& i) { return i.ApiPresetPrinterSpecifiesW(type, name); });
}
LONG TVQPreset_SelectPreset(TvqHandle* handle, LONG* count, const ODUTIL_FILESPECA* file, const TVQ_PRESETINF* filter) {
  return Gate(handle, true, [&](CTvqInstance& i) { return i.ApiSelectPresetA(count, file, filter); });
}
LONG TVQPreset_SelectPresetW(TvqHandle* handle, LONG* count, const ODUTIL_FILESPECW* file,
                             const TVQ_PRESETINF* filter) {
  return Gate(handle, true, [&](CTvqInstance& i) { return i.ApiSelectPresetW(count, file, filter); });
}
// Numbers only, so one form serves both character sets.
LONG TVQPreset_SetPresetOfIndex(TvqHandle* handle, LONG index, LONG item7) {
  return Gate(handle, true, [&](CTvqInstance& i) { return i.ApiSetPresetOfIndex(index, item7); });
}
LONG TVQPreset_SetPresetOfPresetID(TvqHandle* handle, LONG id, LONG item7) {
  return Gate(handle, true, [&](CTvqInstance& i) { return i.ApiSetPresetOfId(id, item7); });
}

// ---- settings -------------------------------------------------------------------------------------

LONG TVQ_GetData(TvqHandle* handle, char* message, TVQ_DATAINF* data) {
  // From here on the gate is called with false, which leaves the kind untested.
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiGetDataA(message, data); });
}
LONG TVQ_GetDataW(TvqHandle* handle, WCHAR* message, TVQ_DATAINFW* data) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiGetDataW(message, data); });
}
LONG TVQ_GetDevMode(TvqHandle* handle, DEVMODEA* devMode, LONG* size) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiGetDevModeA(devMode, size); });
}
LONG TVQ_GetDevModeW(TvqHandle* handle, DEVMODEW* devMode, LONG* size) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiGetDevModeW(devMode, size); });
}
LONG TVQ_GetPrintingInfo(TvqHandle* handle, TVQ_PRINTINGINF* info) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiGetPrintingInfoA(info); });
}
LONG TVQ_GetPrintingInfoW(TvqHandle* handle, TVQ_PRINTINGINFW* info) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiGetPrintingInfoW(info); });
}
LONG TVQ_GetRange(TvqHandle* handle, TVQ_RANGEINF* range) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiGetRangeA(range); });
}
LONG TVQ_GetRangeW(TvqHandle* handle, TVQ_RANGEINFW* range) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiGetRangeW(range); });
}
LONG TVQ_GetString(TvqHandle* handle, char* text, LONG kind, LONG value) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiGetStringA(text, kind, value); });
}
LONG TVQ_GetStringW(TvqHandle* handle, WCHAR* text, LONG kind, LONG value) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiGetStringW(text, kind, value); });
}
// No text or record crosses this call, hence no W twin.
LONG TVQ_PrintDialog(TvqHandle* handle, int* outcome) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiPrintDialog(outcome); });
}
LONG TVQ_PrinterSpecifies(TvqHandle* handle, TVQ_PRINTERTYPE* type, const char* name) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiPrinterSpecifiesA(type, name); });
}
LONG TVQ_PrinterSpecifiesW(TvqHandle* handle, TVQ_PRINTERTYPEW* type, const WCHAR* name) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiPrinterSpecifiesW(type, name); });
}
// The data is const but the message is not, so the back end can write text back through it.
LONG TVQ_SetData(TvqHandle* handle, char* message, const TVQ_DATAINF* data) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiSetDataA(message, data); });
}
LONG TVQ_SetDataW(TvqHandle* handle, WCHAR* message, const TVQ_DATAINFW* data) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiSetDataW(message, data); });
}
LONG TVQ_SetDevMode(TvqHandle* handle, const DEVMODEA* devMode) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiSetDevModeA(devMode); });
}
LONG TVQ_SetDevModeW(TvqHandle* handle, const DEVMODEW* devMode) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiSetDevModeW(devMode); });
}
LONG TVQ_SetToDriver(TvqHandle* handle) {
  return Gate(handle, false, [&](CTvqInstance& i) { return i.ApiSetToDriver(); });
}

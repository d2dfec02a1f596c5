/*
 * Declares two families of exports that share one handle type. A client calls a creation export
 * first, which fills the handle, then the working exports, and TVQ_DisposeInstance last. A
 * settings handle is refused by the TVQPreset_ exports, whereas a preset handle also passes on the
 * TVQ_ exports. Functions whose texts or records differ by character set come in pairs, the plain
 * name for ANSI and the W name for wide. A new or renamed export has to be kept in step in the
 * declarations, the ordinal table and the function types.
 */
#pragma once
// The printer-settings interface that libpravui.so exports: every function
// takes the caller's TvqHandle first and answers a result code
// (TvqResult.h; TVQ_DisposeInstance always 0). Clients load the library at
// run time and bind the exports by name or by the ordinals below; the
// function types are given for them.

#include "driver/ui/tvq/interface/TvqDataRecords.h"
#include "driver/ui/tvq/interface/TvqHandle.h"
#include "driver/ui/tvq/interface/TvqPresetRecords.h"
#include "driver/ui/tvq/instance/TvqPrinterType.h"
#include "driver/ui/tvq/interface/TvqPrintingInfo.h"
#include "driver/ui/tvq/interface/TvqRangeRecords.h"
#include "platform/print/DevMode.h"

// C linkage keeps the names unmangled, so that a lookup by name finds exactly the strings of the
// ordinal table. Default visibility keeps the functions exported even when the library is built
// with hidden visibility.
#define KAVELO_TVQ_EXPORT extern "C" __attribute__((visibility("default")))

// Answers 0, 4 when memory runs out, 5 without a handle and 100 when the instance cannot be built
// for another reason; after 4 or 100 the handle is empty. The declarations stand in ordinal order,
// from 122 here to 152 for the last, so a name put in between and numbered by the alphabet would
// shift those after it and break clients that bind by ordinal.
KAVELO_TVQ_EXPORT LONG TVQPreset_CreateInstance(TvqHandle* handle, LONG version);
// This and the other preset exports that take an existing instance answer 11 for a settings
// handle.
KAVELO_TVQ_EXPORT LONG TVQPreset_GetPresetOfIndex(TvqHandle* handle, TVQ_PRESETDATA* data, LONG index);
// The record must match the name: 2604 bytes for the W form, 1304 for the ANSI form.
KAVELO_TVQ_EXPORT LONG TVQPreset_GetPresetOfIndexW(TvqHandle* handle, TVQ_PRESETDATAW* data, LONG index);
KAVELO_TVQ_EXPORT LONG TVQPreset_GetPresetOfPresetID(TvqHandle* handle, TVQ_PRESETDATA* data, LONG id);
KAVELO_TVQ_EXPORT LONG TVQPreset_GetPresetOfPresetIDW(TvqHandle* handle, TVQ_PRESETDATAW* data, LONG id);
// Has the same parameters as TVQ_PrinterSpecifies but leads to a back end of its own, so the two
// are not interchangeable.
KAVELO_TVQ_EXPORT LONG TVQPreset_PrinterSpecifies(TvqHandle* handle, TVQ_PRINTERTYPE* type, const char* name);
KAVELO_TVQ_EXPORT LONG TVQPreset_PrinterSpecifiesW(TvqHandle* handle, TVQ_PRINTERTYPEW* type, const WCHAR* name);
// The filter holds numbers only and is the same record in both widths; just the file path has two
// forms.
KAVELO_TVQ_EXPORT LONG TVQPreset_SelectPreset(TvqHandle* handle, LONG* count, const ODUTIL_FILESPECA* file,
                                              const TVQ_PRESETINF* filter);
KAVELO_TVQ_EXPORT LONG TVQPreset_SelectPresetW(TvqHandle* handle, LONG* count, const ODUTIL_FILESPECW* file,
                                               const TVQ_PRESETINF* filter);
// Takes numbers only and therefore has no W twin; the same goes for the setter by id.
KAVELO_TVQ_EXPORT LONG TVQPreset_SetPresetOfIndex(TvqHandle* handle, LONG index, LONG item7);
KAVELO_TVQ_EXPORT LONG TVQPreset_SetPresetOfPresetID(TvqHandle* handle, LONG id, LONG item7);
// Makes a handle of kind 1 and answers the same codes as the preset creation.
KAVELO_TVQ_EXPORT LONG TVQ_CreateInstance(TvqHandle* handle, LONG version);
// Has to be the last call for an instance, whichever creation export made it. A null or already
// emptied handle is accepted.
KAVELO_TVQ_EXPORT LONG TVQ_DisposeInstance(TvqHandle* handle);
// The ANSI record has 1072 bytes and the wide one 1864. Passing the smaller record to the W export
// would let it reach past the end of the caller's memory.
KAVELO_TVQ_EXPORT LONG TVQ_GetData(TvqHandle* handle, char* message, TVQ_DATAINF* data);
KAVELO_TVQ_EXPORT LONG TVQ_GetDataW(TvqHandle* handle, WCHAR* message, TVQ_DATAINFW* data);
KAVELO_TVQ_EXPORT LONG TVQ_GetDevMode(TvqHandle* handle, DEVMODEA* devMode, LONG* size);
KAVELO_TVQ_EXPORT LONG TVQ_GetDevModeW(TvqHandle* handle, DEVMODEW* devMode, LONG* size);
KAVELO_TVQ_EXPORT LONG TVQ_GetPrintingInfo(TvqHandle* handle, TVQ_PRINTINGINF* info);
KAVELO_TVQ_EXPORT LONG TVQ_GetPrintingInfoW(TvqHandle* handle, TVQ_PRINTINGINFW* info);
// The caller provides the whole block, 10336 bytes here and 18000 for the W twin, whatever the
// number of values in its lists.
KAVELO_TVQ_EXPORT LONG TVQ_GetRange(TvqHandle* handle, TVQ_RANGEINF* range);
KAVELO_TVQ_EXPORT LONG TVQ_GetRangeW(TvqHandle* handle, TVQ_RANGEINFW* range);
KAVELO_TVQ_EXPORT LONG TVQ_GetString(TvqHandle* handle, char* text, LONG kind, LONG value);
KAVELO_TVQ_EXPORT LONG TVQ_GetStringW(TvqHandle* handle, WCHAR* text, LONG kind, LONG value);
// The return value is the interface result code, as for the other exports, and is separate from
// outcome.
KAVELO_TVQ_EXPORT LONG TVQ_PrintDialog(TvqHandle* handle, int* outcome);
KAVELO_TVQ_EXPORT LONG TVQ_PrinterSpecifies(TvqHandle* handle, TVQ_PRINTERTYPE* type, const char* name);
KAVELO_TVQ_EXPORT LONG TVQ_PrinterSpecifiesW(TvqHandle* handle, TVQ_PRINTERTYPEW* type, const WCHAR* name);
// Takes the request as const data, so the caller's record is not the place to look for adjusted
// values; read them back with TVQ_GetData.
KAVELO_TVQ_EXPORT LONG TVQ_SetData(TvqHandle* handle, char* message, const TVQ_DATAINF* data);
KAVELO_TVQ_EXPORT LONG TVQ_SetDataW(TvqHandle* handle, WCHAR* message, const TVQ_DATAINFW* data);
KAVELO_TVQ_EXPORT LONG TVQ_SetDevMode(TvqHandle* handle, const DEVMODEA* devMode);
KAVELO_TVQ_EXPORT LONG TVQ_SetDevModeW(TvqHandle* handle, const DEVMODEW* devMode);
// Takes nothing but the handle, so the settings to hand over must already be in the instance.
KAVELO_TVQ_EXPORT LONG TVQ_SetToDriver(TvqHandle* handle);

// The ordinals follow the alphabetical order of the names; a module that
// exports them lists these pairs in its ModuleOrdinals table.
// clang-format off
#define KAVELO_TVQ_ORDINALS                                                                         \
  {122, "TVQPreset_CreateInstance"}, {123, "TVQPreset_GetPresetOfIndex"},                           \
  {124, "TVQPreset_GetPresetOfIndexW"}, {125, "TVQPreset_GetPresetOfPresetID"},                     \
  {126, "TVQPreset_GetPresetOfPresetIDW"}, {127, "TVQPreset_PrinterSpecifies"},                     \
  {128, "TVQPreset_PrinterSpecifiesW"}, {129, "TVQPreset_SelectPreset"},                            \
  {130, "TVQPreset_SelectPresetW"}, {131, "TVQPreset_SetPresetOfIndex"},                            \
  {132, "TVQPreset_SetPresetOfPresetID"}, {133, "TVQ_CreateInstance"},                              \
  {134, "TVQ_DisposeInstance"}, {135, "TVQ_GetData"}, {136, "TVQ_GetDataW"},                        \
  {137, "TVQ_GetDevMode"}, {138, "TVQ_GetDevModeW"}, {139, "TVQ_GetPrintingInfo"},                  \
  {140, "TVQ_GetPrintingInfoW"}, {141, "TVQ_GetRange"}, {142, "TVQ_GetRangeW"},                     \
  {143, "TVQ_GetString"}, {144, "TVQ_GetStringW"}, {145, "TVQ_PrintDialog"},                        \
  {146, "TVQ_PrinterSpecifies"}, {147, "TVQ_PrinterSpecifiesW"}, {148, "TVQ_SetData"},              \
  {149, "TVQ_SetDataW"}, {150, "TVQ_SetDevMode"}, {151, "TVQ_SetDevModeW"}, {152, "TVQ_SetToDriver"}
// clang-format on

// The function types, for clients that bind the exports at run time.
namespace tvqapi {
using CreateInstance = LONG (*)(TvqHandle*, LONG);
using DisposeInstance = LONG (*)(TvqHandle*);
using PrinterSpecifies = LONG (*)(TvqHandle*, TVQ_PRINTERTYPE*, const char*);
using PrinterSpecifiesW = LONG (*)(TvqHandle*, TVQ_PRINTERTYPEW*, const WCHAR*);
using GetData = LONG (*)(TvqHandle*, char*, TVQ_DATAINF*);
using GetDataW = LONG (*)(TvqHandle*, WCHAR*, TVQ_DATAINFW*);
using SetData = LONG (*)(TvqHandle*, char*, const TVQ_DATAINF*);
using SetDataW = LONG (*)(TvqHandle*, WCHAR*, const TVQ_DATAINFW*);
using GetDevMode = LONG (*)(TvqHandle*, DEVMODEA*, LONG*);
using GetDevModeW = LONG (*)(TvqHandle*, DEVMODEW*, LONG*);
using SetDevMode = LONG (*)(TvqHandle*, const DEVMODEA*);
using SetDevModeW = LONG (*)(TvqHandle*, const DEVMODEW*);
using GetPrintingInfo = LONG (*)(TvqHandle*, TVQ_PRINTINGINF*);
using GetPrintingInfoW = LONG (*)(TvqHandle*, TVQ_PRINTINGINFW*);
using GetRange = LONG (*)(TvqHandle*, TVQ_RANGEINF*);
using GetRangeW = LONG (*)(TvqHandle*, TVQ_RANGEINFW*);
using GetString = LONG (*)(TvqHandle*, char*, LONG, LONG);
using GetStringW = LONG (*)(TvqHandle*, WCHAR*, LONG, LONG);
using PrintDialog = LONG (*)(TvqHandle*, int*);
using SetToDriver = LONG (*)(TvqHandle*);
using SelectPreset = LONG (*)(TvqHandle*, LONG*, const ODUTIL_FILESPECA*, const TVQ_PRESETINF*);
using SelectPresetW = LONG (*)(TvqHandle*, LONG*, const ODUTIL_FILESPECW*, const TVQ_PRESETINF*);
using GetPreset = LONG (*)(TvqHandle*, TVQ_PRESETDATA*, LONG);
using GetPresetW = LONG (*)(TvqHandle*, TVQ_PRESETDATAW*, LONG);
using SetPreset = LONG (*)(TvqHandle*, LONG, LONG);
}  // namespace tvqapi

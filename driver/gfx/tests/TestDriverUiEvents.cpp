// The tests' configuration module of a printer driver: it records the
// document and printer events the print system sends, hands back a
// DEVMODE copy of its own at CreateDC and ResetDC (at 360 dots per inch),
// and gives new printers a default DEVMODE.

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/print/DriverUi.h"

namespace {

// Grows with every recorded event until a test empties it through the pointer from
// TestDriverUiEvents.
std::vector<std::string> g_events;
// Makes the two pre events fail, though they are still recorded first.
bool g_refuse = false;

}  // namespace

#define KAVELO_TEST_EXPORT extern "C" __attribute__((visibility("default")))

KAVELO_TEST_EXPORT std::vector<std::string>* TestDriverUiEvents() { return &g_events; }
KAVELO_TEST_EXPORT void TestDriverUiRefuse(bool refuse) { g_refuse = refuse; }

// What in and out point to depends on the event, so each case does its own casts.
KAVELO_TEST_EXPORT int DrvDocumentEvent(HANDLE, HDC, int event, ULONG, void* in, ULONG, void* out) {
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE:
    case DOCUMENTEVENT_RESETDCPRE: {
      g_events.push_back(event == DOCUMENTEVENT_CREATEDCPRE ? "createdc pre" : "resetdc pre");
      // CreateDC passes a structure that holds the DEVMODE pointer, ResetDC the address of such a
      // pointer.
      const DEVMODEW* given = event == DOCUMENTEVENT_CREATEDCPRE ? static_cast<DOCEVENT_CREATEDCPRE*>(in)->pdm
                                                                  : *static_cast<DEVMODEW**>(in);
      if (g_refuse || !given) return DOCUMENTEVENT_FAILURE;
      const std::size_t bytes = static_cast<std::size_t>(given->dmSize) + given->dmDriverExtra;
      // GPTR memory is fixed, so the result is a usable address that GlobalFree accepts. The copy
      // stays allocated until the matching post event hands it back.
      auto* copy = static_cast<BYTE*>(GlobalAlloc(GPTR, bytes));
      std::memcpy(copy, given, bytes);
      // The offsets below reach up to byte 816, so a shorter DEVMODE is copied unchanged.
      if (bytes >= 1016) {
        for (std::size_t at : {784, 788, 800, 804}) StoreLE32(copy + at, 360);
        // Half of the 720 dpi page, rounded down: 5953 becomes 2976 and 8419 becomes 4209.
        StoreLE32(copy + 808, 2976);
        StoreLE32(copy + 812, 4209);
      }
      *static_cast<void**>(out) = copy;
      return DOCUMENTEVENT_SUCCESS;
    }
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_RESETDCPOST:
      g_events.push_back(event == DOCUMENTEVENT_CREATEDCPOST ? "createdc post" : "resetdc post");
      // Releases the copy made by the pre event; a null pointer means there is none to free.
      if (in && *static_cast<void**>(in)) GlobalFree(*static_cast<void**>(in));
      return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTDOC:
      g_events.push_back("startdoc");
      return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTDOCPOST:
      g_events.push_back("startdocpost " + std::to_string(*static_cast<DWORD*>(in)));
      return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_ENDDOC:
      g_events.push_back("enddoc");
      return DOCUMENTEVENT_SUCCESS;
    default:
      // Other events are not recorded, so they do not disturb a test's expected list.
      return DOCUMENTEVENT_UNSUPPORTED;
  }
}

KAVELO_TEST_EXPORT BOOL DrvPrinterEvent(LPWSTR, int event, DWORD, LPARAM) {
  g_events.push_back("printer " + std::to_string(event));
  return TRUE;
}

KAVELO_TEST_EXPORT BOOL DrvConvertDevMode(LPWSTR, DEVMODEW*, DEVMODEW* out, LONG* size, DWORD mode) {
  if (mode != CDM_DRIVER_DEFAULT || !size) return FALSE;
  const LONG needed = sizeof(DEVMODEW);
  // A missing or short buffer gets the needed size back with FALSE, so a caller can ask first,
  // allocate and call again.
  if (!out || *size < needed) {
    *size = needed;
    return FALSE;
  }
  std::memset(out, 0, sizeof(DEVMODEW));
  out->dmSize = sizeof(DEVMODEW);
  out->dmSpecVersion = 0x401;
  out->dmFields = DM_COPIES;
  // A count other than the usual one lets a test recognise that the default came from this module.
  out->dmCopies = 3;
  *size = needed;
  return TRUE;
}

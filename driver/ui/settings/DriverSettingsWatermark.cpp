// The watermark in the settings: a copy of the chosen mark's printing
// values from the watermark list, switched on and off, checked against the
// list, measured from the mark's bitmap and fitted to the printable area.

#include <cstring>

#include "driver/ui/config/files/DrvFile.h"
#include "driver/ui/config/modeldata/DriverUnits.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/resources/ResourceAccess.h"

namespace {

// A resource-library mark is a bitmap file image under type 16000 with the
// id 16001 + its index.
constexpr WORD kStampType = 16000;
constexpr WORD kStampFirstId = 16001;
constexpr LONG kResourceMarkKind = 2;

}  // namespace

BOOL CDriverSettings::IsWatermarkOn() { return TestWatermarkFlags(1); }

DWORD CDriverSettings::WatermarkKindBit(LONG kind) {
  switch (kind) {
    case 0: return 2;
    case 1: return 4;
    case 2: return 8;
    default: return 16;
  }
}

void CDriverSettings::SetWatermarkOn(LONG on) {
  DWORD flags = static_cast<DWORD>(on);
  // The kind matters only to a watermark switched on, so switching off
  // never loads the list; a mark the list cannot name gets no kind bit.
  LONG kind = 0;
  if (on == 1 && GetMarkKind(GetWatermarkIndex(), &kind)) flags |= WatermarkKindBit(kind);
  SetWatermarkFlags(static_cast<LONG>(flags));
}

void CDriverSettings::ApplyWatermarkRecord(LONG index) {
  SetWatermarkIndex(index);
  LONG value = 0;
  if (GetMarkWord122(index, &value)) SetWord906(value);
  BYTE bytes[16] = {};
  if (CopyMarkBytes126(index, bytes, sizeof bytes)) SetBytes912(bytes);
  if (GetMarkSize(index, &value)) SetWatermarkSize(value);
  if (GetMarkOnValue(index, &value)) SetWatermarkOn(value);
  BYTE colour[4] = {};
  if (GetMarkColor(index, colour, sizeof colour)) SetDword928(static_cast<LONG>(LoadLE32(colour)));
  if (GetMarkDensity(index, &value)) SetWord934(value);
  if (GetMarkAspect(index, &value)) SetWatermarkAspect(value);
}

void CDriverSettings::ValidateWatermarkIndex() {
  if (!IsWatermarkOn()) return;
  LONG total = 0, builtIn = 0, capacity = 0;
  GetTotalCount(&total);
  GetBuiltInCount(&builtIn);
  GetUserCapacity(&capacity);
  const LONG index = GetWatermarkIndex();
  // An index past the marks names no mark, even one equal to the count.
  if (index < 0 || index >= total || index > builtIn + capacity) {
    SetWatermarkOn(0);
    return;
  }
  ApplyWatermarkRecord(index);
  SetWatermarkOn(1);
}

BOOL CDriverSettings::MeasureWatermarkBitmap() {
  const LONG index = GetWatermarkIndex();
  LONG kind = 0;
  if (!GetMarkKind(index, &kind)) return FALSE;
  BYTE head[kMarkBitmapHeadSize] = {};
  bool read = false;
  if (kind == kResourceMarkKind) {
    if (HMODULE library = LoadUiResourceLibrary()) {
      const WORD id = static_cast<WORD>(kStampFirstId + index);
      HRSRC found = FindResourceW(library, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(kStampType));
      HGLOBAL loaded = found ? LoadResource(library, found) : nullptr;
      const void* bytes = loaded ? LockResource(loaded) : nullptr;
      if (bytes && SizeofResource(library, found) >= sizeof head) {
        std::memcpy(head, bytes, sizeof head);
        read = true;
      }
      if (loaded) FreeResource(loaded);
      FreeLibrary(library);
    }
  } else {
    WCHAR path[MAX_PATH] = {};
    CopyMarkBitmapPath(index, path, MAX_PATH);
    CDrvFile file(path);
    read = file.Open(0) && file.Read(head, sizeof head, nullptr) == sizeof head;
  }
  LONG width = 0, height = 0;
  if (!read || !ReadMarkBitmapSize(head, sizeof head, &width, &height)) {
    SetWatermarkOn(0);
    return FALSE;
  }
  const std::int64_t h = height < 0 ? -std::int64_t{height} : height;
  SetWatermarkAspect(static_cast<SHORT>(units::Divide(std::int64_t{width} * 100, h)));
  return TRUE;
}

BOOL CDriverSettings::FitWatermarkSize() {
  SIZE extent{};
  RECT rect{};
  GetAreaPair(&extent, &rect, 0);
  // The area's sides as lengths on paper (dots across times the resolution
  // down and the other way round), which dots alone are not where the two
  // resolutions differ.
  SIZE r{};
  GetResolution(&r);
  if (r.cx <= 0 || r.cy <= 0) r = {1, 1};
  const std::int64_t across = (std::int64_t{extent.cx} - rect.right - rect.left) * r.cy;
  const std::int64_t down = (std::int64_t{extent.cy} - rect.bottom - rect.top) * r.cx;
  const bool landscape = GetOrientation() == 2;
  const std::int64_t d = landscape ? across : down, c = landscape ? down : across;
  MeasureWatermarkBitmap();
  const std::int64_t a = static_cast<SHORT>(GetWatermarkAspect());
  const std::int64_t size = static_cast<SHORT>(GetWatermarkSize());
  LONG f = 0, g = 0;
  // The mark keeps its aspect inside the share of the area its size asks.
  if (a < static_cast<SHORT>(units::Divide(c * 100, d))) {
    g = units::Narrow(size * 100);
    f = units::Narrow(a * units::Divide(std::int64_t{g} * d, c) / 100);
  } else {
    f = units::Narrow(size * 100);
    g = units::Divide(std::int64_t{units::Divide(std::int64_t{f} * c, d)} * 100, a);
  }
  return PositionWatermark(f, g);
}

LONG CDriverSettings::GetWatermarkMarkScale(const BYTE* record, LONG index) { return GetMarkScale(record, index, TRUE); }

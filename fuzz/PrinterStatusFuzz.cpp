// A printer's status reply (the header line and a binary or text body), as
// the driver's pages and the status import parse it and then read every
// item back. The first byte picks the model record the reply is read under
// (the head count and head groups that size the head data).

#include <cstddef>
#include <cstdint>

#include "driver/ui/config/status/PrinterStatus.h"
#include "driver/ui/config/status/PrinterStatusItems.h"

namespace {

void ReadItems(const CPrinterStatus& status) {
  BYTE b = 0, second = 0;
  DWORD word = 0;
  std::size_t size = 0;
  status.GetStatusCode(&b);
  status.GetErrorCode(&b);
  if (const std::int32_t* codes = status.GetInkCodes()) (void)codes[0];
  if (const BYTE* levels = status.GetInkLevels())
    for (int i = 0; i <= levels[0]; ++i) (void)levels[i];
  if (const BYTE* text = status.GetSbText(&size); text && size) (void)text[size - 1];
  status.GetRcData();
  if (const BYTE* serial = status.GetSerialNumber(&size); serial && size) (void)serial[size - 1];
  if (const BYTE* id = status.GetHighPrecisionId(); id && status.GetHighPrecisionIdSize())
    (void)id[status.GetHighPrecisionIdSize() - 1];
  status.GetRtInfo(&b);
  status.GetItem40(&word);
  status.GetPpItem(&b, &second);
  status.HasHeadData();
  status.HasItem36();
  status.IsItem20One();
  status.GetPpState();
  status.GetStackerState();
  status.GetPagePositionState();
  status.GetOverTemperatureState();
  BYTE eight[8] = {};
  status.GetIwfInfo(eight);
  status.GetHtInfo(eight);
  LONG count = 0;
  if (const BYTE* head = status.GetHeadDataFirst(&count); head && count > 0) (void)head[count - 1];
  if (const BYTE* head = status.GetHeadDataSecond(&count); head && count > 0) (void)head[count - 1];
  BYTE record[headid::kSize] = {};
  status.FillHeadIdRecord(record);
  status.HasPaperRemainWarning();
  status.HasNonZeroItem36();
  status.GetStatusFlags();
  for (LONG ink = -1; ink <= 17; ++ink) status.GetInkFlags(ink);
  status.GetInkLowSummary();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Head count 0 to 15, one or two head groups (or a stray value).
  const InkSummary model{6, data[0] & 0x0F, (data[0] >> 4) & 0x03, 0};
  CPrinterStatus status(nullptr, nullptr, model, nullptr);
  status.SetReply(data + 1, size - 1);
  status.ParseReply();
  ReadItems(status);
  // A second reply parsed over the first's items, as the monitor's next one.
  status.SetReply(data + 1, (size - 1) / 2);
  status.ParseReply();
  ReadItems(status);
  return 0;
}

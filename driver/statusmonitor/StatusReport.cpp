/*
 * Translates the raw bytes of a status reply into names and percentages. ReadStatusReport has
 * CPrinterStatus parse the reply, then reads the state, the error and the ink arrays, which count
 * from 1 and hold their length in element 0.
 */
#include "driver/statusmonitor/StatusReport.h"

#include <cstdint>

#include "driver/ui/config/status/PrinterStatus.h"
#include "driver/statusmonitor/PrinterSimulator.h"

namespace {

struct InkKey {
  const char* key;
  const char* name;
};
// In the order of the reply's colour places.
constexpr InkKey kInks[] = {{"BK", "Black"},        {"CY", "Cyan"},          {"MA", "Magenta"},    {"YE", "Yellow"},
                            {"LC", "Light Cyan"},   {"LM", "Light Magenta"}, {"DY", "Dark Yellow"}, {"PK", "Photo Black"},
                            {"MK", "Matte Black"},  {"LK", "Light Black"},   {"RD", "Red"},         {"BL", "Blue"},
                            {"CL", "Clear"},        {"LLK", "Light Light Black"}};
constexpr int kInkPlaces = static_cast<int>(sizeof kInks / sizeof kInks[0]);

}  // namespace

std::string InkName(const std::string& key) {
  for (const InkKey& ink : kInks)
    if (key == ink.key) return ink.name;
  return key;
}

StatusReport ReadStatusReport(const std::string& reply) {
  StatusReport report;
  CPrinterStatus status(nullptr, nullptr, InkSummary{}, nullptr);
  status.SetReply(reinterpret_cast<const BYTE*>(reply.data()), reply.size());
  BYTE code = 0;
  // A reply that does not parse or has no status code leaves `readable` false and the rest at its
  // defaults.
  if (status.ParseReply() != 0 || !status.GetStatusCode(&code)) return report;
  report.readable = true;
  report.state = StatusCodeName(code);
  BYTE errorCode = 0;
  if (status.GetErrorCode(&errorCode)) report.error = ErrorCodeName(errorCode);
  const BYTE* levels = status.GetInkLevels();
  const std::int32_t* codes = status.GetInkCodes();
  const DWORD flags = status.GetStatusFlags();
  for (int i = 1; levels && i <= levels[0]; ++i) {
    InkReport ink;
    // The low byte of an ink's code is its place in kInks: 1 gives "CY". Without a usable place
    // the ink's number becomes its key, such as "3".
    const int place = codes && i <= codes[0] ? (codes[i] & 0xFF) : -1;
    ink.key = place >= 0 && place < kInkPlaces ? kInks[place].key : std::to_string(i);
    const DWORD inkFlags = status.GetInkFlags(i);
    // 255 stands for no level; flag 4 is tested before 8, so it wins when both are set.
    if (levels[i] == 255)
      ink.absent = (inkFlags & 4) ? "not installed" : (inkFlags & 8) ? "not recognised" : "unknown";
    else
      ink.level = levels[i];
    // Ink 3 is low when bit 2 is set; inks after the tenth are not marked.
    ink.low = i <= 10 && (flags & (1u << (i - 1)));
    report.inks.push_back(ink);
  }
  return report;
}

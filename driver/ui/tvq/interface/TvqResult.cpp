/*
 * Turns the engine's inner codes into interface result codes, utility codes by table and model
 * codes by one test.
 */
#include "driver/ui/tvq/interface/TvqResult.h"

LONG MapUtilCodeToTvq(LONG utilCode) {
  static constexpr LONG kTable[] = {
      tvq::kOk,    tvq::kNoMemory, tvq::kInvalidArgument, tvq::kNoItemModel,   tvq::kBufferTooSmall, tvq::kUtil5,
      tvq::kUtil6, tvq::kUtil7,    tvq::kUtil8,           tvq::kDriverFailure, tvq::kWrongHandleKind};
  // Code 7 reads 2 from the table; 12 lies past its 11 entries and becomes 100.
  if (utilCode < 0 || utilCode >= static_cast<LONG>(sizeof kTable / sizeof kTable[0])) return tvq::kUnexpected;
  return kTable[utilCode];
}

LONG MapModelCode(LONG modelCode) {
  return modelCode == tvqitem::kOk || modelCode == tvqitem::kNoMemory ? modelCode : tvq::kDriverFailure;
}

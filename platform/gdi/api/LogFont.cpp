/*
 * Converts font records between the ANSI and wide forms by copying the shared numeric prefix as
 * one block and translating only the face name.
 */
#include "platform/gdi/api/LogFont.h"

#include <cstring>

#include "platform/base/strings/CodePage.h"

namespace {

// The numeric fields sit before the face in both records, in the same order.
constexpr std::size_t kNumericBytes = offsetof(LOGFONTW, lfFaceName);
// The block copies below depend on this: a field that moved in one record alone would land in the
// wrong place.
static_assert(offsetof(LOGFONTA, lfFaceName) == kNumericBytes);

}  // namespace

LOGFONTW LogFontAToW(const LOGFONTA& narrow) {
  LOGFONTW wide{};
  std::memcpy(&wide, &narrow, kNumericBytes);
  // Bounded, because the face may fill its array without a terminator.
  const int bytes = static_cast<int>(strnlen(narrow.lfFaceName, LF_FACESIZE));
  const int chars = MultiByteToWideChar(CP_ACP, 0, narrow.lfFaceName, bytes, wide.lfFaceName, LF_FACESIZE - 1);
  // A failed or empty conversion gives an empty face name.
  wide.lfFaceName[chars > 0 ? chars : 0] = 0;
  return wide;
}

LOGFONTA LogFontWToA(const LOGFONTW& wide) {
  LOGFONTA narrow{};
  std::memcpy(&narrow, &wide, kNumericBytes);
  int chars = 0;
  while (chars < LF_FACESIZE && wide.lfFaceName[chars] != 0) ++chars;
  const int bytes =
      WideCharToMultiByte(CP_ACP, 0, wide.lfFaceName, chars, narrow.lfFaceName, LF_FACESIZE - 1, nullptr, nullptr);
  narrow.lfFaceName[bytes > 0 ? bytes : 0] = 0;
  return narrow;
}

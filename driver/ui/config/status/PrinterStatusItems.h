#pragma once
// The items a printer status reply is parsed into. A vector that is empty
// is an item that was never received; the byte blocks keep the layout the
// accessors hand out (a count byte followed by that many bytes, or the
// text with its zero byte).

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/types/WinTypes.h"

struct StatusItems {
  std::optional<BYTE> statusCode;
  std::optional<BYTE> errorCode;
  std::vector<BYTE> warningCodes;  // count, codes
  bool ppPresent = false;
  BYTE pp[2] = {255, 255};
  // Record 10 / "CD:": the kind is kept whenever one came; the values A-G
  // and the present flag as the reply form says.
  std::optional<BYTE> cdKind;
  bool cdPresent = false;
  LONG cd[7] = {};  // A to G
  bool headPresent = false;
  BYTE headKind = 0;
  std::vector<BYTE> headBlock;  // count k, then k head bytes
  std::vector<BYTE> rcData;     // count, bytes
  // Element 0 holds the count, elements 1..count the inks.
  std::vector<std::int32_t> inkCodes;
  std::vector<BYTE> inkLevels;
  std::vector<std::int32_t> inkFlags;
  std::vector<BYTE> sbText;  // "SB:", the bytes, a zero byte
  std::vector<BYTE> iwfInfo;  // count, bytes
  std::vector<BYTE> htInfo;   // count, bytes
  std::vector<BYTE> item36;   // count, bytes
  std::vector<BYTE> serialText;  // the bytes, a zero byte
  std::vector<BYTE> highPrecisionId;  // the whole record 32
  std::optional<BYTE> item20, item24, item28, rtInfo;
  std::optional<DWORD> item40;
};

// The head-identification record (registry value "QB_HEADID"), 112 bytes
// of signed 32-bit little-endian fields; the offsets FillHeadIdRecord
// writes.
namespace headid {
constexpr std::size_t kSize = 112;
constexpr std::size_t kHeadPresent = 0;
constexpr std::size_t kHeadCount = 4;
constexpr std::size_t kFirstGroup = 8;
constexpr std::size_t kGroupBytes = 10;
constexpr std::size_t kValueGPresent = 48;
constexpr std::size_t kValueG = 52;
constexpr std::size_t kPaperPathA = 56;
constexpr std::size_t kPaperPathB = 60;
constexpr std::size_t kSecondGroup = 72;
static_assert(kFirstGroup + 4 * kGroupBytes == kValueGPresent);
static_assert(kSecondGroup + 4 * kGroupBytes == kSize);
}  // namespace headid

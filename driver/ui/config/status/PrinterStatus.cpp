/*
 * Holds a printer's parsed status items and answers questions about them. SetReply only stores the
 * bytes; the getters read m_items, so a new reply shows once it has been parsed and accepted.
 * Several records keep their count in element 0 and their entries from 1 on, which is why the
 * loops start at 1 and the searches skip the first element. Absent items are told apart from zero
 * values by false, null, -1 or, in the flag word, bit 31.
 */
#include "driver/ui/config/status/PrinterStatus.h"

#include <algorithm>
#include <cstring>

#include "driver/ui/config/strings/SafeString.h"
#include "platform/base/types/ByteOrder.h"

CPrinterStatus::CPrinterStatus(LPCWSTR driverName, LPCWSTR printerName, const InkSummary& modelRecord, HANDLE printer)
    : m_modelRecord(modelRecord) {
  if (!driverName || !printerName) return;
  SafeStrCopyW(m_printerName, MAX_PATH, printerName);
  SafeStrCopyW(m_driverName, MAX_PATH, driverName);
  m_driverInfo.Init(printerName, driverName, printer);
  m_regSettings.Init(printerName, driverName, printer);
  // Goes through m_driverInfo, so it has to follow that object's Init.
  m_driverInfo.GetDriverDirectory(m_driverDirectory, MAX_PATH);
}

CPrinterStatus::~CPrinterStatus() = default;

void CPrinterStatus::SetReply(const BYTE* bytes, std::size_t size) {
  m_reply.assign(bytes, bytes + size);
  // The added zero ends the reply for string searches; m_reply is therefore one byte longer than
  // the reply itself.
  m_reply.push_back(0);
}

// ---- accessors ---------------------------------------------------------------

bool CPrinterStatus::GetStatusCode(BYTE* value) const {
  // An absent code is stored as 0 as well, so only the return value tells it from a real 0.
  if (value) *value = m_items.statusCode.value_or(0);
  return m_items.statusCode.has_value();
}

bool CPrinterStatus::GetErrorCode(BYTE* value) const {
  if (value) *value = m_items.errorCode.value_or(0);
  return m_items.errorCode.has_value();
}

// The pointer leads into m_items and is good only until the items change.
const std::int32_t* CPrinterStatus::GetInkCodes() const {
  return m_items.inkCodes.empty() ? nullptr : m_items.inkCodes.data();
}

const BYTE* CPrinterStatus::GetInkLevels() const { return m_items.inkLevels.empty() ? nullptr : m_items.inkLevels.data(); }

const BYTE* CPrinterStatus::GetSbText(std::size_t* size) const {
  if (size) *size = m_items.sbText.size();
  return m_items.sbText.empty() ? nullptr : m_items.sbText.data();
}

const BYTE* CPrinterStatus::GetRcData() const { return m_items.rcData.empty() ? nullptr : m_items.rcData.data(); }

const BYTE* CPrinterStatus::GetSerialNumber(std::size_t* size) const {
  if (size) *size = m_items.serialText.size();
  return m_items.serialText.empty() ? nullptr : m_items.serialText.data();
}

const BYTE* CPrinterStatus::GetHighPrecisionId() const {
  return m_items.highPrecisionId.empty() ? nullptr : m_items.highPrecisionId.data();
}

std::size_t CPrinterStatus::GetHighPrecisionIdSize() const { return m_items.highPrecisionId.size(); }

bool CPrinterStatus::GetRtInfo(BYTE* value) const {
  if (value) *value = m_items.rtInfo.value_or(0);
  return m_items.rtInfo.has_value();
}

bool CPrinterStatus::GetItem40(DWORD* value) const {
  if (value) *value = m_items.item40.value_or(0);
  return m_items.item40.has_value();
}

bool CPrinterStatus::GetPpItem(BYTE* first, BYTE* second) const {
  if (first) *first = m_items.pp[0];
  if (second) *second = m_items.pp[1];
  return m_items.ppPresent;
}

BOOL CPrinterStatus::IsItem20One() const { return m_items.item20 == 1; }

// The second byte counts only when the first is 3: the pair 3, 2 gives 2, while 1, 2 gives 0.
// Without the item the answer is -1.
LONG CPrinterStatus::GetPpState() const {
  if (!m_items.ppPresent) return -1;
  if (m_items.pp[0] != 3) return 0;
  return m_items.pp[1] == 1 ? 1 : m_items.pp[1] == 2 ? 2 : 0;
}

LONG CPrinterStatus::GetStackerState() const {
  if (!m_items.item24) return -1;
  return *m_items.item24 == 2 ? 1 : 0;
}

// Shares item24 with GetStackerState, which looks for 2 where this looks for 5, so the two are
// never 1 together.
LONG CPrinterStatus::GetPagePositionState() const {
  if (!m_items.item24) return -1;
  return *m_items.item24 == 5 ? 1 : 0;
}

LONG CPrinterStatus::GetOverTemperatureState() const {
  if (!m_items.item28) return -1;
  return *m_items.item28 == 1 ? 1 : 0;
}

namespace {

// The count byte and up to seven bytes of a counted block into 8 bytes.
BOOL CopyEightBytes(const std::vector<BYTE>& block, BYTE* out8) {
  if (!out8) return FALSE;
  // Cleared before the empty test, so that a FALSE still leaves eight zero bytes; a block of three
  // bytes fills three and leaves five zero.
  std::memset(out8, 0, 8);
  if (block.empty()) return FALSE;
  std::memcpy(out8, block.data(), std::min<std::size_t>(block.size(), 8));
  return TRUE;
}

void StoreField(BYTE* record, std::size_t offset, LONG value) { StoreLE32(record + offset, static_cast<DWORD>(value)); }

}  // namespace

BOOL CPrinterStatus::GetIwfInfo(BYTE* out8) const { return CopyEightBytes(m_items.iwfInfo, out8); }
BOOL CPrinterStatus::GetHtInfo(BYTE* out8) const { return CopyEightBytes(m_items.htInfo, out8); }

// A group is g head bytes; one that the head block does not hold whole is
// not handed out.
const BYTE* CPrinterStatus::GetHeadDataFirst(LONG* count) const {
  const LONG g = HeadCount();
  if (count) *count = 0;
  // Byte 0 of the block is not head data. With g = 6 the first group is bytes 1 to 6 and needs a
  // block of 7; the second starts at byte 7 and needs 13.
  if (!HasHeadData() || g <= 0 || m_items.headBlock.size() < 1 + static_cast<std::size_t>(g)) return nullptr;
  if (count) *count = g;
  return m_items.headBlock.data() + 1;
}

const BYTE* CPrinterStatus::GetHeadDataSecond(LONG* count) const {
  const LONG g = HeadCount();
  if (count) *count = 0;
  if (!HasHeadData() || g <= 0 || m_items.headBlock.size() < 1 + 2 * static_cast<std::size_t>(g)) return nullptr;
  if (count) *count = g;
  return m_items.headBlock.data() + 1 + g;
}

// Fields that do not apply are not written, so a caller who wants zeros there must clear the
// record first.
void CPrinterStatus::FillHeadIdRecord(BYTE* record) const {
  if (!record) return;
  LONG g = 0;
  const BYTE* first = GetHeadDataFirst(&g);
  StoreField(record, headid::kHeadPresent, first ? 1 : 0);
  if (first) {
    StoreField(record, headid::kHeadCount, g);
    // Each head byte becomes a 32-bit field, hence the step of 4. The copy stops at kGroupBytes,
    // though the count stored above is the full g.
    for (LONG i = 0; i < std::min<LONG>(g, headid::kGroupBytes); ++i)
      StoreField(record, headid::kFirstGroup + 4 * i, first[i]);
    LONG secondCount = 0;
    const BYTE* second = GetHeadDataSecond(&secondCount);
    if (HeadGroups() > 1 && second) {
      for (LONG i = 0; i < std::min<LONG>(secondCount, headid::kGroupBytes); ++i)
        StoreField(record, headid::kSecondGroup + 4 * i, second[i]);
    }
  }
  const LONG valueG = m_items.cd[6];
  StoreField(record, headid::kValueGPresent, valueG != 0 ? 1 : 0);
  StoreField(record, headid::kValueG, valueG);
  if (m_items.ppPresent && m_items.pp[0] != 255) {
    StoreField(record, headid::kPaperPathA, 1);
    StoreField(record, headid::kPaperPathB, 1);
  }
}

BOOL CPrinterStatus::HasPaperRemainWarning() const {
  const auto& w = m_items.warningCodes;
  // Looks for a warning code equal to 0. The empty test has to come first, as begin() + 1 needs an
  // element to skip.
  return !w.empty() && std::find(w.begin() + 1, w.end(), 0) != w.end();
}

BOOL CPrinterStatus::HasNonZeroItem36() const {
  const auto& b = m_items.item36;
  return !b.empty() && std::any_of(b.begin() + 1, b.end(), [](BYTE v) { return v != 0; });
}

namespace {

// Ink status bits stay below bit 31, which stands for "no reply": an ink
// whose bit would not fit gets none.
void SetInkBit(DWORD* flags, LONG firstBit, LONG ink) {
  // With firstBit 20, ink 1 sets bit 20 and ink 11 bit 30; ink 12 would reach 31 and is dropped.
  const LONG bit = firstBit + ink - 1;
  if (bit >= 0 && bit < 31) *flags |= DWORD{1} << bit;
}

}  // namespace

DWORD CPrinterStatus::GetStatusFlags() const {
  if (!m_items.statusCode) return 0x80000000u;
  DWORD flags = 0;
  const auto& levels = m_items.inkLevels;
  // The loops index up to this count, so the ink record must hold count + 1 bytes.
  const LONG count = levels.empty() ? 0 : levels[0];
  for (LONG i = 1; i <= count; ++i)
    if (levels[i] == 255) SetInkBit(&flags, 20, i);
  // A level of 0 is reported only with status 0 and error 5; ink 1 then sets bit 10.
  if (*m_items.statusCode == 0 && m_items.errorCode == 5) {
    for (LONG i = 1; i <= count; ++i)
      if (levels[i] == 0) SetInkBit(&flags, 10, i);
  }
  const auto& w = m_items.warningCodes;
  // Warning codes 16 to 25 become bits 0 to 9, so 18 sets bit 2; other codes leave no trace in the
  // word.
  for (std::size_t i = 1; i < w.size(); ++i)
    if (w[i] >= 16 && w[i] <= 25) flags |= DWORD{1} << (w[i] - 16);
  return flags;
}

DWORD CPrinterStatus::GetInkFlags(LONG ink) const {
  const auto& f = m_items.inkFlags;
  if (f.empty() || ink <= 0 || ink > f[0]) return 0;
  const DWORD value = static_cast<DWORD>(f[ink]);
  // Bit 15 is added when any of the low four bits is set: 0x12 gives 0x8012, while 0x10 stays as
  // it is.
  return (value & 0xF) ? value | 0x8000 : value;
}

// Splits the warnings 0x10 to 0x1F in two: the low word is 1 when one of them names the base ink,
// the high word when one names another. Base is the zero-based place of the first ink whose code
// has a zero low byte. With codes 2, 0, 1 after the count, base is 1, so 0x11 sets the low word
// and 0x12 the high one, giving 0x00010001.
DWORD CPrinterStatus::GetInkLowSummary() const {
  LONG base = 0;
  const auto& codes = m_items.inkCodes;
  // For a text reply, or when no code matches, base stays 0, the first ink.
  if (m_isBinary && !codes.empty()) {
    for (LONG i = 1; i <= codes[0]; ++i) {
      if ((codes[i] & 0xFF) == 0) {
        base = i - 1;
        break;
      }
    }
  }
  const auto& w = m_items.warningCodes;
  if (w.empty()) return 0;
  DWORD low = 0, high = 0;
  for (std::size_t i = 1; i < w.size(); ++i) {
    if ((w[i] & 0xF0) != 0x10) continue;
    if ((w[i] & 15) == base)
      low = 1;
    else
      high = 1;
  }
  return (high << 16) | low;
}

// The mask drops bits 30 and 31, so bit 30 alone gives false; the no-reply word counts only as
// exactly 0x80000000.
BOOL CPrinterStatus::HasAnyStatusBit(DWORD word) { return word == 0x80000000u || (word & 0x3FFFFFFFu) != 0; }

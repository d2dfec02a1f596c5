/*
 * Turns keys of the job's data file into printer packets and writes them to the job's stream. A
 * send walks the base keys of its group; for each, the build reads a run of numbered keys, picks a
 * packet by the value's first letter and appends it to one buffer, so a base key's packets go out
 * in a single write or not at all. The host identity is worked out in two forms, as packet bytes
 * and as a HostRecord, with the same order of preference.
 */
#include "driver/spool/driverdata/SplModelCommands.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/gfx/stream/OutputStream.h"
#include "driver/spool/driverdata/SplStrings.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/runtime/Time.h"
#include "platform/system/files/PrivateProfile.h"

namespace {

constexpr WCHAR kSection[] = u"ModelDependentCommand";
constexpr DWORD kFirstBuffer = 475;
constexpr std::size_t kValueChars = 261;

const WCHAR* const kPrePrintKeys[] = {u"PrePrint0", u"PrePrintRS0", u"PrePrintJS0", u"PrePrintJH0", u"PrePrintRE0"};
const WCHAR* const kPostPrintKeys[] = {u"PostPrintRS0", u"PostPrintJE0", u"PostPrintRE0"};

WString DataFile(const SplJobContext* job) { return SplLoadWide(job->jobSettings + sb::kDataFile, kPathChars); }

// The value of a key, or "NotFound".
std::string ReadKey(const SplJobContext* job, const WString& key) {
  // The read is bounded by this array, so a longer value arrives cut to 260 characters.
  WCHAR value[kValueChars] = {};
  GetPrivateProfileStringW(kSection, key.c_str(), u"NotFound", value, kValueChars, DataFile(job).c_str());
  return WideToAnsi(value);
}

// The ten keys of a base key: itself, then its last character raised by
// one up to the digit 9.
std::vector<WString> KeysOf(const WCHAR* baseKey) {
  std::vector<WString> keys;
  WString key(baseKey);
  // "PrePrint0" yields PrePrint0 to PrePrint9; a base key ending in 8 would yield only two keys.
  for (int i = 0; i < 10 && !key.empty(); ++i) {
    keys.push_back(key);
    if (key.back() >= u'9') break;
    key.back() = static_cast<WCHAR>(key.back() + 1);
  }
  return keys;
}

// Text for the printer: the ANSI code page's bytes, cut to `limit`.
std::string Narrow(const WString& text, std::size_t limit) {
  // The limit counts bytes after conversion, not characters, because the packet lengths are
  // computed from these bytes.
  std::string bytes = WideToAnsi(text);
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
}

WString Field(const BYTE* field) { return SplLoadWide(field, kPathChars); }

// Low byte first: 300 is stored as 2C 01.
void PutU16(std::string* out, DWORD value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutU32(std::string* out, DWORD value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// "JH" with an identity of one kind.
std::string JobHeader(BYTE kind, DWORD id, const std::string& data) {
  std::string packet = "JH";
  // The length leaves out the tag and itself; the 6 are the zero byte, the kind and the four id
  // bytes. A six-byte address gives length 12 in a packet of 16 bytes.
  PutU16(&packet, static_cast<DWORD>(data.size()) + 6);
  packet.push_back(0);
  packet.push_back(static_cast<char>(kind));
  PutU32(&packet, id);
  return packet + data;
}

// The host identity of an H packet, in order of preference.
bool HostPacket(SplJobContext* job, std::string* packet) {
  BYTE address[6] = {};
  if (SplGetAdapterAddress(address)) {
    *packet = JobHeader(1, job->jobId, std::string(reinterpret_cast<const char*>(address), sizeof(address)));
    return true;
  }
  // Used only when no adapter address was found; the first name that is not empty wins. Keep the
  // order in step with SplGetHostIdentity, so that packet and record name the same host.
  const std::pair<BYTE, WString> names[] = {{0, Field(job->jobDataBlock.machineName)},
                                            {2, Field(job->jobDataBlock.documentName)},
                                            {3, Field(job->jobDataBlock.userText)}};
  for (const auto& [kind, name] : names) {
    if (name.empty()) continue;
    *packet = JobHeader(kind, job->jobId, Narrow(name, 32));
    return true;
  }
  return false;
}

// The packet of one value; false for a first letter without a packet or a
// job header without any identity.
bool Packet(SplJobContext* job, const std::string& value, std::string* packet) {
  packet->clear();
  switch (value.empty() ? '\0' : value[0]) {
    case 'C':
      // Hex digit pairs after the letter become raw bytes: "C1B40" gives 1B 40. A last digit
      // without a partner is dropped.
      for (std::size_t at = 1; at + 1 < value.size(); at += 2) {
        const std::string pair = value.substr(at, 2);
        packet->push_back(static_cast<char>(std::strtoul(pair.c_str(), nullptr, 16)));
      }
      return true;
    case 'D': {
      const std::string name = Narrow(Field(job->jobDataBlock.documentName), 126);
      *packet = "JS";
      // The 4 covers the three zero bytes before the name and the one after it; "abc" gives length
      // 7.
      PutU16(packet, static_cast<DWORD>(name.size()) + 4);
      packet->append(3, '\0');
      *packet += name;
      packet->push_back(0);
      return true;
    }
    case 'U': {
      const std::string text = Narrow(Field(job->jobDataBlock.userText), 62);
      *packet = "JU";
      // Only the three leading zero bytes are added here, as this packet has no closing zero.
      PutU16(packet, static_cast<DWORD>(text.size()) + 3);
      packet->append(3, '\0');
      *packet += text;
      return true;
    }
    case 'T': {
      SYSTEMTIME now{};
      GetLocalTime(&now);
      *packet = "TI";
      // Eight bytes follow: a zero, the year in two bytes and five single-byte parts. The year
      // goes high byte first, unlike the length: 2024 is 07 E8.
      PutU16(packet, 8);
      packet->push_back(0);
      packet->push_back(static_cast<char>(now.wYear >> 8));
      packet->push_back(static_cast<char>(now.wYear & 0xFF));
      for (const WORD part : {now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond}) {
        packet->push_back(static_cast<char>(part));
      }
      return true;
    }
    case 'Y':
      // Larger than kFirstBuffer, so a base key with this packet always takes the second build in
      // SplSendModelCommands.
      packet->assign(16384, '\x11');
      return true;
    case 'O': {
      const std::string name = Narrow(Field(job->jobDataBlock.machineName), 32);
      // An empty machine name leaves the packet empty but still succeeds, so the build goes on; an
      // H value without any identity fails it instead.
      if (!name.empty()) *packet = JobHeader(0, 0, name);
      return true;
    }
    case 'H':
      return HostPacket(job, packet);
    default:
      return false;
  }
}

}  // namespace

int SplBuildModelCommands(SplJobContext* job, const WCHAR* baseKey, BYTE* buffer, DWORD capacity, DWORD* size) {
  *size = 0;
  bool found = false;
  DWORD needed = 0;
  for (const WString& key : KeysOf(baseKey)) {
    const std::string value = ReadKey(job, key);
    // The first missing key ends the run: with PrePrintJS0 and PrePrintJS2 but no PrePrintJS1,
    // PrePrintJS2 is not read.
    if (value == "NotFound") break;
    found = true;
    std::string packet;
    // One failed value gives up the whole base key. The size stays 0, which tells the caller that
    // a larger buffer would not help.
    if (!Packet(job, value, &packet)) return 0;
    // A packet that does not fit is counted, so that a second build with
    // the size asked for holds it; later ones are still counted.
    if (static_cast<std::uint64_t>(needed) + packet.size() <= capacity) {
      // Once a packet is left out, the count exceeds the capacity, so no later packet can be
      // copied behind a gap.
      std::memcpy(buffer + needed, packet.data(), packet.size());
    }
    needed += static_cast<DWORD>(packet.size());
  }
  if (!found) return 0;
  *size = needed;
  return needed <= capacity ? 1 : 0;
}

int SplSendModelCommands(SplJobContext* job, SplCommandGroup group) {
  std::vector<BYTE> buffer(kFirstBuffer);
  const auto send = [&](const WCHAR* baseKey) {
    DWORD size = 0;
    if (!SplBuildModelCommands(job, baseKey, buffer.data(), kFirstBuffer, &size)) {
      // A failure with size 0 means nothing to send; any other size means the buffer was too
      // small. With 475 bytes and 600 needed, the second build gets exactly 600.
      if (size == 0) return;
      std::vector<BYTE> exact(size);
      // The capacity is passed by value, so it keeps the old size although the call resets the
      // variable first. The keys are read again here, and if they now need more room nothing is
      // sent.
      if (!SplBuildModelCommands(job, baseKey, exact.data(), size, &size)) return;
      OstWrite(job->stream, exact.data(), size);
      return;
    }
    if (size > 0) OstWrite(job->stream, buffer.data(), size);
  };
  if (group == kPrePrintCommands) {
    for (const WCHAR* key : kPrePrintKeys) send(key);
  } else {
    for (const WCHAR* key : kPostPrintKeys) send(key);
  }
  return 1;
}

int SplSendDummyData(SplJobContext* job) {
  std::vector<BYTE> block(5 + 32767, 0);
  // The last two bytes are 32767 with the low byte first, matching the zero bytes that follow in
  // the block.
  const BYTE flush[5] = {0x1B, 0x28, 0x64, 0xFF, 0x7F};
  std::memcpy(block.data(), flush, sizeof(flush));
  return OstWrite(job->stream, block.data(), static_cast<DWORD>(block.size())) &&
                 OstWrite(job->stream, block.data(), static_cast<DWORD>(block.size()))
             ? 1
             : 0;
}

bool SplWantsDummyData(SplJobContext* job) {
  return GetPrivateProfileIntW(kSection, u"DmdataFlush", 0, DataFile(job).c_str()) != 0;
}

// The first value starting with H or O decides; values with other letters are passed over until a
// key is missing.
int SplFindJobHeaderKind(SplJobContext* job) {
  for (const WString& key : KeysOf(u"PrePrintJH0")) {
    const std::string value = ReadKey(job, key);
    if (value == "NotFound") return 0;
    if (!value.empty() && value[0] == 'H') return 1;
    if (!value.empty() && value[0] == 'O') return 2;
  }
  return 0;
}

bool SplGetAdapterAddress(BYTE address[6]) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (const ifaddrs* item = list; item && !found; item = item->ifa_next) {
    // Entries may come without an address, so the null test must precede the family test.
    if (!item->ifa_addr || item->ifa_addr->sa_family != AF_PACKET || (item->ifa_flags & IFF_LOOPBACK)) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(item->ifa_addr);
    if (link->sll_halen != 6) continue;
    bool zero = true;
    for (int i = 0; i < 6; ++i) zero = zero && link->sll_addr[i] == 0;
    // An all-zero address identifies no host, so the search moves on to the next adapter.
    if (zero) continue;
    std::memcpy(address, link->sll_addr, 6);
    // Ends the loop through its condition instead of returning, so that the list is still freed
    // below. Without a match the caller's array is left untouched.
    found = true;
  }
  freeifaddrs(list);
  return found;
}

bool SplGetHostIdentity(SplJobContext* job, HostRecord* record) {
  *record = HostRecord{};
  // The id is set before the search, so a record returned with false still holds it, with the rest
  // cleared.
  StoreLE32(record->jobId, job->jobId);
  BYTE address[6] = {};
  if (SplGetAdapterAddress(address)) {
    record->length = 6;
    record->kind = 1;
    std::memcpy(record->data, address, sizeof(address));
    return true;
  }
  const std::pair<BYTE, WString> names[] = {{0, Field(job->jobDataBlock.machineName)},
                                            {2, Field(job->jobDataBlock.documentName)},
                                            {3, Field(job->jobDataBlock.userText)}};
  for (const auto& [kind, name] : names) {
    if (name.empty()) continue;
    // Cutting to the size of the data field keeps the copy below within the record.
    const std::string text = Narrow(name, sizeof(record->data));
    record->length = static_cast<BYTE>(text.size());
    record->kind = kind;
    std::memcpy(record->data, text.data(), text.size());
    return true;
  }
  return false;
}

bool SplGetMachineNameRecord(SplJobContext* job, HostRecord* record) {
  *record = HostRecord{};
  StoreLE32(record->jobId, job->jobId);
  const std::string text = Narrow(Field(job->jobDataBlock.machineName), sizeof(record->data));
  // There is no fallback to other names here, unlike in SplGetHostIdentity.
  if (text.empty()) return false;
  record->length = static_cast<BYTE>(text.size());
  record->kind = 0;
  std::memcpy(record->data, text.data(), text.size());
  return true;
}

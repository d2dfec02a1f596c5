/*
 * Maps numeric value ids to the place and form of a registry value: its name, key kind, user or
 * machine side, size and type. The finders scan one constant table each and hand out a pointer
 * into it, or null for an unknown id. Resolve instead builds a copy for its caller, looking
 * through the key kinds, the monitor table, the extra table and the main table in that order, and
 * loosens sizes and some types on the way. The same id can therefore read differently depending on
 * which function is asked.
 */
#include "driver/ui/config/registry/RegSettingsTables.h"

#include <iterator>

namespace regtables {

namespace {

constexpr DWORD SZ = 1;      // REG_SZ
constexpr DWORD BIN = 3;     // REG_BINARY
constexpr DWORD DW = 4;      // REG_DWORD
// Stands in the type column of 101, 132 and 133. Resolve replaces the type of exactly these three,
// so a resolved entry does not carry it.
constexpr DWORD NW = kNotWritable;

// Sizes are in bytes: 520 is 260 UTF-16 characters of two bytes. 103 and 114 are two ids for one
// and the same value. Ids 135 to 145 are not here, so a lookup of them in this table gives null.
const Entry kMain[] = {
    {100, kCallerNameOptional, kKindCaller, false, kCallerSize, kCallerType},
    {101, u"QB_TIME", 0, false, 16, NW},
    {102, u"QB_STATUS", 0, false, 256, BIN},
    {103, u"TempFilePath", 1, false, 520, SZ},
    {104, u"QB_HJFKOPTION", 0, false, 4, BIN},  // written as 4 bytes, so read as 4
    {105, u"OdFilesPath", 1, false, 520, SZ},
    {107, u"PMFlag", 1, false, 2, BIN},
    {108, u"INKINF", 0, false, 32, BIN},
    {109, u"INKCHECK", 0, false, 4, DW},
    {110, u"QbPaperFlag", 0, false, 4, DW},
    {111, u"PaperCheck", 1, false, 4, DW},
    {112, u"QB_PRNSTATUS", 0, false, 20, BIN},
    {113, u"QB_FLAG", 0, false, 4, BIN},
    {114, u"TempFilePath", 1, false, 520, SZ},
    {115, u"CUTTERINFO", 0, false, 4, DW},
    {116, u"QB_HEADID", 0, false, 112, BIN},
    {120, u"MESDLG_FLAG", 2, true, 4, DW},
    {121, u"PLATENINF", 1, false, 4, DW},
    {125, u"TempFilePathUser", 1, false, 520, SZ},
    {126, u"KVFParamFile", 1, false, 520, SZ},
    {127, u"Silent", 1, false, 4, DW},
    {128, u"QB_STACKER", 0, false, 4, DW},
    {129, u"QB_PGPOS", 0, false, 4, DW},
    {130, u"QB_OVTEMP", 0, false, 4, DW},
    {131, u"OD_BININFO", 0, false, 4, DW},
    {132, u"KeyFile", kKindWexilDirect, false, 520, NW},
    {133, u"TSupportURL", kKindTsUrlDirect, false, 520, NW},
    {134, u"OD_INKLEVEL", 0, false, 4, DW},
    {146, u"ODIWF_INFO", 0, false, 8, BIN},
    {147, u"ODHT_INFO", 0, false, 8, BIN},
    {150, u"ODRT_INFO", 0, false, 4, DW},
    {151, u"KeltSetting", 1, false, 4, DW},
    {156, u"HPIInfo", 0, false, 4, DW},
    {157, u"HighPrecisionID", 0, false, kCallerSize, BIN},
    {158, u"CRIInfo", 0, false, 4, DW},
    {159, u"SerialNo", 0, false, kCallerSize, SZ},
    {160, u"Flag", 26, false, 4, DW},
    {161, u"CalFN", 26, false, kCallerSize, SZ},
    {162, u"PaperRemain", 0, false, 4, DW},
};

// The id picks the key kind, not just the name: 135 to 138 all read "Path", from kinds 6, 8, 9 and
// 10.
const Entry kMonitor[] = {
    {135, u"Path", 6, false, 520, SZ},
    {136, u"Path", 8, false, 520, SZ},
    {137, u"Path", 9, false, 520, SZ},
    {138, u"Path", 10, false, 520, SZ},
    {139, u"AllowMonitoring", 10, false, 4, DW},
    {140, kCallerName, 11, false, 520, SZ},
    {141, u"DevIDNoChkTime", 12, false, 4, DW},
    {142, u"StatusNoChkTime", 13, false, 4, DW},
    {143, u"SS_QbRcvCmdTimeOut", 14, false, 4, DW},
    {144, u"LPTSA", 15, false, 520, SZ},
    {145, kCallerName, 16, false, 520, SZ},
};

// Ids of the resolved table that the main and monitor tables do not give.
const Entry kResolvedExtra[] = {
    {184, u"DLGPOS", 1, true, kCallerSize, BIN},
    {256, u"InstallPath", 27, false, kCallerSize, SZ},
    {257, u"EXE", 27, false, kCallerSize, SZ},
    {258, u"Personal", 28, true, kCallerSize, SZ},
    {259, u"BRSInfo", 0, false, kCallerSize, DW},
    {260, u"BRSResult", 29, false, kCallerSize, DW},
    {261, u"BRSFileName", 29, false, kCallerSize, SZ},
    {262, u"BRSExtractFileName", 29, false, kCallerSize, SZ},
    {263, u"PPCK", 0, false, kCallerSize, DW},
    {264, u"DefaultPrinter", 32, false, kCallerSize, DW},
    {265, u"DUPLEXINFO", 0, false, kCallerSize, DW},
    {266, u"DUTY", 0, false, kCallerSize, DW},
    {267, u"FEEDING_OFFSET", 0, false, kCallerSize, DW},
    {268, u"PATH_DELAY_TIME", 0, false, kCallerSize, DW},
    {269, u"PAPER_THICKNESS", 0, false, kCallerSize, DW},
    {270, u"VACUUM_INTENSITY", 0, false, kCallerSize, DW},
    {271, u"CUTTING_ADJUSTT", 0, false, kCallerSize, DW},
    {272, u"PAGE_DELAY_TIME", 0, false, kCallerSize, DW},
    {273, u"FEED_ROLLER_TYPE", 0, false, kCallerSize, DW},
    {274, u"FEED_ROLLER_TYPE", 0, false, kCallerSize, DW},
    {275, u"AUTO_DP_DELAY_TIME", 0, false, kCallerSize, DW},
};

// These rows repeat ids of other tables with their own data, for example a fixed 520 bytes for 161
// where the main table takes the caller's size. A change to a shared id has to be made in each
// table that holds it.
const Entry kAuxRead[] = {
    {100, kCallerNameOptional, kKindCaller, false, kCallerSize, kCallerType},
    {132, u"KeyFile", 23, false, 520, SZ},
    {133, u"TSupportURL", 24, false, 520, SZ},
    {151, u"KeltSetting", 1, false, 4, DW},
    {160, u"Flag", 26, false, 4, DW},
    {161, u"CalFN", 26, false, 520, SZ},
    {256, u"InstallPath", 27, false, 520, SZ},
    {257, u"EXE", 27, false, 520, SZ},
    {264, u"DefaultPrinter", 32, false, 4, DW},
};

// Much narrower than the read table: 160, for example, can be found for reading but gives null
// here.
const Entry kAuxWrite[] = {
    {100, kCallerNameOptional, kKindCaller, false, kCallerSize, kCallerType},
    {264, u"DefaultPrinter", 32, false, 4, DW},
};

// Taking the array by reference lets the compiler supply its length, so rows can be added freely.
// The first match wins, which means a second row with the same id would not be reached.
template <std::size_t N>
const Entry* Find(const Entry (&table)[N], DWORD id) {
  for (const Entry& e : table)
    if (e.id == id) return &e;
  return nullptr;
}

}  // namespace

const Entry* FindMain(DWORD id) { return Find(kMain, id); }
const Entry* FindMonitor(DWORD id) { return Find(kMonitor, id); }
const Entry* FindAuxRead(DWORD id) { return Find(kAuxRead, id); }
const Entry* FindAuxWrite(DWORD id) { return Find(kAuxWrite, id); }

// 103 and 114 are listed together because they name the same value. Of the monitor ids, 141, 142
// and 143 are left out.
bool IsDeletable(DWORD id) {
  switch (id) {
    case 100: case 103: case 105: case 111: case 114: case 151:
    case 135: case 136: case 137: case 138: case 139: case 140: case 144: case 145:
      return true;
    default:
      return false;
  }
}

// For a key kind the id itself becomes the kind: 22 gives kind 22 with a null name and type
// REG_SZ, and only 2 is marked as current user. Ids in the gaps, such as 20, 31 or 50, match no
// table and give false, with out left untouched.
bool Resolve(DWORD id, Entry* out) {
  // The keys by kind, read as the key's default value.
  if (id <= 19 || (id >= 22 && id <= 30) || id == 32) {
    *out = {id, nullptr, static_cast<int>(id), id == 2, kCallerSize, SZ};
    return true;
  }
  if (const Entry* e = FindMonitor(id)) {
    *out = *e;
    // The table's fixed size is dropped, so 139 gives the caller's size here and not 4.
    out->size = kCallerSize;
    // For 140 and 145 a missing name is allowed here and means the key's default value. The
    // comparison is by address, which works because the table row and this line use the same
    // marker object.
    if (out->valueName == kCallerName) out->valueName = kCallerNameOptional;
    return true;
  }
  if (const Entry* e = Find(kResolvedExtra, id)) {
    *out = *e;
    return true;
  }
  const Entry* e = FindMain(id);
  if (!e) return false;
  *out = *e;
  out->size = kCallerSize;
  // 132 and 133 leave their direct kinds for 23 and 24, the kinds the auxiliary read table gives
  // them, and 107 changes from binary to a DWORD.
  switch (id) {
    case 101: out->type = BIN; break;
    case 107: out->type = DW; break;
    case 132: out->kind = 23; out->type = SZ; break;
    case 133: out->kind = 24; out->type = SZ; break;
    default: break;
  }
  return true;
}

}  // namespace regtables

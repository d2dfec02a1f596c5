#pragma once
// The latest status reply of one printer and the items parsed from it.
//
// A reply starts with the header line "@BDC ST2" (binary body of typed
// records) or "@BDC ST" (text body of "TAG:value;" fields ended by a form
// feed); the body begins two bytes after the first carriage return. A
// parse is all or nothing: the items of a rejected reply never reach the
// object, which keeps what earlier accepted replies gave it. Items keep
// their last value until a later reply carries their record again.
//
// Ink indexes are 1-based everywhere: ink i is the i-th entry of the
// reply's ink record (the black ink of a two-cartridge model is ink 1,
// its colour inks 2 to n), and index 0 answers nothing.
//
// The reply comes from the registry values the status monitor keeps
// (fresh when under three minutes old), from the monitor's agent program,
// which a refresh request starts, or straight from the monitor's status
// library (PrinterStatusSource.cpp).

#include <cstddef>
#include <vector>

#include "driver/ui/config/driverinfo/DriverInfo.h"
#include "driver/ui/config/modeldata/ModelCapData.h"
#include "driver/ui/config/status/PrinterStatusItems.h"
#include "driver/ui/config/registry/RegSettings.h"
#include "platform/base/types/WinTypes.h"

class CPrinterStatus {
 public:
  // The model record's second word is the head count g, its third the
  // head groups h. Null names leave the object without printer: it then
  // only parses the replies it is given.
  CPrinterStatus(LPCWSTR driverName, LPCWSTR printerName, const InkSummary& modelRecord, HANDLE printer);
  ~CPrinterStatus();
  CPrinterStatus(const CPrinterStatus&) = delete;
  CPrinterStatus& operator=(const CPrinterStatus&) = delete;

  // Takes a reply (the header line included) to parse.
  void SetReply(const BYTE* bytes, std::size_t size);
  // 0 when the reply was accepted (its items are the object's now), -1
  // when it was rejected (the object is unchanged).
  LONG ParseReply();

  // ---- the items ---------------------------------------------------------
  bool GetStatusCode(BYTE* value) const;
  bool GetErrorCode(BYTE* value) const;
  const std::int32_t* GetInkCodes() const;  // count, codes
  const BYTE* GetInkLevels() const;  // count, levels
  const BYTE* GetSbText(std::size_t* size) const;
  const BYTE* GetRcData() const;
  const BYTE* GetSerialNumber(std::size_t* size) const;
  const BYTE* GetHighPrecisionId() const;
  std::size_t GetHighPrecisionIdSize() const;
  bool GetRtInfo(BYTE* value) const;
  bool GetItem40(DWORD* value) const;
  bool GetPpItem(BYTE* first, BYTE* second) const;
  bool HasHeadData() const { return m_items.headPresent && !m_items.headBlock.empty(); }
  bool HasItem36() const { return !m_items.item36.empty(); }
  BOOL IsItem20One() const;
  LONG GetPpState() const;
  LONG GetStackerState() const;
  LONG GetPagePositionState() const;
  LONG GetOverTemperatureState() const;
  BOOL GetIwfInfo(BYTE* out8) const;
  BOOL GetHtInfo(BYTE* out8) const;
  const BYTE* GetHeadDataFirst(LONG* count) const;
  const BYTE* GetHeadDataSecond(LONG* count) const;
  void FillHeadIdRecord(BYTE* record) const;  // headid::kSize bytes
  BOOL HasPaperRemainWarning() const;
  BOOL HasNonZeroItem36() const;
  DWORD GetStatusFlags() const;
  DWORD GetInkFlags(LONG ink) const;
  DWORD GetInkLowSummary() const;
  static BOOL HasAnyStatusBit(DWORD word);

  // ---- where a reply comes from --------------------------------------------
  // Reads the stored reply "QB_STATUS" and parses it; 0 when accepted.
  LONG LoadStoredReply();
  // Asks the status-monitor information: -1 failure, 1 no monitor for the
  // driver, else 2, 3 (monitor version 1) or 4 with the monitor's status
  // library's full path in path.
  LONG QueryMonitorModule(LPWSTR path, UINT count);
  // The reply length when the monitor's status library gave one (then
  // parsed, accepted or not), else 0.
  LONG QueryFromMonitor();
  // Whether the last QueryFromMonitor reply was accepted.
  bool WasReplyAccepted() const { return m_accepted; }
  BOOL IsReplyFresh(WORD minutes);
  LONG GetRequestFlag();
  BOOL WriteRefreshRequestFile(LPWSTR name, UINT count);
  BOOL RequestRefresh();
  // 0 the stored reply was parsed; 1 waiting for the monitor; 2 a refresh
  // was needed and the agent could not be started.
  LONG Poll();

  LPCWSTR GetPrinterName() const { return m_printerName; }
  LPCWSTR GetDriverName() const { return m_driverName; }

 private:
  LONG ParseSt2(const BYTE* body, LONG bodySize, StatusItems* items) const;
  LONG ParseStText(const BYTE* body, LONG bodySize, StatusItems* items) const;
  void StoreBinaryRecord(BYTE type, const BYTE* data, BYTE n, StatusItems* items) const;
  LONG HeadCount() const { return static_cast<LONG>(m_modelRecord.inkWordLowByte); }
  LONG HeadGroups() const { return static_cast<LONG>(static_cast<std::int16_t>(m_modelRecord.inkKind)); }

  WCHAR m_printerName[MAX_PATH] = {};
  WCHAR m_driverName[MAX_PATH] = {};
  std::vector<BYTE> m_reply;  // the reply and one zero byte
  WORD m_isBinary = 0;
  CDriverInfo m_driverInfo;
  CRegSettings m_regSettings;
  InkSummary m_modelRecord{};
  StatusItems m_items;
  bool m_accepted = false;
  WCHAR m_driverDirectory[MAX_PATH] = {};
};

// True when a stored time is fresh at `now`: the same day, and under
// `minutes` minutes old within the same hour or across one hour boundary.
bool IsStatusTimeFresh(const SYSTEMTIME& stored, const SYSTEMTIME& now, WORD minutes);

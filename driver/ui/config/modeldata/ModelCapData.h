#pragma once
// Everything the driver knows about the printer model, read from the one
// model capability file that the driver data file names ("CfgFileI") and
// asked through indexed, bounds-checked accessors. The file is loaded at
// the first question; a load that fails leaves every count at 0, so every
// indexed accessor fails and the next question tries again. A file that
// cannot be read, or is empty, is told as the thread's last error
// (ERROR_EXTENDED_ERROR: "cannot read the model file PATH: REASON"), for
// the job whose question went unanswered to fail with.
//
// The loader checks every offset and count against the file's size before
// it uses it: a damaged file is refused like any other load failure.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "driver/ui/config/driverinfo/DriverInfo.h"
#include "driver/ui/config/registry/RegSettings.h"
#include "platform/base/types/WinTypes.h"

class CDrvFile;

// The per-printer registry value "INKINF" (id 108): the ink set in use.
struct InkInfoRecord {
  DWORD one;
  DWORD inkCount;
  BYTE codes[16];
  BYTE zero[8];
};
static_assert(sizeof(InkInfoRecord) == 32);

// Handed to the printer-status object as its model record.
struct InkSummary {
  LONG inkCount;
  LONG inkWordLowByte;
  LONG inkKind;  // 2 when the ink word has 0x4000, else 1
  LONG reserved;
};
static_assert(sizeof(InkSummary) == 16);

// True when size is not 0 and equals expected: the size test of every
// accessor that copies a block into a caller's buffer.
bool IsExactSize(UINT size, UINT expected);

class CModelCapData {
 public:
  CModelCapData();
  virtual ~CModelCapData();
  CModelCapData(const CModelCapData&) = delete;
  CModelCapData& operator=(const CModelCapData&) = delete;

  // The address of byte 16 of a mode row, for the caller's reads of the
  // values at 24 to 36; null for an index outside the mode rows.
  virtual BYTE* GetRow128Data(UINT index);
  virtual BOOL TestModelFlags20(DWORD mask);
  virtual BOOL TestModelFlags24(DWORD mask);
  virtual BOOL TestModelFlags72(DWORD mask);
  virtual BOOL TestRow56Flags4(UINT index, DWORD mask);
  virtual BOOL TestRow56Flags16(UINT index, DWORD mask);
  virtual BOOL TestRow56Flags20(UINT index, DWORD mask);
  virtual BOOL TestRow56Flags24(UINT index, DWORD mask);
  virtual BOOL TestRow64Flags8(UINT index, DWORD mask);
  virtual BOOL TestRow64Flags12(UINT index, DWORD mask);
  virtual BOOL TestRow16bFlags4(UINT index, DWORD mask);
  virtual BOOL TestRow48Flags8(UINT index, DWORD mask);
  virtual BOOL TestRow48Flags12(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags20(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags24(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags66(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags130(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags70(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags134(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags76(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags140(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags100(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags164(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags94(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags158(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags194(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags198(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags204(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags228(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags222(UINT index, DWORD mask);
  virtual BOOL TestLfpFlags4(DWORD mask);
  virtual BOOL TestRow128Flags100(UINT index, DWORD mask);
  virtual BOOL TestRow128Flags104(UINT index, DWORD mask);
  virtual BOOL TestRow128Flags108(UINT index, DWORD mask);
  virtual BOOL TestRow128Flags40(UINT index, DWORD mask);
  virtual BOOL TestRow128Flags42(UINT index, DWORD mask);
  virtual BOOL TestRow240Flags40(UINT index, DWORD mask);
  // Reports a model-data error. The driver has no interactive user here,
  // so the text is logged (once per process) and never shown in a box.
  virtual int ShowError(const WCHAR* text);
  virtual LONG GetInkCount();
  virtual LONG GetInkWordLowByte();
  virtual BOOL TestInkWordFlags(DWORD mask);
  virtual BOOL TestModelFlags40(DWORD mask);
  virtual BOOL LoadInkSetIfNamed();
  virtual BOOL GetInkSummary(InkSummary* record);
  virtual BOOL GetCountRecordVersion(LONG* value);
  virtual BOOL GetCount1(LONG* value);
  virtual BOOL GetCount2(LONG* value);
  virtual BOOL GetCount3(LONG* value);
  virtual BOOL GetCount4(LONG* value);
  virtual BOOL GetCount5(LONG* value);
  virtual BOOL GetCountTotal(LONG* value);
  virtual BOOL GetModeRowCount(LONG* value);
  virtual BOOL GetCount12(LONG* value);
  virtual BOOL GetCount12Sum(LONG* value);
  virtual BOOL GetCount123Sum(LONG* value);
  virtual BOOL GetRow56Count(LONG* value);
  virtual BOOL GetRow64Count(LONG* value);
  virtual BOOL GetRow8aCount(LONG* value);
  virtual BOOL GetRow48Count(LONG* value);
  virtual BOOL GetRow8bCount(LONG* value);
  virtual BOOL GetRow240Count(LONG* value);
  virtual BOOL GetRow16bCount(LONG* value);
  virtual BOOL GetLfpRowCount(LONG* value);
  virtual BOOL GetReservedDword(LONG* value);
  virtual BOOL GetModelDword72(LONG* value);
  virtual BOOL GetModelByte76(LONG* value);
  // The number of positions of the borderless expansion slider (byte 76).
  BOOL GetExpansionLevelCount(LONG* count) { return count && GetModelByte76(count); }
  virtual BOOL GetModelByte77(LONG* value);
  virtual BOOL GetModelByte78(LONG* value);
  virtual BOOL GetModelWord62(LONG* value);
  virtual BOOL GetModelWord64(LONG* value);
  virtual BOOL GetModelWord66(LONG* value);
  virtual BOOL GetLfpRowsOffset(LONG* value);
  virtual BOOL GetLfpWord2(LONG* value);
  virtual BOOL GetLfpDword4(LONG* value);
  virtual BOOL GetRow128Word2(UINT index, LONG* value);
  virtual BOOL GetRow128Word4(UINT index, LONG* value);
  virtual BOOL GetRow128Word6(UINT index, LONG* value);
  virtual BOOL GetRow128Dword100(UINT index, LONG* value);
  virtual BOOL GetRow128Word12(UINT index, LONG* value);
  virtual BOOL GetRow128Word124(UINT index, LONG* value);
  virtual BOOL GetRow128Dword36(UINT index, LONG* value);
  virtual BOOL GetRow128Word16(UINT index, LONG* value);
  virtual BOOL CopyRow128(UINT index, void* buffer, UINT size);
  virtual BOOL CompareRow128(UINT index, const void* record, UINT size);
  virtual BOOL GetRow128Word0(UINT index, LONG* value);
  virtual BOOL GetRow128Dword108(UINT index, LONG* value);
  virtual BOOL GetRow128Word18(UINT index, LONG* value);
  virtual BOOL GetRow128Dword8(UINT index, LONG* value);
  virtual BOOL GetRow128Dword24(UINT index, LONG* value);
  virtual BOOL SetRow128Dword36(UINT index, const LONG* value);
  virtual BOOL SetRow128Dword108(UINT index, const LONG* value);
  virtual BOOL SetRow128Word18(UINT index, const LONG* value);
  virtual BOOL GetRow56Word0(UINT index, LONG* value);
  virtual BOOL GetRow56Word4(UINT index, LONG* value);
  virtual BOOL GetRow56Dword20(UINT index, LONG* value);
  virtual BOOL GetRow56Qword8(UINT index, void* buffer, UINT size);
  virtual BOOL GetRow56Word28(UINT index, LONG* value);
  virtual BOOL GetRow56Word30(UINT index, LONG* value);
  virtual BOOL GetRow56Dword16(UINT index, LONG* value);
  virtual BOOL GetRow56Word6(UINT index, LONG* value);
  virtual BOOL CopyRow56(UINT index, void* buffer, UINT size);
  virtual BOOL GetRow56Word32(UINT index, LONG* value);
  virtual BOOL GetRow56Dword24(UINT index, LONG* value);
  virtual BOOL GetRow56Word34(UINT index, LONG* value);
  virtual BOOL GetRow56Word36(UINT index, LONG* value);
  virtual BOOL GetRow56Word42(UINT index, LONG* value);
  virtual BOOL GetRow56Word38(UINT index, LONG* value);
  virtual BOOL GetRow56Word40(UINT index, LONG* value);
  virtual BOOL GetRow56Word44(UINT index, LONG* value);
  virtual BOOL GetRow56Byte46(UINT index, LONG* value);
  virtual BOOL CopyRow16a(UINT index, void* buffer, UINT size);
  virtual BOOL SetRow56Qword8(UINT index, const void* data, UINT size);
  virtual BOOL GetRow64Word0(UINT index, LONG* value);
  virtual BOOL GetRow64Word2(UINT index, LONG* value);
  virtual BOOL GetRow64Qword32(UINT index, void* buffer, UINT size);
  virtual BOOL GetRow64Qword40(UINT index, void* buffer, UINT size);
  virtual BOOL GetRow64Dword48(UINT index, LONG* value);
  virtual BOOL GetRow64Dword8(UINT index, LONG* value);
  virtual BOOL GetRow64Dword12(UINT index, LONG* value);
  virtual BOOL GetRow16bWord0(UINT index, LONG* value);
  virtual BOOL GetRow16bDword4(UINT index, LONG* value);
  virtual BOOL GetRow16bWord2(UINT index, LONG* value);
  virtual BOOL GetRow8aWord0(UINT index, LONG* value);
  virtual BOOL GetRow48Dword0(UINT index, LONG* value);
  virtual BOOL GetRow48Word16(UINT index, LONG* value);
  virtual BOOL GetRow48Dword8(UINT index, LONG* value);
  virtual BOOL GetRow48Byte18(UINT index, LONG* value);
  virtual BOOL GetRow48Byte19(UINT index, LONG* value);
  virtual BOOL GetRow48Byte20(UINT index, LONG* value);
  virtual BOOL GetRow48Byte21(UINT index, LONG* value);
  virtual BOOL GetRow48Byte22(UINT index, LONG* value);
  virtual BOOL GetRow8bWord0(UINT index, LONG* value);
  virtual BOOL GetRow8bWord2(UINT index, LONG* value);
  virtual BOOL GetRow8bWord4(UINT index, LONG* value);
  virtual BOOL GetRow240Word4(UINT index, LONG* value);
  virtual BOOL GetRow240Word6(UINT index, LONG* value);
  virtual BOOL GetRow240Word42(UINT index, LONG* value);
  virtual BOOL GetRow240Word44(UINT index, LONG* value);
  virtual BOOL GetRow240Dword32(UINT index, void* buffer, UINT size);
  virtual BOOL GetRow240Dword20(UINT index, LONG* value);
  virtual BOOL GetRow240Word0(UINT index, LONG* value);
  virtual BOOL GetRow240Dword12(UINT index, LONG* value);
  virtual BOOL GetRow240Word40(UINT index, LONG* value);
  virtual BOOL GetRow240Word56(UINT index, LONG* value);
  virtual BOOL GetRow240Word120(UINT index, LONG* value);
  virtual BOOL GetRow240Word58(UINT index, LONG* value);
  virtual BOOL GetRow240Word122(UINT index, LONG* value);
  virtual BOOL GetRow240Word60(UINT index, LONG* value);
  virtual BOOL GetRow240Word124(UINT index, LONG* value);
  virtual BOOL GetRow240Word62(UINT index, LONG* value);
  virtual BOOL GetRow240Word126(UINT index, LONG* value);
  virtual BOOL GetRow240Word74(UINT index, LONG* value);
  virtual BOOL GetRow240Word138(UINT index, LONG* value);
  virtual BOOL GetRow240Word76(UINT index, LONG* value);
  virtual BOOL GetRow240Word140(UINT index, LONG* value);
  virtual BOOL GetRow240Word66(UINT index, LONG* value);
  virtual BOOL GetRow240Word130(UINT index, LONG* value);
  virtual BOOL GetRow240Word70(UINT index, LONG* value);
  virtual BOOL GetRow240Word134(UINT index, LONG* value);
  virtual BOOL GetRow240Dword24(UINT index, LONG* value);
  virtual BOOL GetRow240Dword100(UINT index, LONG* value);
  virtual BOOL GetRow240Dword164(UINT index, LONG* value);
  virtual BOOL GetRow240Word94(UINT index, LONG* value);
  virtual BOOL GetRow240Word158(UINT index, LONG* value);
  virtual BOOL GetRow240Word96(UINT index, LONG* value);
  virtual BOOL GetRow240Word160(UINT index, LONG* value);
  virtual BOOL SetRow240Word6(UINT index, const LONG* value);
  virtual BOOL GetLfpRowWord0(UINT index, LONG* value);
  virtual BOOL GetLfpRowWord2(UINT index, LONG* value);
  virtual BOOL GetLfpRowDword4(UINT index, LONG* value);
  virtual BOOL GetModelDword12(LONG* value);
  virtual BOOL TestModelFlags12(DWORD mask);
  virtual BOOL TestModelFlags28(DWORD mask);
  virtual BOOL TestModelFlags32(DWORD mask);
  virtual BOOL GetModelBlock80(void* buffer, UINT size);
  virtual BOOL GetModelByte80(LONG* value);
  virtual BOOL GetModelByte81(LONG* value);
  virtual BOOL GetModelByte82(LONG* value);
  virtual BOOL GetModelByte83(LONG* value);
  virtual BOOL GetModelByte84(LONG* value);
  virtual BOOL GetModelByte85(LONG* value);
  virtual BOOL GetModelByte86(LONG* value);
  virtual BOOL GetModelByte87(LONG* value);
  virtual BOOL GetModelByte88(LONG* value);
  virtual BOOL GetModelByte89(LONG* value);
  virtual BOOL GetModelWord112(LONG* value);
  virtual BOOL GetModelWord114(LONG* value);
  virtual BOOL GetModelBlock96(void* buffer, UINT size);
  virtual BOOL GetModelDword116(LONG* value);
  virtual BOOL GetRow56Word2(UINT index, LONG* value);
  virtual BOOL GetRow128Dword96(UINT index, LONG* value);
  virtual BOOL TestRow128Flags96(UINT index, DWORD mask);
  virtual BOOL GetRow64Word4(UINT index, LONG* value);
  virtual BOOL GetRow64Word6(UINT index, LONG* value);
  virtual BOOL GetRow48Dword4(UINT index, LONG* value);
  virtual BOOL TestRow48Flags4(UINT index, DWORD mask);
  virtual BOOL GetRow48Dword12(UINT index, LONG* value);
  virtual BOOL GetRow240Word2(UINT index, LONG* value);
  virtual BOOL GetRow240Dword16(UINT index, LONG* value);
  virtual BOOL TestRow240Flags16(UINT index, DWORD mask);
  virtual BOOL GetRow240Dword36(UINT index, void* buffer, UINT size);
  virtual BOOL GetRow240Dword48(UINT index, LONG* value);
  virtual BOOL GetRow240Dword112(UINT index, LONG* value);
  virtual BOOL GetRow240Word64(UINT index, LONG* value);
  virtual BOOL GetRow240Word128(UINT index, LONG* value);
  virtual BOOL GetRow240Word68(UINT index, LONG* value);
  virtual BOOL GetRow240Word132(UINT index, LONG* value);
  virtual BOOL GetRow240Word72(UINT index, LONG* value);
  virtual BOOL GetRow240Word136(UINT index, LONG* value);
  virtual BOOL GetRow240Word78(UINT index, LONG* value);
  virtual BOOL GetRow240Word142(UINT index, LONG* value);
  virtual BOOL GetRow240Word80(UINT index, LONG* value);
  virtual BOOL GetRow240Word144(UINT index, LONG* value);
  virtual BOOL GetRow240Word82(UINT index, LONG* value);
  virtual BOOL GetRow240Word146(UINT index, LONG* value);
  virtual BOOL GetRow240Word84(UINT index, LONG* value);
  virtual BOOL GetRow240Word148(UINT index, LONG* value);
  virtual BOOL GetRow240Word86(UINT index, LONG* value);
  virtual BOOL GetRow240Word150(UINT index, LONG* value);
  virtual BOOL GetRow240Word90(UINT index, LONG* value);
  virtual BOOL GetRow240Word154(UINT index, LONG* value);
  virtual BOOL GetRow240Word92(UINT index, LONG* value);
  virtual BOOL GetRow240Word156(UINT index, LONG* value);
  virtual BOOL GetRow48Word24(UINT index, LONG* value);
  virtual BOOL GetRow48Word26(UINT index, LONG* value);
  virtual BOOL GetRow48Word30(UINT index, LONG* value);
  virtual BOOL GetRow48Word32(UINT index, LONG* value);
  virtual BOOL GetRow48Word34(UINT index, LONG* value);
  virtual BOOL GetRow48Word36(UINT index, LONG* value);
  virtual BOOL GetRow240Dword52(UINT index, LONG* value);
  virtual BOOL GetRow240Dword116(UINT index, LONG* value);
  virtual BOOL GetRow128Word56(UINT index, LONG* value);
  virtual BOOL SetRow128Word56(UINT index, const LONG* value);
  virtual BOOL GetRow128Word58(UINT index, LONG* value);
  virtual BOOL SetRow128Word58(UINT index, const LONG* value);
  virtual BOOL GetRow128Word60(UINT index, LONG* value);
  virtual BOOL SetRow128Word60(UINT index, const LONG* value);
  virtual BOOL GetRow128Word62(UINT index, LONG* value);
  virtual BOOL SetRow128Word62(UINT index, const LONG* value);
  virtual BOOL GetRow128Word64(UINT index, LONG* value);
  virtual BOOL SetRow128Word64(UINT index, const LONG* value);
  virtual BOOL GetRow128Word66(UINT index, LONG* value);
  virtual BOOL SetRow128Word66(UINT index, const LONG* value);
  virtual BOOL GetRow128Word68(UINT index, LONG* value);
  virtual BOOL SetRow128Word68(UINT index, const LONG* value);
  virtual BOOL GetRow240Word184(UINT index, LONG* value);
  virtual BOOL GetRow240Word186(UINT index, LONG* value);
  virtual BOOL GetRow240Word188(UINT index, LONG* value);
  virtual BOOL GetRow240Word190(UINT index, LONG* value);
  virtual BOOL GetRow240Word202(UINT index, LONG* value);
  virtual BOOL GetRow240Word204(UINT index, LONG* value);
  virtual BOOL GetRow240Word194(UINT index, LONG* value);
  virtual BOOL GetRow240Word198(UINT index, LONG* value);
  virtual BOOL GetRow240Dword228(UINT index, LONG* value);
  virtual BOOL GetRow240Word222(UINT index, LONG* value);
  virtual BOOL GetRow240Word224(UINT index, LONG* value);
  virtual BOOL GetRow240Dword176(UINT index, LONG* value);
  virtual BOOL GetRow240Word192(UINT index, LONG* value);
  virtual BOOL GetRow240Word196(UINT index, LONG* value);
  virtual BOOL GetRow240Word200(UINT index, LONG* value);
  virtual BOOL GetRow240Word206(UINT index, LONG* value);
  virtual BOOL GetRow240Word208(UINT index, LONG* value);
  virtual BOOL GetRow240Word210(UINT index, LONG* value);
  virtual BOOL GetRow240Word212(UINT index, LONG* value);
  virtual BOOL GetRow240Word214(UINT index, LONG* value);
  virtual BOOL GetRow240Word88(UINT index, LONG* value);
  virtual BOOL GetRow240Word152(UINT index, LONG* value);
  virtual BOOL GetRow240Word216(UINT index, LONG* value);
  virtual BOOL GetRow240Word218(UINT index, LONG* value);
  virtual BOOL GetRow240Word220(UINT index, LONG* value);
  virtual BOOL GetRow240Dword180(UINT index, LONG* value);
  virtual BOOL GetRow240Dword104(UINT index, LONG* value);
  virtual BOOL GetRow240Dword168(UINT index, LONG* value);
  virtual BOOL GetRow240Dword232(UINT index, LONG* value);
  virtual BOOL GetRow240Word46(UINT index, LONG* value);

  // Operations outside the virtual table.
  BOOL GetRow240Word30(UINT index, LONG* value);
  BOOL GetRow240KindAWord(UINT index, LONG* value);
  BOOL GetRow240KindBWord(UINT index, LONG* value);
  BOOL GetRow240KindCWord(UINT index, LONG* value);
  BOOL GetInkSetCodes(UINT row, void* buffer, UINT size);
  BOOL GetModelByte121(LONG* value);
  BOOL GetRow64Qword56(UINT index, void* buffer, UINT size);
  BOOL TestRow128Flags(UINT index, DWORD mask);
  BOOL TestModelFlags122(DWORD mask);
  BOOL GetRow128Word44(UINT index, LONG* value);
  BOOL GetRow128Word46(UINT index, LONG* value);
  BOOL GetRow128Word48(UINT index, LONG* value);
  BOOL GetRow128Word50(UINT index, LONG* value);
  BOOL GetRow128Word52(UINT index, LONG* value);
  BOOL GetRow128Word54(UINT index, LONG* value);
  LONG GetRow56Word48(UINT index);
  // The kinds of the job records the driver builds for the model's output
  // module, and the adjust-mode word of its adjust record: main (4), media
  // (6), block (8), adjust (10), ink set (68), extra (70), HT (90) and
  // colour record (92) kinds, u16 each; the BRS-path kind (124) and the
  // adjust-mode word (16), u32.
  BOOL GetModelWord4(LONG* value);
  BOOL GetModelWord6(LONG* value);
  BOOL GetModelWord8(LONG* value);
  BOOL GetModelWord10(LONG* value);
  BOOL GetModelDword16(LONG* value);
  BOOL GetModelWord68(LONG* value);
  BOOL GetModelWord70(LONG* value);
  BOOL GetModelWord90(LONG* value);
  BOOL GetModelWord92(LONG* value);
  BOOL GetModelDword124(LONG* value);
  // Any 16-bit word of a print-mode row by its offset, zero-extended: the
  // settings read the words of a row's colour-mode blocks through it.
  BOOL GetRow240WordAt(UINT index, UINT offset, LONG* value);

  // Binds the driver information and the registry values to a printer.
  BOOL Init(LPCWSTR printerName, LPCWSTR driverName, HANDLE printer);

  // Loading and the ink set.
  BOOL LoadInkSetFile();
  BOOL GetInkCodeString(UINT row, WCHAR* text, UINT capacity);
  UINT FindInkSetRow(const BYTE* codes);
  BOOL GetInkSetRecord(InkInfoRecord* record);
  // The current ink-set row: the row whose codes the "INKINF" record names,
  // the default ink-set row (word 114) when there is no record, row 0 when
  // no row matches.
  UINT GetCurrentInkSetRow();
  BOOL BuildCfgPath(WCHAR* path, UINT capacity);
  BOOL BuildUcfPath(WCHAR* path, UINT capacity);
  DWORD ReadCfgFile(void* buffer, DWORD size);
  void LoadCfgFile();
  BOOL EnsureLoaded();
  bool IsLoaded() const { return m_countVersion != 0 && m_modelVersion != 0; }
  // Loads the model data from the model capability file at `path` the way
  // the first question loads the printer's own; false, with what the loader
  // finds wrong with the file in `why` (neither logged nor shown), when it
  // is refused. The printer set-up reads a driver's model file with it
  // before it installs the driver, so that the two never disagree.
  bool LoadModelFile(const WCHAR* path, WString* why);

  CDriverInfo& DriverInfo() { return m_driverInfo; }
  CRegSettings& RegSettings() { return m_regSettings; }

 private:
  enum class FieldType { I16, U16, I32, U8 };
  struct RowTable {
    BYTE* rows = nullptr;
    UINT count = 0;
    std::size_t rowSize = 0;
  };

  static LONG LoadField(const BYTE* p, FieldType type);
  RowTable& Table(int n) { return m_tables[n]; }
  BOOL StoreValue(LONG* value, LONG v);
  BYTE* Row(RowTable& table, UINT index);
  BOOL ReadRowField(RowTable& table, UINT index, std::size_t offset, FieldType type, LONG* value);
  BOOL TestRowField(RowTable& table, UINT index, std::size_t offset, FieldType type, DWORD mask);
  BOOL WriteRowField(RowTable& table, UINT index, std::size_t offset, FieldType type, const LONG* value);
  BOOL CopyRowField(RowTable& table, UINT index, std::size_t offset, UINT fieldSize, void* buffer, UINT size);
  BOOL WriteRowBlock(RowTable& table, UINT index, std::size_t offset, UINT fieldSize, const void* data, UINT size);
  BOOL ReadModelField(std::size_t offset, FieldType type, LONG* value);
  BOOL TestModelField(std::size_t offset, FieldType type, DWORD mask);
  BOOL CopyModelBlock(std::size_t offset, void* buffer, UINT size);

  void FreeModelData();
  bool TakeModelImage(const std::vector<BYTE>& file);
  bool TakeInkSetImage(const std::vector<BYTE>& file);
  bool ReadWholeFile(const WCHAR* path, std::vector<BYTE>* file);
  // What is wrong with the file: logged (a version error shown through
  // ShowError), or only kept while LoadModelFile asks; all answer false.
  bool Report(const WString& text);
  bool ReportVersion(const WCHAR* text);
  bool ReportTooLarge(std::uint64_t size);
  // That the file at `path` could not be opened or read (`file` as it
  // failed), or is empty: as the thread's last error, and while
  // LoadModelFile asks, as what is wrong with it, with the system's words
  // ("The model data file cannot be read: Input/output error.").
  bool ReportUnread(const WCHAR* path, const CDrvFile& file, bool empty = false);
  // That a part of the file lies outside it; Refuse frees the model data
  // taken so far as well.
  bool ReportDamaged(const WCHAR* what);
  bool Refuse(const WCHAR* what);

  CDriverInfo m_driverInfo;
  CRegSettings m_regSettings;
  // Where LoadModelFile keeps what is wrong with its file; null otherwise.
  WString* m_failure = nullptr;

  WORD m_countVersion = 0;
  WORD m_modelVersion = 0;
  WORD m_k[5] = {};
  LONG m_kSum12 = 0;
  LONG m_kSum123 = 0;
  LONG m_kSum1234 = 0;

  // Model-block copy; its fields are read from here.
  std::vector<BYTE> m_modelBlock;
  std::vector<BYTE> m_modeRowData;
  RowTable m_modeRows;
  std::vector<BYTE> m_tableData;
  RowTable m_tables[8];
  std::vector<BYTE> m_lfpHeader;
  LONG m_lfpRowsOffset = 0;
  LONG m_lfpWord2 = 0;
  DWORD m_lfpValue = 0;
  std::vector<BYTE> m_lfpRowData;
  RowTable m_lfpRowTable;

  // The ink-set part, loaded once and kept for the object's life.
  std::vector<BYTE> m_inkSetRows;
  WORD m_inkSetCount = 0;
  DWORD m_inkMask = 0;
  WORD m_defaultInkSet = 0;
  LONG m_inkCount = 0;
};

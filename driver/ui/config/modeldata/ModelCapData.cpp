/*
 * Turns the bytes of a model capability file into private copies and answers questions about them
 * by row number and byte offset. TakeModelImage checks where the blocks lie, then copies the model
 * block, mode rows, tables and LFP rows and points the RowTable members into those copies. Row and
 * the model-field helpers call EnsureLoaded before they touch that state, and most public
 * accessors here only supply them with an offset, a type or a size. The ink-set part is taken by
 * TakeInkSetImage and outlives FreeModelData, which clears the rest of the loaded data.
 */
#include "driver/ui/config/modeldata/ModelCapData.h"

#include <cstring>

#include "driver/ui/config/modeldata/ModelCapLayout.h"
#include "platform/base/types/ByteOrder.h"

bool IsExactSize(UINT size, UINT expected) { return size != 0 && size == expected; }

CModelCapData::CModelCapData() {
  // Row sizes are set once here and survive FreeModelData. Row multiplies by them, so a table left
  // at rowSize 0 would answer every valid index with its first row.
  m_modeRows.rowSize = modelcap::kModeRowSize;
  for (std::size_t t = 0; t < modelcap::kTableCount; ++t) m_tables[t].rowSize = modelcap::kTableRowSizes[t];
  m_lfpRowTable.rowSize = modelcap::kLfpRowSize;
}

CModelCapData::~CModelCapData() = default;

// Fields are little-endian and widened by type: the bytes FF FF give -1 as I16 but 65535 as U16.
// An I16 field with bit 15 set therefore also shows bits 16 to 31 as set to a mask test.
LONG CModelCapData::LoadField(const BYTE* p, FieldType type) {
  switch (type) {
    case FieldType::I16: return static_cast<SHORT>(LoadLE16(p));
    case FieldType::U16: return LoadLE16(p);
    case FieldType::I32: return static_cast<LONG>(LoadLE32(p));
    case FieldType::U8: return *p;
  }
  return 0;
}

BOOL CModelCapData::StoreValue(LONG* value, LONG v) {
  if (!value) return FALSE;
  *value = v;
  return TRUE;
}

// Only the low 16 bits of an index count.
BYTE* CModelCapData::Row(RowTable& table, UINT index) {
  // Must run before the table is read, because the reference names a member that loading fills.
  // Its result can be ignored: after a failed load the table has no rows and the test below
  // refuses. An index of 0x10002 then means row 2.
  EnsureLoaded();
  const WORD i = static_cast<WORD>(index);
  if (!table.rows || i >= table.count) return nullptr;
  return table.rows + static_cast<std::size_t>(i) * table.rowSize;
}

BOOL CModelCapData::ReadRowField(RowTable& table, UINT index, std::size_t offset, FieldType type, LONG* value) {
  const BYTE* row = Row(table, index);
  if (!row || !value) return FALSE;
  *value = LoadField(row + offset, type);
  return TRUE;
}

// One matching bit of the mask is enough. FALSE means either that no bit matched or that there is
// no such row.
BOOL CModelCapData::TestRowField(RowTable& table, UINT index, std::size_t offset, FieldType type, DWORD mask) {
  const BYTE* row = Row(table, index);
  return row && (static_cast<DWORD>(LoadField(row + offset, type)) & mask) != 0;
}

BOOL CModelCapData::WriteRowField(RowTable& table, UINT index, std::size_t offset, FieldType type, const LONG* value) {
  BYTE* row = Row(table, index);
  if (!row || !value) return FALSE;
  // Types other than I32 store the low 16 bits, so 0x12345 goes in as 0x2345 and the call still
  // succeeds. The change is made in the object's copy of the row and is lost when the model data
  // is freed.
  if (type == FieldType::I32)
    StoreLE32(row + offset, static_cast<DWORD>(*value));
  else
    StoreLE16(row + offset, static_cast<WORD>(*value));
  return TRUE;
}

BOOL CModelCapData::CopyRowField(RowTable& table, UINT index, std::size_t offset, UINT fieldSize, void* buffer, UINT size) {
  const BYTE* row = Row(table, index);
  if (!row || !buffer || !IsExactSize(size, fieldSize)) return FALSE;
  // Neither offset nor fieldSize is checked against the row size. Callers must keep their sum
  // within the row, or a copy from the last row would run past the table.
  std::memcpy(buffer, row + offset, fieldSize);
  return TRUE;
}

BOOL CModelCapData::WriteRowBlock(RowTable& table, UINT index, std::size_t offset, UINT fieldSize, const void* data, UINT size) {
  BYTE* row = Row(table, index);
  if (!row || !data || !IsExactSize(size, fieldSize)) return FALSE;
  std::memcpy(row + offset, data, fieldSize);
  return TRUE;
}

BOOL CModelCapData::ReadModelField(std::size_t offset, FieldType type, LONG* value) {
  EnsureLoaded();
  // An empty block means that no model is loaded; without this test the offset would be added to a
  // pointer to nothing.
  if (!value || m_modelBlock.empty()) return FALSE;
  *value = LoadField(m_modelBlock.data() + offset, type);
  return TRUE;
}

BOOL CModelCapData::TestModelField(std::size_t offset, FieldType type, DWORD mask) {
  EnsureLoaded();
  return !m_modelBlock.empty() && (static_cast<DWORD>(LoadField(m_modelBlock.data() + offset, type)) & mask) != 0;
}

BOOL CModelCapData::CopyModelBlock(std::size_t offset, void* buffer, UINT size) {
  EnsureLoaded();
  if (!buffer || !IsExactSize(size, 16) || m_modelBlock.empty()) return FALSE;
  std::memcpy(buffer, m_modelBlock.data() + offset, 16);
  return TRUE;
}

BYTE* CModelCapData::GetRow128Data(UINT index) {
  // The result points into the object's own mode rows, so a write through it changes the row, and
  // it must not be kept past FreeModelData or another load.
  BYTE* row = Row(m_modeRows, static_cast<UINT>(static_cast<SHORT>(index)) & 0xFFFF);
  return row ? row + 16 : nullptr;
}

LONG CModelCapData::GetInkCount() {
  EnsureLoaded();
  return m_inkCount;
}

LONG CModelCapData::GetInkWordLowByte() {
  LONG word = 0;
  return ReadModelField(modelcap::kModelInkWord, FieldType::I32, &word) ? (word & 0xFF) : 0;
}

BOOL CModelCapData::TestInkWordFlags(DWORD mask) { return TestModelField(modelcap::kModelInkWord, FieldType::I32, mask); }

BOOL CModelCapData::GetInkSummary(InkSummary* record) {
  // Asked before the null test because it is also the return value: TRUE says kind 2, not success.
  // When no model is loaded the answer is FALSE and a given record gets kind 1.
  const BOOL kind2 = TestInkWordFlags(0x4000);
  if (record) {
    record->inkCount = GetInkCount();
    record->inkWordLowByte = GetInkWordLowByte();
    record->inkKind = kind2 ? 2 : 1;
    record->reserved = 0;
  }
  return kind2;
}

BOOL CModelCapData::GetReservedDword(LONG* value) {
  // The load result is not used, so a non-null pointer gets 0 and TRUE even when loading failed.
  EnsureLoaded();
  return StoreValue(value, 0);
}

BOOL CModelCapData::CopyRow128(UINT index, void* buffer, UINT size) {
  return CopyRowField(m_modeRows, index, 0, modelcap::kModeRowSize, buffer, size);
}

BOOL CModelCapData::CompareRow128(UINT index, const void* record, UINT size) {
  const BYTE* row = Row(m_modeRows, index);
  // Compares with the row as it stands now, so a row changed through WriteRowField no longer
  // matches the record it was loaded with.
  return row && record && IsExactSize(size, modelcap::kModeRowSize) && std::memcmp(row, record, modelcap::kModeRowSize) == 0;
}

// The literal sizes here and in the next accessor must agree with the row sizes of tables 0 and 1.
BOOL CModelCapData::CopyRow56(UINT index, void* buffer, UINT size) { return CopyRowField(Table(0), index, 0, 56, buffer, size); }
BOOL CModelCapData::CopyRow16a(UINT index, void* buffer, UINT size) { return CopyRowField(Table(1), index, 0, 16, buffer, size); }

BOOL CModelCapData::GetInkSetCodes(UINT row, void* buffer, UINT size) {
  EnsureLoaded();
  const WORD i = static_cast<WORD>(row);
  // The ink-set rows are not a RowTable, so the index is checked here against their own count.
  if (!buffer || !IsExactSize(size, modelcap::kInkCodeCount) || i >= m_inkSetCount) return FALSE;
  std::memcpy(buffer, m_inkSetRows.data() + i * modelcap::kInkSetRowSize + modelcap::kInkSetCodes, modelcap::kInkCodeCount);
  return TRUE;
}

BOOL CModelCapData::TestRow128Flags(UINT index, DWORD mask) { return TestRowField(m_modeRows, index, 112, FieldType::I32, mask); }

BOOL CModelCapData::GetRow240WordAt(UINT index, UINT offset, LONG* value) {
  if (offset + 2 > modelcap::kTableRowSizes[7]) return FALSE;
  return ReadRowField(Table(7), index, offset, FieldType::U16, value);
}

LONG CModelCapData::GetRow56Word48(UINT index) {
  LONG v = 0;
  // An index outside the table also gives 0, which the caller cannot tell from a stored 0.
  return ReadRowField(Table(0), index, 48, FieldType::U16, &v) ? v : 0;
}

void CModelCapData::FreeModelData() {
  m_modeRowData.clear();
  m_modelBlock.clear();
  m_tableData.clear();
  m_lfpHeader.clear();
  m_lfpRowData.clear();
  // Clearing the vectors does not reset the addresses held by the row tables, so each is nulled
  // and its count zeroed; otherwise Row would hand out pointers to dropped data.
  m_modeRows.rows = nullptr;
  m_modeRows.count = 0;
  for (RowTable& t : m_tables) {
    t.rows = nullptr;
    t.count = 0;
  }
  m_lfpRowTable.rows = nullptr;
  m_lfpRowTable.count = 0;
  // Zero versions make IsLoaded answer false.
  m_countVersion = 0;
  m_modelVersion = 0;
  m_lfpWord2 = 0;
  m_lfpRowsOffset = 0;
  m_lfpValue = 0;
  std::memset(m_k, 0, sizeof(m_k));
  m_kSum12 = m_kSum123 = m_kSum1234 = 0;
}

namespace {

// True when [offset, offset + length) lies inside a file of the given size;
// computed in 64 bits so that no sum can wrap.
bool Inside(std::size_t fileSize, std::uint64_t offset, std::uint64_t length) {
  // The first test keeps the subtraction from wrapping. In a 100-byte file, offset 90 with length
  // 20 fails because only 10 bytes remain, while offset 100 with length 0 passes, so an empty
  // block may sit at the very end.
  return offset <= fileSize && length <= fileSize - offset;
}

}  // namespace

bool CModelCapData::TakeInkSetImage(const std::vector<BYTE>& file) {
  if (!Inside(file.size(), 0, modelcap::kFileHeaderSize)) return ReportDamaged(u"file header");
  const std::uint64_t modelOff = LoadLE32(file.data() + modelcap::kHeaderModelOffset);
  if (!Inside(file.size(), modelOff, modelcap::kModelBlockSize)) return ReportDamaged(u"model block");
  const BYTE* model = file.data() + modelOff;
  if (LoadLE16(model + modelcap::kModelVersion) != modelcap::kVersion)
    return ReportVersion(u"Version Error of dat data. Please install again.");
  const WORD count = LoadLE16(model + modelcap::kModelInkSetCount);
  const std::uint64_t rowsOff = modelOff + modelcap::kModelBlockSize;
  if (!Inside(file.size(), rowsOff, std::uint64_t{count} * modelcap::kInkSetRowSize)) return ReportDamaged(u"ink-set rows");
  const DWORD inkWord = LoadLE32(model + modelcap::kModelInkWord);
  // Nothing is stored before the last check has passed, so a refused file leaves the ink set held
  // so far unchanged.
  m_inkSetRows.assign(file.begin() + static_cast<std::ptrdiff_t>(rowsOff),
                      file.begin() + static_cast<std::ptrdiff_t>(rowsOff + count * modelcap::kInkSetRowSize));
  m_inkSetCount = count;
  m_inkMask = LoadLE32(model + modelcap::kModelInkMask);
  m_defaultInkSet = LoadLE16(model + modelcap::kModelDefaultInkSet);
  // Bit 15 of the ink word selects where the count is: 0x06008004 gives 6 from the top byte,
  // 0x00000004 gives 4 from the low byte. GetInkWordLowByte answers 4 for both.
  m_inkCount = (inkWord & 0x8000) ? static_cast<LONG>(inkWord >> 24) : static_cast<LONG>(inkWord & 0xFF);
  return true;
}

bool CModelCapData::Refuse(const WCHAR* what) {
  FreeModelData();
  return ReportDamaged(what);
}

bool CModelCapData::TakeModelImage(const std::vector<BYTE>& file) {
  if (!Inside(file.size(), 0, modelcap::kFileHeaderSize)) return ReportDamaged(u"file header");
  const std::uint64_t modelOff = LoadLE32(file.data() + modelcap::kHeaderModelOffset);
  const std::uint64_t countOff = LoadLE32(file.data() + modelcap::kHeaderCountOffset);
  const std::uint64_t lfpOff = LoadLE32(file.data() + modelcap::kHeaderLfpOffset);
  // An offset of 0 means that the file has no LFP part.
  if (lfpOff != 0 && !Inside(file.size(), lfpOff, modelcap::kLfpHeaderSize)) return ReportDamaged(u"LFP header");
  if (!Inside(file.size(), countOff, modelcap::kCountRecordSize)) return ReportDamaged(u"count record");
  const BYTE* countRec = file.data() + countOff;
  m_countVersion = LoadLE16(countRec);
  if (m_countVersion != modelcap::kVersion) {
    m_countVersion = 0;
    return ReportVersion(u"Version Error of cfg data. Please install again.");
  }
  // The count version is set by now, so failures from here on go through FreeModelData, which
  // clears it again.
  if (!Inside(file.size(), modelOff, modelcap::kModelBlockSize)) return Refuse(u"model block");
  const BYTE* model = file.data() + modelOff;
  m_modelVersion = LoadLE16(model + modelcap::kModelVersion);
  if (m_modelVersion != modelcap::kVersion) {
    FreeModelData();
    return ReportVersion(u"Version Error of dat data. Please install again.");
  }

  WORD k[5];
  for (int i = 0; i < 5; ++i) k[i] = LoadLE16(countRec + 2 + 2 * i);
  // The file holds rows for the first three counts only; the fourth matters when the buffer is
  // sized below.
  const std::uint64_t modeRows = std::uint64_t{k[0]} + k[1] + k[2];
  if (!Inside(file.size(), countOff + modelcap::kCountRecordSize, modeRows * modelcap::kModeRowSize))
    return Refuse(u"mode rows");

  const WORD inkSets = LoadLE16(model + modelcap::kModelInkSetCount);
  // The tables follow the ink-set rows, which follow the model block. Checking the tables' range
  // therefore also proves that the ink-set rows fit.
  const std::uint64_t tablesOff = modelOff + modelcap::kModelBlockSize + std::uint64_t{inkSets} * modelcap::kInkSetRowSize;
  std::uint64_t tablesSize = 0;
  WORD counts[modelcap::kTableCount];
  for (std::size_t t = 0; t < modelcap::kTableCount; ++t) {
    counts[t] = LoadLE16(model + modelcap::kModelTableCounts + 2 * t);
    tablesSize += std::uint64_t{counts[t]} * modelcap::kTableRowSizes[t];
  }
  if (!Inside(file.size(), tablesOff, tablesSize)) return Refuse(u"tables");

  std::uint64_t lfpRowsOff = 0;
  WORD lfpCount = 0;
  if (lfpOff != 0) {
    // The rows' offset counts from the LFP header, not from the start of the file: a header at
    // 5000 whose first word is 40 puts the rows at 5040.
    lfpRowsOff = lfpOff + LoadLE16(file.data() + lfpOff);
    lfpCount = LoadLE16(file.data() + lfpOff + 8);
    if (!Inside(file.size(), lfpRowsOff, std::uint64_t{lfpCount} * modelcap::kLfpRowSize))
      return Refuse(u"LFP rows");
  }

  // Everything lies inside the file: take the blocks.
  std::memcpy(m_k, k, sizeof(m_k));
  m_kSum12 = k[0] + k[1];
  m_kSum123 = m_kSum12 + k[2];
  m_kSum1234 = m_kSum123 + k[3];
  // The buffer has room for the fourth count too, left as zeros. With counts 10, 5, 2 and 3 it
  // holds 20 rows, of which 17 are copied and can be reached through Row.
  m_modeRowData.assign(static_cast<std::size_t>(m_kSum1234) * modelcap::kModeRowSize, 0);
  // A model without mode rows has no block to copy (and no buffer to copy to).
  if (modeRows > 0)
    std::memcpy(m_modeRowData.data(), countRec + modelcap::kCountRecordSize, modeRows * modelcap::kModeRowSize);
  m_modeRows.rows = m_modeRowData.data();
  m_modeRows.count = static_cast<UINT>(modeRows);
  m_modelBlock.assign(model, model + modelcap::kModelBlockSize);
  // Taken only while no ink-set rows are held, so a reload keeps the earlier ones. The result can
  // be ignored, as the checks above already cover everything this call tests.
  if (m_inkSetRows.empty()) TakeInkSetImage(file);
  m_tableData.assign(file.begin() + static_cast<std::ptrdiff_t>(tablesOff),
                     file.begin() + static_cast<std::ptrdiff_t>(tablesOff + tablesSize));
  // The tables lie back to back in index order, so a running offset finds each one. The pointers
  // are set after the assign because it may move the buffer.
  std::size_t at = 0;
  for (std::size_t t = 0; t < modelcap::kTableCount; ++t) {
    m_tables[t].rows = m_tableData.data() + at;
    m_tables[t].count = counts[t];
    at += counts[t] * modelcap::kTableRowSizes[t];
  }
  if (lfpOff != 0) {
    const BYTE* lfp = file.data() + lfpOff;
    m_lfpHeader.assign(lfp, lfp + modelcap::kLfpHeaderSize);
    m_lfpRowsOffset = LoadLE16(lfp);
    m_lfpWord2 = LoadLE16(lfp + 2);
    m_lfpValue = LoadLE32(lfp + 4);
    m_lfpRowData.assign(file.begin() + static_cast<std::ptrdiff_t>(lfpRowsOff),
                        file.begin() + static_cast<std::ptrdiff_t>(lfpRowsOff + lfpCount * modelcap::kLfpRowSize));
    m_lfpRowTable.rows = m_lfpRowData.data();
    m_lfpRowTable.count = lfpCount;
  }
  return true;
}

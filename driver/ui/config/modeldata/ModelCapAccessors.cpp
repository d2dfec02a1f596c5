// The one-line accessors of the model data: each makes sure the data is
// loaded, checks the index against its table's row count (only the low 16
// bits of an index count) and reads, writes or tests one field.

#include "driver/ui/config/modeldata/ModelCapData.h"

// Gives typed access to single fields of the loaded model data, each field being fixed by a byte
// offset and a FieldType. Questions about the model as a whole go to the model helpers, while
// questions about a row pass its table and the caller's index to a row helper. Methods that read a
// count or another plain member call EnsureLoaded themselves before they touch it. The setters
// write into the tables the getters and tests read, so a later read of the field meets the new
// value. Offset and type are the whole contract with the data: a wrong one still compiles and
// picks up neighbouring bytes.
BOOL CModelCapData::TestModelFlags20(DWORD mask) { return TestModelField(20, FieldType::I32, mask); }
BOOL CModelCapData::TestModelFlags24(DWORD mask) { return TestModelField(24, FieldType::I32, mask); }
// Looks at the same four bytes that GetModelDword72 returns as a number. The flag fields at 20,
// 24, 28, 32, 40 and 122 have no such getter beside them, so callers ask for their bits by mask
// and do not see the whole value.
BOOL CModelCapData::TestModelFlags72(DWORD mask) { return TestModelField(72, FieldType::I32, mask); }
// The test takes these two bytes as unsigned, while GetRow56Word4 reads the same offset as signed.
// Of the index only the low 16 bits matter, so 0x10002 asks about row 2 and -1 about row 65535,
// which is then held against the row count.
BOOL CModelCapData::TestRow56Flags4(UINT index, DWORD mask) { return TestRowField(Table(0), index, 4, FieldType::U16, mask); }
BOOL CModelCapData::TestRow56Flags16(UINT index, DWORD mask) { return TestRowField(Table(0), index, 16, FieldType::I32, mask); }
BOOL CModelCapData::TestRow56Flags20(UINT index, DWORD mask) { return TestRowField(Table(0), index, 20, FieldType::I32, mask); }
BOOL CModelCapData::TestRow56Flags24(UINT index, DWORD mask) { return TestRowField(Table(0), index, 24, FieldType::I32, mask); }
// The table number does not follow from the number in the method name: the Row64 methods use
// Table(2), Row16b uses Table(3), Row8a Table(4), Row48 Table(5), Row8b Table(6) and Row240
// Table(7). Table(1) is not used by these accessors. A new method has to copy the number from its
// own group.
BOOL CModelCapData::TestRow64Flags8(UINT index, DWORD mask) { return TestRowField(Table(2), index, 8, FieldType::I32, mask); }
BOOL CModelCapData::TestRow64Flags12(UINT index, DWORD mask) { return TestRowField(Table(2), index, 12, FieldType::I32, mask); }
// The argument Table(3) is evaluated before the helper's body runs. Where the load happens inside
// the helper, the argument must therefore refer to the live table, because a copy taken at this
// point would still show the state before the load.
BOOL CModelCapData::TestRow16bFlags4(UINT index, DWORD mask) { return TestRowField(Table(3), index, 4, FieldType::I32, mask); }
BOOL CModelCapData::TestRow48Flags8(UINT index, DWORD mask) { return TestRowField(Table(5), index, 8, FieldType::I32, mask); }
BOOL CModelCapData::TestRow48Flags12(UINT index, DWORD mask) { return TestRowField(Table(5), index, 12, FieldType::I32, mask); }
BOOL CModelCapData::TestRow240Flags20(UINT index, DWORD mask) { return TestRowField(Table(7), index, 20, FieldType::I32, mask); }
BOOL CModelCapData::TestRow240Flags24(UINT index, DWORD mask) { return TestRowField(Table(7), index, 24, FieldType::I32, mask); }
// From offset 48 on, the accessors treat a Row240 row as one layout repeated three times in steps
// of 64 bytes: the blocks start at 48, 112 and 176, and the last ends at 240. A field of the first
// block has its partners 64 and 128 bytes further on, so 66 goes with 130 and 194. Keep the types
// of the three partners equal when one is changed.
BOOL CModelCapData::TestRow240Flags66(UINT index, DWORD mask) { return TestRowField(Table(7), index, 66, FieldType::U16, mask); }
BOOL CModelCapData::TestRow240Flags130(UINT index, DWORD mask) { return TestRowField(Table(7), index, 130, FieldType::U16, mask); }
BOOL CModelCapData::TestRow240Flags70(UINT index, DWORD mask) { return TestRowField(Table(7), index, 70, FieldType::U16, mask); }
BOOL CModelCapData::TestRow240Flags134(UINT index, DWORD mask) { return TestRowField(Table(7), index, 134, FieldType::U16, mask); }
// This field and its partners at 140 and 204 are tested as signed words, the type their getters
// use too. Keep masks within the low 16 bits: the field has no others, and a signed word 0x8000
// widened to 32 bits is 0xFFFF8000, which would also meet a mask bit above bit 15.
BOOL CModelCapData::TestRow240Flags76(UINT index, DWORD mask) { return TestRowField(Table(7), index, 76, FieldType::I16, mask); }
BOOL CModelCapData::TestRow240Flags140(UINT index, DWORD mask) { return TestRowField(Table(7), index, 140, FieldType::I16, mask); }
// A full 32-bit flag field, so here the upper half of the mask is meaningful, unlike for the
// 16-bit fields around it. The partners in the other two blocks are at 164 and 228.
BOOL CModelCapData::TestRow240Flags100(UINT index, DWORD mask) { return TestRowField(Table(7), index, 100, FieldType::I32, mask); }
BOOL CModelCapData::TestRow240Flags164(UINT index, DWORD mask) { return TestRowField(Table(7), index, 164, FieldType::I32, mask); }
BOOL CModelCapData::TestRow240Flags94(UINT index, DWORD mask) { return TestRowField(Table(7), index, 94, FieldType::U16, mask); }
BOOL CModelCapData::TestRow240Flags158(UINT index, DWORD mask) { return TestRowField(Table(7), index, 158, FieldType::U16, mask); }
// Belongs to the third block: 194 is 66 + 128. The test for the second block, at 130, stands with
// the first block's tests above.
BOOL CModelCapData::TestRow240Flags194(UINT index, DWORD mask) { return TestRowField(Table(7), index, 194, FieldType::U16, mask); }
BOOL CModelCapData::TestRow240Flags198(UINT index, DWORD mask) { return TestRowField(Table(7), index, 198, FieldType::U16, mask); }
BOOL CModelCapData::TestRow240Flags204(UINT index, DWORD mask) { return TestRowField(Table(7), index, 204, FieldType::I16, mask); }
BOOL CModelCapData::TestRow240Flags228(UINT index, DWORD mask) { return TestRowField(Table(7), index, 228, FieldType::I32, mask); }
BOOL CModelCapData::TestRow240Flags222(UINT index, DWORD mask) { return TestRowField(Table(7), index, 222, FieldType::U16, mask); }
// Tests a plain member and not a table row, so there is no index to check and no helper between
// the call and the value.
BOOL CModelCapData::TestLfpFlags4(DWORD mask) {
  // Has to come before the next line, which reads m_lfpValue directly; without it a first call
  // would test the value the member had before loading.
  EnsureLoaded();
  // One common bit is enough: with the value 0x2 a mask of 0x6 gives TRUE although bit 0x4 is
  // clear. A mask of 0 gives FALSE for every value. A caller that needs several bits together must
  // test them one by one.
  return (m_lfpValue & mask) != 0;
}
BOOL CModelCapData::TestRow128Flags100(UINT index, DWORD mask) { return TestRowField(m_modeRows, index, 100, FieldType::I32, mask); }
// The fields at 104, 40 and 42 of these rows can be tested here but have no getter beside them,
// while those at 96, 100 and 108 have both.
BOOL CModelCapData::TestRow128Flags104(UINT index, DWORD mask) { return TestRowField(m_modeRows, index, 104, FieldType::I32, mask); }
BOOL CModelCapData::TestRow128Flags108(UINT index, DWORD mask) { return TestRowField(m_modeRows, index, 108, FieldType::I32, mask); }
BOOL CModelCapData::TestRow128Flags40(UINT index, DWORD mask) { return TestRowField(m_modeRows, index, 40, FieldType::U16, mask); }
BOOL CModelCapData::TestRow128Flags42(UINT index, DWORD mask) { return TestRowField(m_modeRows, index, 42, FieldType::U16, mask); }
// Offset 40 lies before the three repeated blocks, so this field occurs once in a row and has no
// partners 64 bytes further on.
BOOL CModelCapData::TestRow240Flags40(UINT index, DWORD mask) { return TestRowField(Table(7), index, 40, FieldType::U16, mask); }
BOOL CModelCapData::TestModelFlags40(DWORD mask) { return TestModelField(40, FieldType::I32, mask); }
// The value comes from a member and not from a field at an offset, so the method loads first and
// then passes the caller's pointer on to StoreValue, whose result becomes its own. The count
// getters below follow the same two steps.
BOOL CModelCapData::GetCountRecordVersion(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, m_countVersion);
}
// The method names count from 1 and the array from 0: GetCount1 reads m_k[0] and GetCount5 reads
// m_k[4]. Shifting one without the other would silently return the neighbouring count.
BOOL CModelCapData::GetCount1(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, m_k[0]);
}
BOOL CModelCapData::GetCount2(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, m_k[1]);
}
BOOL CModelCapData::GetCount3(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, m_k[2]);
}
BOOL CModelCapData::GetCount4(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, m_k[3]);
}
// The last of the five single counts. It takes no part in the two sums that are added up in this
// file, which stop at m_k[1] and m_k[2].
BOOL CModelCapData::GetCount5(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, m_k[4]);
}
// Returns a stored sum and does not add anything itself. Code that changes an element of m_k must
// therefore also bring m_kSum1234 up to date, or this getter goes on reporting the old total.
BOOL CModelCapData::GetCountTotal(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, m_kSum1234);
}
// The answer is the stored m_kSum123, not the count field of m_modeRows. The row accessors are
// given m_modeRows itself, so the two have to agree if callers use this number as the limit for a
// Row128 index.
BOOL CModelCapData::GetModeRowCount(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, m_kSum123);
}
// Reads the stored m_kSum12, whereas GetCount12Sum adds the two counts at the time of the call. Do
// not swap one for the other without checking how m_kSum12 is filled.
BOOL CModelCapData::GetCount12(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, m_kSum12);
}
// Adds the first two counts afresh on each call, so it follows m_k even where a stored sum does
// not. With m_k starting 3, 2, 4 it stores 5.
BOOL CModelCapData::GetCount12Sum(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, m_k[0] + m_k[1]);
}
// Worked out on each call like GetCount12Sum, with the third count added: m_k starting 3, 2, 4
// gives 9. GetModeRowCount reads the stored counterpart, m_kSum123.
BOOL CModelCapData::GetCount123Sum(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, m_k[0] + m_k[1] + m_k[2]);
}
// The count is a member of the very table the Row56 accessors pass on, so valid indexes run from 0
// to this value minus 1; a table with count 0 has no valid index.
BOOL CModelCapData::GetRow56Count(LONG* value) {
  // Loading must come first, because Table(0).count is read right here and no row helper gets the
  // chance to load before it.
  EnsureLoaded();
  return StoreValue(value, Table(0).count);
}
BOOL CModelCapData::GetRow64Count(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, Table(2).count);
}
// Table(4), not Table(6): the two groups named Row8a and Row8b are separate tables with their own
// counts, and an index checked against one says nothing about the other.
BOOL CModelCapData::GetRow8aCount(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, Table(4).count);
}
BOOL CModelCapData::GetRow48Count(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, Table(5).count);
}
BOOL CModelCapData::GetRow8bCount(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, Table(6).count);
}
BOOL CModelCapData::GetRow240Count(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, Table(7).count);
}
BOOL CModelCapData::GetRow16bCount(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, Table(3).count);
}
// These rows are kept in a table of their own, m_lfpRowTable, outside the numbered ones, and its
// count is the limit for the three GetLfpRow getters that take an index.
BOOL CModelCapData::GetLfpRowCount(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, m_lfpRowTable.count);
}
BOOL CModelCapData::GetModelDword72(LONG* value) { return ReadModelField(72, FieldType::I32, value); }
// One of three single bytes at 76, 77 and 78, directly behind the 32-bit field at 72, which ends
// at 75. They are read as unsigned, so a byte 0xFF stands for 255 and not for -1.
BOOL CModelCapData::GetModelByte76(LONG* value) { return ReadModelField(76, FieldType::U8, value); }
BOOL CModelCapData::GetModelByte77(LONG* value) { return ReadModelField(77, FieldType::U8, value); }
BOOL CModelCapData::GetModelByte78(LONG* value) { return ReadModelField(78, FieldType::U8, value); }
// Unsigned, while the next two words at 64 and 66 are signed and those at 68 and 70 are unsigned
// again. The type changes within one run of words, so a getter copied from its neighbour needs its
// type checked as well as its offset.
BOOL CModelCapData::GetModelWord62(LONG* value) { return ReadModelField(62, FieldType::U16, value); }
BOOL CModelCapData::GetModelWord64(LONG* value) { return ReadModelField(64, FieldType::I16, value); }
BOOL CModelCapData::GetModelWord66(LONG* value) { return ReadModelField(66, FieldType::I16, value); }
// Takes the value from a member that is kept apart from the model block and the row tables, hence
// the explicit load and the missing index.
BOOL CModelCapData::GetLfpRowsOffset(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, m_lfpRowsOffset);
}
BOOL CModelCapData::GetLfpWord2(LONG* value) {
  EnsureLoaded();
  return StoreValue(value, m_lfpWord2);
}
BOOL CModelCapData::GetLfpDword4(LONG* value) {
  EnsureLoaded();
  // The cast hands out the same 32 bits that TestLfpFlags4 tests. A value with the top bit set
  // arrives negative, 0x80000000 as -2147483648, so a caller who wants to test bits in it should
  // turn it back into a DWORD first.
  return StoreValue(value, static_cast<LONG>(m_lfpValue));
}
// The Row128 methods pass m_modeRows where others pass a numbered table; index and field handling
// are the same. The words at 0, 2, 4 and 6 are all signed.
BOOL CModelCapData::GetRow128Word2(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 2, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Word4(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 4, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Word6(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 6, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Dword100(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 100, FieldType::I32, value); }
BOOL CModelCapData::GetRow128Word12(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 12, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Word124(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 124, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Dword36(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 36, FieldType::I32, value); }
// This word and the one at 18 are unsigned, unlike the signed words at 0 to 6 and at 12. Read as
// signed, a stored 40000 would come out as -25536.
BOOL CModelCapData::GetRow128Word16(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 16, FieldType::U16, value); }
BOOL CModelCapData::GetRow128Word0(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 0, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Dword108(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 108, FieldType::I32, value); }
BOOL CModelCapData::GetRow128Word18(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 18, FieldType::U16, value); }
// Fills bytes 8 to 11, so the word at 12 follows directly. Widening this field or moving its
// offset would overlap GetRow128Word12.
BOOL CModelCapData::GetRow128Dword8(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 8, FieldType::I32, value); }
BOOL CModelCapData::GetRow128Dword24(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 24, FieldType::I32, value); }
// Takes the new value by pointer, as all setters for single numbers here do, and addresses the
// same offset and type as GetRow128Dword36. The pair must be changed together, or a value written
// would not be the value read back.
BOOL CModelCapData::SetRow128Dword36(UINT index, const LONG* value) { return WriteRowField(m_modeRows, index, 36, FieldType::I32, value); }
// The field written here is also the one TestRow128Flags108 tests, so setting it replaces all 32
// flag bits at once. To change a single bit, read the value first, alter it and write it back.
BOOL CModelCapData::SetRow128Dword108(UINT index, const LONG* value) { return WriteRowField(m_modeRows, index, 108, FieldType::I32, value); }
// The caller passes a LONG but the field is 16 bits wide and unsigned. Only 0 to 65535 can come
// back unchanged through GetRow128Word18; 70000, for example, does not fit in the field.
BOOL CModelCapData::SetRow128Word18(UINT index, const LONG* value) { return WriteRowField(m_modeRows, index, 18, FieldType::U16, value); }
BOOL CModelCapData::GetRow56Word0(UINT index, LONG* value) { return ReadRowField(Table(0), index, 0, FieldType::I16, value); }
BOOL CModelCapData::GetRow56Word4(UINT index, LONG* value) { return ReadRowField(Table(0), index, 4, FieldType::I16, value); }
BOOL CModelCapData::GetRow56Dword20(UINT index, LONG* value) { return ReadRowField(Table(0), index, 20, FieldType::I32, value); }
// The two numbers are the offset and the length: 8 bytes from offset 8, up to the 32-bit field at
// 16. The field is copied out as raw bytes and not converted to a LONG, which could not hold it.
BOOL CModelCapData::GetRow56Qword8(UINT index, void* buffer, UINT size) { return CopyRowField(Table(0), index, 8, 8, buffer, size); }
BOOL CModelCapData::GetRow56Word28(UINT index, LONG* value) { return ReadRowField(Table(0), index, 28, FieldType::I16, value); }
BOOL CModelCapData::GetRow56Word30(UINT index, LONG* value) { return ReadRowField(Table(0), index, 30, FieldType::I16, value); }
BOOL CModelCapData::GetRow56Dword16(UINT index, LONG* value) { return ReadRowField(Table(0), index, 16, FieldType::I32, value); }
// The only unsigned word among the Row56 getters; the words at 0, 2 and 4 before it and at 28 to
// 44 behind it are all signed.
BOOL CModelCapData::GetRow56Word6(UINT index, LONG* value) { return ReadRowField(Table(0), index, 6, FieldType::U16, value); }
BOOL CModelCapData::GetRow56Word32(UINT index, LONG* value) { return ReadRowField(Table(0), index, 32, FieldType::I16, value); }
BOOL CModelCapData::GetRow56Dword24(UINT index, LONG* value) { return ReadRowField(Table(0), index, 24, FieldType::I32, value); }
BOOL CModelCapData::GetRow56Word34(UINT index, LONG* value) { return ReadRowField(Table(0), index, 34, FieldType::I16, value); }
BOOL CModelCapData::GetRow56Word36(UINT index, LONG* value) { return ReadRowField(Table(0), index, 36, FieldType::I16, value); }
BOOL CModelCapData::GetRow56Word42(UINT index, LONG* value) { return ReadRowField(Table(0), index, 42, FieldType::I16, value); }
BOOL CModelCapData::GetRow56Word38(UINT index, LONG* value) { return ReadRowField(Table(0), index, 38, FieldType::I16, value); }
BOOL CModelCapData::GetRow56Word40(UINT index, LONG* value) { return ReadRowField(Table(0), index, 40, FieldType::I16, value); }
BOOL CModelCapData::GetRow56Word44(UINT index, LONG* value) { return ReadRowField(Table(0), index, 44, FieldType::I16, value); }
// A single unsigned byte, directly behind the signed word at 44, which ends at 45. Reading a word
// here instead would mix in the byte at 47.
BOOL CModelCapData::GetRow56Byte46(UINT index, LONG* value) { return ReadRowField(Table(0), index, 46, FieldType::U8, value); }
// The counterpart of GetRow56Qword8, with the same offset 8 and length 8. It writes the bytes as
// given, so the caller must already have them in the order the row uses.
BOOL CModelCapData::SetRow56Qword8(UINT index, const void* data, UINT size) { return WriteRowBlock(Table(0), index, 8, 8, data, size); }
BOOL CModelCapData::GetRow64Word0(UINT index, LONG* value) { return ReadRowField(Table(2), index, 0, FieldType::I16, value); }
BOOL CModelCapData::GetRow64Word2(UINT index, LONG* value) { return ReadRowField(Table(2), index, 2, FieldType::I16, value); }
// Covers bytes 32 to 39, and GetRow64Qword40 takes up exactly where it ends. The two are separate
// fields, so a caller who needs both makes two calls.
BOOL CModelCapData::GetRow64Qword32(UINT index, void* buffer, UINT size) { return CopyRowField(Table(2), index, 32, 8, buffer, size); }
BOOL CModelCapData::GetRow64Qword40(UINT index, void* buffer, UINT size) { return CopyRowField(Table(2), index, 40, 8, buffer, size); }
BOOL CModelCapData::GetRow64Dword48(UINT index, LONG* value) { return ReadRowField(Table(2), index, 48, FieldType::I32, value); }
BOOL CModelCapData::GetRow64Dword8(UINT index, LONG* value) { return ReadRowField(Table(2), index, 8, FieldType::I32, value); }
BOOL CModelCapData::GetRow64Dword12(UINT index, LONG* value) { return ReadRowField(Table(2), index, 12, FieldType::I32, value); }
BOOL CModelCapData::GetRow16bWord0(UINT index, LONG* value) { return ReadRowField(Table(3), index, 0, FieldType::I16, value); }
BOOL CModelCapData::GetRow16bDword4(UINT index, LONG* value) { return ReadRowField(Table(3), index, 4, FieldType::I32, value); }
BOOL CModelCapData::GetRow16bWord2(UINT index, LONG* value) { return ReadRowField(Table(3), index, 2, FieldType::I16, value); }
// The one field of these rows that can be read here, a signed word at the start of the row.
BOOL CModelCapData::GetRow8aWord0(UINT index, LONG* value) { return ReadRowField(Table(4), index, 0, FieldType::I16, value); }
BOOL CModelCapData::GetRow48Dword0(UINT index, LONG* value) { return ReadRowField(Table(5), index, 0, FieldType::I32, value); }
BOOL CModelCapData::GetRow48Word16(UINT index, LONG* value) { return ReadRowField(Table(5), index, 16, FieldType::I16, value); }
BOOL CModelCapData::GetRow48Dword8(UINT index, LONG* value) { return ReadRowField(Table(5), index, 8, FieldType::I32, value); }
// The first of five single bytes at 18 to 22, each with its own getter and read as unsigned. They
// fill the space between the signed word at 16 and the one at 24, of which the byte at 23 is not
// read here.
BOOL CModelCapData::GetRow48Byte18(UINT index, LONG* value) { return ReadRowField(Table(5), index, 18, FieldType::U8, value); }
BOOL CModelCapData::GetRow48Byte19(UINT index, LONG* value) { return ReadRowField(Table(5), index, 19, FieldType::U8, value); }
BOOL CModelCapData::GetRow48Byte20(UINT index, LONG* value) { return ReadRowField(Table(5), index, 20, FieldType::U8, value); }
BOOL CModelCapData::GetRow48Byte21(UINT index, LONG* value) { return ReadRowField(Table(5), index, 21, FieldType::U8, value); }
BOOL CModelCapData::GetRow48Byte22(UINT index, LONG* value) { return ReadRowField(Table(5), index, 22, FieldType::U8, value); }
// The three Row8b getters read signed words at 0, 2 and 4 of Table(6), so they end at byte 5 of
// the row.
BOOL CModelCapData::GetRow8bWord0(UINT index, LONG* value) { return ReadRowField(Table(6), index, 0, FieldType::I16, value); }
BOOL CModelCapData::GetRow8bWord2(UINT index, LONG* value) { return ReadRowField(Table(6), index, 2, FieldType::I16, value); }
BOOL CModelCapData::GetRow8bWord4(UINT index, LONG* value) { return ReadRowField(Table(6), index, 4, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word4(UINT index, LONG* value) { return ReadRowField(Table(7), index, 4, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word6(UINT index, LONG* value) { return ReadRowField(Table(7), index, 6, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word42(UINT index, LONG* value) { return ReadRowField(Table(7), index, 42, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word44(UINT index, LONG* value) { return ReadRowField(Table(7), index, 44, FieldType::I16, value); }
// Copied as four raw bytes although a LONG could hold them, so the caller gets them in the order
// they have in the row and must not expect a converted number. GetRow240Dword36 treats the next
// four bytes in the same way.
BOOL CModelCapData::GetRow240Dword32(UINT index, void* buffer, UINT size) { return CopyRowField(Table(7), index, 32, 4, buffer, size); }
BOOL CModelCapData::GetRow240Dword20(UINT index, LONG* value) { return ReadRowField(Table(7), index, 20, FieldType::I32, value); }
BOOL CModelCapData::GetRow240Word0(UINT index, LONG* value) { return ReadRowField(Table(7), index, 0, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Dword12(UINT index, LONG* value) { return ReadRowField(Table(7), index, 12, FieldType::I32, value); }
BOOL CModelCapData::GetRow240Word40(UINT index, LONG* value) { return ReadRowField(Table(7), index, 40, FieldType::U16, value); }
// The first-block field at 56 is followed by its second-block partner at 120, and the getters
// below keep to this pairing. The third-block partners, here 184, come in a group of their own
// further down.
BOOL CModelCapData::GetRow240Word56(UINT index, LONG* value) { return ReadRowField(Table(7), index, 56, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word120(UINT index, LONG* value) { return ReadRowField(Table(7), index, 120, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word58(UINT index, LONG* value) { return ReadRowField(Table(7), index, 58, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word122(UINT index, LONG* value) { return ReadRowField(Table(7), index, 122, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word60(UINT index, LONG* value) { return ReadRowField(Table(7), index, 60, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word124(UINT index, LONG* value) { return ReadRowField(Table(7), index, 124, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word62(UINT index, LONG* value) { return ReadRowField(Table(7), index, 62, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word126(UINT index, LONG* value) { return ReadRowField(Table(7), index, 126, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word74(UINT index, LONG* value) { return ReadRowField(Table(7), index, 74, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word138(UINT index, LONG* value) { return ReadRowField(Table(7), index, 138, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word76(UINT index, LONG* value) { return ReadRowField(Table(7), index, 76, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word140(UINT index, LONG* value) { return ReadRowField(Table(7), index, 140, FieldType::I16, value); }
// Unsigned like its partners at 130 and 194, whereas the words at 56 to 64 before it are signed.
// TestRow240Flags66 uses the same type, so getter and test agree about the field.
BOOL CModelCapData::GetRow240Word66(UINT index, LONG* value) { return ReadRowField(Table(7), index, 66, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Word130(UINT index, LONG* value) { return ReadRowField(Table(7), index, 130, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Word70(UINT index, LONG* value) { return ReadRowField(Table(7), index, 70, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Word134(UINT index, LONG* value) { return ReadRowField(Table(7), index, 134, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Dword24(UINT index, LONG* value) { return ReadRowField(Table(7), index, 24, FieldType::I32, value); }
BOOL CModelCapData::GetRow240Dword100(UINT index, LONG* value) { return ReadRowField(Table(7), index, 100, FieldType::I32, value); }
BOOL CModelCapData::GetRow240Dword164(UINT index, LONG* value) { return ReadRowField(Table(7), index, 164, FieldType::I32, value); }
BOOL CModelCapData::GetRow240Word94(UINT index, LONG* value) { return ReadRowField(Table(7), index, 94, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Word158(UINT index, LONG* value) { return ReadRowField(Table(7), index, 158, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Word96(UINT index, LONG* value) { return ReadRowField(Table(7), index, 96, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Word160(UINT index, LONG* value) { return ReadRowField(Table(7), index, 160, FieldType::U16, value); }
// The only setter for Row240 rows. The field is a signed word, so values from -32768 to 32767
// survive the round trip through GetRow240Word6, while 40000 would not.
BOOL CModelCapData::SetRow240Word6(UINT index, const LONG* value) { return WriteRowField(Table(7), index, 6, FieldType::I16, value); }
// The two words are unsigned and the field at 4 takes 32 bits, so the three getters together cover
// the first 8 bytes of a row without a gap.
BOOL CModelCapData::GetLfpRowWord0(UINT index, LONG* value) { return ReadRowField(m_lfpRowTable, index, 0, FieldType::U16, value); }
BOOL CModelCapData::GetLfpRowWord2(UINT index, LONG* value) { return ReadRowField(m_lfpRowTable, index, 2, FieldType::U16, value); }
BOOL CModelCapData::GetLfpRowDword4(UINT index, LONG* value) { return ReadRowField(m_lfpRowTable, index, 4, FieldType::I32, value); }
BOOL CModelCapData::GetModelDword12(LONG* value) { return ReadModelField(12, FieldType::I32, value); }
BOOL CModelCapData::TestModelFlags12(DWORD mask) { return TestModelField(12, FieldType::I32, mask); }
BOOL CModelCapData::TestModelFlags28(DWORD mask) { return TestModelField(28, FieldType::I32, mask); }
BOOL CModelCapData::TestModelFlags32(DWORD mask) { return TestModelField(32, FieldType::I32, mask); }
// No length is given here, in contrast to CopyRowField; only the start offset and the caller's
// buffer and size go to the helper. The single-byte getters for 80 to 89 read from the same place,
// so both ways show the same data.
BOOL CModelCapData::GetModelBlock80(void* buffer, UINT size) { return CopyModelBlock(80, buffer, size); }
BOOL CModelCapData::GetModelByte80(LONG* value) { return ReadModelField(80, FieldType::U8, value); }
BOOL CModelCapData::GetModelByte81(LONG* value) { return ReadModelField(81, FieldType::U8, value); }
BOOL CModelCapData::GetModelByte82(LONG* value) { return ReadModelField(82, FieldType::U8, value); }
BOOL CModelCapData::GetModelByte83(LONG* value) { return ReadModelField(83, FieldType::U8, value); }
BOOL CModelCapData::GetModelByte84(LONG* value) { return ReadModelField(84, FieldType::U8, value); }
BOOL CModelCapData::GetModelByte85(LONG* value) { return ReadModelField(85, FieldType::U8, value); }
BOOL CModelCapData::GetModelByte86(LONG* value) { return ReadModelField(86, FieldType::U8, value); }
BOOL CModelCapData::GetModelByte87(LONG* value) { return ReadModelField(87, FieldType::U8, value); }
BOOL CModelCapData::GetModelByte88(LONG* value) { return ReadModelField(88, FieldType::U8, value); }
// The last of ten neighbouring single bytes, 80 to 89. The next field is the unsigned word at 90,
// so a byte getter for 90 would return just half of it.
BOOL CModelCapData::GetModelByte89(LONG* value) { return ReadModelField(89, FieldType::U8, value); }
BOOL CModelCapData::GetModelWord112(LONG* value) { return ReadModelField(112, FieldType::U16, value); }
BOOL CModelCapData::GetModelWord114(LONG* value) { return ReadModelField(114, FieldType::U16, value); }
// Starts at 96, and the next field with a getter is the word at 112, which leaves 16 bytes between
// them. As for offset 80, the length is not stated in this call.
BOOL CModelCapData::GetModelBlock96(void* buffer, UINT size) { return CopyModelBlock(96, buffer, size); }
BOOL CModelCapData::GetModelDword116(LONG* value) { return ReadModelField(116, FieldType::I32, value); }
BOOL CModelCapData::GetRow56Word2(UINT index, LONG* value) { return ReadRowField(Table(0), index, 2, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Dword96(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 96, FieldType::I32, value); }
BOOL CModelCapData::TestRow128Flags96(UINT index, DWORD mask) { return TestRowField(m_modeRows, index, 96, FieldType::I32, mask); }
// Unsigned, as is the word at 6, while the words at 0 and 2 of the same row are signed. Together
// the four fill the 8 bytes before the flags at 8.
BOOL CModelCapData::GetRow64Word4(UINT index, LONG* value) { return ReadRowField(Table(2), index, 4, FieldType::U16, value); }
BOOL CModelCapData::GetRow64Word6(UINT index, LONG* value) { return ReadRowField(Table(2), index, 6, FieldType::U16, value); }
BOOL CModelCapData::GetRow48Dword4(UINT index, LONG* value) { return ReadRowField(Table(5), index, 4, FieldType::I32, value); }
// Masks the four bytes that GetRow48Dword4 returns whole. The fields at 8 and 12 of this row can
// likewise be both read and tested.
BOOL CModelCapData::TestRow48Flags4(UINT index, DWORD mask) { return TestRowField(Table(5), index, 4, FieldType::I32, mask); }
BOOL CModelCapData::GetRow48Dword12(UINT index, LONG* value) { return ReadRowField(Table(5), index, 12, FieldType::I32, value); }
BOOL CModelCapData::GetRow240Word2(UINT index, LONG* value) { return ReadRowField(Table(7), index, 2, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Dword16(UINT index, LONG* value) { return ReadRowField(Table(7), index, 16, FieldType::I32, value); }
BOOL CModelCapData::TestRow240Flags16(UINT index, DWORD mask) { return TestRowField(Table(7), index, 16, FieldType::I32, mask); }
BOOL CModelCapData::GetRow240Dword36(UINT index, void* buffer, UINT size) { return CopyRowField(Table(7), index, 36, 4, buffer, size); }
// The first field of the first repeated block; 112 and 176 are the same field in the second and
// third. Any offset below 48 belongs to the part of the row that occurs once.
BOOL CModelCapData::GetRow240Dword48(UINT index, LONG* value) { return ReadRowField(Table(7), index, 48, FieldType::I32, value); }
BOOL CModelCapData::GetRow240Dword112(UINT index, LONG* value) { return ReadRowField(Table(7), index, 112, FieldType::I32, value); }
BOOL CModelCapData::GetRow240Word64(UINT index, LONG* value) { return ReadRowField(Table(7), index, 64, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word128(UINT index, LONG* value) { return ReadRowField(Table(7), index, 128, FieldType::I16, value); }
// Unsigned, with partners at 132 and 196. The unsigned words 66, 68, 70 and 72 form one run within
// the block; from 74 on the words are signed again up to 92.
BOOL CModelCapData::GetRow240Word68(UINT index, LONG* value) { return ReadRowField(Table(7), index, 68, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Word132(UINT index, LONG* value) { return ReadRowField(Table(7), index, 132, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Word72(UINT index, LONG* value) { return ReadRowField(Table(7), index, 72, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Word136(UINT index, LONG* value) { return ReadRowField(Table(7), index, 136, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Word78(UINT index, LONG* value) { return ReadRowField(Table(7), index, 78, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word142(UINT index, LONG* value) { return ReadRowField(Table(7), index, 142, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word80(UINT index, LONG* value) { return ReadRowField(Table(7), index, 80, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word144(UINT index, LONG* value) { return ReadRowField(Table(7), index, 144, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word82(UINT index, LONG* value) { return ReadRowField(Table(7), index, 82, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word146(UINT index, LONG* value) { return ReadRowField(Table(7), index, 146, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word84(UINT index, LONG* value) { return ReadRowField(Table(7), index, 84, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word148(UINT index, LONG* value) { return ReadRowField(Table(7), index, 148, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word86(UINT index, LONG* value) { return ReadRowField(Table(7), index, 86, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word150(UINT index, LONG* value) { return ReadRowField(Table(7), index, 150, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word90(UINT index, LONG* value) { return ReadRowField(Table(7), index, 90, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word154(UINT index, LONG* value) { return ReadRowField(Table(7), index, 154, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word92(UINT index, LONG* value) { return ReadRowField(Table(7), index, 92, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word156(UINT index, LONG* value) { return ReadRowField(Table(7), index, 156, FieldType::I16, value); }
// The signed words of this group stand at 24, 26, 30, 32, 34 and 36. The step from 26 to 30 is
// real: offset 28 is not read here, so the offsets cannot be worked out by counting in twos.
BOOL CModelCapData::GetRow48Word24(UINT index, LONG* value) { return ReadRowField(Table(5), index, 24, FieldType::I16, value); }
BOOL CModelCapData::GetRow48Word26(UINT index, LONG* value) { return ReadRowField(Table(5), index, 26, FieldType::I16, value); }
BOOL CModelCapData::GetRow48Word30(UINT index, LONG* value) { return ReadRowField(Table(5), index, 30, FieldType::I16, value); }
BOOL CModelCapData::GetRow48Word32(UINT index, LONG* value) { return ReadRowField(Table(5), index, 32, FieldType::I16, value); }
BOOL CModelCapData::GetRow48Word34(UINT index, LONG* value) { return ReadRowField(Table(5), index, 34, FieldType::I16, value); }
BOOL CModelCapData::GetRow48Word36(UINT index, LONG* value) { return ReadRowField(Table(5), index, 36, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Dword52(UINT index, LONG* value) { return ReadRowField(Table(7), index, 52, FieldType::I32, value); }
BOOL CModelCapData::GetRow240Dword116(UINT index, LONG* value) { return ReadRowField(Table(7), index, 116, FieldType::I32, value); }
// The first of seven signed words, at 56 to 68, that can be both read and written. Each getter is
// followed by its setter with the same offset and type, and the two must stay in step.
BOOL CModelCapData::GetRow128Word56(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 56, FieldType::I16, value); }
// A signed 16-bit field filled from a LONG: 32767 is the largest value that GetRow128Word56 can
// return again. The same range holds for the other six words of this run.
BOOL CModelCapData::SetRow128Word56(UINT index, const LONG* value) { return WriteRowField(m_modeRows, index, 56, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Word58(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 58, FieldType::I16, value); }
BOOL CModelCapData::SetRow128Word58(UINT index, const LONG* value) { return WriteRowField(m_modeRows, index, 58, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Word60(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 60, FieldType::I16, value); }
BOOL CModelCapData::SetRow128Word60(UINT index, const LONG* value) { return WriteRowField(m_modeRows, index, 60, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Word62(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 62, FieldType::I16, value); }
BOOL CModelCapData::SetRow128Word62(UINT index, const LONG* value) { return WriteRowField(m_modeRows, index, 62, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Word64(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 64, FieldType::I16, value); }
BOOL CModelCapData::SetRow128Word64(UINT index, const LONG* value) { return WriteRowField(m_modeRows, index, 64, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Word66(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 66, FieldType::I16, value); }
BOOL CModelCapData::SetRow128Word66(UINT index, const LONG* value) { return WriteRowField(m_modeRows, index, 66, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Word68(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 68, FieldType::I16, value); }
BOOL CModelCapData::SetRow128Word68(UINT index, const LONG* value) { return WriteRowField(m_modeRows, index, 68, FieldType::I16, value); }
// Here begins the group of third-block getters, each 128 above its first-block partner: 184 is 56
// + 128, 186 is 58 + 128, and so on. A few fields of this block are also read further up or down,
// so search by offset before adding one.
BOOL CModelCapData::GetRow240Word184(UINT index, LONG* value) { return ReadRowField(Table(7), index, 184, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word186(UINT index, LONG* value) { return ReadRowField(Table(7), index, 186, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word188(UINT index, LONG* value) { return ReadRowField(Table(7), index, 188, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word190(UINT index, LONG* value) { return ReadRowField(Table(7), index, 190, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word202(UINT index, LONG* value) { return ReadRowField(Table(7), index, 202, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word204(UINT index, LONG* value) { return ReadRowField(Table(7), index, 204, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word194(UINT index, LONG* value) { return ReadRowField(Table(7), index, 194, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Word198(UINT index, LONG* value) { return ReadRowField(Table(7), index, 198, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Dword228(UINT index, LONG* value) { return ReadRowField(Table(7), index, 228, FieldType::I32, value); }
BOOL CModelCapData::GetRow240Word222(UINT index, LONG* value) { return ReadRowField(Table(7), index, 222, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Word224(UINT index, LONG* value) { return ReadRowField(Table(7), index, 224, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Dword176(UINT index, LONG* value) { return ReadRowField(Table(7), index, 176, FieldType::I32, value); }
BOOL CModelCapData::GetRow240Word192(UINT index, LONG* value) { return ReadRowField(Table(7), index, 192, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word196(UINT index, LONG* value) { return ReadRowField(Table(7), index, 196, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Word200(UINT index, LONG* value) { return ReadRowField(Table(7), index, 200, FieldType::U16, value); }
BOOL CModelCapData::GetRow240Word206(UINT index, LONG* value) { return ReadRowField(Table(7), index, 206, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word208(UINT index, LONG* value) { return ReadRowField(Table(7), index, 208, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word210(UINT index, LONG* value) { return ReadRowField(Table(7), index, 210, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word212(UINT index, LONG* value) { return ReadRowField(Table(7), index, 212, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word214(UINT index, LONG* value) { return ReadRowField(Table(7), index, 214, FieldType::I16, value); }
// With this field and its partners at 152 and 216, the signed words from 74 to 92 are complete in
// the first block, and in the same way in the other two.
BOOL CModelCapData::GetRow240Word88(UINT index, LONG* value) { return ReadRowField(Table(7), index, 88, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word152(UINT index, LONG* value) { return ReadRowField(Table(7), index, 152, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word216(UINT index, LONG* value) { return ReadRowField(Table(7), index, 216, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word218(UINT index, LONG* value) { return ReadRowField(Table(7), index, 218, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word220(UINT index, LONG* value) { return ReadRowField(Table(7), index, 220, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Dword180(UINT index, LONG* value) { return ReadRowField(Table(7), index, 180, FieldType::I32, value); }
// The last field read in the first block. It ends at 107, and the four bytes up to the next block
// at 112 are not read here; the partners at 168 and 232 leave the same four bytes at the end of
// their blocks.
BOOL CModelCapData::GetRow240Dword104(UINT index, LONG* value) { return ReadRowField(Table(7), index, 104, FieldType::I32, value); }
BOOL CModelCapData::GetRow240Dword168(UINT index, LONG* value) { return ReadRowField(Table(7), index, 168, FieldType::I32, value); }
BOOL CModelCapData::GetRow240Dword232(UINT index, LONG* value) { return ReadRowField(Table(7), index, 232, FieldType::I32, value); }
// Ends at byte 47, directly before the first repeated block, and so is the last field of the part
// that occurs once in a row.
BOOL CModelCapData::GetRow240Word46(UINT index, LONG* value) { return ReadRowField(Table(7), index, 46, FieldType::I16, value); }
BOOL CModelCapData::GetRow240Word30(UINT index, LONG* value) { return ReadRowField(Table(7), index, 30, FieldType::I16, value); }
// Offset 98 lies in the first block, and the next two methods read its partners at 162 and 226.
// The letters A, B and C in the three names thus stand for the blocks starting at 48, 112 and 176,
// where the other methods give the offset itself.
BOOL CModelCapData::GetRow240KindAWord(UINT index, LONG* value) { return ReadRowField(Table(7), index, 98, FieldType::I16, value); }
BOOL CModelCapData::GetRow240KindBWord(UINT index, LONG* value) { return ReadRowField(Table(7), index, 162, FieldType::I16, value); }
BOOL CModelCapData::GetRow240KindCWord(UINT index, LONG* value) { return ReadRowField(Table(7), index, 226, FieldType::I16, value); }
BOOL CModelCapData::GetModelByte121(LONG* value) { return ReadModelField(121, FieldType::U8, value); }
// The last 8 bytes read in a Row64 row, 56 to 63. Between this field and the 32-bit one at 48 lie
// four bytes, 52 to 55, that are not read here.
BOOL CModelCapData::GetRow64Qword56(UINT index, void* buffer, UINT size) { return CopyRowField(Table(2), index, 56, 8, buffer, size); }
// A 16-bit field at 122 and 123, between the single byte at 121 and the 32-bit field at 124. Masks
// above 0xFFFF ask for bits the field does not have.
BOOL CModelCapData::TestModelFlags122(DWORD mask) { return TestModelField(122, FieldType::U16, mask); }
// The first of four unsigned words at 4, 6, 8 and 10, which run up to the 32-bit field at 12. The
// four bytes before them have no getter here.
BOOL CModelCapData::GetModelWord4(LONG* value) { return ReadModelField(4, FieldType::U16, value); }
BOOL CModelCapData::GetModelWord6(LONG* value) { return ReadModelField(6, FieldType::U16, value); }
BOOL CModelCapData::GetModelWord8(LONG* value) { return ReadModelField(8, FieldType::U16, value); }
BOOL CModelCapData::GetModelWord10(LONG* value) { return ReadModelField(10, FieldType::U16, value); }
BOOL CModelCapData::GetModelDword16(LONG* value) { return ReadModelField(16, FieldType::I32, value); }
BOOL CModelCapData::GetModelWord68(LONG* value) { return ReadModelField(68, FieldType::U16, value); }
BOOL CModelCapData::GetModelWord70(LONG* value) { return ReadModelField(70, FieldType::U16, value); }
BOOL CModelCapData::GetModelWord90(LONG* value) { return ReadModelField(90, FieldType::U16, value); }
BOOL CModelCapData::GetModelWord92(LONG* value) { return ReadModelField(92, FieldType::U16, value); }
BOOL CModelCapData::GetModelDword124(LONG* value) { return ReadModelField(124, FieldType::I32, value); }
// The words at 44 to 54 are signed like the run that starts at 56, but they have getters only.
// Code that writes back a whole run must therefore begin at 56.
BOOL CModelCapData::GetRow128Word44(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 44, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Word46(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 46, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Word48(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 48, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Word50(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 50, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Word52(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 52, FieldType::I16, value); }
BOOL CModelCapData::GetRow128Word54(UINT index, LONG* value) { return ReadRowField(m_modeRows, index, 54, FieldType::I16, value); }

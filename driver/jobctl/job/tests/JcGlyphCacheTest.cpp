// The glyph cache: the slot words it writes into glyph definitions, its
// evictions and its table, and glyphs drawn whatever their slot word.

#include <gtest/gtest.h>

#include <deque>

#include "driver/jobctl/job/displaylist/JcGlyphCache.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/Heap.h"

namespace {

// Watches the glyph cache through two functions put into the output module's operation table: one
// notes the slot word of each glyph as it is drawn, the other the slots that are evicted. They are
// plain function pointers without a context, so they report through these globals, which have to
// be cleared before a test uses them. The first test prints a page through to decoded port data;
// the others touch entries and fill the table directly.
std::vector<WORD> g_slotWords;
std::vector<DWORD> g_evicted;

int RecordGlyph(JcJobContext* job, const BYTE* record, const BYTE* glyph, JcOutputModule* module) {
  // The word is noted before the real operation runs. That one comes from a fresh operation table,
  // because the module's own entry now points back here.
  g_slotWords.push_back(LoadLE16(glyph));
  return JcOutputOperations().glyphs16(job, record, glyph, module);
}

int RecordEviction(JcJobContext*, DWORD slot, JcOutputModule*) {
  g_evicted.push_back(slot);
  return 1;
}

TEST(JcGlyphCacheTest, AGlyphDrawnTwiceIsKeptThenReferencedAndDrawnBothTimes) {
  const std::string folder = TestFolder("glyph-twice");
  TestJob test(200, 64, 360);
  ASSERT_TRUE(test.UseModules(folder));
  WritePageFile(folder + "/DSP1.tmp", Records({rec::PageStart(), rec::Colour(0x000000), rec::Glyph(7, 10, 10, 16, 16),
                                               rec::GlyphReference(7, 100, 10), rec::PageEnd()}));
  test.AddPage(folder + "/DSP1.tmp");
  ASSERT_TRUE(test.SelectOutputModule());
  // Replaced after the module is selected, since its table is what is changed, and before the
  // sheet is printed.
  test.Job()->outputModule->ops.glyphs16 = &RecordGlyph;
  g_slotWords.clear();
  ASSERT_EQ(test.PrintSheet(), 1) << test.Job()->errorWord;
  // The first draw sends the glyph under slot 1; the second has the same slot with 0x8000 set,
  // which marks it as already kept.
  EXPECT_EQ(g_slotWords, (std::vector<WORD>{1, 0x8001}));
  const PortData data = DecodePortData(test.PortBytes());
  ASSERT_EQ(data.sheets.size(), 1u);
  const std::vector<uint32_t> words = SheetWords(data.sheets[0]);
  WriteTestPng(folder + "/sheet.png", words, 200, 64);
  // Row 15 crosses both 16-pixel glyphs: column 15 lies in the one at 10, column 105 in the one at
  // 100, and column 60 in the white between them.
  EXPECT_EQ(words[15 * 200 + 15], 0u);
  EXPECT_EQ(words[15 * 200 + 105], 0u);
  EXPECT_EQ(words[15 * 200 + 60], 0xFFFFFFu);
}

// Glyph entries over definitions held in memory, numbered 1 to count.
class GlyphLruTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_evicted.clear();
    m_module.ops = JcOutputOperations();
    m_module.ops.cacheEvicted = &RecordEviction;
    m_test.Job()->outputModule = &m_module;
  }
  // m_module is destroyed before m_test, so the job must let go of it first.
  void TearDown() override { m_test.Job()->outputModule = nullptr; }
  JcGlyphEntry* Entry(WORD number, SHORT width = 8) {
    // Rows are whole bytes: width 8 gives 1 byte a row and 8 in all, width 9 would give 2 and 16.
    const WORD data = static_cast<WORD>((width + 7) / 8 * 8);  // eight rows
    m_definitions.push_back(CRecordBuilder().U16(number).U16(data).I16(width).I16(8).Zeros(data).Pad4().Get());
    std::vector<BYTE>& d = m_definitions.back();
    return JcMakeGlyphEntry(m_test.Job(), nullptr, 0, d.data(), d.size());
  }
  TestJob m_test;
  JcOutputModule m_module{};
  std::deque<std::vector<BYTE>> m_definitions;
};

TEST_F(GlyphLruTest, TheFiveHundredAndFirstGlyphEvictsTheLeastRecentlyDrawn) {
  JcGlyphLru* lru = JcGlyphLruCreate(m_test.Job(), 500, 0x500000);
  std::vector<JcGlyphEntry*> entries;
  for (WORD n = 1; n <= 501; ++n) entries.push_back(Entry(n));
  // Fills slots 1 to 500 in order. At 8 data bytes each the glyphs stay far below the 0x500000
  // budget, so the count of 500 is the limit that is met.
  for (int i = 0; i < 500; ++i) JcGlyphLruTouch(lru, entries[static_cast<std::size_t>(i)], 0);
  JcGlyphLruTouch(lru, entries[0], 0);  // glyph 1 drawn again: glyph 2 is now the oldest
  JcGlyphLruTouch(lru, entries[500], 0);
  EXPECT_EQ(g_evicted, (std::vector<DWORD>{2}));
  // The new glyph takes over the evicted slot, and glyph 2 loses its 0x8000 mark, so that it is
  // not taken as still kept.
  EXPECT_EQ(JcGlyphSlot(entries[500]), 2u);
  EXPECT_EQ(JcGlyphSlot(entries[1]) & 0x8000, 0u);
  JcGlyphLruFree(lru);
}

TEST_F(GlyphLruTest, WithoutABudgetEveryGlyphIsSentWhole) {
  JcGlyphLru* lru = JcGlyphLruCreate(m_test.Job(), 500, 0);
  JcGlyphEntry* entry = Entry(7);
  for (int i = 0; i < 2; ++i) {
    JcGlyphLruTouch(lru, entry, 0);
    // Slot word 0 on the second touch as well: the glyph is never marked as kept.
    EXPECT_EQ(LoadLE16(JcGlyphDefinition(entry)), 0u);
  }
  JcGlyphLruFree(lru);
}

TEST_F(GlyphLruTest, DestroyingTheTableFreesEveryEntryAcrossGaps) {
  const std::size_t before = HeapUsedBytes(m_test.Job()->cacheHeap);
  JcGlyphTable* table = JcGlyphTableCreate(20);
  EXPECT_EQ(JcGlyphTableSet(table, Entry(1), 1), 1);
  EXPECT_EQ(JcGlyphTableSet(table, Entry(5), 5), 1);
  // Despite the -1 the table owns this entry and frees it with the others.
  EXPECT_EQ(JcGlyphTableSet(table, Entry(5), 5), -1);  // a later definition, chained
  // 21 lies beyond a table made for 20, so the table does not take the entry and its memory stays
  // in use after the destroy.
  EXPECT_EQ(JcGlyphTableSet(table, Entry(21), 21), 0);
  JcGlyphTableDestroy(table);
  // Only the entry the table refused is still held: its block and its
  // private copy of the definition, each with its heap pointer.
  EXPECT_EQ(HeapUsedBytes(m_test.Job()->cacheHeap) - before, (sizeof(JcGlyphEntry) + 8) + (8 + 8 + 8));
}

}  // namespace

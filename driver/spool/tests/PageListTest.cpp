// The page list a job leaves: sheets, their marks, copies, padding, back
// sides, booklet order and reverse order, as the graphics driver's pages
// arrive through the entry points.

#include <gtest/gtest.h>

#include "driver/spool/pagefiles/SplPageList.h"
#include "driver/spool/tests/HookJob.h"

namespace {

// Drives whole jobs through the spool hook and checks the page list each one builds. The first
// test runs a table of cases: small setters are folded into one settings value, a new machine and
// job take that record and the pages, and after the document's end the list is read back as text
// and compared. The second test appends raw marks to an open job's list and checks how the sheet
// counter takes them. The job must be started, then given its settings record, before a page is
// sent.
struct ListCase {
  const char* name;
  TestSettings settings;
  int pages;
  const char* list;
  // Defaults to false so that rows can leave it out; only the row about a blank back side sets it.
  bool lastPageBlank = false;
};

// Applies the changes in the order given to default settings. Flag setters add bits, so several
// may stand in one row, while a plain value such as the copies keeps the last one set.
TestSettings With(std::initializer_list<std::function<void(TestSettings&)>> changes) {
  TestSettings settings;
  for (const auto& change : changes) change(settings);
  return settings;
}

auto Copies(SHORT n) { return [n](TestSettings& s) { s.copies = n; }; }
auto Flags(WORD f) { return [f](TestSettings& s) { s.layoutFlags |= f; }; }
// Sets the flag and the kind together. In the rows below, kind 1 puts two pages on a sheet, and
// kind 2 with two-sided gives booklet order.
auto Nup(WORD kind) {
  return [kind](TestSettings& s) {
    s.layoutFlags |= kSplLayoutNup;
    s.nupKind = kind;
  };
}
auto Sheet(DWORD f) { return [f](TestSettings& s) { s.sheetFlags |= f; }; }
auto Collate() { return [](TestSettings& s) { s.collate = 1; }; }
auto BookletOrder(SHORT order) { return [order](TestSettings& s) { s.bookletOrder = order; }; }

TEST(PageList, SheetsCopiesAndPageOrderAreListedAsTheJobAsks) {
  // In the expected text, pages count from zero, ";" closes a sheet and "x" gives the repeats
  // beyond what is already listed. Three captured copies of one page are "C P0 ; R0 ; x1": the
  // captured print, its replay and one repeat.
  const ListCase cases[] = {
      {"one page per sheet", TestSettings{}, 2, "P0 ; P1 ; $"},
      {"uncollated copies repeat each sheet", With({Copies(3)}), 2, "P0 ; x2 ; P1 ; x2 ; $"},
      {"captured copies replay the first copy, then repeat", With({Copies(3), Flags(kSplLayoutCaptureCopies)}), 1,
       "C P0 ; R0 ; x1 ; $"},
      {"two captured copies need no repeat", With({Copies(2), Flags(kSplLayoutCaptureCopies)}), 1, "C P0 ; R0 ; $"},
      {"collated copies repeat the whole list", With({Copies(3), Collate()}), 2, "P0 ; P1 ; X2 ; $"},
      {"collated captured copies replay each sheet", With({Copies(3), Collate(), Flags(kSplLayoutCaptureCopies)}), 2,
       "C P0 ; C P1 ; R0 ; R1 ; X1 ; $"},
      {"a lone page of a two-up sheet gets an empty slot", With({Nup(1)}), 1, "P0 _ ; $"},
      {"reverse order lists the last sheet first", With({Flags(kSplLayoutReverse)}), 3, "P2 ; P1 ; P0 ; $"},
      {"reverse order with copies repeats each sheet", With({Flags(kSplLayoutReverse), Copies(2)}), 2,
       "P1 ; x1 ; P0 ; x1 ; $"},
      {"two-sided: even sheets go to the back side, a blank page ends an odd count", With({Flags(kSplLayoutTwoSided)}), 3,
       "P0 ; P2 ; | P1 ; B ; $"},
      {"two-sided with odd sheets on the back side, reversed", With({Flags(kSplLayoutTwoSided), Sheet(kSplSheetBackListOdd)}),
       4, "P1 ; P3 ; | P2 ; P0 ; $"},
      {"two-sided by the printer keeps every sheet in order", With({Flags(kSplLayoutTwoSided), Sheet(kSplSheetPrinterTwoSided)}),
       3, "P0 ; P1 ; P2 ; B ; $"},
      {"a booklet sheet: outer pair in front, inner pair on the back", With({Flags(kSplLayoutTwoSided), Nup(2)}), 4,
       "P0 P3 ; | P2 P1 ; $"},
      // Shorter and longer booklets fill each sheet once, padded with blank
      // pages; one page has a blank back side only and needs no second pass.
      {"a booklet of one page", With({Flags(kSplLayoutTwoSided), Nup(2)}), 1, "P0 B ; $"},
      {"a booklet of two pages", With({Flags(kSplLayoutTwoSided), Nup(2)}), 2, "P0 B ; | B P1 ; $"},
      {"a booklet of three pages", With({Flags(kSplLayoutTwoSided), Nup(2)}), 3, "P0 B ; | P2 P1 ; $"},
      {"a booklet of five pages", With({Flags(kSplLayoutTwoSided), Nup(2)}), 5, "P0 P3 ; P4 B ; | P2 P1 ; B B ; $"},
      {"a booklet of eight pages", With({Flags(kSplLayoutTwoSided), Nup(2)}), 8, "P0 P3 ; P4 P7 ; | P2 P1 ; P6 P5 ; $"},
      {"a booklet sheet printed two-sided by the printer", With({Flags(kSplLayoutTwoSided), Nup(2), Sheet(kSplSheetPrinterTwoSided)}),
       4, "P0 P3 ; P2 P1 ; $"},
      // Uncollated copies of a booklet's sheet print its back side as often
      // as its front, each replayed from the capture of its own first page.
      {"uncollated copies of a booklet sheet", With({Flags(kSplLayoutTwoSided), Nup(2), Copies(3)}), 4,
       "P0 P3 ; x2 ; | P2 P1 ; x2 ; $"},
      {"captured copies of a booklet sheet", With({Flags(kSplLayoutTwoSided), Nup(2), Copies(2), Flags(kSplLayoutCaptureCopies)}),
       4, "C P0 P3 ; R0 ; | C P2 P1 ; R2 ; $"},
      {"captured copies of a booklet sheet in the other order",
       With({Flags(kSplLayoutTwoSided), Nup(2), Copies(2), Flags(kSplLayoutCaptureCopies), BookletOrder(1)}), 4,
       "C P3 P0 ; R3 ; | C P1 P2 ; R1 ; $"},
      {"two sides with a blank back side print no second pass", With({Flags(kSplLayoutTwoSided)}), 2, "P0 ; $", true},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    SpoolTestMachine machine;
    HookJob job(machine);
    // A failed ASSERT leaves the whole test, so later rows do not run; a wrong list only fails its
    // own row.
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(job.JobRecord(c.settings));
    for (int i = 0; i < c.pages; ++i) {
      // A blank page is a page start and end with nothing drawn between them. With two pages, only
      // i = 1 qualifies.
      const bool blank = c.lastPageBlank && i + 1 == c.pages;
      ASSERT_TRUE(blank ? job.Page(rec::Join({rec::PageStart(), rec::PageEnd()})) : job.Page());
    }
    job.End();
    EXPECT_EQ(job.ListText(), c.list);
  }
}

// The marks are written by hand before the document ends, so the counter meets kinds that this
// one-sided job would not have listed by then.
TEST(PageList, TheSheetCountTakesEveryKindTheHookWrites) {
  SpoolTestMachine machine;
  HookJob job(machine);
  ASSERT_TRUE(job.Start());
  ASSERT_TRUE(job.JobRecord(With({Copies(2), Flags(kSplLayoutCaptureCopies)})));
  ASSERT_TRUE(job.Page());
  const BYTE marks[] = {kEntryFrontPassEnd, kEntryDocumentEnd};
  ASSERT_TRUE(SplWriteToList(job.Job(), marks, sizeof(marks), kPageList));
  LONG counter = 0;
  EXPECT_TRUE(SplCountListedSheets(job.Job(), job.Job()->pageList, job.Job()->pageListSize.load(), &counter));
  // One page makes one sheet, although the settings ask for two copies.
  EXPECT_EQ(counter, 1);
  const BYTE invalid = 0x06;
  ASSERT_TRUE(SplWriteToList(job.Job(), &invalid, 1, kPageList));
  // The size is loaded again because the write made the list longer. The bad byte lies after the
  // document end mark, so the count must not stop at that mark but check every entry up to the
  // size.
  EXPECT_FALSE(SplCountListedSheets(job.Job(), job.Job()->pageList, job.Job()->pageListSize.load(), &counter));
  job.End();
}

}  // namespace

/*
 * Checks how OLE parts and the items they hold pass through archives and cloning. The archive
 * tests store a part, or a whole label, to bytes, sometimes damage those bytes, and load them into
 * a fresh object. For a label the settings stored after the item show whether reading stayed in
 * step. The last test follows an item's share count while two parts use it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/drawlib/parts/VwCntrItem.h"
#include "app/drawlib/parts/VwOLEParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/tests/ArchiveFiles.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/archive/ArchiveException.h"

namespace {

// The caller owns the part. The item gets values that are easy to recognise in the stored bytes,
// and its share count is set to 1 by hand for the one part that holds it.
CVwOLEParts* MakeOlePart() {
  auto* part = new CVwOLEParts;
  const DRECT frame{0, 0, 300, 200};
  part->SetFrameDRect(&frame);
  auto* item = new CVwCntrItem(part);
  item->m_nShareCount = 1;
  item->m_extent = SIZE{3000, 2000};
  item->m_strClassName = "Paint.Picture";
  item->m_native.assign(5000, 0x42);
  item->m_presentation.assign(300, 0x17);
  part->m_cxExtent = 3000;
  part->m_cyExtent = 2000;
  return part;
}

// A label body of a rectangle, an OLE part and the blur settings after
// them, as stored.
Bytes StoredLabelWithAnOlePart() {
  CVwPartsContainer container(nullptr);
  auto* rect = new CVwRectParts;
  const DRECT frame{10, 10, 50, 50};
  rect->SetFrameDRect(&frame);
  container.AddPart(rect);
  container.AddPart(MakeOlePart());
  // The blur is stored after the parts, so its strength of 33 comes back only if the reader
  // stopped exactly at the end of the OLE item.
  container.SetBlur(FACE_BLUR{2, 1, 0, 33});
  return StoreToMemory([&](CArchive& ar) { container.Serialize(ar); });
}

TEST(OleTest, LabelWithAnOlePartLoadsWithoutItAndStaysAligned) {
  const Bytes stored = StoredLabelWithAnOlePart();
  CVwPartsContainer loaded(nullptr);
  LoadFromMemory(stored, 1280, [&](CArchive& ar) { loaded.Serialize(ar); });
  ASSERT_EQ(loaded.GetParts().GetCount(), 1);
  EXPECT_TRUE(loaded.GetParts().GetHead()->IsKindOf(RUNTIME_CLASS(CVwRectParts)));
  EXPECT_FALSE(loaded.GetParts().GetHead()->IsKindOf(RUNTIME_CLASS(CVwOLEParts)));
  EXPECT_EQ(loaded.GetBlur().strength, 33u) << "the records after the OLE item are read in place";
}

TEST(OleTest, AnItemOfAnotherLayoutIsPassedOverByItsLength) {
  Bytes stored = StoredLabelWithAnOlePart();
  // The item's body begins with our version, the aspect and the extent:
  // another writer's version word there makes a body this reader does not
  // know.
  const Bytes ours{1, 0, 0, 0, 1, 0, 0, 0, 0xB8, 0x0B, 0, 0, 0xD0, 0x07, 0, 0};
  // Searched for rather than taken at a fixed offset, since the records before the item decide
  // where it lies. 0x0BB8 is 3000 and 0x07D0 is 2000, the extent given in MakeOlePart. The check
  // below must come before the write, as the end iterator has no byte to change.
  const auto at = std::search(stored.begin(), stored.end(), ours.begin(), ours.end());
  ASSERT_NE(at, stored.end());
  *at = 0x5A;
  CVwPartsContainer loaded(nullptr);
  LoadFromMemory(stored, 1280, [&](CArchive& ar) { loaded.Serialize(ar); });
  ASSERT_EQ(loaded.GetParts().GetCount(), 1) << "the label loads without the item";
  EXPECT_TRUE(loaded.GetParts().GetHead()->IsKindOf(RUNTIME_CLASS(CVwRectParts)));
  EXPECT_EQ(loaded.GetBlur().strength, 33u) << "read after the item's bytes";
}

TEST(OleTest, ItemRecordReadsBackByteExactly) {
  std::unique_ptr<CVwOLEParts> part(MakeOlePart());
  const Bytes stored = StoreToMemory([&](CArchive& ar) { part->Serialize(ar); });
  CVwOLEParts loaded;
  LoadFromMemory(stored, 1280, [&](CArchive& ar) { loaded.Serialize(ar); });
  ASSERT_NE(loaded.m_pItem, nullptr);
  EXPECT_EQ(loaded.m_pItem->m_pPart, &loaded);
  EXPECT_EQ(loaded.m_pItem->m_nShareCount, 1);
  EXPECT_EQ(loaded.m_pItem->m_strClassName, "Paint.Picture");
  // Storing again compares the native data, the presentation and the extents too, which the checks
  // above do not name.
  EXPECT_EQ(StoreToMemory([&](CArchive& ar) { loaded.Serialize(ar); }), stored);
}

TEST(OleTest, CutItemRecordRaisesEndOfFile) {
  std::unique_ptr<CVwOLEParts> part(MakeOlePart());
  Bytes stored = StoreToMemory([&](CArchive& ar) { part->Serialize(ar); });
  stored.resize(stored.size() - 100);
  CVwOLEParts loaded;
  // Stays -1 if the load returns without an exception, so a cut record accepted silently fails the
  // test.
  int cause = -1;
  try {
    LoadFromMemory(stored, 1280, [&](CArchive& ar) { loaded.Serialize(ar); });
  } catch (CArchiveException* e) {
    // Read before Delete, after which the exception object is gone.
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CArchiveException::endOfFile);
}

TEST(OleTest, SharedItemLivesUntilTheLastPartGoes) {
  auto* first = MakeOlePart();
  CVwCntrItem* item = first->m_pItem;
  auto* second = static_cast<CVwOLEParts*>(first->Clone(0));
  EXPECT_EQ(second->m_pItem, item) << "a part outside a document shares its item";
  EXPECT_EQ(item->m_nShareCount, 2);
  // The count may be read after this because the second part still holds the item. Once the second
  // part is deleted too, the item pointer must not be used.
  delete first;
  EXPECT_EQ(second->m_pItem, item);
  EXPECT_EQ(item->m_nShareCount, 1);
  delete second;
}

}  // namespace

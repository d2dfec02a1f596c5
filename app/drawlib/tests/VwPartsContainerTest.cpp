// The parts container: list and selection rules, rubber-band selection,
// attributes on the selection and the face record with its version rules.

#include <gtest/gtest.h>

#include <memory>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/parts/VwGroupParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/tests/PartsTestSupport.h"
#include "platform/framework/collections/StringList.h"

namespace {

// Checks the parts container by comparing its lists, selection and stored bytes with exact
// expected values. New parts go in at the head of the list, so the expected lists read newest
// first. The archive tests store one container, sometimes cut or alter the bytes, and load them
// into a second one that starts with known contents. How the bytes are read also depends on the
// version and product flags of the fixture's application object, so these are set before loading.
// Parts are added as raw pointers, and the tests keep no second owner for a part that a container
// has accepted.
const Bytes kEmptyBody = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0};

// Walks from head to tail, so index 0 is the head of the list and an empty list gives an empty
// vector. The cast is unchecked: the list must hold nothing but parts.
std::vector<CVwParts*> Listed(const CObList& list) {
  std::vector<CVwParts*> out;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) out.push_back(static_cast<CVwParts*>(list.GetNext(pos)));
  return out;
}

// The pointer list hands back void pointers, so this cast is right only for entries that went in
// as CVwParts pointers.
std::vector<CVwParts*> Listed(const CPtrList& list) {
  std::vector<CVwParts*> out;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) out.push_back(static_cast<CVwParts*>(list.GetNext(pos)));
  return out;
}

}  // namespace

// Every editing call reports through its result whether it changed anything: 1 for a change, 0 for
// a null, a duplicate or a part that is not there. The steps build on each other, so their order
// matters.
TEST(VwPartsContainer, ListAndSelectionRules) {
  CVwPartsContainer container(nullptr);
  CVwParts* a = MakeRect(0, 0, 10, 10);
  CVwParts* b = MakeRect(20, 0, 30, 10);
  EXPECT_EQ(container.AddPart(nullptr), 0);
  EXPECT_EQ(container.AddPart(a), 1);
  EXPECT_EQ(container.AddPart(b), 1);
  EXPECT_EQ(container.AddPart(a), 0);
  EXPECT_EQ(Listed(container.GetParts()), (std::vector<CVwParts*>{b, a}));
  EXPECT_EQ(a->GetContainer(), &container);

  EXPECT_EQ(container.Select(a, 0), 1);
  EXPECT_EQ(container.Select(a, 0), 0);
  EXPECT_EQ(container.Select(b, 0), 1);
  EXPECT_EQ(Listed(container.GetSelection()), (std::vector<CVwParts*>{b, a}));
  // With 1 as second argument Select toggles: a is already selected, so the call succeeds by
  // taking it out, and the Deselect after it finds nothing to do. With 0 the same call on a
  // selected part returned 0 and left it selected.
  EXPECT_EQ(container.Select(a, 1), 1);
  EXPECT_EQ(container.IsSelected(a), 0);
  EXPECT_EQ(container.Deselect(a), 0);
  // Null means the whole selection. b is still selected, so the first call returns 1; the second
  // meets an empty selection and returns 0.
  EXPECT_EQ(container.Deselect(nullptr), 1);
  EXPECT_EQ(container.Deselect(nullptr), 0);

  DRECT bounds{};
  // With nothing selected the bounds must come out as zeros. Since the rectangle starts zeroed,
  // the check holds whether the call writes it or leaves it alone.
  container.GetSelectionBounds(&bounds);
  EXPECT_TRUE(bounds.left == 0 && bounds.top == 0 && bounds.right == 0 && bounds.bottom == 0);
  container.Select(a, 0);
  container.Select(b, 0);
  container.GetSelectionBounds(&bounds);
  EXPECT_TRUE(bounds.left == 0 && bounds.top == 0 && bounds.right == 30 && bounds.bottom == 10);

  // The container refuses to remove a part it does not list and does not delete it either, so the
  // test must own this one itself.
  std::unique_ptr<CVwRectParts> stranger(MakeRect(0, 0, 1, 1));
  EXPECT_EQ(container.RemovePart(stranger.get(), 1), 0);
  // Removing with 1 deletes the part, so it has to leave the selection too, or the selection would
  // hold a dangling pointer. b must not be used after this.
  EXPECT_EQ(container.RemovePart(b, 1), 1);
  EXPECT_EQ(Listed(container.GetSelection()), (std::vector<CVwParts*>{a}));
  // The result tells whether a background was removed, not whether parts were: here two lists are
  // emptied and it is still 0.
  EXPECT_EQ(container.DeleteAll(), 0);
  EXPECT_TRUE(container.GetParts().IsEmpty());
  EXPECT_TRUE(container.GetSelection().IsEmpty());
}

// A part listed twice would be drawn twice and deleted twice. The check
// must follow every change to the list: a part taken out may come back,
// and a part put in by a replacement, an ungrouping or a load is in.
TEST(VwPartsContainer, APartIsListedOnceWhateverChangedTheList) {
  CVwPartsContainer container(nullptr);
  CVwParts* a = MakeRect(0, 0, 10, 10);
  CVwParts* b = MakeRect(20, 0, 30, 10);
  ASSERT_EQ(container.AddPart(a), 1);
  ASSERT_EQ(container.AddPart(b), 1);

  // With 0 the part is taken out but stays alive, and the pointer belongs to the caller until it
  // is added again.
  EXPECT_EQ(container.RemovePart(a, 0), 1);
  EXPECT_FALSE(container.Contains(a));
  EXPECT_EQ(container.AddPart(a), 1) << "a part taken out without deleting it comes back";
  EXPECT_EQ(container.AddPart(a), 0);

  EXPECT_EQ(container.ReplacePart(a, a), 0) << "a part cannot replace itself (it would be deleted)";
  EXPECT_EQ(container.ReplacePart(a, b), 0) << "nor be replaced by a part already listed";
  CVwParts* c = MakeRect(40, 0, 50, 10);
  // The new part takes the place of the old one: {a, b} becomes {c, b}. The old part is deleted,
  // so a is not used again.
  EXPECT_EQ(container.ReplacePart(a, c), 1);
  EXPECT_EQ(container.AddPart(c), 0);
  EXPECT_EQ(Listed(container.GetParts()), (std::vector<CVwParts*>{c, b}));

  auto* group = new CVwGroupParts;
  CVwParts* child = MakeRect(60, 0, 70, 10);
  group->AddChild(child);
  ASSERT_EQ(container.AddPart(group), 1);
  // The group was at the head, and its child now stands there in its place.
  ASSERT_EQ(container.Ungroup(group), 1);
  EXPECT_FALSE(container.Contains(group));
  EXPECT_EQ(container.AddPart(child), 0) << "an ungrouped child is listed";
  EXPECT_EQ(Listed(container.GetParts()), (std::vector<CVwParts*>{child, c, b}));

  container.DeleteAll();
  EXPECT_FALSE(container.Contains(b));
  // The allocator may give this part the address of one just deleted. If DeleteAll left old
  // addresses in the record of listed parts, the new part could be refused as a duplicate.
  CVwParts* fresh = MakeRect(0, 0, 1, 1);
  EXPECT_EQ(container.AddPart(fresh), 1);
  EXPECT_EQ(container.GetParts().GetCount(), 1);
}

// The second argument of SelectInRect chooses the rule: 1 takes parts wholly inside the band, 0
// also those that only touch it. The part from 400 to 800 crosses the band's right edge at 600, so
// it is selected only in the second call; the one at 2000 is out of reach of both.
TEST(VwPartsContainer, RubberBandSelectsWhollyInsideOrTouching) {
  TestView view;
  DetailSink sink(0, &view);
  CVwPartsContainer container(nullptr);
  CVwParts* inside = MakeRect(0, 0, 100, 100);
  CVwParts* straddling = MakeRect(400, 0, 800, 100);
  CVwParts* outside = MakeRect(2000, 2000, 2100, 2100);
  for (CVwParts* p : {inside, straddling, outside}) container.AddPart(p);

  const DRECT band{-500, -500, 600, 600};
  container.SelectInRect(band, 1, &sink);
  EXPECT_EQ(Listed(container.GetSelection()), (std::vector<CVwParts*>{inside}));
  // The call replaces the selection and returns the affected parts in a list that the caller owns.
  // The parts are listed as outside, straddling, inside; putting each hit at the head of the
  // selection turns that round, which gives {inside, straddling}.
  const auto changed = container.SelectInRect(band, 0, &sink);
  EXPECT_EQ(Listed(container.GetSelection()), (std::vector<CVwParts*>{inside, straddling}));
  // The part selected before, then the parts whose selection changed.
  EXPECT_EQ(Listed(*changed), (std::vector<CVwParts*>{inside, straddling, inside}));
}

// Parts with the exclude flag give way when the band catches others as well, but a band that
// catches just one such part still selects it. The first band holds both parts, so the excluded
// one is dropped. In the second the plain part ends at 300, and with its handle margin it passes
// the band's edge at 400, which leaves the excluded part alone and selected.
TEST(VwPartsContainer, RubberBandDropsExcludedPartsOnlyFromASelectionOfMany) {
  TestView view;
  DetailSink sink(0, &view);
  CVwPartsContainer container(nullptr);
  auto* excluded = new CTestHookParts;
  const DRECT frame{0, 0, 100, 100};
  excluded->SetFrameDRect(&frame);
  excluded->m_exclude = 1;
  CVwParts* plain = MakeRect(200, 0, 300, 100);
  container.AddPart(excluded);
  container.AddPart(plain);
  container.SelectInRect({-500, -500, 500, 500}, 1, &sink);
  EXPECT_EQ(Listed(container.GetSelection()), (std::vector<CVwParts*>{plain}));
  container.SelectInRect({-500, -500, 400, 400}, 1, &sink);  // the handle margin counts
  EXPECT_EQ(Listed(container.GetSelection()), (std::vector<CVwParts*>{excluded}));
}

TEST(VwPartsContainer, SelectionAttributeStopsAtTheFirstRefusalUnlessToldToGoOn) {
  CVwPartsContainer container(nullptr);
  CTestHookParts* parts[3];
  for (auto*& p : parts) {
    p = new CTestHookParts;
    container.AddPart(p);
    container.Select(p, 0);
  }
  // Selection order is the reverse of adding: parts[2] first.
  parts[1]->m_takesAttributes = 0;
  // The first argument says whether to go on after a refusal. With 0, parts[2] takes the
  // attribute, parts[1] refuses and parts[0] is never asked, so its record still shows 0.
  EXPECT_EQ(container.SetSelectionAttribute(0, 7, 42, 0, nullptr, nullptr), 1);
  EXPECT_EQ(parts[2]->m_lastAttribute.first, 7);
  EXPECT_EQ(parts[0]->m_lastAttribute.first, 0);
  // With 1 the walk passes the refusal and reaches parts[0]. The result is 1 in both calls, so it
  // does not reveal that a part refused.
  EXPECT_EQ(container.SetSelectionAttribute(1, 8, 43, 0, nullptr, nullptr), 1);
  EXPECT_EQ(parts[0]->m_lastAttribute.second, 43);
}

// Holds the application and document objects that loading consults. The application is declared
// first, so it exists before the document and outlives it. Each test gets a fresh fixture, so
// version and product flags set in one do not carry over to the next.
class ContainerArchive : public testing::Test {
 protected:
  CLbxApp m_app;
  CLbxDoc m_doc;

  Bytes Store(CVwPartsContainer& container) {
    return StoreBytes([&](CArchive& ar) { container.Serialize(ar); });
  }
  // The archive's document pointer must be set before Serialize runs, as a loaded container takes
  // its owner from it. The direction of the archive makes the same Serialize read instead of
  // write.
  void Load(CVwPartsContainer& container, const Bytes& bytes) {
    LoadingArchive in(bytes);
    in.ar().m_pDocument = m_doc.AsDocument();
    container.Serialize(in.ar());
  }
};

TEST_F(ContainerArchive, EmptyContainerGoldenBytes) {
  CVwPartsContainer container(&m_doc);
  EXPECT_EQ(Store(container), kEmptyBody);
  CVwPartsContainer back(nullptr);
  // These values differ from the 2 and 10 expected below, so the checks prove that loading wrote
  // the blur and did not merely leave it.
  back.SetBlur({1, 1, 1, 1});
  Load(back, kEmptyBody);
  EXPECT_EQ(back.GetBlur().position, 2u);
  EXPECT_EQ(back.GetBlur().strength, 10u);
  EXPECT_EQ(back.GetOwner(), &m_doc);
  EXPECT_FALSE(back.HasBackground());
}

TEST_F(ContainerArchive, PartsGoThroughObjectRecordsByClassName) {
  CVwPartsContainer container(&m_doc);
  container.AddPart(MakeRect(0, 0, 10, 10));
  container.AddPart(MakeRect(20, 20, 30, 30, 45));
  container.SetBlur({2, 0, 7, 55});
  const Bytes bytes = Store(container);
  const Bytes head = Concat({{2, 0, 0xFF, 0xFF, 0, 0, 12, 0}, Text("CVwRectParts")});
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
  // The class name is written with the first object alone; the second refers back to it with a
  // two-byte tag. With a head of 20 bytes the sum is 20 + 54 + 2 + 54 + 4 + 16 = 150, where the 4
  // is the background flag and the 16 the blur record.
  EXPECT_EQ(bytes.size(), head.size() + 54 + 2 + 54 + 4 + 16);

  CVwPartsContainer back(nullptr);
  Load(back, bytes);
  const auto parts = Listed(back.GetParts());
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0]->GetAngle(), 45);  // the head stays the topmost part
  EXPECT_EQ(parts[1]->GetContainer(), &back);
  EXPECT_EQ(back.GetBlur().opacity, 7u);
  EXPECT_EQ(back.GetBlur().strength, 55u);
}

TEST_F(ContainerArchive, OlderVersionsKeepTheBlurAndOlderProductClearsStateWords) {
  CVwPartsContainer container(&m_doc);
  CVwParts* part = MakeRect(0, 0, 10, 10);
  part->SetStateWord(9);
  container.AddPart(part);
  Bytes bytes = Store(container);
  bytes.resize(bytes.size() - 16);  // a version-1024 body has no blur record
  m_app.m_nDocVersion = CLbxApp::kVersion1024;
  m_app.m_bOlderProduct = TRUE;
  CVwPartsContainer back(nullptr);
  // The stored container has the default strength of 10, so finding 33 after loading shows that
  // the blur was neither read nor reset.
  back.SetBlur({1, 0, 0, 33});
  Load(back, bytes);
  EXPECT_EQ(back.GetBlur().strength, 33u);
  ASSERT_EQ(back.GetParts().GetCount(), 1);
  EXPECT_EQ(Listed(back.GetParts())[0]->GetStateWord(), 0u);
}

TEST_F(ContainerArchive, OlderProductFigureFillsAreConverted) {
  // One figure per fill: hatch, a radial gradation off its preset with a
  // middle stop, a gradation of a shape this product does not know, and a
  // solid fill that stays.
  FIG_FILL hatch{};
  InitFigAttributes(nullptr, nullptr, &hatch);
  hatch.mode = 2;
  hatch.hatch = 3;
  hatch.faceColor = RGB(0, 0, 200);
  // Each fill starts as a copy of an earlier one, so a change to hatch or radial here also reaches
  // the fills derived from it.
  FIG_FILL radial = hatch;
  radial.mode = 3;
  radial.grad.shape = 1;
  radial.grad.angle = 30;
  radial.grad.offsetX = 10;
  radial.grad.stopCount = 3;
  radial.grad.stopPos[0] = 0;
  radial.grad.stopPos[1] = 60;
  radial.grad.stopPos[2] = 100;
  radial.grad.stopColor[0] = RGB(1, 0, 0);
  radial.grad.stopColor[1] = RGB(2, 0, 0);
  radial.grad.stopColor[2] = RGB(3, 0, 0);
  FIG_FILL oddShape = radial;
  oddShape.grad.shape = 9;
  FIG_FILL solid = hatch;
  solid.mode = 1;
  const FIG_FILL fills[] = {hatch, radial, oddShape, solid};

  CVwPartsContainer container(&m_doc);
  for (const FIG_FILL& fill : fills) {
    auto* figure = new CVwFigParts;
    const DRECT frame{0, 0, 100, 50};
    figure->SetFrameDRect(&frame);
    figure->SetShape(CVwFigParts::kRectangle);
    figure->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
    container.AddPart(figure);
  }
  Bytes bytes = Store(container);
  bytes.resize(bytes.size() - 16);  // a version-1024 body has no blur record
  m_app.m_nDocVersion = CLbxApp::kVersion1024;

  CVwPartsContainer ours(nullptr);
  Load(ours, bytes);
  std::vector<FIG_FILL> kept;
  // The list runs newest first; inserting at the front turns it round again, so kept[i] belongs to
  // fills[i].
  for (CVwParts* part : Listed(ours.GetParts())) kept.insert(kept.begin(), static_cast<CVwFigParts*>(part)->Fill());
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept[0].mode, 2) << "this product's documents keep their hatches";
  EXPECT_EQ(kept[1].grad.stopCount, 3);

  // The bytes and the version stay the same and this flag alone changes, so the differences from
  // the first load come from the product rule.
  m_app.m_bOlderProduct = TRUE;
  CVwPartsContainer back(nullptr);
  Load(back, bytes);
  std::vector<FIG_FILL> got;
  for (CVwParts* part : Listed(back.GetParts())) got.insert(got.begin(), static_cast<CVwFigParts*>(part)->Fill());
  ASSERT_EQ(got.size(), 4u);
  // A hatch becomes a solid fill in a fixed grey; its own blue face colour is not carried over.
  EXPECT_EQ(got[0].mode, 1);
  EXPECT_EQ(got[0].faceColor, 0xC0C0C0u);

  const FIG_GRAD& reduced = got[1].grad;
  EXPECT_EQ(got[1].mode, 3);
  EXPECT_EQ(reduced.shape, 1);
  // The radial gradation goes back to its preset: angle 30 becomes 45 and offset 10 becomes 50.
  // The middle stop at 60 is dropped, while the outer two keep their colours.
  EXPECT_EQ(reduced.angle, 45);
  EXPECT_EQ(reduced.offsetX, 50);
  EXPECT_EQ(reduced.offsetY, 50);
  ASSERT_EQ(reduced.stopCount, 2);
  EXPECT_EQ(reduced.stopPos[0], 0);
  EXPECT_EQ(reduced.stopPos[1], 100);
  EXPECT_EQ(reduced.stopColor[0], RGB(1, 0, 0));
  EXPECT_EQ(reduced.stopColor[1], RGB(3, 0, 0));

  EXPECT_EQ(got[2].grad.shape, 0) << "an unknown shape becomes linear";
  EXPECT_EQ(got[2].grad.angle, 0);
  EXPECT_EQ(got[2].grad.offsetX, 0);
  EXPECT_EQ(got[2].grad.stopCount, 2);

  EXPECT_EQ(got[3].mode, 1);
  EXPECT_EQ(got[3].faceColor, RGB(0, 0, 200));
}

TEST_F(ContainerArchive, PartsThatAskToBeDiscardedAreRemovedAfterLoading) {
  CVwPartsContainer container(&m_doc);
  auto* kept = new CTestHookParts;
  auto* dropped = new CTestHookParts;
  // The loading container sees only the bytes, so the flag has to travel in the part's own record.
  // That also lets the check below tell the survivor from the dropped part.
  dropped->m_discard = 1;
  container.AddPart(kept);
  container.AddPart(dropped);
  CVwPartsContainer back(nullptr);
  Load(back, Store(container));
  ASSERT_EQ(back.GetParts().GetCount(), 1);
  EXPECT_EQ(static_cast<CTestHookParts*>(Listed(back.GetParts())[0])->m_discard, 0);
}

// A label of thousands of parts is loaded and then copied part by part
// into the document's faces: neither may search the list for each part,
// which made loading quadratic in the parts. The lists count every search
// made of them, whoever makes it.
TEST_F(ContainerArchive, LoadingAndCopyingALabelNeverSearchesItsList) {
  constexpr int kParts = 2000;
  CVwPartsContainer container(&m_doc);
  for (int i = 0; i < kParts; ++i) container.AddPart(MakeRect(i, 0, i + 10, 10));
  CVwPartsContainer loaded(nullptr);
  Load(loaded, Store(container));
  CVwPartsContainer copy(nullptr);
  m_doc.CopyContainer(&copy, &loaded, FALSE);
  ASSERT_EQ(copy.GetParts().GetCount(), kParts);
  // Sums the counts of all three lists, so a search shows up whichever container makes it.
  const auto searched = [&] {
    return container.GetParts().EntriesSearched() + loaded.GetParts().EntriesSearched() +
           copy.GetParts().EntriesSearched();
  };
  EXPECT_EQ(searched(), 0u);

  // Listed steps through the list by position, which the counters do not record, so fetching this
  // part keeps the sum at 0.
  CVwParts* loadedPart = Listed(loaded.GetParts())[kParts / 2];
  EXPECT_EQ(loaded.AddPart(loadedPart), 0) << "a loaded part is listed";
  EXPECT_EQ(copy.RemovePart(loadedPart, 0), 0) << "a part of another container is not in this list";
  EXPECT_EQ(searched(), 0u) << "neither answer walks a list";
  // Taking a listed part out has to find it, and the count sees that.
  EXPECT_EQ(loaded.RemovePart(loadedPart, 1), 1);
  // The search starts at the head: 1000 entries lie before the part at index 1000, and the part
  // itself makes 1001.
  EXPECT_EQ(loaded.GetParts().EntriesSearched(), static_cast<std::size_t>(kParts / 2 + 1));
}

TEST_F(ContainerArchive, DamagedBodiesLeaveTheContainerAsItWas) {
  CVwPartsContainer source(&m_doc);
  source.AddPart(MakeRect(0, 0, 10, 10));
  source.AddPart(MakeRect(5, 5, 6, 6));
  const Bytes good = Store(source);
  Bytes hugeCount = good;
  // The two-byte count is replaced by the long form of an MFC count, 0xFFFF followed by four
  // bytes, here 0x40000000 objects. A reader that reserved room before checking the file's length
  // would ask for a huge block.
  hugeCount.erase(hugeCount.begin(), hugeCount.begin() + 2);
  hugeCount.insert(hugeCount.begin(), {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40});
  Bytes hugePoints = good;
  // The first part's body starts at 2 + 6 + 12 = 20. Changing the third byte of its low-byte-first
  // count raises it to at least 0x7F0000, over eight million points.
  hugePoints[2 + 6 + 12 + 2] = 0x7F;  // first part's point count
  Bytes withBackground = good;
  // The flag lies just before the 16-byte blur record, hence 20 from the end. Once it is set, the
  // blur bytes are read as a background.
  withBackground[withBackground.size() - 20] = 1;
  // The padding of 20 bytes matches the flag and blur that normally follow, so the load fails
  // because of the class and not for want of bytes.
  const Bytes notAPart = Concat({StoreBytes([](CArchive& ar) {
                                   CStringList strings;
                                   ar.WriteCount(1);
                                   ar << static_cast<const CObject*>(&strings);
                                 }),
                                 Bytes(20, 0)});

  const struct {
    const char* name;
    Bytes bytes;
    int cause;
  } cases[] = {{"object count beyond the file", hugeCount, CArchiveException::endOfFile},
               {"point count beyond the file", hugePoints, CArchiveException::endOfFile},
               {"a class that is not a part", notAPart, CArchiveException::badClass},
               {"cut inside the blur record", Bytes(good.begin(), good.end() - 1), CArchiveException::endOfFile},
               {"a background flag with no background record behind it", withBackground, CArchiveException::genericException}};
  // Each target starts with one part and no owner, and must end that way. Loading therefore has to
  // read the whole body before it changes the list, the background or the owner.
  for (const auto& c : cases) {
    CVwPartsContainer back(nullptr);
    CVwParts* existing = MakeRect(1, 2, 3, 4);
    back.AddPart(existing);
    EXPECT_EQ(ArchiveCause([&] { Load(back, c.bytes); }), c.cause) << c.name;
    EXPECT_EQ(Listed(back.GetParts()), (std::vector<CVwParts*>{existing})) << c.name;
    EXPECT_FALSE(back.HasBackground()) << c.name;
    EXPECT_EQ(back.GetOwner(), nullptr) << c.name;
  }
}

TEST(VwPartsContainer, BackgroundIsOwnedAndFramed) {
  CVwPartsContainer container(nullptr);
  auto* background = new CRODurevBackGround;
  container.SetBackground(background);
  EXPECT_TRUE(container.HasBackground());
  const DRECT frame{-100, -50, 100, 50};
  container.SetBackgroundRect(&frame);
  EXPECT_EQ(FrameOf(background).right, 100);
  // The result is 1 because a background was deleted along with the parts. The container owned it,
  // so the pointer held here is dead from now on.
  EXPECT_EQ(container.DeleteAll(), 1);
  EXPECT_FALSE(container.HasBackground());
  EXPECT_EQ(container.GetBackground(), nullptr);
}

// The object records of the archive, checked against bytes worked out by
// hand from the format.

#include <gtest/gtest.h>

#include "platform/framework/collections/ObList.h"
#include "platform/framework/core/SimpleExceptions.h"
#include "platform/framework/tests/ArchiveTestSupport.h"

class CDot : public CObject {
  DECLARE_SERIAL(CDot)
 public:
  CDot() = default;
  explicit CDot(LONG v) : value(v) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << value;
    } else {
      ar >> value;
    }
  }
  LONG value = 0;
};
IMPLEMENT_SERIAL(CDot, CObject, 1)

class CTag : public CObject {
  DECLARE_SERIAL(CTag)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << word;
    } else {
      ar >> word;
    }
  }
  WORD word = 0x1234;
};
IMPLEMENT_SERIAL(CTag, CObject, 2)

// Schema 3 accepts older records: schema 2 had no second field.
class CVersioned : public CObject {
  DECLARE_SERIAL(CVersioned)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << first << second;
      return;
    }
    readSchema = ar.GetObjectSchema();
    schemaAskedAgain = ar.GetObjectSchema();
    ar >> first;
    if (readSchema >= 3) ar >> second;
  }
  BYTE first = 1;
  BYTE second = 2;
  UINT readSchema = 0;
  UINT schemaAskedAgain = 0;
};
IMPLEMENT_SERIAL(CVersioned, CObject, VERSIONABLE_SCHEMA | 3)

// Counts the objects alive, so that a test sees what a failed read deleted;
// its Serialize reads a LONG and, when that is 99, raises after reading an
// object inside itself (which it then owns).
class CCounted : public CObject {
  DECLARE_SERIAL(CCounted)
 public:
  CCounted() { ++alive; }
  ~CCounted() override {
    delete inner;
    --alive;
  }
  void Serialize(CArchive& ar) override {
    LONG value = 0;
    ar >> value;
    if (value == 99) {
      inner = ar.ReadObject(nullptr);
      AfxThrowArchiveException(CArchiveException::genericException);
    }
  }
  CObject* inner = nullptr;
  static inline int alive = 0;
};
IMPLEMENT_SERIAL(CCounted, CObject, 1)

class CPlain : public CObject {
  DECLARE_DYNCREATE(CPlain)
};
IMPLEMENT_DYNCREATE(CPlain, CObject)

namespace {

// Deletes the distinct objects of a list read back.
void DeleteDistinct(CObList& list) {
  std::vector<CObject*> seen;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    CObject* ob = list.GetNext(pos);
    if (ob != nullptr && std::find(seen.begin(), seen.end(), ob) == seen.end()) seen.push_back(ob);
  }
  for (CObject* ob : seen) delete ob;
  list.RemoveAll();
}

const Bytes kDotClass = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x04, 0x00}, Text("CDot")});
const Bytes kTagClass = Concat({{0xFF, 0xFF, 0x02, 0x00, 0x04, 0x00}, Text("CTag")});
const Bytes kCountedClass = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00}, Text("CCounted")});

}  // namespace

TEST(RuntimeClass, KnowsNamesBasesAndFactories) {
  EXPECT_EQ(CRuntimeClass::FromName("CDot"), RUNTIME_CLASS(CDot));
  EXPECT_EQ(CRuntimeClass::FromName("CObList"), RUNTIME_CLASS(CObList));
  EXPECT_EQ(CRuntimeClass::FromName("cdot"), nullptr);
  std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CPlain"));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CPlain)));
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CDot)));
  EXPECT_FALSE(made->IsSerializable());
  EXPECT_EQ(RUNTIME_CLASS(CVersioned)->m_wSchema, 0x80000003u);
}

TEST(ArchiveObjects, ListOfTwoClassesWithNullAndRepeatedPointer) {
  CDot dot1(7), dot2(8);
  CTag tag;
  CObList list;
  list.AddTail(&dot1);
  list.AddTail(&dot2);
  list.AddTail(&tag);
  list.AddTail(static_cast<CObject*>(nullptr));
  list.AddTail(&dot1);

  // Index 0 is null; CDot's class takes 1, dot1 2, dot2 3, CTag's class 4,
  // the tag 5.
  const Bytes expected = Concat({
      {0x05, 0x00},                       // count
      kDotClass, {0x07, 0x00, 0x00, 0x00},  // new class CDot, dot1
      {0x01, 0x80, 0x08, 0x00, 0x00, 0x00},  // class index 1, dot2
      kTagClass, {0x34, 0x12},              // new class CTag, the tag
      {0x00, 0x00},                         // null
      {0x02, 0x00},                         // dot1 again, by its index
  });
  const Bytes bytes = StoreBytes([&](CArchive& ar) { list.Serialize(ar); });
  EXPECT_EQ(bytes, expected);

  LoadingArchive in(bytes);
  CObList back;
  back.Serialize(in.ar());
  ASSERT_EQ(back.GetCount(), 5);
  POSITION pos = back.GetHeadPosition();
  auto* first = static_cast<CDot*>(back.GetNext(pos));
  auto* second = static_cast<CDot*>(back.GetNext(pos));
  CObject* third = back.GetNext(pos);
  CObject* fourth = back.GetNext(pos);
  CObject* fifth = back.GetNext(pos);
  EXPECT_TRUE(first->IsKindOf(RUNTIME_CLASS(CDot)));
  EXPECT_EQ(first->value, 7);
  EXPECT_EQ(second->value, 8);
  EXPECT_TRUE(third->IsKindOf(RUNTIME_CLASS(CTag)));
  EXPECT_EQ(static_cast<CTag*>(third)->word, 0x1234);
  EXPECT_EQ(fourth, nullptr);
  EXPECT_EQ(fifth, first);
  DeleteDistinct(back);
}

TEST(ArchiveObjects, VersionableSchemaReadsOlderRecord) {
  // A record written by schema 2 of the class: one field only.
  const Bytes older = Concat({{0xFF, 0xFF, 0x02, 0x00, 0x0A, 0x00}, Text("CVersioned"), {0x2A}});
  LoadingArchive in(older);
  CObject* ob = in.ar().ReadObject(RUNTIME_CLASS(CVersioned));
  std::unique_ptr<CVersioned> v(static_cast<CVersioned*>(ob));
  EXPECT_EQ(v->readSchema, 2u);
  EXPECT_EQ(v->schemaAskedAgain, static_cast<UINT>(-1));
  EXPECT_EQ(v->first, 0x2A);
  EXPECT_EQ(v->second, 2);

  // The current schema is stored without the versionable flag.
  CVersioned current;
  const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << &current; });
  EXPECT_EQ(bytes, Concat({{0xFF, 0xFF, 0x03, 0x00, 0x0A, 0x00}, Text("CVersioned"), {0x01, 0x02}}));
}

TEST(ArchiveObjects, SerializeClassWritesAndReadsAClassReference) {
  const Bytes bytes = StoreBytes([](CArchive& ar) {
    ar.SerializeClass(RUNTIME_CLASS(CDot));
    ar.SerializeClass(RUNTIME_CLASS(CDot));
  });
  EXPECT_EQ(bytes, Concat({kDotClass, {0x01, 0x80}}));
  LoadingArchive in(bytes);
  in.ar().SerializeClass(RUNTIME_CLASS(CDot));
  EXPECT_EQ(in.ar().GetObjectSchema(), 1u);
  EXPECT_EQ(in.ar().ReadClass(), RUNTIME_CLASS(CDot));
}

TEST(ArchiveObjects, LargeIndicesUseTheLongForm) {
  // 0x7FFE dots take the indices 2..0x7FFF after CDot's class at 1.
  constexpr int kDots = 0x7FFE;
  std::vector<std::unique_ptr<CDot>> dots;
  for (int i = 0; i < kDots; ++i) dots.push_back(std::make_unique<CDot>(i));
  CTag tag1, tag2;
  const Bytes bytes = StoreBytes([&](CArchive& ar) {
    for (auto& d : dots) ar << d.get();
    ar << &tag1;                // new class at 0x8000, object at 0x8001
    ar << &tag2;                // class 0x8000 in the long form
    ar << dots[kDots - 2].get();  // object 0x7FFE: still a WORD
    ar << dots[kDots - 1].get();  // object 0x7FFF: the long form
  });
  const Bytes tail = Concat({kTagClass,
                             {0x34, 0x12},
                             {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80, 0x34, 0x12},
                             {0xFE, 0x7F},
                             {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00}});
  ASSERT_GT(bytes.size(), tail.size());
  EXPECT_EQ(Bytes(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);

  LoadingArchive in(bytes);
  std::vector<std::unique_ptr<CObject>> back;
  for (int i = 0; i < kDots + 2; ++i) back.emplace_back(in.ar().ReadObject(nullptr));
  EXPECT_EQ(static_cast<CDot*>(back[kDots - 1].get())->value, kDots - 1);
  EXPECT_TRUE(back[kDots + 1]->IsKindOf(RUNTIME_CLASS(CTag)));
  EXPECT_EQ(in.ar().ReadObject(nullptr), back[kDots - 2].get());
  EXPECT_EQ(in.ar().ReadObject(nullptr), back[kDots - 1].get());
}

struct DamagedCase {
  const char* name;
  Bytes bytes;
  int cause;
};

class DamagedObjectRecord : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedObjectRecord, RaisesTheCause) {
  LoadingArchive in(GetParam().bytes);
  CObject* made = nullptr;
  EXPECT_EQ(ArchiveCause([&] {
              made = in.ar().ReadObject(nullptr);
              made = in.ar().ReadObject(RUNTIME_CLASS(CDot));
            }),
            GetParam().cause);
  delete made;
}

INSTANTIATE_TEST_SUITE_P(
    Archive, DamagedObjectRecord,
    testing::Values(
        DamagedCase{"ClassIndexPastTheTable", Concat({kDotClass, {1, 0, 0, 0}, {0x05, 0x80}}), CArchiveException::badIndex},
        DamagedCase{"ClassIndexZero", Concat({kDotClass, {1, 0, 0, 0}, {0x00, 0x80}}), CArchiveException::badIndex},
        DamagedCase{"ClassIndexNamingAnObject", Concat({kDotClass, {1, 0, 0, 0}, {0x02, 0x80}}),
                    CArchiveException::badIndex},
        DamagedCase{"ObjectIndexPastTheTable", Concat({kDotClass, {1, 0, 0, 0}, {0x03, 0x00}}), CArchiveException::badIndex},
        DamagedCase{"ObjectIndexNamingAClass", Concat({kDotClass, {1, 0, 0, 0}, {0x01, 0x00}}), CArchiveException::badIndex},
        DamagedCase{"BigClassIndexPastTheTable", Concat({kDotClass, {1, 0, 0, 0}, {0xFF, 0x7F, 0x09, 0x00, 0x00, 0x80}}),
                    CArchiveException::badIndex},
        DamagedCase{"UnknownClassName", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x04, 0x00}, Text("CZap"), {0, 0}}),
                    CArchiveException::badClass},
        DamagedCase{"ClassNameTooLong", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x40, 0x00}, Bytes(64, 'C')}),
                    CArchiveException::badClass},
        DamagedCase{"ClassNameWithNul", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}, Text("CDot"), {0}, {1, 0, 0, 0}}),
                    CArchiveException::badClass},
        DamagedCase{"NotASerialClass", Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0x06, 0x00}, Text("CPlain")}),
                    CArchiveException::badClass},
        DamagedCase{"WrongClassForTheRequest", Concat({kDotClass, {1, 0, 0, 0}, kTagClass, {0x34, 0x12}}),
                    CArchiveException::badClass},
        DamagedCase{"RepeatedObjectOfWrongClass",
                    Concat({kTagClass, {0x34, 0x12}, {0x02, 0x00}}), CArchiveException::badClass},
        DamagedCase{"SchemaMismatch", Concat({{0xFF, 0xFF, 0x05, 0x00, 0x04, 0x00}, Text("CDot"), {1, 0, 0, 0}}),
                    CArchiveException::badSchema},
        DamagedCase{"NameCutShort", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x04, 0x00}, Text("CD")}),
                    CArchiveException::endOfFile},
        DamagedCase{"ObjectDataCutShort", Concat({kDotClass, {1, 0}}), CArchiveException::endOfFile}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST(ArchiveObjects, ReadingAClassWhereAnObjectIsExpectedHasNoTag) {
  LoadingArchive in(Bytes{0x03, 0x00});
  EXPECT_EQ(ArchiveCause([&] { in.ar().ReadClass(); }), CArchiveException::badIndex);
}

TEST(ArchiveObjects, WritingAClassWithoutSchemaIsNotSupported) {
  CPlain plain;
  bool refused = false;
  try {
    StoreBytes([&](CArchive& ar) { ar << &plain; });
  } catch (CNotSupportedException* e) {
    refused = true;
    e->Delete();
  }
  EXPECT_TRUE(refused);
}

TEST(ArchiveObjects, ANewObjectRecordRefusesNullAndEarlierObjects) {
  const Bytes firstDot = Concat({kDotClass, {7, 0, 0, 0}});
  const struct {
    const char* name;
    Bytes bytes;
  } refused[] = {{"null", Bytes{0x00, 0x00}}, {"earlier object", Concat({firstDot, {0x02, 0x00}})}};
  for (const auto& c : refused) {
    LoadingArchive in(c.bytes);
    std::unique_ptr<CObject> first;
    EXPECT_EQ(ArchiveCause([&] {
                if (c.bytes.size() > 2) first.reset(in.ar().ReadNewObject(RUNTIME_CLASS(CDot)));
                delete in.ar().ReadNewObject(RUNTIME_CLASS(CDot));
              }),
              CArchiveException::badIndex)
        << c.name;
  }
  LoadingArchive in(firstDot);
  std::unique_ptr<CObject> dot(in.ar().ReadNewObject(RUNTIME_CLASS(CDot)));
  EXPECT_EQ(static_cast<CDot*>(dot.get())->value, 7);
}

TEST(ArchiveObjects, AnObjectWhoseSerializeFailsIsDeletedAndNoLaterReferenceReachesIt) {
  // A counted object (slot 2) whose read makes another counted object
  // (slot 3) and then fails; then references to both slots.
  const Bytes bytes = Concat({kCountedClass, {99, 0, 0, 0}, {0x01, 0x80, 5, 0, 0, 0}, {0x02, 0x00}, {0x03, 0x00}});
  LoadingArchive in(bytes);
  EXPECT_EQ(ArchiveCause([&] { in.ar().ReadObject(nullptr); }), CArchiveException::genericException);
  EXPECT_EQ(CCounted::alive, 0);
  EXPECT_EQ(in.ar().ReadObject(nullptr), nullptr);
  EXPECT_EQ(in.ar().ReadObject(nullptr), nullptr);
}

// A collection that does not own its objects and fails part way deletes the
// objects it made, never one it only refers to, and is left empty.
TEST(ArchiveObjects, ACollectionThatFailsPartWayDeletesWhatItMadeAndNothingElse) {
  const Bytes earlier = Concat({kCountedClass, {1, 0, 0, 0}});  // class 1, object 2
  // After `earlier`: the collection's class (3) and itself (4), then two new
  // counted objects around a reference to the earlier one, and a fourth
  // element cut short.
  const Bytes elements = {0x04, 0x00, 0x01, 0x80, 2, 0, 0, 0, 0x02, 0x00, 0x01, 0x80, 3, 0, 0, 0, 0x01, 0x80};
  const struct {
    const char* name;
    bool readsEarlier;
    Bytes bytes;
    int cause;
  } cases[] = {
      // Found by fuzzing: an array holding an empty array, then a reference
      // to an object that was never read.
      {"array in an array", false,
       Concat({{0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00}, Text("CObArray"), {0x02, 0x00, 0x01, 0x80, 0x00, 0x00, 0x09, 0x00}}),
       CArchiveException::badIndex},
      {"array", true, Concat({earlier, {0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00}, Text("CObArray"), elements}),
       CArchiveException::endOfFile},
      {"list", true, Concat({earlier, {0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00}, Text("CObList"), elements}),
       CArchiveException::endOfFile},
  };
  for (const auto& c : cases) {
    LoadingArchive in(c.bytes);
    std::unique_ptr<CObject> first;
    EXPECT_EQ(ArchiveCause([&] {
                if (c.readsEarlier) first.reset(in.ar().ReadObject(nullptr));
                delete in.ar().ReadObject(nullptr);
              }),
              c.cause)
        << c.name;
    EXPECT_EQ(CCounted::alive, c.readsEarlier ? 1 : 0) << c.name;
  }
}

// A collection read inside another that fails later goes with the objects
// it read: nothing is left behind and nothing is deleted twice.
TEST(ArchiveObjects, AFailingCollectionDeletesTheCollectionsItReadWithTheirObjects) {
  LoadingArchive in(Concat({{0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00}, Text("CObList"), {0x02, 0x00},  // class 1, list 2
                            {0x01, 0x80, 0x01, 0x00}, kCountedClass, {5, 0, 0, 0},                // list 3 holding counted 5
                            {0x0A, 0x00},                                                         // no object 10
                            {0x03, 0x00}}));                                                      // list 3 again
  EXPECT_EQ(ArchiveCause([&] { delete in.ar().ReadObject(nullptr); }), CArchiveException::badIndex);
  EXPECT_EQ(CCounted::alive, 0);
  EXPECT_EQ(in.ar().ReadObject(nullptr), nullptr);
}

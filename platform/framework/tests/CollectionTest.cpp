/*
 * Checks that the pointer list and the string, pointer and object arrays keep their order and
 * indices through insertion and removal, refuse positions and indices that do not exist, and
 * archive themselves or refuse to. The list stores the addresses of ints local to the test, which
 * lets Values follow them back and compare whole contents at once. Within a test each step works
 * on what the earlier ones left, so moving a line changes the expectations below it.
 */
#include <gtest/gtest.h>

#include "platform/framework/collections/ObArray.h"
#include "platform/framework/collections/PtrArray.h"
#include "platform/framework/collections/PtrList.h"
#include "platform/framework/collections/StringArray.h"
#include "platform/framework/tests/ArchiveTestSupport.h"

namespace {

// GetNext returns the element at pos and moves pos on, to null after the last one, which ends the
// loop. Each stored pointer must point to an int, since the list itself keeps no type.
template <typename List>
std::vector<int> Values(List& list) {
  std::vector<int> out;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) out.push_back(*static_cast<int*>(list.GetNext(pos)));
  return out;
}

// Framework exceptions are thrown as pointers, so the handler has to release the object with
// Delete. An exception of another type passes through to the test.
template <typename Action>
bool RaisesInvalidArg(Action action) {
  try {
    action();
  } catch (CInvalidArgException* e) {
    e->Delete();
    return true;
  }
  return false;
}

}  // namespace

TEST(List, InsertsRemovesAndIterates) {
  int v[6] = {0, 1, 2, 3, 4, 5};
  CPtrList list;
  const POSITION two = list.AddTail(&v[2]);
  list.AddHead(&v[1]);
  list.AddTail(&v[4]);
  list.InsertAfter(two, &v[3]);
  list.InsertBefore(list.GetHeadPosition(), &v[0]);
  list.InsertAfter(list.GetTailPosition(), &v[5]);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(list.Find(&v[3]), list.FindIndex(3));
  EXPECT_EQ(list.Find(&v[1], list.FindIndex(2)), nullptr);
  EXPECT_EQ(list.FindIndex(6), nullptr);
  // The first search compares 0, 1, 2 and 3. The second begins after the given position, so it
  // compares 3, 4 and 5 and misses the 1 that lies before it.
  EXPECT_EQ(list.EntriesSearched(), 4u + 3u) << "the elements each search compared";

  list.RemoveAt(two);
  EXPECT_EQ(list.RemoveHead(), &v[0]);
  EXPECT_EQ(list.RemoveTail(), &v[5]);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 4}));

  POSITION back = list.GetTailPosition();
  // GetPrev returns the element at back and then steps back, so the next line sees 3, not 4.
  EXPECT_EQ(list.GetPrev(back), &v[4]);
  EXPECT_EQ(list.GetAt(back), &v[3]);
  list.SetAt(back, &v[2]);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(list.GetCount(), 3);

  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_TRUE(RaisesInvalidArg([&] { list.GetHead(); }));
  EXPECT_TRUE(RaisesInvalidArg([&] { list.RemoveTail(); }));
  EXPECT_TRUE(RaisesInvalidArg([&] { list.GetAt(nullptr); }));
}

TEST(Array, GrowsInsertsAndChecksIndices) {
  CStringArray names;
  names.Add("b");
  names.InsertAt(0, "a");
  // Setting index 3 in an array of two grows it to four and leaves an empty string in the gap at
  // index 2.
  names.SetAtGrow(3, "d");
  EXPECT_EQ(names.GetSize(), 4);
  EXPECT_TRUE(names[2].IsEmpty());
  names.RemoveAt(2);
  EXPECT_EQ(names.GetUpperBound(), 2);
  EXPECT_EQ(names[2], "d");
  // Making room can move the storage that the argument refers to, so the value has to survive
  // that. The array a, b, d becomes a, a, a, b, d.
  names.InsertAt(1, names[0], 2);  // an element of the array itself
  EXPECT_EQ(names[2], "a");
  EXPECT_TRUE(RaisesInvalidArg([&] { names.GetAt(9); }));
  // Index 4 exists among the five elements, but two elements from there would reach past the end.
  EXPECT_TRUE(RaisesInvalidArg([&] { names.RemoveAt(4, 2); }));

  CPtrArray pointers;
  pointers.SetSize(2);
  EXPECT_EQ(pointers[1], nullptr);
  bool refused = false;
  try {
    StoreBytes([&](CArchive& ar) { pointers.Serialize(ar); });
  } catch (CNotSupportedException* e) {
    refused = true;
    e->Delete();
  }
  EXPECT_TRUE(refused);
}

TEST(Array, ObjectArrayArchivesAsObjectRecords) {
  CObArray objects;
  objects.Add(nullptr);
  objects.Add(&objects);  // the array itself is a serializable object
  // It was the first thing written, so it is referred to by index 1.
  const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << &objects; });
  // FF FF announces a new class, followed by schema 0, name length 8 and the name. The array's
  // contents come next: count 2, 00 00 for the null, and 02 00 referring back to the array, since
  // the class took index 1 and the object index 2.
  EXPECT_EQ(bytes, Concat({{0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00}, Text("CObArray"), {0x02, 0x00, 0x00, 0x00, 0x02, 0x00}}));
  LoadingArchive in(bytes);
  CObArray* back = nullptr;
  in.ar() >> back;
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetSize(), 2);
  EXPECT_EQ(back->GetAt(0), nullptr);
  EXPECT_EQ(back->GetAt(1), back);
  // The loaded array belongs to the caller. It holds itself as an element, and one delete is
  // enough because the array does not own what it points to.
  delete back;
}

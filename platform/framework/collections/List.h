#pragma once
// A doubly linked list with the framework's iteration:
//
//   for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
//     TYPE& element = list.GetNext(pos);
//   }
//
// A POSITION stays valid until its element is removed. Asking for the head or
// tail of an empty list, or passing a null POSITION where an element is
// needed, raises CInvalidArgException.
//
// Archive form: the count (CArchive::WriteCount), then the elements from
// head to tail.

#include <cstddef>

#include "platform/framework/core/Object.h"
#include "platform/framework/collections/Position.h"
#include "platform/framework/archive/SerializeElements.h"
#include "platform/framework/core/SimpleExceptions.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
 protected:
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  // The block size is the allocation step of the original design; nodes are
  // allocated one by one here, so it is accepted and not needed.
  explicit CList(INT_PTR /*nBlockSize*/ = 10) {}
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return Checked(m_pNodeHead)->data; }
  const TYPE& GetHead() const { return Checked(m_pNodeHead)->data; }
  TYPE& GetTail() { return Checked(m_pNodeTail)->data; }
  const TYPE& GetTail() const { return Checked(m_pNodeTail)->data; }

  TYPE RemoveHead() {
    CNode* node = Checked(m_pNodeHead);
    TYPE value = node->data;
    Unlink(node);
    return value;
  }
  TYPE RemoveTail() {
    CNode* node = Checked(m_pNodeTail);
    TYPE value = node->data;
    Unlink(node);
    return value;
  }

  POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(GetHeadPosition(), newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(GetTailPosition(), newElement); }
  void AddHead(const CList* pNewList) {
    for (POSITION pos = pNewList->GetTailPosition(); pos != nullptr;) AddHead(pNewList->GetPrev(pos));
  }
  void AddTail(const CList* pNewList) {
    for (POSITION pos = pNewList->GetHeadPosition(); pos != nullptr;) AddTail(pNewList->GetNext(pos));
  }

  void RemoveAll() {
    for (CNode* node = m_pNodeHead; node != nullptr;) {
      CNode* next = node->pNext;
      delete node;
      node = next;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
  }

  POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
  POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }
  TYPE& GetNext(POSITION& rPosition) {
    CNode* node = Checked(FromPosition(rPosition));
    rPosition = ToPosition(node->pNext);
    return node->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* node = Checked(FromPosition(rPosition));
    rPosition = ToPosition(node->pNext);
    return node->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* node = Checked(FromPosition(rPosition));
    rPosition = ToPosition(node->pPrev);
    return node->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* node = Checked(FromPosition(rPosition));
    rPosition = ToPosition(node->pPrev);
    return node->data;
  }
  TYPE& GetAt(POSITION position) { return Checked(FromPosition(position))->data; }
  const TYPE& GetAt(POSITION position) const { return Checked(FromPosition(position))->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { Checked(FromPosition(pos))->data = newElement; }
  void RemoveAt(POSITION position) { Unlink(Checked(FromPosition(position))); }

  // A null position inserts at the head (InsertBefore) or the tail
  // (InsertAfter), as AddHead and AddTail do.
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    CNode* before = FromPosition(position);
    CNode* node = new CNode{before, before ? before->pPrev : nullptr, newElement};
    if (before == nullptr) {
      node->pNext = m_pNodeHead;
      if (m_pNodeHead != nullptr) m_pNodeHead->pPrev = node;
      m_pNodeHead = node;
      if (m_pNodeTail == nullptr) m_pNodeTail = node;
    } else {
      if (before->pPrev != nullptr) {
        before->pPrev->pNext = node;
      } else {
        m_pNodeHead = node;
      }
      before->pPrev = node;
    }
    ++m_nCount;
    return ToPosition(node);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    CNode* after = FromPosition(position);
    CNode* node = new CNode{after ? after->pNext : nullptr, after, newElement};
    if (after == nullptr) {
      node->pPrev = m_pNodeTail;
      if (m_pNodeTail != nullptr) m_pNodeTail->pNext = node;
      m_pNodeTail = node;
      if (m_pNodeHead == nullptr) m_pNodeHead = node;
    } else {
      if (after->pNext != nullptr) {
        after->pNext->pPrev = node;
      } else {
        m_pNodeTail = node;
      }
      after->pNext = node;
    }
    ++m_nCount;
    return ToPosition(node);
  }

  // The first element equal to the value after startAfter (from the head
  // when null), or nullptr.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    CNode* node = startAfter == nullptr ? m_pNodeHead : FromPosition(startAfter)->pNext;
    for (; node != nullptr; node = node->pNext) {
      ++m_nEntriesSearched;
      if (node->data == searchValue) return ToPosition(node);
    }
    return nullptr;
  }
  // How many elements Find has compared over the list's life: a list that a
  // loop searches once per element has a quadratic cost that tests can see.
  std::size_t EntriesSearched() const { return m_nEntriesSearched; }
  // The element at that index from the head, or nullptr when out of range.
  POSITION FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* node = m_pNodeHead;
    while (nIndex-- > 0) node = node->pNext;
    return ToPosition(node);
  }

  void Serialize(CArchive& ar) override {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
      for (CNode* node = m_pNodeHead; node != nullptr; node = node->pNext) SerializeElements(ar, &node->data, 1);
      return;
    }
    DWORD_PTR nNewCount = ar.ReadCount();
    ar.CheckCount(nNewCount, kArchivedElementMinBytes<TYPE>);
    while (nNewCount-- > 0) {
      TYPE newData{};
      SerializeElements(ar, &newData, 1);
      AddTail(newData);
    }
  }

 protected:
  static POSITION ToPosition(CNode* node) { return reinterpret_cast<POSITION>(node); }
  static CNode* FromPosition(POSITION position) { return reinterpret_cast<CNode*>(position); }
  static CNode* Checked(CNode* node) {
    if (node == nullptr) AfxThrowInvalidArgException();
    return node;
  }
  void Unlink(CNode* node) {
    (node->pPrev != nullptr ? node->pPrev->pNext : m_pNodeHead) = node->pNext;
    (node->pNext != nullptr ? node->pNext->pPrev : m_pNodeTail) = node->pPrev;
    delete node;
    --m_nCount;
  }

  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  INT_PTR m_nCount = 0;
  mutable std::size_t m_nEntriesSearched = 0;
};

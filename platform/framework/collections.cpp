/*
 * Implements a doubly linked list of untyped pointers, beside the constructors and destructors of
 * three array classes. A POSITION is the address of a list node, so stepping, reading and removing
 * need no search. Adding, inserting and removing keep the head, the tail and the count in step.
 * The list owns its nodes but not what the stored pointers refer to.
 */
#include "framework/collections.h"

IMPLEMENT_DYNCREATE(CObArray, CObject)
CObArray::CObArray() {}
CObArray::~CObArray() {}

IMPLEMENT_DYNCREATE(CPtrArray, CObject)
CPtrArray::CPtrArray() {}
CPtrArray::~CPtrArray() {}

IMPLEMENT_DYNCREATE(CStringArray, CObject)
CStringArray::CStringArray() {}
CStringArray::~CStringArray() {}

IMPLEMENT_DYNCREATE(CPtrList, CObject)
CPtrList::CPtrList() {}
CPtrList::~CPtrList() { RemoveAll(); }

// The list must not be empty for the head and tail getters, which read through the end node
// without a test.
void*& CPtrList::GetHead() { return m_pHead->data; }
void* CPtrList::GetHead() const { return m_pHead->data; }
void*& CPtrList::GetTail() { return m_pTail->data; }
void* CPtrList::GetTail() const { return m_pTail->data; }

POSITION CPtrList::AddHead(void* newElement) {
  Node* n = new Node{m_pHead, nullptr, newElement};
  if (m_pHead) m_pHead->pPrev = n; else m_pTail = n;
  m_pHead = n;
  ++m_nCount;
  return AsPosition(n);
}

POSITION CPtrList::AddTail(void* newElement) {
  Node* n = new Node{nullptr, m_pTail, newElement};
  if (m_pTail) m_pTail->pNext = n; else m_pHead = n;
  m_pTail = n;
  ++m_nCount;
  return AsPosition(n);
}

void* CPtrList::RemoveHead() {
  // Read the element first, since RemoveAt deletes the node that holds it.
  void* data = m_pHead->data;
  RemoveAt(AsPosition(m_pHead));
  return data;
}

void* CPtrList::RemoveTail() {
  void* data = m_pTail->data;
  RemoveAt(AsPosition(m_pTail));
  return data;
}

void CPtrList::RemoveAll() {
  for (Node* n = m_pHead; n;) {
    Node* next = n->pNext;
    delete n;
    n = next;
  }
  m_pHead = m_pTail = nullptr;
  m_nCount = 0;
}

void*& CPtrList::GetNext(POSITION& rPosition) {
  Node* n = AsNode(rPosition);
  // rPosition leaves the node before the caller gets the element, so a loop may remove that
  // element and go on.
  rPosition = AsPosition(n->pNext);
  return n->data;
}

void* CPtrList::GetNext(POSITION& rPosition) const {
  Node* n = AsNode(rPosition);
  rPosition = AsPosition(n->pNext);
  return n->data;
}

void*& CPtrList::GetPrev(POSITION& rPosition) {
  Node* n = AsNode(rPosition);
  rPosition = AsPosition(n->pPrev);
  return n->data;
}

void* CPtrList::GetPrev(POSITION& rPosition) const {
  Node* n = AsNode(rPosition);
  rPosition = AsPosition(n->pPrev);
  return n->data;
}

void*& CPtrList::GetAt(POSITION position) { return AsNode(position)->data; }
void* CPtrList::GetAt(POSITION position) const { return AsNode(position)->data; }
void CPtrList::SetAt(POSITION pos, void* newElement) { AsNode(pos)->data = newElement; }

void CPtrList::RemoveAt(POSITION position) {
  Node* n = AsNode(position);
  // A node without a neighbour on one side is the end there, so the list's own end pointer moves
  // instead. Removing the sole node sets both to null.
  if (n->pPrev) n->pPrev->pNext = n->pNext; else m_pHead = n->pNext;
  if (n->pNext) n->pNext->pPrev = n->pPrev; else m_pTail = n->pPrev;
  delete n;
  --m_nCount;
}

POSITION CPtrList::InsertBefore(POSITION position, void* newElement) {
  Node* at = AsNode(position);
  // A null position counts as the head here and as the tail in InsertAfter. Past this test
  // at->pPrev is never null.
  if (!at || at == m_pHead) return AddHead(newElement);
  Node* n = new Node{at, at->pPrev, newElement};
  at->pPrev->pNext = n;
  at->pPrev = n;
  ++m_nCount;
  return AsPosition(n);
}

POSITION CPtrList::InsertAfter(POSITION position, void* newElement) {
  Node* at = AsNode(position);
  if (!at || at == m_pTail) return AddTail(newElement);
  Node* n = new Node{at->pNext, at, newElement};
  at->pNext->pPrev = n;
  at->pNext = n;
  ++m_nCount;
  return AsPosition(n);
}

POSITION CPtrList::Find(void* searchValue, POSITION startAfter) const {
  for (Node* n = startAfter ? AsNode(startAfter)->pNext : m_pHead; n; n = n->pNext)
    if (n->data == searchValue) return AsPosition(n);
  return nullptr;
}

POSITION CPtrList::FindIndex(int nIndex) const {
  // Valid indexes run from 0 to m_nCount - 1; index 2 then takes two steps from the head.
  if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
  Node* n = m_pHead;
  while (nIndex--) n = n->pNext;
  return AsPosition(n);
}

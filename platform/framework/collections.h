// The framework's collections: arrays of object pointers, plain pointers and
// strings, a doubly linked list of pointers, and the typed wrappers over them.
#pragma once
#include "framework/array_core.h"
#include "framework/cstring.h"
#include "framework/object.h"

// An empty tag type: it makes POSITION a pointer type of its own, which callers can hold and
// compare without seeing a list node's fields.
struct __POSITION {};
typedef __POSITION* POSITION;

class FW_API CObArray : public CObject, public fw::ArrayCore<CObject*> {
  DECLARE_DYNCREATE(CObArray)
 public:
  CObArray();
  ~CObArray() override;
};

class FW_API CPtrArray : public CObject, public fw::ArrayCore<void*> {
  DECLARE_DYNCREATE(CPtrArray)
 public:
  CPtrArray();
  ~CPtrArray() override;
};

class FW_API CStringArray : public CObject, public fw::ArrayCore<CString> {
  DECLARE_DYNCREATE(CStringArray)
 public:
  CStringArray();
  ~CStringArray() override;
  // Both forms of Add are declared here because a name in this class hides the base's Add. A null
  // psz stores an empty string.
  int Add(LPCSTR psz) { return fw::ArrayCore<CString>::Add(CString(psz)); }
  int Add(const CString& s) { return fw::ArrayCore<CString>::Add(s); }
};

class FW_API CPtrList : public CObject {
  DECLARE_DYNCREATE(CPtrList)
 public:
  CPtrList();
  ~CPtrList() override;
  // A member-wise copy would leave two lists deleting the same nodes.
  CPtrList(const CPtrList&) = delete;
  CPtrList& operator=(const CPtrList&) = delete;

  int GetCount() const { return m_nCount; }
  int GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  void*& GetHead();
  void* GetHead() const;
  void*& GetTail();
  void* GetTail() const;
  POSITION AddHead(void* newElement);
  POSITION AddTail(void* newElement);
  void* RemoveHead();
  void* RemoveTail();
  void RemoveAll();

  // Null for an empty list, so a loop that tests the position ends before its first step.
  POSITION GetHeadPosition() const { return reinterpret_cast<POSITION>(m_pHead); }
  POSITION GetTailPosition() const { return reinterpret_cast<POSITION>(m_pTail); }
  // The element at rPosition; rPosition moves on (null after the last).
  void*& GetNext(POSITION& rPosition);
  void* GetNext(POSITION& rPosition) const;
  // Walks towards the head; rPosition becomes null after the first element.
  void*& GetPrev(POSITION& rPosition);
  void* GetPrev(POSITION& rPosition) const;
  void*& GetAt(POSITION position);
  void* GetAt(POSITION position) const;
  void SetAt(POSITION pos, void* newElement);
  // position must not be used again afterwards, while the positions of other elements stay valid.
  void RemoveAt(POSITION position);
  POSITION InsertBefore(POSITION position, void* newElement);
  POSITION InsertAfter(POSITION position, void* newElement);
  // The first position holding searchValue after startAfter (from the head when null).
  POSITION Find(void* searchValue, POSITION startAfter = nullptr) const;
  POSITION FindIndex(int nIndex) const;

 private:
  // One element and its links; pNext is null in the tail and pPrev in the head. The inserting
  // methods fill a node by braces, so they depend on the order of these fields.
  struct Node {
    Node* pNext;
    Node* pPrev;
    void* data;
  };
  static Node* AsNode(POSITION p) { return reinterpret_cast<Node*>(p); }
  static POSITION AsPosition(Node* n) { return reinterpret_cast<POSITION>(n); }

  // Both ends are null when the list is empty and point at the same node when it holds one
  // element.
  Node* m_pHead = nullptr;
  Node* m_pTail = nullptr;
  int m_nCount = 0;
};

// An array of TYPE pointers over CObArray or CPtrArray.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
 public:
  // static_cast checks nothing at run time: the element must really be a TYPE.
  TYPE GetAt(int nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
  // Reinterprets the stored slot itself, so assigning through the result changes the array. This
  // needs a TYPE pointer to have the same address value as the base's element pointer, which for
  // CObArray means a CObject at offset zero in the object.
  TYPE& ElementAt(int nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
  void SetAt(int nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
  void SetAtGrow(int nIndex, TYPE ptr) { BASE_CLASS::SetAtGrow(nIndex, ptr); }
  int Add(TYPE ptr) { return BASE_CLASS::Add(ptr); }
  int Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
  void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
  void InsertAt(int nIndex, TYPE ptr, int nCount = 1) { BASE_CLASS::InsertAt(nIndex, ptr, nCount); }
  void InsertAt(int nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
  TYPE operator[](int nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
};

// A list of TYPE pointers over CPtrList.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
 public:
  // The typed getters return values, not the references CPtrList can give, so an element is
  // replaced through SetAt.
  TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
  TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
  TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
  TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
  // Taking a TYPE converts the pointer before it becomes void*, so the static_cast on the way out
  // gives back the same pointer.
  POSITION AddHead(TYPE p) { return BASE_CLASS::AddHead(p); }
  POSITION AddTail(TYPE p) { return BASE_CLASS::AddTail(p); }
};

// The growable array behind CObArray, CPtrArray and CStringArray: contiguous
// elements, growth by a step (or by an eighth of the size, 4 to 1024, by default).
#pragma once
#include <new>
#include <utility>

namespace fw {

// Holds its elements in one raw block in which slots 0 to m_nSize - 1 are constructed and those up
// to m_nMaxSize are bare memory. Methods that add therefore use placement new beyond the size and
// assignment below it, and methods that remove call destructors by hand. Growth goes through Grow,
// which picks a capacity, and Reallocate, which moves the elements; after that, earlier pointers
// and references into the array are invalid.
template <class TYPE>
class ArrayCore {
 public:
  ArrayCore() = default;
  ~ArrayCore() { RemoveAll(); }
  // Copying is off because two arrays would free the same block; Copy and Append duplicate
  // elements instead.
  ArrayCore(const ArrayCore&) = delete;
  ArrayCore& operator=(const ArrayCore&) = delete;

  int GetSize() const { return m_nSize; }
  int GetCount() const { return m_nSize; }
  bool IsEmpty() const { return m_nSize == 0; }
  int GetUpperBound() const { return m_nSize - 1; }

  // Resizes to nNewSize: new elements are value-initialised (null, empty).
  void SetSize(int nNewSize, int nGrowBy = -1) {
    // A negative step keeps the current one, and 0 returns to the default.
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    if (nNewSize <= 0) {
      RemoveAll();
      return;
    }
    if (nNewSize > m_nMaxSize) Grow(nNewSize);
    // At most one of these loops runs: the first when growing, the second when shrinking.
    // Shrinking keeps the capacity.
    for (int i = m_nSize; i < nNewSize; ++i) new (&m_pData[i]) TYPE();
    for (int i = nNewSize; i < m_nSize; ++i) m_pData[i].~TYPE();
    m_nSize = nNewSize;
  }
  void FreeExtra() {
    if (m_nSize < m_nMaxSize) Reallocate(m_nSize);
  }
  void RemoveAll() {
    for (int i = 0; i < m_nSize; ++i) m_pData[i].~TYPE();
    ::operator delete(m_pData);
    m_pData = nullptr;
    m_nSize = m_nMaxSize = 0;
  }

  // Neither this nor the other element accessors check the index.
  const TYPE& GetAt(int nIndex) const { return m_pData[nIndex]; }
  void SetAt(int nIndex, const TYPE& value) { m_pData[nIndex] = value; }
  TYPE& ElementAt(int nIndex) { return m_pData[nIndex]; }
  const TYPE* GetData() const { return m_pData; }
  TYPE* GetData() { return m_pData; }
  const TYPE& operator[](int nIndex) const { return m_pData[nIndex]; }
  TYPE& operator[](int nIndex) { return m_pData[nIndex]; }

  void SetAtGrow(int nIndex, const TYPE& value) {
    if (nIndex >= m_nSize) SetSize(nIndex + 1);
    m_pData[nIndex] = value;
  }
  int Add(const TYPE& value) {
    if (m_nSize == m_nMaxSize) {
      TYPE keep(value);  // value may be an element of this array
      Grow(m_nSize + 1);
      new (&m_pData[m_nSize]) TYPE(std::move(keep));
    } else {
      new (&m_pData[m_nSize]) TYPE(value);
    }
    return m_nSize++;
  }
  // Returns the index of the first appended element, which is the old size.
  int Append(const ArrayCore& src) {
    int nOld = m_nSize;
    if (&src == this) {
      // The count is fixed beforehand, so the loop ends although the array grows under it.
      for (int i = 0; i < nOld; ++i) Add(TYPE(m_pData[i]));
      return nOld;
    }
    if (m_nSize + src.m_nSize > m_nMaxSize) Grow(m_nSize + src.m_nSize);
    for (int i = 0; i < src.m_nSize; ++i) new (&m_pData[m_nSize + i]) TYPE(src.m_pData[i]);
    m_nSize += src.m_nSize;
    return nOld;
  }
  void Copy(const ArrayCore& src) {
    // Without this test RemoveAll would empty the source before it is read.
    if (&src == this) return;
    RemoveAll();
    Append(src);
  }

  // Inserts nCount copies of value before nIndex (at the end when nIndex >= size).
  void InsertAt(int nIndex, const TYPE& value, int nCount = 1) {
    if (nCount <= 0) return;
    // value may lie in this array, where growing or shifting would change it.
    TYPE keep(value);
    int nOld = m_nSize;
    if (nIndex >= nOld) {
      // An index past the end leaves default elements between: size 3, index 5 and count 2 give
      // size 7, with 3 and 4 default.
      SetSize(nIndex + nCount);
    } else {
      if (nOld + nCount > m_nMaxSize) Grow(nOld + nCount);
      for (int i = nOld; i < nOld + nCount; ++i) new (&m_pData[i]) TYPE();
      // Runs from the top down so that no element is overwritten before it has moved: with size 4,
      // index 1 and count 2, 3 goes to 5, 2 to 4, 1 to 3.
      for (int i = nOld - 1; i >= nIndex; --i) m_pData[i + nCount] = std::move(m_pData[i]);
      m_nSize = nOld + nCount;
    }
    for (int i = 0; i < nCount; ++i) m_pData[nIndex + i] = keep;
  }
  void InsertAt(int nStartIndex, const ArrayCore* pNewArray) {
    if (!pNewArray || pNewArray->m_nSize == 0) return;
    ArrayCore copy;
    copy.Append(*pNewArray);  // pNewArray may be this array
    // Opens the gap with copies of the first element, which the loop then overwrites.
    InsertAt(nStartIndex, copy.m_pData[0], copy.m_nSize);
    for (int i = 0; i < copy.m_nSize; ++i) m_pData[nStartIndex + i] = copy.m_pData[i];
  }
  void RemoveAt(int nIndex, int nCount = 1) {
    if (nIndex < 0 || nCount <= 0 || nIndex >= m_nSize) return;
    // Cuts the count to what is left: size 5, index 3 and count 10 remove 2.
    if (nCount > m_nSize - nIndex) nCount = m_nSize - nIndex;
    for (int i = nIndex; i + nCount < m_nSize; ++i) m_pData[i] = std::move(m_pData[i + nCount]);
    for (int i = m_nSize - nCount; i < m_nSize; ++i) m_pData[i].~TYPE();
    m_nSize -= nCount;
  }

 private:
  void Grow(int nMinSize) {
    int nGrowBy = m_nGrowBy;
    if (nGrowBy <= 0) {
      // By default size 10 grows by 4, size 100 by 12 and size 20000 by 1024.
      nGrowBy = m_nSize / 8;
      nGrowBy = nGrowBy < 4 ? 4 : (nGrowBy > 1024 ? 1024 : nGrowBy);
    }
    int nNewMax = m_nMaxSize + nGrowBy;
    Reallocate(nNewMax < nMinSize ? nMinSize : nNewMax);
  }
  // nNewMax must not be below m_nSize, since the loop moves that many elements. Zero gives a null
  // block.
  void Reallocate(int nNewMax) {
    TYPE* pNew = nNewMax ? static_cast<TYPE*>(::operator new(sizeof(TYPE) * nNewMax)) : nullptr;
    for (int i = 0; i < m_nSize; ++i) {
      new (&pNew[i]) TYPE(std::move(m_pData[i]));
      m_pData[i].~TYPE();
    }
    ::operator delete(m_pData);
    m_pData = pNew;
    m_nMaxSize = nNewMax;
  }

  TYPE* m_pData = nullptr;
  int m_nSize = 0;
  int m_nMaxSize = 0;
  int m_nGrowBy = 0;  // 0: the default step
};

}  // namespace fw

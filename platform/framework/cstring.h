// CString: a growable single-byte or multibyte text. The characters are kept
// NUL-terminated behind one pointer, with the length and capacity in front of them.
#pragma once
#include <cstdarg>

#include "framework/fwdefs.h"

class FW_API CString {
 public:
  CString();
  CString(const CString& other);
  CString(CString&& other) noexcept;
  CString(LPCSTR psz);  // null gives the empty string
  CString(LPCSTR pch, int nLength);
  CString(char ch, int nRepeat = 1);
  ~CString();

  CString& operator=(const CString& other);
  CString& operator=(CString&& other) noexcept;
  CString& operator=(LPCSTR psz);
  CString& operator=(char ch);

  int GetLength() const { return Data()->nDataLength; }
  BOOL IsEmpty() const { return GetLength() == 0; }
  void Empty();
  char GetAt(int nIndex) const { return m_pchData[nIndex]; }
  char operator[](int nIndex) const { return m_pchData[nIndex]; }
  void SetAt(int nIndex, char ch);
  operator LPCSTR() const { return m_pchData; }

  CString& operator+=(const CString& s);
  CString& operator+=(LPCSTR psz);
  CString& operator+=(char ch);
  friend FW_API CString operator+(const CString& a, const CString& b);
  friend FW_API CString operator+(const CString& a, LPCSTR b);
  friend FW_API CString operator+(LPCSTR a, const CString& b);
  friend FW_API CString operator+(const CString& a, char b);

  int Compare(LPCSTR psz) const;        // byte-wise, as strcmp
  int CompareNoCase(LPCSTR psz) const;  // as lstrcmpi
  int Collate(LPCSTR psz) const;        // as lstrcmp

  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;

  // Byte index of the first match at a character boundary, or -1.
  int Find(char ch) const;
  int Find(LPCSTR pszSub) const;
  int Find(LPCSTR pszSub, int nStart) const;
  int ReverseFind(char ch) const;
  int FindOneOf(LPCSTR pszCharSet) const;

  void MakeUpper();
  void MakeLower();
  void TrimLeft();
  void TrimRight();

  // A writable buffer of at least nMinBufLength characters plus the NUL;
  // ReleaseBuffer fixes the length (-1: up to the first NUL).
  LPSTR GetBuffer(int nMinBufLength);
  LPSTR GetBufferSetLength(int nNewLength);
  void ReleaseBuffer(int nNewLength = -1);
  void FreeExtra();

  void Format(LPCSTR pszFormat, ...) __attribute__((format(gnu_printf, 2, 3)));
  void FormatV(LPCSTR pszFormat, va_list args);
  // Loads string nID from the first module of the resource chain that holds it;
  // FALSE, and the text unchanged, when none does.
  BOOL LoadString(UINT nID);

 private:
  struct StringData {
    int nDataLength;
    int nAllocLength;
    char* chars() { return reinterpret_cast<char*>(this + 1); }
  };
  StringData* Data() const { return reinterpret_cast<StringData*>(m_pchData) - 1; }
  void Reserve(int nLength);  // ensures capacity, keeps the text
  void AssignCopy(LPCSTR pch, int nLength);
  void Append(LPCSTR pch, int nLength);
  void Release();

  char* m_pchData;
};

FW_API bool operator==(const CString& a, const CString& b);
FW_API bool operator==(const CString& a, LPCSTR b);
FW_API bool operator==(LPCSTR a, const CString& b);
FW_API bool operator!=(const CString& a, const CString& b);
FW_API bool operator!=(const CString& a, LPCSTR b);
FW_API bool operator!=(LPCSTR a, const CString& b);
FW_API bool operator<(const CString& a, const CString& b);
FW_API bool operator>(const CString& a, const CString& b);
FW_API bool operator<=(const CString& a, const CString& b);
FW_API bool operator>=(const CString& a, const CString& b);

/*
 * Keeps a text in one heap block: a StringData header with length and capacity, then the
 * characters and a NUL. m_pchData points at the characters, and Data steps back to the header.
 * Empty objects can share g_empty, whose capacity of 0 makes Reserve or GetBuffer allocate a
 * private block before text is written. Plain assignments end in AssignCopy and additions in
 * Append, while FormatV and LoadString build a separate text and move it in.
 */
#include "framework/cstring.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "framework/module.h"

namespace {

// The shared empty text: never written, never freed.
struct EmptyText {
  // The fields mirror StringData so that Data, stepping back from nul, finds a length and a
  // capacity of 0.
  int nDataLength = 0;
  int nAllocLength = 0;
  char nul = '\0';
};
EmptyText g_empty;
char* EmptyChars() { return &g_empty.nul; }

// Length of the character that starts at p (1 or 2 bytes in a double-byte code page).
int CharBytes(const char* p) { return (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) ? 2 : 1; }

}  // namespace

CString::CString() : m_pchData(EmptyChars()) {}

CString::CString(const CString& other) : m_pchData(EmptyChars()) {
  AssignCopy(other.m_pchData, other.GetLength());
}

// The source is left with the shared empty text, so its destructor frees nothing and it can be
// used again.
CString::CString(CString&& other) noexcept : m_pchData(other.m_pchData) { other.m_pchData = EmptyChars(); }

CString::CString(LPCSTR psz) : m_pchData(EmptyChars()) {
  if (psz) AssignCopy(psz, static_cast<int>(strlen(psz)));
}

CString::CString(LPCSTR pch, int nLength) : m_pchData(EmptyChars()) {
  if (pch && nLength > 0) AssignCopy(pch, nLength);
}

CString::CString(char ch, int nRepeat) : m_pchData(EmptyChars()) {
  if (nRepeat <= 0) return;
  Reserve(nRepeat);
  memset(m_pchData, ch, nRepeat);
  m_pchData[nRepeat] = '\0';
  Data()->nDataLength = nRepeat;
}

CString::~CString() { Release(); }

void CString::Release() {
  if (m_pchData != EmptyChars()) free(Data());
  m_pchData = EmptyChars();
}

void CString::Reserve(int nLength) {
  if (nLength <= Data()->nAllocLength) return;
  int nAlloc = nLength;
  // At least doubling a private block keeps repeated appends cheap: with a capacity of 10, a need
  // of 11 gives 20 and a need of 25 gives 25. A first block gets the exact size.
  if (m_pchData != EmptyChars() && nAlloc < Data()->nAllocLength * 2) nAlloc = Data()->nAllocLength * 2;
  StringData* d = static_cast<StringData*>(malloc(sizeof(StringData) + nAlloc + 1));
  if (!d) throw std::bad_alloc();
  d->nDataLength = GetLength();
  d->nAllocLength = nAlloc;
  memcpy(d->chars(), m_pchData, GetLength() + 1);
  if (m_pchData != EmptyChars()) free(Data());
  m_pchData = d->chars();
}

void CString::AssignCopy(LPCSTR pch, int nLength) {
  if (nLength == 0) {
    Empty();
    return;
  }
  // Releasing first saves copying text that is about to be replaced. pch can't point into this
  // block here, because a piece of the text is never longer than the capacity.
  if (nLength > Data()->nAllocLength) {
    Release();
    Reserve(nLength);
  }
  // memmove, as TrimLeft passes a pointer into this same buffer.
  memmove(m_pchData, pch, nLength);
  m_pchData[nLength] = '\0';
  Data()->nDataLength = nLength;
}

void CString::Append(LPCSTR pch, int nLength) {
  if (nLength <= 0) return;
  int nOld = GetLength();
  if (nOld + nLength > Data()->nAllocLength) {
    // pch may point into this text: copy it out of the old buffer first.
    CString keep(pch, nLength);
    Reserve(nOld + nLength);
    memcpy(m_pchData + nOld, keep.m_pchData, nLength);
  } else {
    memmove(m_pchData + nOld, pch, nLength);
  }
  m_pchData[nOld + nLength] = '\0';
  Data()->nDataLength = nOld + nLength;
}

CString& CString::operator=(const CString& other) {
  if (this != &other) AssignCopy(other.m_pchData, other.GetLength());
  return *this;
}

CString& CString::operator=(CString&& other) noexcept {
  if (this != &other) {
    Release();
    // After Release this object holds the shared empty text, which the swap hands to other.
    std::swap(m_pchData, other.m_pchData);
  }
  return *this;
}

CString& CString::operator=(LPCSTR psz) {
  AssignCopy(psz ? psz : "", psz ? static_cast<int>(strlen(psz)) : 0);
  return *this;
}

CString& CString::operator=(char ch) {
  AssignCopy(&ch, 1);
  return *this;
}

void CString::Empty() {
  // The shared text is already empty and must not be written. A private block keeps its capacity
  // for the next assignment.
  if (m_pchData == EmptyChars()) return;
  m_pchData[0] = '\0';
  Data()->nDataLength = 0;
}

void CString::SetAt(int nIndex, char ch) {
  // An index outside the text is ignored, so the closing NUL can't be overwritten.
  if (nIndex >= 0 && nIndex < GetLength()) m_pchData[nIndex] = ch;
}

CString& CString::operator+=(const CString& s) {
  Append(s.m_pchData, s.GetLength());
  return *this;
}

CString& CString::operator+=(LPCSTR psz) {
  if (psz) Append(psz, static_cast<int>(strlen(psz)));
  return *this;
}

CString& CString::operator+=(char ch) {
  Append(&ch, 1);
  return *this;
}

CString operator+(const CString& a, const CString& b) {
  CString r;
  // Room for both parts at once, so neither append reallocates.
  r.Reserve(a.GetLength() + b.GetLength());
  r += a;
  r += b;
  return r;
}

CString operator+(const CString& a, LPCSTR b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(LPCSTR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}

int CString::Compare(LPCSTR psz) const { return strcmp(m_pchData, psz ? psz : ""); }
int CString::CompareNoCase(LPCSTR psz) const { return lstrcmpiA(m_pchData, psz ? psz : ""); }
int CString::Collate(LPCSTR psz) const { return lstrcmpA(m_pchData, psz ? psz : ""); }

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - nFirst); }

CString CString::Mid(int nFirst, int nCount) const {
  // Arguments out of range are clamped, not refused: on a text of length 5, Mid(3, 10) gives the
  // last 2 bytes and Mid(9, 1) an empty string.
  if (nFirst < 0) nFirst = 0;
  if (nFirst > GetLength()) nFirst = GetLength();
  if (nCount < 0) nCount = 0;
  if (nCount > GetLength() - nFirst) nCount = GetLength() - nFirst;
  return CString(m_pchData + nFirst, nCount);
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const {
  if (nCount < 0) nCount = 0;
  if (nCount > GetLength()) nCount = GetLength();
  return Mid(GetLength() - nCount, nCount);
}

int CString::Find(char ch) const {
  // Steps by whole characters, so a trail byte equal to ch is not taken for a match. CharBytes
  // counts a lead byte just before the NUL as 1, which keeps p from passing the end.
  for (const char* p = m_pchData; *p; p += CharBytes(p))
    if (*p == ch) return static_cast<int>(p - m_pchData);
  return -1;
}

int CString::Find(LPCSTR pszSub) const { return Find(pszSub, 0); }

int CString::Find(LPCSTR pszSub, int nStart) const {
  if (!pszSub || nStart < 0 || nStart > GetLength()) return -1;
  size_t n = strlen(pszSub);
  // Starts at the beginning even for a later nStart, since character boundaries can only be told
  // from there. An empty pszSub lets the loop reach the NUL, so it is found even when nStart
  // equals the length.
  for (const char* p = m_pchData; *p || n == 0; p += CharBytes(p)) {
    if (p - m_pchData >= nStart && strncmp(p, pszSub, n) == 0) return static_cast<int>(p - m_pchData);
    if (!*p) break;
  }
  return -1;
}

int CString::ReverseFind(char ch) const {
  int found = -1;
  // Walks forwards and keeps the last hit, because going backwards can't tell a trail byte from a
  // character of its own.
  for (const char* p = m_pchData; *p; p += CharBytes(p))
    if (*p == ch) found = static_cast<int>(p - m_pchData);
  return found;
}

int CString::FindOneOf(LPCSTR pszCharSet) const {
  if (!pszCharSet) return -1;
  for (const char* p = m_pchData; *p; p += CharBytes(p))
    if (strchr(pszCharSet, *p)) return static_cast<int>(p - m_pchData);
  return -1;
}

void CString::MakeUpper() {
  if (GetLength()) CharUpperBuffA(m_pchData, GetLength());
}

void CString::MakeLower() {
  if (GetLength()) CharLowerBuffA(m_pchData, GetLength());
}

void CString::TrimLeft() {
  int n = 0;
  while (n < GetLength() && (m_pchData[n] == ' ' || (m_pchData[n] >= '\t' && m_pchData[n] <= '\r'))) ++n;
  if (n) AssignCopy(m_pchData + n, GetLength() - n);
}

void CString::TrimRight() {
  int end = 0;
  // end is the offset just after the last character that isn't white space: two letters and two
  // blanks give 2, and a text of blanks alone gives 0.
  for (const char* p = m_pchData; *p; p += CharBytes(p))
    if (!(*p == ' ' || (*p >= '\t' && *p <= '\r'))) end = static_cast<int>(p - m_pchData) + CharBytes(p);
  if (end < GetLength()) {
    m_pchData[end] = '\0';
    Data()->nDataLength = end;
  }
}

LPSTR CString::GetBuffer(int nMinBufLength) {
  if (nMinBufLength < 0) nMinBufLength = 0;
  if (m_pchData == EmptyChars() || nMinBufLength > Data()->nAllocLength) {
    // A fresh buffer even for length 0, so that the caller may write the NUL.
    StringData* d = static_cast<StringData*>(malloc(sizeof(StringData) + nMinBufLength + GetLength() + 1));
    if (!d) throw std::bad_alloc();
    d->nDataLength = GetLength();
    d->nAllocLength = nMinBufLength > GetLength() ? nMinBufLength : GetLength();
    memcpy(d->chars(), m_pchData, GetLength() + 1);
    Release();
    m_pchData = d->chars();
  }
  return m_pchData;
}

LPSTR CString::GetBufferSetLength(int nNewLength) {
  GetBuffer(nNewLength);
  ReleaseBuffer(nNewLength);
  return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength) {
  if (m_pchData == EmptyChars()) return;
  // The search for the NUL stops at the capacity, in case the caller filled the buffer without
  // one.
  if (nNewLength < 0) nNewLength = static_cast<int>(strnlen(m_pchData, Data()->nAllocLength));
  if (nNewLength > Data()->nAllocLength) nNewLength = Data()->nAllocLength;
  m_pchData[nNewLength] = '\0';
  Data()->nDataLength = nNewLength;
}

void CString::FreeExtra() {
  if (m_pchData == EmptyChars() || GetLength() == Data()->nAllocLength) return;
  // The copy's block fits the text exactly, since a first block isn't rounded up; the move then
  // frees the larger one.
  CString tight(m_pchData, GetLength());
  *this = std::move(tight);
}

void CString::Format(LPCSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  FormatV(pszFormat, args);
  va_end(args);
}

void CString::FormatV(LPCSTR pszFormat, va_list args) {
  va_list measure;
  // vsnprintf uses up a va_list, so the measuring pass takes a copy and args stays fresh for the
  // writing pass.
  va_copy(measure, args);
  int n = vsnprintf(nullptr, 0, pszFormat, measure);
  va_end(measure);
  if (n <= 0) {
    Empty();
    return;
  }
  // Written to a separate text because an argument may point into this one.
  CString out;
  vsnprintf(out.GetBuffer(n), n + 1, pszFormat, args);
  out.ReleaseBuffer(n);
  *this = std::move(out);
}

BOOL CString::LoadString(UINT nID) {
  HINSTANCE h = AfxFindStringResourceHandle(nID);
  if (!h) return FALSE;
  // With a zero buffer size LoadStringW hands back a pointer to the resource's
  // UTF-16 text and its length; it is converted to the ANSI code page.
  const WCHAR* text = nullptr;
  int len = LoadStringW(h, nID, reinterpret_cast<LPWSTR>(&text), 0);
  if (len <= 0 || !text) return FALSE;
  // This call only counts the bytes, as one UTF-16 unit may need more than one in the code page.
  int bytes = WideCharToMultiByte(CP_ACP, 0, text, len, nullptr, 0, nullptr, nullptr);
  CString out;
  WideCharToMultiByte(CP_ACP, 0, text, len, out.GetBuffer(bytes), bytes, nullptr, nullptr);
  // The conversion adds no NUL when given an explicit length, so ReleaseBuffer writes it.
  out.ReleaseBuffer(bytes);
  *this = std::move(out);
  return TRUE;
}

bool operator==(const CString& a, const CString& b) {
  // Different lengths settle the answer without reading the characters.
  return a.GetLength() == b.GetLength() && a.Compare(b) == 0;
}
bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
bool operator!=(LPCSTR a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

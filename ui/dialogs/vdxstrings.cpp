// String loading and %1...%9 substitution.
#include "dialogs/vdxutil.h"

namespace {

const int kStringLimit = 255;  // bytes, terminator included

bool IsLeadByte(const char* p) { return ::IsDBCSLeadByte(static_cast<BYTE>(*p)) != FALSE; }

// The argument of a placeholder at p ('%' and a digit 1..9), or -1 when p is none.
int PlaceholderIndex(const char* p) { return (p[0] == '%' && p[1] >= '1' && p[1] <= '9') ? p[1] - '1' : -1; }

}  // namespace

int VdxLoadString(HINSTANCE hInstance, UINT nID, char* lpszBuffer) {
  int n = ::LoadStringA(hInstance, nID, lpszBuffer, kStringLimit);
  if (n <= 0) {
    lpszBuffer[0] = '\0';
    return 0;
  }
  return n;
}

int VdxLoadString(HINSTANCE hInstance, UINT nID, CString& rString) {
  char buffer[kStringLimit + 1];
  int n = VdxLoadString(hInstance, nID, buffer);
  rString = buffer;
  return n;
}

void VdxFormatStrings(CString& rOut, const char* lpszFormat, const char* const* lpszArgs, int nCount) {
  auto argument = [&](int index) -> const char* { return index < nCount ? lpszArgs[index] : "?"; };
  // First pass: the length. A lead byte takes its trail byte with it, except
  // a lead byte right before the terminator, which stands alone.
  int length = 0;
  for (const char* p = lpszFormat; *p;) {
    int index = PlaceholderIndex(p);
    if (index >= 0) {
      const char* arg = argument(index);
      if (arg) length += lstrlenA(arg);
      p += 2;
    } else if (IsLeadByte(p) && p[1]) {
      length += 2;
      p += 2;
    } else {
      length += 1;
      p += 1;
    }
  }
  // Second pass: the text, written to a string of its own, since the format
  // or an argument may be the text of rOut itself.
  CString result;
  char* out = result.GetBuffer(length);
  char* q = out;
  for (const char* p = lpszFormat; *p;) {
    int index = PlaceholderIndex(p);
    if (index >= 0) {
      const char* arg = argument(index);
      if (arg)
        for (const char* a = arg; *a;) *q++ = *a++;
      p += 2;
    } else if (IsLeadByte(p) && p[1]) {
      *q++ = *p++;
      *q++ = *p++;
    } else {
      *q++ = *p++;
    }
  }
  result.ReleaseBuffer(static_cast<int>(q - out));
  rOut = result;
}

void VdxFormatStrings(HINSTANCE hInstance, CString& rOut, UINT nID, const char* const* lpszArgs, int nCount) {
  char format[kStringLimit + 1];
  if (VdxLoadString(hInstance, nID, format) == 0) return;
  VdxFormatStrings(rOut, format, lpszArgs, nCount);
}

void VdxFormatString1(HINSTANCE hInstance, CString& rOut, UINT nID, const char* a1) {
  const char* args[] = {a1};
  VdxFormatStrings(hInstance, rOut, nID, args, 1);
}

void VdxFormatString2(HINSTANCE hInstance, CString& rOut, UINT nID, const char* a1, const char* a2) {
  const char* args[] = {a1, a2};
  VdxFormatStrings(hInstance, rOut, nID, args, 2);
}

void VdxFormatString3(HINSTANCE hInstance, CString& rOut, UINT nID, const char* a1, const char* a2,
                      const char* a3) {
  const char* args[] = {a1, a2, a3};
  VdxFormatStrings(hInstance, rOut, nID, args, 3);
}

void VdxFormatString4(HINSTANCE hInstance, CString& rOut, UINT nID, const char* a1, const char* a2, const char* a3,
                      const char* a4) {
  const char* args[] = {a1, a2, a3, a4};
  VdxFormatStrings(hInstance, rOut, nID, args, 4);
}

void VdxFormatString5(HINSTANCE hInstance, CString& rOut, UINT nID, const char* a1, const char* a2, const char* a3,
                      const char* a4, const char* a5) {
  const char* args[] = {a1, a2, a3, a4, a5};
  VdxFormatStrings(hInstance, rOut, nID, args, 5);
}

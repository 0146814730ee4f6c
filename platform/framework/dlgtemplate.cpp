#include "framework/dlgtemplate.h"

#include <cstring>

#include "framework/module.h"

namespace fw {

namespace {

bool IsExtended(const BYTE* data, DWORD size) {
  return size >= 4 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF;
}

// Offsets of the style, the extended style and the first field after the fixed header.
struct Layout {
  DWORD style;
  DWORD exStyle;
  DWORD cx;
  DWORD variable;
};

Layout LayoutOf(bool extended) {
  // DLGTEMPLATE: style, exStyle, cdit, x, y, cx, cy. DLGTEMPLATEEX: version,
  // signature, help ID, exStyle, style, cDlgItems, x, y, cx, cy.
  return extended ? Layout{12, 8, 22, 26} : Layout{0, 4, 14, 18};
}

DWORD ReadDword(const BYTE* p) {
  DWORD v;
  memcpy(&v, p, sizeof v);
  return v;
}

WORD ReadWord(const BYTE* p) {
  WORD v;
  memcpy(&v, p, sizeof v);
  return v;
}

// Skips a name-or-ordinal field; false when it runs past the end.
bool SkipNameOrOrdinal(const BYTE* data, DWORD size, DWORD* pOffset) {
  DWORD at = *pOffset;
  if (at + 2 > size) return false;
  WORD first = ReadWord(data + at);
  if (first == 0x0000) {
    *pOffset = at + 2;
    return true;
  }
  if (first == 0xFFFF) {
    if (at + 4 > size) return false;
    *pOffset = at + 4;
    return true;
  }
  for (; at + 2 <= size; at += 2)
    if (ReadWord(data + at) == 0) {
      *pOffset = at + 2;
      return true;
    }
  return false;
}

}  // namespace

bool LoadDialogResource(LPCSTR lpszTemplateName, DialogResource* pResource) {
  HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
  HRSRC hRes = ::FindResourceA(hInst, lpszTemplateName, RT_DIALOG);
  if (!hRes) return false;
  HGLOBAL hGlobal = ::LoadResource(hInst, hRes);
  const BYTE* data = hGlobal ? static_cast<const BYTE*>(::LockResource(hGlobal)) : nullptr;
  if (!data) return false;
  pResource->data = data;
  pResource->size = ::SizeofResource(hInst, hRes);
  pResource->hInst = hInst;
  return true;
}

bool ReadDialogTemplate(const BYTE* data, DWORD size, DialogTemplateInfo* pInfo) {
  const bool extended = IsExtended(data, size);
  const Layout at = LayoutOf(extended);
  if (size < at.variable) return false;
  pInfo->style = ReadDword(data + at.style);
  pInfo->exStyle = ReadDword(data + at.exStyle);
  pInfo->cx = static_cast<short>(ReadWord(data + at.cx));
  pInfo->cy = static_cast<short>(ReadWord(data + at.cx + 2));
  DWORD offset = at.variable;
  if (!SkipNameOrOrdinal(data, size, &offset) || !SkipNameOrOrdinal(data, size, &offset)) return false;
  // The caption: UTF-16 up to its terminator, converted to the ANSI code page.
  DWORD end = offset;
  while (end + 2 <= size && ReadWord(data + end) != 0) end += 2;
  if (end + 2 > size) return false;
  std::vector<WCHAR> wide((end - offset) / 2 + 1, 0);
  if (end > offset) memcpy(wide.data(), data + offset, end - offset);
  int n = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
  pInfo->caption.Empty();
  if (n > 1) {
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, pInfo->caption.GetBuffer(n - 1), n, nullptr, nullptr);
    pInfo->caption.ReleaseBuffer();
  }
  return true;
}

std::vector<BYTE> RestyleDialogTemplate(const BYTE* data, DWORD size, DWORD style, DWORD exStyle) {
  std::vector<BYTE> copy(data, data + size);
  const Layout at = LayoutOf(IsExtended(data, size));
  if (size >= at.variable) {
    memcpy(copy.data() + at.style, &style, sizeof style);
    memcpy(copy.data() + at.exStyle, &exStyle, sizeof exStyle);
  }
  return copy;
}

}  // namespace fw

// Dialog templates as resources: finding one through the resource chain and
// reading or changing the fields of its header (both template forms).
#pragma once
#include <vector>

#include "framework/cstring.h"
#include "framework/fwdefs.h"

namespace fw {

struct DialogResource {
  const BYTE* data = nullptr;  // the template, in the module's resource data
  DWORD size = 0;
  HINSTANCE hInst = nullptr;   // the module that holds it
};

// Finds the RT_DIALOG resource through the resource chain; FALSE when it is missing.
bool LoadDialogResource(LPCSTR lpszTemplateName, DialogResource* pResource);

// The header fields of a template (DLGTEMPLATE or DLGTEMPLATEEX). Reads never
// go beyond the given size; a malformed template yields false.
struct DialogTemplateInfo {
  DWORD style = 0;
  DWORD exStyle = 0;
  short cx = 0;  // dialog units
  short cy = 0;
  CString caption;
};
bool ReadDialogTemplate(const BYTE* data, DWORD size, DialogTemplateInfo* pInfo);

// A copy of the template with the style and extended style replaced.
std::vector<BYTE> RestyleDialogTemplate(const BYTE* data, DWORD size, DWORD style, DWORD exStyle);

}  // namespace fw

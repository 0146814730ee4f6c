/*
 * Builds a Courier New font in the caller's CFont and sets it on the control.
 */
#include "views/fixed_font.h"

void UseFixedFont(CWnd* control, CFont& font) {
  LOGFONT lf{};
  lf.lfHeight = -13;
  lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  lstrcpyA(lf.lfFaceName, "Courier New");
  font.CreateFontIndirect(&lf);
  control->SetFont(&font);
}

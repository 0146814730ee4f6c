/*
 * Fills in the texts and picture of a splash panel or the about box, and draws the about box's
 * strip once, before the box opens modally.
 */
#include "dialogs/about_box.h"

#include "console_ids.h"

namespace {

const int kStripHeight = 150;
const char* const kStripLines[] = {
    "Orvane Administration Console",
    "",
    "Built on three libraries:",
    "admagent - the client agent",
    "moxcmn - dialogs, sheets, wizard,",
    "    splash screen, tree-list combo box",
    "moxbase - objects and collections",
    "",
    "Vendrel",
};

}  // namespace

void SetLicenceTexts(MoxSplashBase& panel) {
  char user[64] = {};
  DWORD size = sizeof user;
  if (!GetUserNameA(user, &size)) lstrcpyA(user, "Administrator");
  panel.SetUserName(user);
  panel.SetUserCompany("Vendrel");
  panel.SetSerialNumber("ORV-100-0001");
  panel.SetVersionFromModule(GetModuleHandleA("admagent.dll"));
  // Comes after the setters, which supply the values to show where the registry has none.
  panel.LoadFromRegistry("Orvane", "CurrentVersion");
  panel.SetPicture(AfxGetApp()->m_hInstance, IDB_SPLASH256, IDB_SPLASH16);
}

void AboutBox::Run() {
  MoxAbout about(parent_);
  SetLicenceTexts(about);
  about.SetCaption("About Orvane Administration Console");
  CRect area;
  CPoint position;
  // Without a drawing context the box still opens, only without the strip.
  if (CDC* dc = about.GetDrawSpace(kStripHeight, area, position)) {
    dc->SetBkMode(TRANSPARENT);
    HGDIOBJ oldFont = dc->SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC metrics;
    dc->GetTextMetrics(&metrics);
    for (const char* line : kStripLines) {
      dc->TextOut(position.x, position.y, line, lstrlenA(line));
      // An empty line draws nothing but still moves down: at a height of 13 the nine lines take
      // 117, within kStripHeight.
      position.y += metrics.tmHeight;
    }
    // The context gets its own font back before it is returned to the box.
    dc->SelectObject(oldFont);
    about.SetDrawSpace(dc);
  }
  about.DoModal();
}

#include "dialogs/moxpage.h"

IMPLEMENT_DYNAMIC(MoxPropertyPage, CPropertyPage)

MoxPropertyPage::MoxPropertyPage(MoxHelp* pHelp, UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(nIDTemplate, nIDCaption),
      m_nHelpControlID(0),
      m_nPageID(static_cast<int>(nIDTemplate)),
      m_nPictureIndex(0),
      m_pHelp(pHelp) {}

MoxPropertyPage::MoxPropertyPage(MoxHelp* pHelp, LPCSTR lpszTemplateName, UINT nIDCaption)
    : CPropertyPage(lpszTemplateName, nIDCaption),
      m_nHelpControlID(0),
      m_nPageID(0),
      m_nPictureIndex(0),
      m_pHelp(pHelp) {}

MoxPropertyPage::MoxPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : MoxPropertyPage(nullptr, nIDTemplate, nIDCaption) {}

MoxPropertyPage::MoxPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption)
    : MoxPropertyPage(nullptr, lpszTemplateName, nIDCaption) {}

MoxPropertyPage::~MoxPropertyPage() {}

void MoxPropertyPage::DoDataExchange(CDataExchange*) {}

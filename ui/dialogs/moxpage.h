// MoxPropertyPage: the page class of the library's sheets. This holds the
// page's data, its constructors and accessors, which the context help reads.
#pragma once
#include "moxcmn_api.h"

class MoxHelp;

class MOX_API MoxPropertyPage : public CPropertyPage {
  DECLARE_DYNAMIC(MoxPropertyPage)
 public:
  MoxPropertyPage(MoxHelp* pHelp, UINT nIDTemplate, UINT nIDCaption);
  MoxPropertyPage(MoxHelp* pHelp, LPCSTR lpszTemplateName, UINT nIDCaption);
  MoxPropertyPage(UINT nIDTemplate, UINT nIDCaption);
  MoxPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption);
  ~MoxPropertyPage() override;

  void SetContextHelp(MoxHelp* pHelp) { m_pHelp = pHelp; }
  MoxHelp* GetContextHelp() const { return m_pHelp; }
  // The template ID given to the constructor; 0 for a page made from a template name.
  int GetID() const { return m_nPageID; }
  void SetPictureIndex(unsigned int nIndex) { m_nPictureIndex = nIndex; }
  unsigned int GetPictureIndex() const { return m_nPictureIndex; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

  int m_nHelpControlID;          // the control whose help was asked for last
  int m_nPageID;                 // the template ID, 0 for a template name
  unsigned int m_nPictureIndex;  // the wizard's picture for the page
  MoxHelp* m_pHelp;              // not owned, may be null
};

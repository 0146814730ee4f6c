/*
 * Wraps an image-list handle in an object that owns it: Create passes the new handle through
 * Attach, and the destructor ends in DeleteImageList. FromHandle instead looks in this thread's
 * map and may make a temporary wrapper, which lasts until the map is cleaned. The editing and
 * drawing methods forward m_hImageList to the common controls.
 */
#include "framework/imagelist.h"

#include "framework/dc.h"
#include "framework/threadstate.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

CImageList::CImageList() : m_hImageList(nullptr) {}
CImageList::~CImageList() { DeleteImageList(); }

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST hImageList) {
  return fw::GetThreadState()->imageLists.FromHandle(hImageList);
}
void PASCAL CImageList::DeleteTempMap() { fw::GetThreadState()->imageLists.DeleteTemp(); }
HIMAGELIST CImageList::GetSafeHandle() const { return fw::IsNullObject(this) ? nullptr : m_hImageList; }

BOOL CImageList::Attach(HIMAGELIST hImageList) {
  // Refusing null makes Create return FALSE when ImageList_Create fails.
  if (!hImageList || m_hImageList) return FALSE;
  m_hImageList = hImageList;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  m_hImageList = nullptr;
  return h;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}
BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  // Detach clears the member first, so the destructor cannot destroy the same list again, even if
  // this call fails.
  return ImageList_Destroy(Detach());
}
int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
  // Gives the first new index, or -1 on failure; a 64-pixel-wide bitmap adds four images to a list
  // of 16-pixel ones. The pixels are copied, so the bitmaps stay the caller's.
  return ImageList_Add(m_hImageList, static_cast<HBITMAP>(pbmImage->GetSafeHandle()),
                       static_cast<HBITMAP>(pbmMask->GetSafeHandle()));
}
int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  return ImageList_AddMasked(m_hImageList, static_cast<HBITMAP>(pbmImage->GetSafeHandle()), crMask);
}
int CImageList::Add(HICON hIcon) { return ImageList_AddIcon(m_hImageList, hIcon); }
// Later images move down: after removing 2, the old image 3 is number 2.
BOOL CImageList::Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const {
  return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
}
COLORREF CImageList::SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
  return ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
}

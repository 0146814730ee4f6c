// CImageList: one common-controls image list, destroyed with the object unless detached.
#pragma once
#include "framework/gdi.h"
#include "framework/geometry.h"

#include <commctrl.h>

class CDC;

// Holds at most one handle. Call Detach first if the list must outlive the object.
class FW_API CImageList : public CObject {
  DECLARE_DYNCREATE(CImageList)
 public:
  CImageList();
  ~CImageList() override;
  // A copy would hold the same handle and destroy it a second time.
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList;

  // A temporary result belongs to the thread's map: do not delete it or keep it past the next
  // clean-up.
  static CImageList* PASCAL FromHandle(HIMAGELIST hImageList);
  static void PASCAL DeleteTempMap();  // this thread's temporary image-list wrappers
  HIMAGELIST GetSafeHandle() const;  // null for a null pointer
  // Unlike GetSafeHandle, this reads the member directly and needs a real object.
  operator HIMAGELIST() const { return m_hImageList; }
  BOOL Attach(HIMAGELIST hImageList);
  HIMAGELIST Detach();

  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  BOOL DeleteImageList();
  int Add(CBitmap* pbmImage, CBitmap* pbmMask);
  int Add(CBitmap* pbmImage, COLORREF crMask);
  int Add(HICON hIcon);
  BOOL Remove(int nImage);
  int GetImageCount() const;
  BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const;
  COLORREF SetBkColor(COLORREF cr);
  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
};

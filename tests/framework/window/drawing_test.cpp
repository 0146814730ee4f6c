// Device contexts, GDI objects, image lists, menus and the framework's scroll-arrow strip.
#include <gtest/gtest.h>

#include "framework/framework.h"
#include "framework/framework_res.h"
#include "window/canvas.h"
#include "window/ui_script.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kDarkGray = RGB(128, 128, 128);
const COLORREF kRed = RGB(255, 0, 0);

using uitest::Canvas;

TEST(Drawing, PensBrushesAndTextDrawWhereAsked) {
  Canvas c(20, 20);
  CPen red(PS_SOLID, 0, kRed);
  CPen* oldPen = c.dc.SelectObject(&red);
  ASSERT_NE(nullptr, oldPen);
  EXPECT_EQ(GetStockObject(BLACK_PEN), oldPen->m_hObject);  // the DC's own pen, as a wrapper
  EXPECT_EQ(oldPen, CPen::FromHandle(static_cast<HPEN>(GetStockObject(BLACK_PEN))));
  c.dc.MoveTo(2, 5);
  c.dc.LineTo(10, 5);  // the end point is not drawn
  EXPECT_EQ(kRed, c.dc.GetPixel(2, 5));
  EXPECT_EQ(kRed, c.dc.GetPixel(9, 5));
  EXPECT_EQ(kWhite, c.dc.GetPixel(10, 5));
  EXPECT_EQ(kWhite, c.dc.GetPixel(2, 6));
  // The old pen goes back before red is destroyed, as GDI objects must not be deleted while a DC
  // has them selected.
  EXPECT_EQ(red.m_hObject, c.dc.SelectObject(oldPen)->m_hObject);

  CBrush black(kBlack);
  // Right and bottom are exclusive: pixels 12 to 14 are filled and 15 stays white.
  CRect box(12, 12, 15, 15);
  c.dc.FillRect(&box, &black);
  EXPECT_EQ(kBlack, c.dc.GetPixel(12, 12));
  EXPECT_EQ(kBlack, c.dc.GetPixel(14, 14));
  EXPECT_EQ(kWhite, c.dc.GetPixel(15, 15));

  CSize extent = c.dc.GetTextExtent("Mm", 2);
  EXPECT_GT(extent.cx, 0);
  EXPECT_GT(extent.cy, 0);
  // Deletes the temporary wrappers, so oldPen must not be used after this line.
  CGdiObject::DeleteTempMap();
}

TEST(Drawing, BitBltCopiesBetweenMemoryDCsAndTemporaryDCsWrapHandles) {
  Canvas source(8, 8), target(8, 8);
  source.dc.SetPixel(3, 4, kRed);
  // The copy maps source (2, 3) to target (1, 1), so the red pixel at (3, 4) lands at (2, 2),
  // while target (3, 4) gets white from source (4, 6).
  EXPECT_TRUE(target.dc.BitBlt(1, 1, 6, 6, &source.dc, 2, 3, SRCCOPY));
  EXPECT_EQ(kRed, target.dc.GetPixel(2, 2));
  EXPECT_EQ(kWhite, target.dc.GetPixel(3, 4));
  CDC* temp = CDC::FromHandle(target.dc.m_hDC);
  // FromHandle does not hand back the object that owns the handle: it gives a temporary wrapper
  // that shares it.
  EXPECT_NE(&target.dc, temp);
  EXPECT_EQ(target.dc.m_hDC, temp->m_hDC);
  EXPECT_EQ(temp, CDC::FromHandle(target.dc.m_hDC));
  CDC::DeleteTempMap();
  EXPECT_NE(nullptr, target.dc.m_hDC);  // the wrapper went, the DC stays
  CDC* none = nullptr;
  EXPECT_EQ(nullptr, none->GetSafeHdc());
}

TEST(Drawing, PaletteSelectionHandsBackThePaletteBefore) {
  // LOGPALETTE ends in an array of one entry; the extra member right behind it makes room for the
  // second that the count of 2 announces. Entry 0 is red, entry 1 blue.
  struct {
    LOGPALETTE header;
    PALETTEENTRY more[1];
  } pal = {{0x300, 2, {{255, 0, 0, 0}}}, {{0, 0, 255, 0}}};
  CPalette palette;
  ASSERT_TRUE(palette.CreatePalette(&pal.header));
  EXPECT_EQ(2u, palette.GetEntryCount());
  PALETTEENTRY second;
  EXPECT_EQ(1u, palette.GetPaletteEntries(1, 1, &second));
  EXPECT_EQ(255, second.peBlue);
  Canvas c(4, 4);
  CPalette* before = c.dc.SelectPalette(&palette, TRUE);
  ASSERT_NE(nullptr, before);
  EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), before->m_hObject);
  c.dc.RealizePalette();
  EXPECT_EQ(palette.m_hObject, c.dc.SelectPalette(before, TRUE)->m_hObject);
}

TEST(Drawing, TheScrollArrowStripHoldsFiveImagesInItsOrder) {
  CBitmap strip;
  ASSERT_TRUE(strip.LoadBitmap(AFX_IDB_SCROLL_ARROWS));  // found in the framework at the chain's end
  BITMAP bm;
  ASSERT_TRUE(strip.GetBitmap(&bm));
  // The strip is 160 by 16 pixels: five images of 32, each made of a left and a right button 16
  // wide.
  ASSERT_EQ(0, bm.bmWidth % 5);
  const int w = bm.bmWidth / 5, half = w / 2;
  EXPECT_EQ(32, w);
  EXPECT_EQ(16, bm.bmHeight);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap* old = dc.SelectObject(&strip);
  // Per image: top-left corner of the left and the right button (dark when
  // pressed), and a point of each arrow (dark gray when disabled, shifted by
  // one pixel when pressed).
  struct Image {
    // The rows below run: both plain, left pressed, left disabled, right pressed, right disabled.
    COLORREF leftCorner, rightCorner, leftArrow, rightArrow;
  } images[5] = {
      {kWhite, kWhite, kBlack, kBlack},     {kDarkGray, kWhite, kBlack, kBlack}, {kWhite, kWhite, kDarkGray, kBlack},
      {kWhite, kDarkGray, kBlack, kBlack},  {kWhite, kWhite, kBlack, kDarkGray},
  };
  for (int k = 0; k < 5; ++k) {
    const int left = k * w, right = k * w + half;
    // A pressed button moves its arrow one pixel right and down. For k = 3 the right button starts
    // at 112, so the arrow is read at (119, 8) instead of (118, 7).
    const int leftShift = (k == 1) ? 1 : 0, rightShift = (k == 3) ? 1 : 0;
    EXPECT_EQ(images[k].leftCorner, dc.GetPixel(left, 0)) << "image " << k;
    EXPECT_EQ(images[k].rightCorner, dc.GetPixel(right, 0)) << "image " << k;
    EXPECT_EQ(images[k].leftArrow, dc.GetPixel(left + 9 + leftShift, 7 + leftShift)) << "image " << k;
    EXPECT_EQ(images[k].rightArrow, dc.GetPixel(right + 6 + rightShift, 7 + rightShift)) << "image " << k;
  }
  dc.SelectObject(old);
}

TEST(Menus, ItemsStatesAndTextsAreKeptAndTheMenuGoesWithItsObject) {
  HMENU handle = nullptr;
  {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    handle = menu.m_hMenu;
    menu.AppendMenu(MF_STRING, 10, "&One");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 11, "Two");
    EXPECT_EQ(3, menu.GetMenuItemCount());
    CString text;
    EXPECT_EQ(4, menu.GetMenuString(10, text, MF_BYCOMMAND));
    EXPECT_EQ(CString("&One"), text);
    // An unknown ID returns 0 and empties the text, unlike a failed LoadString, which keeps it.
    EXPECT_EQ(0, menu.GetMenuString(99, text, MF_BYCOMMAND));
    EXPECT_EQ(CString(""), text);
    EXPECT_TRUE(menu.GetMenuState(11, MF_BYCOMMAND) & MF_GRAYED);
    // A separator has no ID to look up, so it is addressed by position.
    EXPECT_TRUE(menu.GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR);
    // The return value is the state before the call; the item is enabled by then.
    EXPECT_EQ(static_cast<UINT>(MF_GRAYED), menu.EnableMenuItem(11, MF_BYCOMMAND | MF_ENABLED));
    EXPECT_FALSE(menu.GetMenuState(11, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(11u, menu.GetMenuItemID(2));
    CMenu* temp = CMenu::FromHandle(handle);
    EXPECT_NE(&menu, temp);
    EXPECT_EQ(handle, temp->GetSafeHmenu());
    CMenu::DeleteTempMap();
    EXPECT_TRUE(IsMenu(handle));  // the wrapper went, the menu stays
  }
  EXPECT_FALSE(IsMenu(handle));
}

TEST(Menus, TrackedPopupReturnsTheChosenCommand) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, nullptr, nullptr));
  owner.SetForegroundWindow();
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 20, "First");
  menu.AppendMenu(MF_STRING, 21, "Second");
  // TrackPopupMenu blocks in its own loop, so the keys are queued first: Down selects "First",
  // Down again "Second", Return chooses it. With TPM_RETURNCMD its ID is the result.
  uitest::PostKey(owner.m_hWnd, VK_DOWN);
  uitest::PostKey(owner.m_hWnd, VK_DOWN);
  uitest::PostKey(owner.m_hWnd, VK_RETURN);
  EXPECT_EQ(21, menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 20, 20, &owner));
  owner.DestroyWindow();
}

TEST(ImageLists, AddedImagesAreCountedAndTheListGoesWithItsObject) {
  HIMAGELIST handle = nullptr;
  {
    CImageList list;
    ASSERT_TRUE(list.Create(8, 8, ILC_COLOR24 | ILC_MASK, 2, 2));
    handle = list.m_hImageList;
    CBitmap pair;
    ASSERT_TRUE(pair.CreateBitmap(16, 8, 1, 32, nullptr));
    CBitmap* noMask = nullptr;
    // Add returns the index of the first new image, 0 here and 2 at the second call.
    EXPECT_EQ(0, list.Add(&pair, kWhite));
    EXPECT_EQ(2, list.GetImageCount());  // 16 pixels wide: two images
    // The typed null pointer picks the overload with a mask bitmap instead of the one with a mask
    // colour. The list, created for two images, grows to four.
    EXPECT_EQ(2, list.Add(&pair, noMask));
    EXPECT_EQ(4, list.GetImageCount());
    EXPECT_EQ(list.m_hImageList, CImageList::FromHandle(handle)->GetSafeHandle());
    EXPECT_NE(&list, CImageList::FromHandle(handle));
    CImageList::DeleteTempMap();
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(handle, &cx, &cy));
    EXPECT_EQ(8, cx);
  }
  int cx = 0, cy = 0;
  EXPECT_FALSE(ImageList_GetIconSize(handle, &cx, &cy));
}

}  // namespace

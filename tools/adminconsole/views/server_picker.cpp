/*
 * Fills a drop-down tree with the servers and their databases, and turns a selection in it back
 * into a server or a database name. Create draws the images, and the items then refer to them by
 * index. AddServers makes the root items and records them in items_, where UpdateServer and Select
 * look a server up; both ignore a server that was not added. The items carry the address of their
 * model, so a model must outlive them.
 */
#include "views/server_picker.h"

#include "views/server_text.h"

namespace {

const int kIconSize = 16;
// Images: one per connection state (Link's order), then the database's.
const Link kLinks[] = {Link::Waiting, Link::Connecting, Link::Connected, Link::Lost, Link::NeedsLogin, Link::Offline};
// Follows the six entries of kLinks and is also the number of dots that MakeImages draws, so it
// must grow with that table.
const int kDatabaseImage = 6;

void DrawDot(CDC& dc, int x, COLORREF colour) {
  CBrush fill(colour);
  // The edge is the fill at half its brightness: RGB(210, 30, 30) gets an edge of RGB(105, 15,
  // 15).
  CPen edge(PS_SOLID, 1, RGB(GetRValue(colour) / 2, GetGValue(colour) / 2, GetBValue(colour) / 2));
  CBrush* oldBrush = dc.SelectObject(&fill);
  CPen* oldPen = dc.SelectObject(&edge);
  ::Ellipse(dc, x + 3, 3, x + 13, 13);
  // The old objects go back before fill and edge are destroyed, because a brush or pen must not be
  // deleted while a DC has it selected.
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

// A small cylinder: the usual picture of a database.
void DrawDatabase(CDC& dc, int x) {
  CBrush fill(RGB(120, 150, 200));
  CPen edge(PS_SOLID, 1, RGB(40, 60, 110));
  CBrush* oldBrush = dc.SelectObject(&fill);
  CPen* oldPen = dc.SelectObject(&edge);
  // The body comes first and the top ellipse last, so that the top covers the edge of the
  // rectangle.
  dc.Rectangle(x + 3, 4, x + 13, 13);
  ::Ellipse(dc, x + 3, 10, x + 13, 15);
  ::Ellipse(dc, x + 3, 1, x + 13, 7);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

}  // namespace

ServerPicker::ServerPicker() = default;
ServerPicker::~ServerPicker() = default;

BOOL ServerPicker::Create(CWnd* parent, const CRect& rect, UINT id) {
  if (!combo_.Create(DBES_DROPDOWNLIST | DBES_HASBUTTONS | DBES_HASLINES | DBES_LINESATROOT | WS_VSCROLL | WS_TABSTOP,
                     rect, parent, id))
    return FALSE;
  MakeImages();
  combo_.SetImageList(&images_, TVSIL_NORMAL);
  return TRUE;
}

void ServerPicker::MakeImages() {
  const int count = kDatabaseImage + 1;
  images_.Create(kIconSize, kIconSize, ILC_COLOR24 | ILC_MASK, count, 0);
  CClientDC screen(nullptr);
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  CBitmap strip;
  strip.CreateCompatibleBitmap(&screen, kIconSize * count, kIconSize);
  CBitmap* old = dc.SelectObject(&strip);
  const COLORREF mask = RGB(255, 0, 255);
  CBrush background(mask);
  CRect all(0, 0, kIconSize * count, kIconSize);
  dc.FillRect(&all, &background);
  for (int i = 0; i < kDatabaseImage; ++i) DrawDot(dc, i * kIconSize, LinkColour(kLinks[i]));
  DrawDatabase(dc, kDatabaseImage * kIconSize);
  // The strip must be out of the DC before the image list can take it.
  dc.SelectObject(old);
  images_.Add(&strip, mask);
}

// The index of an image is the position of its state in kLinks; a state that is not in the table
// gets the first image.
int ServerPicker::ImageOf(Link link) const {
  for (int i = 0; i < kDatabaseImage; ++i)
    if (kLinks[i] == link) return i;
  return 0;
}

void ServerPicker::AddServers(const ServerDirectory& directory) {
  for (int i = 0; i < directory.Count(); ++i) {
    ServerModel* model = directory.At(i);
    // Servers that have an item are skipped, so this can run again whenever the directory has
    // grown.
    if (items_.count(model)) continue;
    TVINSERTSTRUCTA insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<char*>(static_cast<const char*>(model->Name()));
    insert.item.lParam = reinterpret_cast<LPARAM>(model);
    insert.item.iImage = insert.item.iSelectedImage = ImageOf(model->GetLink());
    items_[model] = combo_.InsertItem(&insert);
  }
}

void ServerPicker::UpdateServer(ServerModel* model) {
  auto found = items_.find(model);
  if (found == items_.end()) return;
  TV_ITEM item{};
  item.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.hItem = found->second;
  item.iImage = item.iSelectedImage = ImageOf(model->GetLink());
  combo_.SetItem(&item);
  SetChildren(found->second, model);
}

// Keeps the leading children whose names still match and rebuilds the rest. With items a, b, c and
// databases a, c, the walk stops at b: b and c are deleted, and c is added again after a.
void ServerPicker::SetChildren(HTREEITEM parent, const ServerModel* model) {
  const CStringArray& databases = model->Data().databases;
  // Unchanged names keep their items (and the selection among them).
  int index = 0;
  HTREEITEM child = combo_.GetChildItem(parent);
  for (; child && index < databases.GetSize(); child = combo_.GetNextSiblingItem(child), ++index)
    if (databases.GetAt(index) != ItemText(child)) break;
  while (child) {
    // Fetched before the delete, since a deleted item has no sibling to ask for.
    HTREEITEM next = combo_.GetNextSiblingItem(child);
    combo_.DeleteItem(child);
    child = next;
  }
  for (; index < databases.GetSize(); ++index) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<char*>(static_cast<const char*>(databases.GetAt(index)));
    // A database carries its server's model, so ServerOf works alike for both levels of the tree.
    insert.item.lParam = reinterpret_cast<LPARAM>(model);
    insert.item.iImage = insert.item.iSelectedImage = kDatabaseImage;
    combo_.InsertItem(&insert);
  }
}

void ServerPicker::Select(ServerModel* model) {
  auto found = items_.find(model);
  if (found == items_.end()) return;
  combo_.SelectItem(found->second);
  combo_.Expand(found->second, TVE_EXPAND);  // the chosen server's databases show
}

ServerModel* ServerPicker::ServerOf(const NMTREEVIEWA* change) {
  return reinterpret_cast<ServerModel*>(change->itemNew.lParam);
}

CString ServerPicker::SelectedDatabase() {
  HTREEITEM selected = combo_.GetSelectedItem();
  // Only databases have a parent item; a root item is a server and gives an empty name.
  if (!selected || !combo_.GetParentItem(selected)) return CString();
  return ItemText(selected);
}

CString ServerPicker::ItemText(HTREEITEM handle) {
  char text[80] = {};
  TV_ITEM item{};
  item.mask = TVIF_HANDLE | TVIF_TEXT;
  item.hItem = handle;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  combo_.GetItem(&item);
  return text;
}

/*
 * Builds the main window and routes changes between the servers, the picker, the badge and the
 * views. OnCreate makes the children and views, then starts watching the directory and selects the
 * first view and server. User choices arrive as messages and lead to SelectView or SelectServer,
 * which update active_ and selected_. Model changes arrive through observer_ in OnModelChanged,
 * which hands them on. OnDestroy ends the watch before it destroys the view windows.
 */
#include "views/main_frame.h"

#include <windows.h>

#include <commctrl.h>

#include "console_ids.h"
#include "dialogs/about_box.h"
#include "views/alerts_view.h"
#include "views/backups_view.h"
#include "views/overview_view.h"
#include "views/reports_view.h"
#include "views/server_text.h"
#include "views/sessions_view.h"
#include "views/storage_view.h"

namespace {

const int kMargin = 8;
const int kRowHeight = 24;
const int kPickerWidth = 250;
const int kPickerListHeight = 360;
const int kLabelWidth = 44;
const int kViewPadding = 6;
const int kStartWidth = 940;
const int kStartHeight = 660;

}  // namespace

BEGIN_MESSAGE_MAP(MainFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_GETFONT, OnGetFont)
  ON_NOTIFY(MOX_TCN_SELCHANGE, IDC_TABS, OnTabChanged)
  ON_NOTIFY(TVN_SELCHANGED, IDC_PICKER, OnPickerChanged)
  ON_COMMAND(ID_SERVER_CONNECT, OnConnect)
  ON_COMMAND(ID_SERVER_DISCONNECT, OnDisconnect)
  ON_COMMAND(ID_SERVER_RELOAD, OnReload)
  ON_COMMAND(ID_APP_EXIT, OnExit)
  ON_COMMAND_RANGE(ID_VIEW_FIRST, ID_VIEW_LAST, OnViewCommand)
  ON_COMMAND(ID_HELP_INDEX, OnHelpTopics)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_COMMAND(ID_APP_ABOUT, OnAbout)
END_MESSAGE_MAP()

MainFrame::MainFrame(ServerDirectory& directory, MoxHelp* help) : directory_(directory), help_(help) {}

MainFrame::~MainFrame() = default;

BOOL MainFrame::CreateFrame() {
  CString title;
  title.LoadString(IDS_APP_TITLE);
  LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                   reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                                   ::LoadIconA(AfxGetApp()->m_hInstance, MAKEINTRESOURCE(IDI_CONSOLE)));
  CRect place(60, 40, 60 + kStartWidth, 40 + kStartHeight);
  // WS_CLIPCHILDREN keeps the background and the page frame from being painted over the children.
  return Create(cls, title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place, nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
}

int MainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // Made before the children, because CreateChildren sets it on some of them. OnGetFont also hands
  // it out, which is how LinkBadge::OnPaint gets its font from the parent.
  font_.CreateFontIndirect(&metrics.lfMessageFont);
  CreateChildren();
  CreateViews();
  observer_ = ModelObserver::create([this](ServerModel* model, Aspect aspect) { OnModelChanged(model, aspect); });
  // The watch starts once the views exist, since OnModelChanged passes changes to each of them.
  directory_.Watch(observer_);
  picker_.AddServers(directory_);
  for (int i = 0; i < directory_.Count(); ++i) picker_.UpdateServer(directory_.At(i));
  SelectView(0);
  if (directory_.Count() > 0) SelectServer(directory_.At(0));
  ShowCounts();
  return 0;
}

void MainFrame::CreateChildren() {
  pickerLabel_.Create("STATIC", "&Server:", WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE,
                      CRect(kMargin, kMargin, kMargin + kLabelWidth, kMargin + kRowHeight), this, IDC_PICKER_LABEL);
  const int pickerLeft = kMargin + kLabelWidth;
  picker_.Create(this, CRect(pickerLeft, kMargin, pickerLeft + kPickerWidth, kMargin + kRowHeight + kPickerListHeight),
                 IDC_PICKER);
  badge_.Create(this, CRect(pickerLeft + kPickerWidth + 12, kMargin, 800, kMargin + kRowHeight), IDC_LINK_STATE);
  tabs_.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(kMargin, 2 * kMargin + kRowHeight, 600, 80), this, IDC_TABS);
  // Tab i, the string IDS_VIEW_FIRST + i, the command ID_VIEW_FIRST + i and views_[i] belong
  // together. The IDs must therefore be consecutive and in the order in which CreateViews adds the
  // views.
  for (int i = 0; i <= ID_VIEW_LAST - ID_VIEW_FIRST; ++i) {
    CString caption;
    caption.LoadString(IDS_VIEW_FIRST + i);
    tabs_.AddTab(caption);
  }
  statusBar_.CreateEx(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, CRect(0, 0, 0, 0), this,
                      IDC_STATUS_BAR);
  for (CWnd* child : {&pickerLabel_, static_cast<CWnd*>(&picker_.Control()), &statusBar_})
    child->SetFont(&font_, FALSE);
}

void MainFrame::CreateViews() {
  views_.emplace_back(new OverviewView(help_, directory_));
  views_.emplace_back(new SessionsView(help_));
  views_.emplace_back(new AlertsView(help_));
  views_.emplace_back(new StorageView(help_));
  views_.emplace_back(new BackupsView(help_));
  views_.emplace_back(new ReportsView(help_, picker_));
  for (auto& view : views_) view->CreateView(this);
}

void MainFrame::OnDestroy() {
  // Set before anything is destroyed, so that OnPickerChanged selects no server during the
  // teardown.
  closing_ = true;
  // The observer's lambda calls into this object, so it is taken off the directory first and then
  // the frame's reference is given up. The pointer is still null if OnCreate stopped early.
  if (observer_) {
    directory_.Unwatch(observer_);
    ObjRef::delRef(observer_);
  }
  // Only the windows go here; the view objects stay in views_ until the frame object itself is
  // destroyed.
  for (auto& view : views_) view->DestroyWindow();
  CFrameWnd::OnDestroy();
}

LRESULT MainFrame::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(font_.GetSafeHandle()); }

CRect MainFrame::ViewArea() const {
  CRect client;
  GetClientRect(&client);
  CRect tabs, status;
  tabs_.GetWindowRect(&tabs);
  ScreenToClient(&tabs);
  statusBar_.GetWindowRect(&status);
  // With a client height of 600 and a status bar 20 high, the bottom is 600 - 20 - 8 = 572.
  return CRect(kMargin, tabs.bottom, client.right - kMargin, client.bottom - status.Height() - kMargin);
}

void MainFrame::OnSize(UINT nType, int cx, int cy) {
  CFrameWnd::OnSize(nType, cx, cy);
  // A size message that comes before CreateChildren has made the tabs finds nothing to lay out.
  if (!tabs_.m_hWnd) return;
  // A status bar control works out its own place along the bottom edge when it gets WM_SIZE.
  statusBar_.SendMessage(WM_SIZE, 0, 0);
  CRect badge;
  badge_.GetWindowRect(&badge);
  ScreenToClient(&badge);
  badge_.MoveWindow(badge.left, badge.top, cx - kMargin - badge.left, badge.Height());
  CRect tabs;
  tabs_.GetWindowRect(&tabs);
  ScreenToClient(&tabs);
  tabs_.MoveWindow(kMargin, tabs.top, cx - 2 * kMargin, tabs.Height());  // the tabs choose their height
  // Read after the tabs have moved, because the area begins at their bottom edge.
  CRect area = ViewArea();
  area.DeflateRect(kViewPadding, kViewPadding);
  // Hidden views are placed too, so SelectView only has to show one.
  for (auto& view : views_) view->MoveWindow(&area);
  // The window class has no redraw-on-size styles, so without this the page frame's old lines
  // would stay where they were drawn.
  Invalidate();
}

// The page frame that continues the tabs' base line round the view.
void MainFrame::OnPaint() {
  CPaintDC dc(this);
  CRect area = ViewArea();
  CPen light(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  CPen dark(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
  CPen* old = dc.SelectObject(&light);
  dc.MoveTo(area.left, area.top);
  // LineTo leaves out its end point but moves the position there, so the next line starts on the
  // corner and draws it in its own colour. That is also why the right edge is drawn to top - 1: it
  // then covers the top row.
  dc.LineTo(area.left, area.bottom - 1);
  dc.SelectObject(&dark);
  dc.LineTo(area.right - 1, area.bottom - 1);
  dc.LineTo(area.right - 1, area.top - 1);
  dc.SelectObject(&shadow);
  dc.MoveTo(area.left + 1, area.bottom - 2);
  dc.LineTo(area.right - 2, area.bottom - 2);
  dc.LineTo(area.right - 2, area.top);
  dc.SelectObject(old);
}

void MainFrame::SelectView(int index) {
  if (index < 0 || index >= ViewCount()) return;
  if (tabs_.GetCurSel() != index) tabs_.SetCurSel(index);  // its change notification comes back here
  // If the notification from SetCurSel has already made the switch in a nested call, the outer
  // call ends here and the view is not refreshed twice.
  if (active_ == index) return;
  if (active_ >= 0) View(active_)->ShowWindow(SW_HIDE);
  active_ = index;
  // OnModelChanged reaches only the active view, so a view that was hidden may hold old contents
  // and is brought up to date before it shows.
  View(active_)->Refresh();
  View(active_)->ShowWindow(SW_SHOW);
}

void MainFrame::OnTabChanged(NMHDR*, LRESULT* pResult) {
  SelectView(tabs_.GetCurSel());
  *pResult = 0;
}

void MainFrame::OnPickerChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  ServerModel* model = ServerPicker::ServerOf(reinterpret_cast<NMTREEVIEWA*>(pNMHDR));
  if (model && model != selected_ && !closing_) SelectServer(model);
  *pResult = 0;
}

void MainFrame::SelectServer(ServerModel* model) {
  if (selected_ == model) return;
  // The server being left goes back to the engine service alone, while the new one also gets the
  // services the views need. This has to happen before selected_ is overwritten.
  if (selected_) selected_->SetWanted(kEngineService);
  // Set before picker_.Select, so that a selection notification it causes finds the same model in
  // OnPickerChanged and goes no further.
  selected_ = model;
  if (selected_) selected_->SetWanted(kEngineService | kViewServices);
  picker_.Select(model);
  for (auto& view : views_) view->ShowServer(model);
  ShowBadge();
}

void MainFrame::OnModelChanged(ServerModel* model, Aspect aspect) {
  if (aspect == Aspect::Link || aspect == Aspect::Databases) picker_.UpdateServer(model);
  if (aspect == Aspect::Link) ShowCounts();
  for (auto& view : views_) view->OnDirectoryChanged(model, aspect);
  // Up to here a change of any server counts; the badge and the active view's details concern the
  // selected one only.
  if (model != selected_) return;
  if (aspect == Aspect::Link || aspect == Aspect::Engine || aspect == Aspect::Identity) ShowBadge();
  if (active_ >= 0) View(active_)->OnModelChanged(aspect);
}

void MainFrame::ShowBadge() {
  if (!selected_) {
    badge_.Show(Link::Offline, "No server in the host directory");
    return;
  }
  CString text = selected_->Name() + ": " + LinkText(selected_);
  if (selected_->IsConnected()) {
    const ServerIdentity& id = selected_->Data().identity;
    text += " to Server Agent " + id.agentVersion + ", database server " + id.dbmsVersion + ", engine " +
            EngineStateText(selected_->Data().engineState);
  }
  badge_.Show(selected_->GetLink(), text);
}

void MainFrame::ShowCounts() {
  CString counts;
  counts.Format("%d of %d servers connected", directory_.ConnectedCount(), directory_.Count());
  statusBar_.SendMessage(SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(counts)));
}

void MainFrame::ReloadDirectory() {
  directory_.Load();
  directory_.RetryAllNow();
  picker_.AddServers(directory_);
  for (int i = 0; i < directory_.Count(); ++i) picker_.UpdateServer(directory_.At(i));
  // An existing selection is kept. The first server is taken only if there was none, as after a
  // start with an empty directory.
  if (!selected_ && directory_.Count() > 0) SelectServer(directory_.At(0));
  for (auto& view : views_) view->Refresh();
  ShowCounts();
}

void MainFrame::OnConnect() {
  if (selected_) directory_.ConnectInteractively(selected_);
}

void MainFrame::OnDisconnect() {
  if (selected_) selected_->Disconnect();
}

void MainFrame::OnReload() { ReloadDirectory(); }

// Posted rather than sent, so this command handler returns before the window starts to close.
void MainFrame::OnExit() { PostMessage(WM_CLOSE); }

// ID_VIEW_FIRST + 2 gives index 2, the third tab.
void MainFrame::OnViewCommand(UINT id) { SelectView(static_cast<int>(id - ID_VIEW_FIRST)); }

void MainFrame::OnHelpTopics() {
  if (help_) help_->ShowHelpContents(this);
}

void MainFrame::OnAbout() {
  AboutBox about(this);
  about.Run();
}

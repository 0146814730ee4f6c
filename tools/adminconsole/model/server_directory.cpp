/*
 * Moves the servers' connections forward in small steps. DoIdleWork takes pending subscription
 * steps first, then gives one due server to the connector. The result returns as a message to the
 * directory's window, goes to the model of that name, and a posted message brings on the next idle
 * round. Attempts that lie ahead are woken by a timer on the same window, which also receives the
 * agent's reports of lost servers.
 */
#include "model/server_directory.h"

#include <climits>

namespace {

const UINT_PTR kAttemptTimer = 1;
const UINT_PTR kCountdownTimer = 2;
const UINT kCountdownMs = 1000;
// Any message but a timer's makes the thread idle again (and so connect).
const UINT kWakeIdle = WM_APP + 1;
const UINT kConnectorResult = WM_APP + 2;
const long kBlockSize = 64;

}  // namespace

ServerDirectory::ServerDirectory() : models_(OrderedCollection::create(kBlockSize)) {
  window_.reset(new NotificationWindow("servers", [this](UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DBSERVER_DISCONNECTED) {
      if (ServerModel* model = Find(reinterpret_cast<const char*>(wParam))) model->OnLost();
      ScheduleNextAttempt();
    }
    // Must come last: it deletes the name in wParam, which Find reads above.
    NotificationWindow::Release(message, wParam, lParam);
  }));
  window_->SetOwnHandler([this](UINT message, WPARAM wParam, LPARAM) { return OnOwnMessage(message, wParam); });
  connector_.reset(new Connector(window_->m_hWnd, kConnectorResult));
  cfSetWindowForDisconnectNotification(window_.get());
}

ServerDirectory::~ServerDirectory() {
  // The agent must let go of the window before it is destroyed with the members, after this body.
  cfSetWindowForDisconnectNotification(nullptr);
  connector_.reset();       // a set-up in progress ends first
  ObjRef::delRef(models_);  // each model disconnects its server as it goes
}

int ServerDirectory::Load() {
  CStringArray* names = nullptr;
  int status = 0;
  int count = cfSnapshotCurrentDBServers(&names, &status);
  if (count < 0) return -1;
  for (int i = 0; i < count; ++i) {
    // A known server keeps its model and its connection, so loading again only adds. A name that
    // has left the directory keeps its model too.
    if (Find(names->GetAt(i))) continue;
    ServerModel* model = ServerModel::create(names->GetAt(i));
    models_->add(model);
    if (watcher_) model->addDependent(watcher_);
    model->delRef();  // the collection holds it
  }
  return Count();
}

int ServerDirectory::Count() const { return static_cast<int>(models_->size()); }

ServerModel* ServerDirectory::At(int index) const { return static_cast<ServerModel*>(models_->atGet(index)); }

// Compares names case-sensitively; null when no model has the name.
ServerModel* ServerDirectory::Find(const char* name) const {
  for (int i = 0; i < Count(); ++i)
    if (At(i)->Name() == name) return At(i);
  return nullptr;
}

int ServerDirectory::IndexOf(const ServerModel* model) const {
  for (int i = 0; i < Count(); ++i)
    if (At(i) == model) return i;
  return -1;
}

void ServerDirectory::Watch(ModelObserver* observer) {
  // Kept for Load, which registers it with the models it creates later.
  watcher_ = observer;
  for (int i = 0; i < Count(); ++i) At(i)->addDependent(observer);
}

void ServerDirectory::Unwatch(ModelObserver* observer) {
  for (int i = 0; i < Count(); ++i) At(i)->removeDependent(observer);
  if (watcher_ == observer) watcher_ = nullptr;
}

bool ServerDirectory::DoIdleWork() {
  // While the connector sets a connection up the agent holds its table of
  // servers: a call of this thread would wait for the whole set-up. The steps
  // are taken between set-ups, before the next one starts.
  if (SettingUp()) return false;
  for (int i = 0; i < Count(); ++i) {
    if (!At(i)->NeedsSubscriptionStep()) continue;
    At(i)->SubscriptionStep();
    // One step per call keeps the console responsive; true asks for another call.
    return true;
  }
  const ULONGLONG now = GetTickCount64();
  for (int i = 0; i < Count(); ++i) {
    if (!At(i)->IsDue(now)) continue;
    // Takes the model out of Waiting or Lost before the hand-over, so that IsDue does not offer it
    // again while its attempt runs.
    At(i)->ConnectStarted();
    connector_->Start(static_cast<const char*>(At(i)->Name()), At(i)->ClientType());
    break;
  }
  ScheduleNextAttempt();
  // False even after a hand-over: the connector's result message starts the next round.
  return false;
}

void ServerDirectory::OnConnectorResult() {
  const Connector::Result result = connector_->Take();
  // Looked up by name, since the result carries no model; without a match it is dropped.
  if (ServerModel* model = Find(result.name.c_str())) model->ConnectFinished(result.connected, result.status);
  window_->PostMessage(kWakeIdle);  // the next server is handed on in idle time
}

void ServerDirectory::ConnectInteractively(ServerModel* model) {
  connector_->Exclusive([model] { model->ConnectInteractively(); });
}

void ServerDirectory::RetryAllNow() {
  // Affects waiting and lost servers only; those that need a login or are offline stay as they
  // are.
  for (int i = 0; i < Count(); ++i) At(i)->RetryNow();
  window_->PostMessage(kWakeIdle);
}

int ServerDirectory::ConnectedCount() const {
  int connected = 0;
  for (int i = 0; i < Count(); ++i) connected += At(i)->IsConnected() ? 1 : 0;
  return connected;
}

void ServerDirectory::ScheduleNextAttempt() {
  ULONGLONG now = GetTickCount64();
  ULONGLONG next = 0;
  bool waiting = false;
  for (int i = 0; i < Count(); ++i) {
    ServerModel* model = At(i);
    if (model->GetLink() != Link::Waiting && model->GetLink() != Link::Lost) continue;
    waiting = true;
    if (!next || model->RetryAt() < next) next = model->RetryAt();
  }
  if (!waiting) {
    window_->KillTimer(kAttemptTimer);
    window_->KillTimer(kCountdownTimer);
    return;
  }
  // Both times are GetTickCount64 milliseconds: with now 10000 and next 15000 the timer gets 5000.
  // A time already past gives 0 instead of wrapping round as an unsigned difference. Setting a
  // timer again under the same id replaces it.
  window_->SetTimer(kAttemptTimer, next > now ? static_cast<UINT>(next - now) : 0, nullptr);
  window_->SetTimer(kCountdownTimer, kCountdownMs, nullptr);
}

bool ServerDirectory::OnOwnMessage(UINT message, WPARAM id) {
  if (message == kConnectorResult) {
    OnConnectorResult();
    return true;
  }
  // kWakeIdle also leaves here unhandled, as its arrival is all that counts.
  if (message != WM_TIMER) return false;
  if (id == kAttemptTimer) {
    // Windows timers repeat until killed; ScheduleNextAttempt sets this one again when it is
    // needed.
    window_->KillTimer(kAttemptTimer);
    window_->PostMessage(kWakeIdle);
    return true;
  }
  ULONGLONG now = GetTickCount64();
  // Every retry time is within ULLONG_MAX, so IsDue tests only the state here: waiting or lost.
  // Announcing Link lets the views refresh the time left, and servers already due are passed over.
  for (int i = 0; i < Count(); ++i)
    if (At(i)->IsDue(ULLONG_MAX) && At(i)->RetryAt() > now) At(i)->Changed(Aspect::Link);
  return true;
}

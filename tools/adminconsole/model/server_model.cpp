/*
 * Keeps the connection state of one server, with the data and subscriptions that depend on it.
 * Silent attempts pass through ConnectStarted and ConnectFinished, the user's through
 * ConnectInteractively; both end in Connected or Failed. Failed chooses between a timed retry and
 * waiting for the user's login. OnLost, HangUp and SwitchClientType each leave the connected state
 * in their own way, differing in what they cease, clear and keep. Dependents learn of changes
 * through Changed, and ModelObserver turns its pointer back into an aspect for the callback.
 */
#include "model/server_model.h"

#include <utility>

namespace {

const int kSavedLoginOnly = 2;
const int kLoginOrDialog = 0;

// The aspects' addresses are what the dependents receive.
const Aspect kAspects[] = {Aspect::Link,   Aspect::Identity, Aspect::Engine,  Aspect::Users,    Aspect::Sessions,
                           Aspect::Alerts, Aspect::Setups,   Aspect::Spaces,  Aspect::Storages, Aspect::Backup,
                           Aspect::Files,  Aspect::Reports,  Aspect::Databases};

// A failure that another attempt with the same (saved) login will not mend:
// no usable saved login, a cancelled dialog, or the Server Agent's refusal
// of the login (its statuses are message numbers from 60000).
bool IsLoginFailure(int status) {
  // The last range covers 60000 to 60099; a status of 60100 counts as an ordinary failure and is
  // retried.
  return status == kStatusNoSilentLogin || status == kStatusLoginHostNotInDirectory ||
         status == kStatusLoginCancelled || (status >= 60000 && status < 60100);
}

}  // namespace

IMPLEMENT_DYNCREATE(ServerModel, IObject)

ServerModel::ServerModel() = default;

// With 0, clear hangs up and drops the windows but leaves out IObject::clear.
ServerModel::~ServerModel() { ServerModel::clear(0); }

// The caller gives up its reference with delRef once a collection holds the model, as
// ServerDirectory::Load does.
ServerModel* ServerModel::create(const char* name) {
  auto* model = static_cast<ServerModel*>(createByRecord(RUNTIME_CLASS(ServerModel)));
  model->name_ = name;
  return model;
}

// The windows are made when first needed: a directory of hundreds of servers
// is read without making hundreds of windows at once.
CWnd* ServerModel::ServicesWindow() {
  if (!services_)
    services_.reset(new NotificationWindow(
        "services", [this](UINT m, WPARAM w, LPARAM l) { OnServiceNotification(m, w, l); }));
  return services_.get();
}

CWnd* ServerModel::SpacesWindow() {
  if (!spaces_)
    spaces_.reset(new NotificationWindow("spaces", [this](UINT m, WPARAM w, LPARAM l) { OnSpacesNotification(m, w, l); }));
  return spaces_.get();
}

CWnd* ServerModel::FilesWindow() {
  if (!files_)
    files_.reset(new NotificationWindow(
        "critical files", [this](UINT m, WPARAM w, LPARAM l) { OnFilesNotification(m, w, l); }));
  return files_.get();
}

void ServerModel::clear(int all) {
  // Before the windows go, because the subscriptions post to them.
  HangUp();
  services_.reset();
  spaces_.reset();
  files_.reset();
  if (all) IObject::clear(all);
}

void ServerModel::Changed(Aspect aspect) {
  // The enum value is the index, so kAspects must keep the enum's order: Aspect::Users is 3 and
  // takes the fourth entry. The table is static, so the pointer stays valid after the call; the
  // cast only fits the parameter, and AspectOf just reads.
  changed(const_cast<Aspect*>(&kAspects[static_cast<int>(aspect)]));
}

Aspect ServerModel::AspectOf(void* aspect) { return *static_cast<const Aspect*>(aspect); }

bool ServerModel::IsDue(ULONGLONG now) const {
  return (link_ == Link::Waiting || link_ == Link::Lost) && now >= retryAt_;
}

void ServerModel::RetryNow() {
  // 0 is below any tick count, so IsDue holds at once. In the other states retryAt_ has no
  // meaning.
  if (link_ == Link::Waiting || link_ == Link::Lost) retryAt_ = 0;
}

void ServerModel::ConnectInteractively() {
  // While Connecting, the connector's attempt is still under way and a second one must not start.
  if (link_ == Link::Connected || link_ == Link::Connecting) return;
  // Comes first, because the connect call itself takes no client type.
  cfSetClientType(clientType_);
  int status = 0;
  if (cfConnectToServer(name_, &status, kLoginOrDialog) != 0)
    Failed(status);
  else
    Connected();
}

void ServerModel::ConnectStarted() {
  link_ = Link::Connecting;
  Changed(Aspect::Link);
}

void ServerModel::ConnectFinished(bool connected, int status) {
  if (connected)
    Connected();
  else
    Failed(status);
}

void ServerModel::Connected() {
  link_ = Link::Connected;
  lastStatus_ = 0;
  backoff_.Reset();
  databasesRead_ = false;  // read by the first subscription step
  // Read before the announcements, so that dependents find the new identity in Data().
  ReadIdentity();
  Changed(Aspect::Link);
  Changed(Aspect::Identity);
  // Reports asked for earlier had to wait for a connection of this client type, which
  // SwitchClientType brings about.
  if (reportsPending_ && clientType_ == kReportsConsole) AskReports();
}

void ServerModel::Failed(int status) {
  lastStatus_ = status;
  if (IsLoginFailure(status)) {
    // IsDue passes over this state, so idle work does not repeat a login that cannot succeed.
    link_ = Link::NeedsLogin;
  } else {
    link_ = Link::Waiting;
    WaitForNextAttempt();
  }
  Changed(Aspect::Link);
}

// An absolute time on the clock IsDue is given: at tick 100000 a back-off of 5000 yields 105000.
void ServerModel::WaitForNextAttempt() { retryAt_ = GetTickCount64() + backoff_.Next(); }

void ServerModel::HangUp() {
  if (link_ == Link::Connected) {
    // Subscriptions are ended while the connection still exists.
    CeaseAll();
    int status = 0;
    cfDisconnectFromServer(name_, &status);
  }
  link_ = Link::Offline;
  data_.Clear();
}

void ServerModel::Disconnect() {
  HangUp();
  Changed(Aspect::Link);
}

void ServerModel::OnLost() {
  // A repeated report, or one that comes after the user disconnected, must not start another
  // back-off or bring an offline server back.
  if (link_ != Link::Connected) return;
  // The agent has disconnected the server already: its subscriptions went with it.
  subscribed_ = 0;
  link_ = Link::Lost;
  lastStatus_ = 0;
  WaitForNextAttempt();
  // Cleared before the announcement, so that no dependent reads lists of the lost connection.
  data_.Clear();
  Changed(Aspect::Link);
}

// Unlike HangUp it keeps data_, so the views still have the old lists to show until new ones
// arrive.
void ServerModel::SwitchClientType(int clientType) {
  if (clientType_ == clientType) return;
  if (link_ == Link::Connected) {
    CeaseAll();
    int status = 0;
    cfDisconnectFromServer(name_, &status);
  }
  clientType_ = clientType;
  link_ = Link::Waiting;
  // Due at once: the directory's idle work reconnects the server with the new client type.
  retryAt_ = 0;
  Changed(Aspect::Link);
}

void ServerModel::ReadIdentity() {
  ServerIdentity& id = data_.identity;
  int isVersion2 = 0;
  int status = 0;
  cfGetServerVersionString(name_, &id.agentVersion);
  cfGetDBMSVersion(name_, &id.dbmsVersion);
  cfGetServerType(name_, &id.serverType);
  cfGetServerOpSys(name_, &id.opSys);
  cfGetAuthenticatedUserName(name_, &id.user);
  cfGetServerVersion(name_, &isVersion2, &status);
  id.version2 = isVersion2 != 0;
}

void ServerModel::AskMachineName() {
  // Stays null if the agent sets nothing, and delete[] accepts null.
  char* machine = nullptr;
  int status = 0;
  // A failed request leaves a dash, so that it is asked once per connection.
  data_.identity.machine = cfServerMachineName(name_, &machine, &status) == 0 ? machine : "-";
  delete[] machine;  // the agent's buffer: the console frees it
  Changed(Aspect::Identity);
}

void ServerModel::ReadDatabases() {
  CStringArray* names = nullptr;
  int status = 0;
  // The two calls signal success differently: the first by 0, the second by any value that is not
  // negative.
  bool read = clientType_ == kReportsConsole ? cfSnapshotDatabases(name_, &names, &status) == 0
                                             : cfSnapshotSpaceDatabases(name_, nullptr, &names, &status) >= 0;
  CopyStrings(read ? names : nullptr, data_.databases);  // the agent's own list: copied
  // Set after a failure too, which leaves an empty list; Connected resets it.
  databasesRead_ = true;
  Changed(Aspect::Databases);
}

// Only records the wish, for the subscription steps to carry out. Users and sessions, 2 | 4 = 6,
// become 7 with the engine state.
void ServerModel::SetWanted(unsigned services) { wanted_ = services | kEngineService; }

void ServerModel::EngineStateChanged(int state) {
  data_.engineState = state;
  Changed(Aspect::Engine);
}

void ServerModel::SessionKilled(int sessionID) {
  // Announces nothing when the session is no longer listed, as after a newer snapshot.
  if (data_.sessions.RemoveFirst([sessionID](Session* s) { return s->GetSessionID() == sessionID; }))
    Changed(Aspect::Sessions);
}

void ServerModel::AlertCleared(int alertID) {
  // Also called for the agent's own notification. Whichever comes second finds no such alert and
  // stays silent.
  if (data_.alerts.RemoveFirst([alertID](Alert* a) { return a->GetUniqueID() == alertID; })) Changed(Aspect::Alerts);
}

void ServerModel::BackupRequested(int requestID) {
  data_.backup.requestID = requestID;
  // Back to "none yet", so that the previous request's progress is not taken for this one's.
  data_.backup.progressStatus = -1;
  data_.backup.progress = 0;
  ReadQueue();  // the request joined the queue; the Server Agent tells of changes after this one
}

IMPLEMENT_DYNCREATE(ModelObserver, IObject)

ModelObserver::ModelObserver() = default;
ModelObserver::~ModelObserver() = default;

ModelObserver* ModelObserver::create(Callback callback) {
  auto* observer = static_cast<ModelObserver*>(createByRecord(RUNTIME_CLASS(ModelObserver)));
  observer->callback_ = std::move(callback);
  return observer;
}

void ModelObserver::update(IObject* model, void* aspect) {
  // The cast requires that the observer is registered with ServerModel objects only.
  if (callback_) callback_(static_cast<ServerModel*>(model), ServerModel::AspectOf(aspect));
}

void ModelObserver::clear(int all) {
  // An update that still arrives after this does nothing, and whatever the callback captured is
  // released.
  callback_ = nullptr;
  if (all) IObject::clear(all);
}

// The subscriptions of a server model: each wanted service acquired (its
// snapshot becomes the model's data), each one no longer wanted ceased.
#include "model/server_model.h"

namespace {

// The order matters: SubscriptionStep takes the first difference it meets in this list, so a
// service further down waits for those above it. CeaseAll and the step see only what is listed
// here, so a service left out would be neither acquired by the step nor ceased.
const unsigned kServices[] = {kEngineService, kUsersService, kSessionsService, kAlertsService, kSpacesService,
                              kBackupService};

void CopyQueue(const BarQueue& queue, std::vector<BackupEntry>& to) {
  to.clear();
  for (int i = 0; i < queue.GetSize(); ++i) {
    const BarQueueEntry* e = queue.GetEntry(i);
    to.push_back({e->GetFirstValue(), e->GetSecondValue(), e->GetThirdValue(), e->GetFourthValue(),
                  e->GetFifthValue(), e->GetFirstText(), e->GetSecondText()});
  }
}

}  // namespace

// A mask over wanted_: a reports console loses the spaces bit, any other client type keeps every
// bit. Spaces can therefore stay in wanted_ while the client type changes, and count again once it
// changes back.
unsigned ServerModel::Available() const {
  return clientType_ == kReportsConsole ? ~static_cast<unsigned>(kSpacesService) : ~0u;
}

// Tests the same conditions as SubscriptionStep, so the two must be changed together. The
// exclusive or leaves the bits that differ: with engine and users wanted and only engine
// subscribed, the users bit remains and a step is due; equal sets give 0.
bool ServerModel::NeedsSubscriptionStep() const {
  if (link_ != Link::Connected) return false;
  if (!databasesRead_ || !(subscribed_ & kEngineService)) return true;
  if ((wanted_ & kViewServices) && data_.identity.machine.IsEmpty()) return true;
  return ((wanted_ & Available()) ^ subscribed_) != 0;
}

// Does at most one thing per call and returns, so reaching the wanted set takes repeated calls.
// The engine state comes first, then the databases, then the machine name if a view service is
// wanted; only after these are the other services compared.
void ServerModel::SubscriptionStep() {
  if (link_ != Link::Connected) return;
  if (!(subscribed_ & kEngineService)) {
    Acquire(kEngineService);
    return;
  }
  if (!databasesRead_) {
    ReadDatabases();
    return;
  }
  if ((wanted_ & kViewServices) && data_.identity.machine.IsEmpty()) {
    AskMachineName();
    return;
  }
  const unsigned wanted = wanted_ & Available();
  for (unsigned service : kServices) {
    if ((wanted & service) && !(subscribed_ & service)) {
      Acquire(service);
      return;
    }
    if (!(wanted & service) && (subscribed_ & service)) {
      Cease(service);
      return;
    }
  }
}

void ServerModel::CeaseAll() {
  for (unsigned service : kServices)
    if (subscribed_ & service) Cease(service);
}

void ServerModel::Acquire(unsigned service) {
  int status = 0;
  // Marked at once: a service that cannot be acquired is not asked again on
  // this connection (the agent logs why).
  subscribed_ |= service;
  switch (service) {
    case kEngineService:
      // Anything but 0 sets the state to -1, so a value from an earlier connection is not shown as
      // the current one.
      if (cfAcquireEngineState(name_, ServicesWindow(), &data_.engineState, &status) != 0) data_.engineState = -1;
      Changed(Aspect::Engine);
      break;
    case kUsersService: {
      CStringArray* users = nullptr;
      cfAcquireConnectedUsers(name_, ServicesWindow(), &users, &status);
      CopyStrings(users, data_.users);
      delete users;  // the acquired list is the console's
      Changed(Aspect::Users);
      break;
    }
    case kSessionsService: {
      SessionArray* sessions = nullptr;
      cfAcquireSessions(name_, ServicesWindow(), &sessions, &status);
      data_.sessions.Reset(sessions);
      Changed(Aspect::Sessions);
      break;
    }
    case kAlertsService: {
      AlertArray* alerts = nullptr;
      cfAcquireAlerts(name_, ServicesWindow(), &alerts, &status);
      data_.alerts.Reset(alerts);
      // The setups have no service bit of their own; they are read again whenever the alerts are
      // acquired.
      RefreshSetups();
      Changed(Aspect::Alerts);
      break;
    }
    case kSpacesService: {
      SpaceArray* spaces = nullptr;
      const bool acquired = cfAcquireSpaces(name_, SpacesWindow(), &spaces, &status) >= 0;
      data_.spaces.Reset(spaces);
      // Must follow the Reset above, because AcquireStorages walks data_.spaces to learn which
      // spaces to ask for.
      if (acquired) AcquireStorages();
      Changed(Aspect::Spaces);
      break;
    }
    case kBackupService:
      ReadQueue();
      RefreshBackup();
      break;
  }
}

// The bit is cleared first and the result of the call is not looked at, so the service counts as
// ceased even if the agent refuses. Users, sessions, alerts and spaces are emptied; the engine
// state and the backup data keep their last values. Changed is not called here.
void ServerModel::Cease(unsigned service) {
  int status = 0;
  subscribed_ &= ~service;
  switch (service) {
    case kEngineService: cfCeaseEngineStateUpdates(name_, &status); break;
    case kUsersService:
      cfCeaseConnectedUserUpdates(name_, &status);
      data_.users.RemoveAll();
      break;
    case kSessionsService:
      cfCeaseSessionsUpdates(name_, &status);
      data_.sessions.Reset();
      break;
    case kAlertsService:
      cfCeaseAlertUpdates(name_, &status);
      data_.alerts.Reset();
      break;
    case kSpacesService:
      // Storage updates are ceased by space name, so this loop has to run before the Reset below
      // empties the list of spaces.
      for (int i = 0; i < data_.spaces.Size(); ++i)
        cfCeaseStorageUpdates(name_, data_.spaces.At(i)->GetName(), &status);
      cfCeaseSpaceUpdates(name_, &status);
      data_.spaces.Reset();
      data_.storages.clear();
      break;
    case kBackupService: cfCeaseQueueUpdates(name_, &status); break;
  }
}

// Each new space list ends the storage subscriptions of the spaces before it.
void ServerModel::AcquireStorages() {
  data_.storages.clear();
  for (int i = 0; i < data_.spaces.Size(); ++i) {
    const char* space = data_.spaces.At(i)->GetName();
    StorageArray* storages = nullptr;
    int status = 0;
    // A space whose storages cannot be acquired gets no entry in the map at all, which differs
    // from an entry with an empty list. A list handed back in spite of the failure is deleted
    // here, as nothing else takes it.
    if (cfAcquireStorages(name_, SpacesWindow(), space, &storages, &status) >= 0)
      data_.storages[space].Reset(storages);
    else
      DeleteList(storages);
  }
  Changed(Aspect::Storages);
}

void ServerModel::ReadQueue() {
  BarQueue queue;
  int status = 0;
  // A failed query leaves the queue read before in place, while the history in RefreshBackup is
  // emptied.
  if (cfQueryOrvBARQueue(name_, ServicesWindow(), &status, &queue) == 0) CopyQueue(queue, data_.backup.queue);
  Changed(Aspect::Backup);
}

void ServerModel::RefreshBackup() {
  BackupState& backup = data_.backup;
  int status = 0;
  BackupHistory* history = nullptr;
  cfGetBackupHistInfo(name_, &status, &history);
  backup.history.clear();
  // A null history or a status other than 0 ends the loop before its first round, so the history
  // stays empty after the clear above.
  for (int i = 0; history && status == 0 && i < history->GetSize(); ++i) {
    BackupHistoryEntry* e = history->GetEntry(i);
    backup.history.push_back({e->GetFirstValue(), e->GetSecondValue().Get(), e->GetThirdValue(), *e->GetText()});
  }
  // Here and in the next line -1 means the setting could not be read, which keeps it apart from a
  // value the server gave.
  if (cfQueryContBkupRunning(name_, &backup.continuous, &status) != 0) backup.continuous = -1;
  if (cfQueryAutoLogBackup(name_, &backup.autoLog, &status) != 0) backup.autoLog = -1;
  Changed(Aspect::Backup);
}

void ServerModel::RefreshSetups() {
  AlertSetupArray* setups = nullptr;
  int status = 0;
  // Emptied before the snapshot, so a failed one leaves no setups instead of old ones.
  data_.setups.Reset();
  if (cfSnapshotAlertSetup(name_, &setups, &status) >= 0 && setups)
    data_.setups.Reset(CopyList(*setups));  // the agent's own list, valid until the next snapshot: copied
  Changed(Aspect::Setups);
}

// A result of 0 means the copy is running, and only that returns true. A result of 1 returns false
// but records no failure. Any other result is a failure: the status if it is not 0, else the
// result itself, so result -2 with status 0 is kept as -2. The status pointer is read and must not
// be null.
bool ServerModel::CopyCriticalFiles(const char* folder, int* status) {
  data_.files = FileCopy();
  data_.files.folder = folder;
  int result = cfBackupCriticalFiles(name_, FilesWindow(), status, folder);
  data_.files.running = result == 0;
  if (result != 0 && result != 1) data_.files.failure = *status ? *status : result;
  Changed(Aspect::Files);
  return result == 0;
}

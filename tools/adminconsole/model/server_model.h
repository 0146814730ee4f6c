// The console's model of one server of the host directory: its connection
// (connected, lost and waiting for the next attempt with a back-off, or
// needing a login), the services the console is subscribed to, and the data
// they brought (server_data.h). Its notifications arrive on message-only
// windows of its own; every change is announced to its dependents (moxbase's
// registry) with the aspect that changed. It runs on the console's thread,
// which makes every cf* call but the silent connection set-ups (the
// directory's connector makes those); the subscriptions are made or ended one
// at a time (SubscriptionStep) in the console's idle time.
#pragma once
#include <memory>

#include "base/moxbase.h"
#include "model/backoff.h"
#include "model/notification_window.h"
#include "model/server_data.h"

// The state of the connection.
enum class Link {
  Waiting,     // the next attempt is due at RetryAt()
  Connecting,  // the connector is setting the connection up
  Connected,
  Lost,        // the agent reported the server lost; the next attempt is due at RetryAt()
  NeedsLogin,  // no saved login works: the user connects (with the login dialog)
  Offline,     // the user disconnected it
};

// What changed, for the dependents.
enum class Aspect { Link, Identity, Engine, Users, Sessions, Alerts, Setups, Spaces, Storages, Backup, Files, Reports,
                    Databases };

// The subscriptions of a server: the engine state always, the others while a
// view shows the server.
enum Service : unsigned {
  kEngineService = 1,
  kUsersService = 2,
  kSessionsService = 4,
  kAlertsService = 8,   // with the alert setups
  kSpacesService = 16,  // with every space's storages
  kBackupService = 32,  // the queue, with the history and the log backup settings
  kViewServices = kUsersService | kSessionsService | kAlertsService | kSpacesService | kBackupService,
};

// The client types the console connects as: administration (every service
// but the reports and databases), and reports (those, without spaces and drives).
const int kAdministrationConsole = 4;
const int kReportsConsole = 1;

class ServerModel : public IObject {
  DECLARE_DYNCREATE(ServerModel)
 public:
  ServerModel();
  ~ServerModel() override;
  // A model of the server of that name, waiting to be connected at once.
  static ServerModel* create(const char* name);

  const CString& Name() const { return name_; }
  Link GetLink() const { return link_; }
  bool IsConnected() const { return link_ == Link::Connected; }
  // The status of the last attempt that failed (0: none).
  int LastStatus() const { return lastStatus_; }
  int Attempts() const { return backoff_.Attempts(); }
  ULONGLONG RetryAt() const { return retryAt_; }
  // Whether an attempt is due (waiting or lost, and its time has come).
  bool IsDue(ULONGLONG now) const;
  int ClientType() const { return clientType_; }
  const ServerData& Data() const { return data_; }
  // The window that report results, backup progress and the queue come to.
  CWnd* ServicesWindow();

  // The user's attempt to connect, with the agent's login dialog when no saved
  // login works; on the console's thread.
  void ConnectInteractively();
  // The connector's silent attempt: it begins, and its result.
  void ConnectStarted();
  void ConnectFinished(bool connected, int status);
  // The next attempt is due at once (the user reloaded the directory).
  void RetryNow();
  // The user's disconnection: the server stays offline until Connect.
  void Disconnect();
  // The agent reports the server lost (message 1145): shown at once, and the
  // next attempt is due after the back-off.
  void OnLost();

  // The services the console wants, made or ended by the subscription steps
  // while connected. The engine state is always wanted.
  void SetWanted(unsigned services);
  unsigned Wanted() const { return wanted_; }
  // Whether a subscription is to be made or ended, or the machine's name asked.
  bool NeedsSubscriptionStep() const;
  // Makes or ends one subscription.
  void SubscriptionStep();

  // Asks for the four reports (database: the schema's) and the mirror status.
  // They need a reports console: the server is connected again as one first
  // (they are asked once it is), and as an administration console once the
  // last report has come.
  void RunReports(const char* database);
  // Whether the reports wait for the reports console's connection.
  bool ReportsPending() const { return reportsPending_; }
  // Reads the alert setups again (after a change).
  void RefreshSetups();
  // Reads the backup history and settings again.
  void RefreshBackup();
  // Copies the critical files into the folder (ending in a separator).
  bool CopyCriticalFiles(const char* folder, int* status);

  // What a console's own successful request changed where no push follows.
  void EngineStateChanged(int state);
  void SessionKilled(int sessionID);
  void AlertCleared(int alertID);
  void BackupRequested(int requestID);

  void clear(int all) override;
  // Tells the dependents (and the aspect's pointer is what they receive).
  void Changed(Aspect aspect);
  static Aspect AspectOf(void* aspect);

 private:
  // server_model.cpp: the connection.
  void Connected();
  void Failed(int status);
  void WaitForNextAttempt();
  // Ceases the subscriptions, disconnects and forgets the data, telling no one.
  void HangUp();
  void ReadIdentity();
  void ReadDatabases();
  void AskMachineName();
  // Connects again as that client type (by the connector, at once), keeping
  // the wanted services.
  void SwitchClientType(int clientType);
  // The reports asked for on the reports console's connection.
  void AskReports();

  CWnd* SpacesWindow();
  CWnd* FilesWindow();

  // server_subscriptions.cpp
  void Acquire(unsigned service);
  void Cease(unsigned service);
  void CeaseAll();
  void AcquireStorages();
  void ReadQueue();
  unsigned Available() const;

  // server_notifications.cpp
  void OnServiceNotification(UINT message, WPARAM wParam, LPARAM lParam);
  void OnSpacesNotification(UINT message, WPARAM wParam, LPARAM lParam);
  void OnFilesNotification(UINT message, WPARAM wParam, LPARAM lParam);
  void OnReport(UINT message, LPARAM lParam);
  void OnBackupProgress(WPARAM status, LPARAM value);

  CString name_;
  Link link_ = Link::Waiting;
  int lastStatus_ = 0;
  Backoff backoff_;
  ULONGLONG retryAt_ = 0;
  int clientType_ = kAdministrationConsole;
  unsigned wanted_ = kEngineService;
  unsigned subscribed_ = 0;
  bool databasesRead_ = false;  // on this connection
  bool reportsPending_ = false;
  CString reportsDatabase_;
  ServerData data_;
  std::unique_ptr<NotificationWindow> services_;
  std::unique_ptr<NotificationWindow> spaces_;
  std::unique_ptr<NotificationWindow> files_;
};

// A dependent of server models: hands each change to a callback.
class ModelObserver : public IObject {
  DECLARE_DYNCREATE(ModelObserver)
 public:
  using Callback = std::function<void(ServerModel* model, Aspect aspect)>;

  ModelObserver();
  ~ModelObserver() override;
  static ModelObserver* create(Callback callback);

  void update(IObject* model, void* aspect) override;
  void clear(int all) override;

 private:
  Callback callback_;
};

// A model of a server's monitored state: the engine state, the two cooperative
// locks (engine state changes, alert setups), connected users, sessions with
// their SQL, alerts and alert setups. It answers those services' requests on a
// Simulator and pushes their updates. Texts go out tagged with the server's own
// locale when tags are on.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "simulator.h"

namespace agentsim {

class ServicesModel {
 public:
  // Installs the handlers on the simulator; messages name serverName.
  ServicesModel(Simulator& simulator, std::string serverName);
  ServicesModel(const ServicesModel&) = delete;
  ServicesModel& operator=(const ServicesModel&) = delete;

  // Whether texts carry tags, and the locale that names their code set.
  void SetTexts(bool tags, const std::string& serverLocale);

  // The engine state; a change from the model pushes 1004 when asked to.
  int EngineStateValue();
  void SetEngineState(int state, bool push);
  // Pushes 1004 with that status (and the state unchanged).
  void PushEngineStatus(int status);
  // A status other than 0 refuses every change request with it.
  void RefuseChanges(int status);

  // The holder of a lock (empty names: free). Another console asking gets
  // 6028 (engine state) or 6000 (alert setups) and these names.
  void HoldEngineLock(const std::string& user, const std::string& machine);
  void HoldSetupLock(const std::string& user, const std::string& machine);
  // A status other than 0 refuses the engine lock with it, without names.
  void RefuseEngineLock(int status);
  std::string EngineLockHolder();
  std::string SetupLockHolder();

  // Connected users; a change pushes 1011 when asked to.
  void SetUsers(const std::vector<std::string>& users, bool push);
  std::vector<std::string> Users();

  struct SessionEntry {
    int32_t id;
    std::string user, owner;
    int32_t time;
    std::string sql;  // sent without a terminator; empty: the 8-byte (41 tagged) reply
  };
  // Sessions; a change pushes 1022 when asked to. Unknown ids are refused with
  // 6020 (SQL) and 6021 (kill).
  void SetSessions(const std::vector<SessionEntry>& sessions, bool push);
  // Pushes 1022 with that status alone.
  void PushSessionsStatus(int status);
  std::vector<int32_t> SessionIds();
  std::vector<SessionEntry> Sessions();
  // The payload of the last message to users (2000).
  std::string LastDialogue();

  // How an alert's argument area is filled: the text of types whose format has
  // "%s" (after a number for type 1001), or a number.
  enum class Area { Text, NumberAndText, Number, Empty };
  struct AlertEntry {
    int32_t id, type, category;
    Area area;
    std::string text;
    int32_t number, time;
  };
  void SetAlerts(const std::vector<AlertEntry>& alerts);
  // Pushes 1030 for a new alert (kept in the list) and 1044 for a cleared one.
  void FireAlert(const AlertEntry& alert);
  void ClearAlert(int32_t id);
  std::vector<int32_t> AlertIds();

  struct SetupEntry {
    int32_t type, enabled, miscInt, condition;
    std::string execute;  // empty: no execute notification
    std::vector<std::string> users;
  };
  void SetSetups(const std::vector<SetupEntry>& setups);
  // The payload of the last setup change (1039).
  std::string LastSetupChange();
  std::vector<SetupEntry> Setups();

 private:
  struct Holder {
    std::string user, machine;
  };
  Reply Lock(const Request& request, Holder& holder, int32_t heldStatus);
  std::string Text(const std::string& text, int width);
  std::string TextOf(const std::string& payload, size_t offset, int width);
  void InstallListHandlers();
  std::string UsersPayload();
  std::string SessionsPayload();
  std::string AlertRecord(const AlertEntry& alert);
  std::string AlertsPayload();
  std::string SetupsPayload();
  // Under the mutex: a change (1039) takes the place of the setup of its
  // alert type, as a server applies it. A change of a type the model does not
  // have, or one shorter than what it announces, changes nothing.
  void ApplySetupChange(const std::string& payload);

  Simulator& sim_;
  std::string server_;
  std::mutex mutex_;
  bool tags_ = false;
  std::string serverLocale_ = "en_us.8859-1";
  int state_ = 0;
  int changeRefusal_ = 0;
  int engineLockRefusal_ = 0;
  Holder engineLock_, setupLock_;
  std::vector<std::string> users_;
  std::vector<SessionEntry> sessions_;
  std::string lastDialogue_;
  std::vector<AlertEntry> alerts_;
  std::vector<SetupEntry> setups_;
  std::string lastSetupChange_;
};

}  // namespace agentsim

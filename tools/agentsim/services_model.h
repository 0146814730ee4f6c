// A model of a server's engine state and of the two cooperative locks (engine
// state changes, alert setups), answering the requests of those services on a
// Simulator and pushing their updates. Texts go out tagged with the server's
// own locale when tags are on.
#pragma once
#include <mutex>
#include <string>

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

 private:
  struct Holder {
    std::string user, machine;
  };
  Reply Lock(const Request& request, Holder& holder, int32_t heldStatus);
  std::string Text(const std::string& text, int width);
  std::string TextOf(const std::string& payload, size_t offset, int width);

  Simulator& sim_;
  std::string server_;
  std::mutex mutex_;
  bool tags_ = false;
  std::string serverLocale_ = "en_us.8859-1";
  int state_ = 0;
  int changeRefusal_ = 0;
  int engineLockRefusal_ = 0;
  Holder engineLock_, setupLock_;
};

}  // namespace agentsim

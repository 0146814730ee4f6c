/*
 * Keeps the monitored state in memory and serves it in two directions. Handlers registered by the
 * constructor answer a console's requests from the lists and locks, and setters called from
 * outside change the same members and, where asked or by their nature, push the news to consoles.
 * One mutex guards these members. It is not recursive, so methods that lock it, such as the
 * payload builders for users, sessions and alerts, must be called after the caller has let it go.
 */
#include "services_model.h"

#include "agent/core/wire.h"
#include "agent/core/wire_cursor.h"
#include "payload_bytes.h"

namespace agentsim {

ServicesModel::ServicesModel(Simulator& simulator, std::string serverName)
    : sim_(simulator), server_(std::move(serverName)) {
  // The handlers keep a pointer to this object, so it must outlive the simulator's use of them.
  sim_.Handle(1000, [this](const Request&) { return Reply::Status(0, Ints({EngineStateValue()})); });
  sim_.Handle(1002, [](const Request&) { return Reply::Status(0); });
  sim_.Handle(1103, [this](const Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A refusal leaves the state as it was and sends no payload.
    if (changeRefusal_) return Reply::Status(changeRefusal_);
    state_ = IntAt(request.payload, 0);
    return Reply::Status(0, Ints({state_}));
  });
  // Unlike 1103, the reply holds only a status; the new state goes out as a push of 1119, sent
  // before the reply is returned. A refused change pushes nothing.
  sim_.Handle(1118, [this](const Request& request) {
    int refusal, state;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      refusal = changeRefusal_;
      if (!refusal) state_ = IntAt(request.payload, 0);
      state = state_;
    }
    if (!refusal) sim_.Push(1119, server_, Ints({0, state}));
    return Reply::Status(refusal);
  });
  sim_.Handle(1006, [this](const Request& request) {
    // Copied out in a scope of its own because Lock takes mutex_ itself and would otherwise
    // deadlock.
    int refusal;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      refusal = engineLockRefusal_;
    }
    return refusal ? Reply::Status(refusal) : Lock(request, engineLock_, 6028);
  });
  sim_.Handle(1008, [this](const Request&) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Frees the lock without looking at who asks.
    engineLock_ = Holder();
    return Reply::Status(0);
  });
  sim_.Handle(1038, [this](const Request& request) { return Lock(request, setupLock_, 6000); });
  sim_.Handle(1042, [this](const Request&) {
    std::lock_guard<std::mutex> lock(mutex_);
    setupLock_ = Holder();
    return Reply::Status(0);
  });
  InstallListHandlers();
}

void ServicesModel::InstallListHandlers() {
  // Makes a handler that gives the same status to every request, for messages that need no work
  // here.
  auto status = [](int32_t value) { return [value](const Request&) { return Reply::Status(value); }; };
  sim_.Handle(1013, [this](const Request&) { return Reply::Status(0, UsersPayload()); });
  sim_.Handle(1014, status(0));
  sim_.Handle(1020, [this](const Request&) { return Reply::Status(0, SessionsPayload()); });
  sim_.Handle(1023, status(0));
  // The reply is a zero, an empty text of width 0, which adds only the tag when tags are on, and
  // then the SQL.
  sim_.Handle(1025, [this](const Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const SessionEntry& s : sessions_)
      if (s.id == IntAt(request.payload, 0)) return Reply::Status(0, Ints({0}) + Text("", 0) + s.sql);
    return Reply::Status(6020);
  });
  sim_.Handle(1107, [this](const Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < sessions_.size(); ++i) {
      if (sessions_[i].id == IntAt(request.payload, 0)) {
        sessions_.erase(sessions_.begin() + static_cast<long>(i));
        // Returns right after the erase, so one entry goes at most. No session push follows from
        // here.
        return Reply::Status(0);
      }
    }
    return Reply::Status(6021);
  });
  sim_.Handle(2000, [this](const Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    lastDialogue_ = request.payload;
    return Reply::Status(0);
  });
  sim_.Handle(1036, [this](const Request&) { return Reply::Status(0, AlertsPayload()); });
  sim_.Handle(1037, status(0));
  sim_.Handle(1040, [this](const Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < alerts_.size(); ++i)
      if (alerts_[i].id == IntAt(request.payload, 0)) alerts_.erase(alerts_.begin() + static_cast<long>(i));
    // An id not in the list gets 0 too, unlike the kill of an unknown session.
    return Reply::Status(0);
  });
  sim_.Handle(1041, [this](const Request&) { return Reply::Status(0, SetupsPayload()); });
  sim_.Handle(1039, [this](const Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Kept before it is applied, so LastSetupChange shows even a change that has no effect on the
    // setups.
    lastSetupChange_ = request.payload;
    ApplySetupChange(request.payload);
    return Reply::Status(0);
  });
  sim_.Handle(1048, [this](const Request& request) {
    std::string name = TextOf(request.payload, 0, kMachineWidth);
    // At least one character must come before the ending, and case counts: "a.exe" passes, ".exe"
    // and "a.EXE" get 6050.
    bool valid = name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0;
    return Reply::Status(valid ? 0 : 6050);
  });
}

void ServicesModel::SetUsers(const std::vector<std::string>& users, bool push) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    users_ = users;
  }
  // Built after the scope above has released the mutex, since UsersPayload locks it again. The
  // leading 0 is the status.
  if (push) sim_.Push(1011, server_, Ints({0}) + UsersPayload());
}

std::vector<std::string> ServicesModel::Users() {
  std::lock_guard<std::mutex> lock(mutex_);
  return users_;
}

std::string ServicesModel::UsersPayload() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The count comes first and tells how many fixed-width names follow; an empty list is the count
  // 0 alone.
  std::string payload = Ints({static_cast<int32_t>(users_.size())});
  for (const std::string& user : users_) payload += Text(user, kNameWidth);
  return payload;
}

void ServicesModel::SetSessions(const std::vector<SessionEntry>& sessions, bool push) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_ = sessions;
  }
  // Sends the same body as the answer to 1020, after a status of 0, so a push always carries the
  // whole list.
  if (push) sim_.Push(1022, server_, Ints({0}) + SessionsPayload());
}

void ServicesModel::PushSessionsStatus(int status) { sim_.Push(1022, server_, Ints({status})); }

std::vector<int32_t> ServicesModel::SessionIds() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<int32_t> ids;
  for (const SessionEntry& s : sessions_) ids.push_back(s.id);
  return ids;
}

std::vector<ServicesModel::SessionEntry> ServicesModel::Sessions() {
  std::lock_guard<std::mutex> lock(mutex_);
  return sessions_;
}

std::string ServicesModel::LastDialogue() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastDialogue_;
}

// The SQL is left out of the records; a console asks for it by id with 1025.
std::string ServicesModel::SessionsPayload() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string payload = Ints({static_cast<int32_t>(sessions_.size())});
  for (const SessionEntry& s : sessions_)
    payload += Ints({s.id}) + Text(s.user, 27) + Text(s.owner, 27) + Ints({s.time, 0});
  return payload;
}

// Replaces the list silently; only FireAlert and ClearAlert push.
void ServicesModel::SetAlerts(const std::vector<AlertEntry>& alerts) {
  std::lock_guard<std::mutex> lock(mutex_);
  alerts_ = alerts;
}

void ServicesModel::FireAlert(const AlertEntry& alert) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    alerts_.push_back(alert);
  }
  // Only the new alert is sent, not the list.
  sim_.Push(1030, server_, Ints({0}) + AlertRecord(alert));
}

void ServicesModel::ClearAlert(int32_t id) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < alerts_.size(); ++i)
      if (alerts_[i].id == id) alerts_.erase(alerts_.begin() + static_cast<long>(i));
  }
  // Pushed even when no alert had that id.
  sim_.Push(1044, server_, Ints({0, id}));
}

std::vector<int32_t> ServicesModel::AlertIds() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<int32_t> ids;
  for (const AlertEntry& a : alerts_) ids.push_back(a.id);
  return ids;
}

// Must not lock mutex_, because AlertsPayload calls it for each alert with the mutex held.
std::string ServicesModel::AlertRecord(const AlertEntry& alert) {
  // The argument area is as wide as a text field of 257, whatever it holds.
  size_t width = static_cast<size_t>(TaggedWidth(kMachineWidth, tags_));
  std::string area;
  switch (alert.area) {
    case Area::Text: area = Text(alert.text, kMachineWidth); break;
    case Area::NumberAndText: area = Ints({alert.number}) + Text(alert.text, 253); break;
    case Area::Number: area = Ints({alert.number}); break;
    case Area::Empty: break;
  }
  // Pads short areas with zeros so that the time stands at the same offset in every record.
  // Without tags, a number and its text fill the area exactly, 4 + 253 = 257, while a number alone
  // is followed by 253 zeros.
  area.resize(width, '\0');
  return Ints({alert.id, alert.type, alert.category}) + area + Ints({alert.time});
}

std::string ServicesModel::AlertsPayload() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string payload = Ints({static_cast<int32_t>(alerts_.size())});
  for (const AlertEntry& a : alerts_) payload += AlertRecord(a);
  return payload;
}

void ServicesModel::SetSetups(const std::vector<SetupEntry>& setups) {
  std::lock_guard<std::mutex> lock(mutex_);
  setups_ = setups;
}

std::string ServicesModel::LastSetupChange() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastSetupChange_;
}

std::vector<ServicesModel::SetupEntry> ServicesModel::Setups() {
  std::lock_guard<std::mutex> lock(mutex_);
  return setups_;
}

std::string ServicesModel::SetupsPayload() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string payload = Ints({static_cast<int32_t>(setups_.size())});
  for (const SetupEntry& s : setups_) {
    // Counts kinds of notification, not receivers: a setup with a program and three users
    // announces 2. Then come 1 and the program, 2 and 3, and the three names. The count must agree
    // with the two blocks below, which test the same conditions.
    int32_t notifications = (s.execute.empty() ? 0 : 1) + (s.users.empty() ? 0 : 1);
    payload += Ints({s.type, s.enabled, s.miscInt, s.condition, notifications});
    if (!s.execute.empty()) payload += Ints({1}) + Text(s.execute, kMachineWidth);
    if (!s.users.empty()) {
      payload += Ints({2, static_cast<int32_t>(s.users.size())});
      for (const std::string& user : s.users) payload += Text(user, kMachineWidth);
    }
  }
  return payload;
}

// The lists hold plain strings, so the new settings take effect with the next text written, and
// requests are read by the same tag setting.
void ServicesModel::SetTexts(bool tags, const std::string& serverLocale) {
  std::lock_guard<std::mutex> lock(mutex_);
  tags_ = tags;
  serverLocale_ = serverLocale;
}

int ServicesModel::EngineStateValue() {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

// Not subject to RefuseChanges, which holds only for changes asked for by 1103 and 1118.
void ServicesModel::SetEngineState(int state, bool push) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = state;
  }
  if (push) sim_.Push(1004, server_, Ints({0, state}));
}

// EngineStateValue locks for itself, so no lock is taken here.
void ServicesModel::PushEngineStatus(int status) { sim_.Push(1004, server_, Ints({status, EngineStateValue()})); }

void ServicesModel::RefuseChanges(int status) {
  std::lock_guard<std::mutex> lock(mutex_);
  changeRefusal_ = status;
}

// Puts the new holder in place whoever had the lock before.
void ServicesModel::HoldEngineLock(const std::string& user, const std::string& machine) {
  std::lock_guard<std::mutex> lock(mutex_);
  engineLock_ = Holder{user, machine};
}

void ServicesModel::HoldSetupLock(const std::string& user, const std::string& machine) {
  std::lock_guard<std::mutex> lock(mutex_);
  setupLock_ = Holder{user, machine};
}

void ServicesModel::RefuseEngineLock(int status) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Tested before Lock is reached, so while it is set even the present holder is refused. 0 lifts
  // it.
  engineLockRefusal_ = status;
}

std::string ServicesModel::EngineLockHolder() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A free lock reads as "@".
  return engineLock_.user + "@" + engineLock_.machine;
}

std::string ServicesModel::SetupLockHolder() {
  std::lock_guard<std::mutex> lock(mutex_);
  return setupLock_.user + "@" + setupLock_.machine;
}

// Grants a lock or names its holder. The holder is passed by reference but read only under the
// mutex taken here, so callers must not hold it.
Reply ServicesModel::Lock(const Request& request, Holder& holder, int32_t heldStatus) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The asking console's names: texts of 19 and 257 bytes, each tagged when tags are on.
  std::string user = TextOf(request.payload, 0, kNameWidth);
  // The machine starts after the whole user field, tag included, so the offset moves with tags_.
  std::string machine = TextOf(request.payload, static_cast<size_t>(TaggedWidth(kNameWidth, tags_)), kMachineWidth);
  bool free = holder.user.empty() && holder.machine.empty();
  // Asking again from the same console succeeds. Both names must match: with ann on m1 as holder,
  // ann on m2 gets heldStatus with "ann" and "m1".
  if (free || (holder.user == user && holder.machine == machine)) {
    holder = Holder{user, machine};
    return Reply::Status(0);
  }
  return Reply::Status(heldStatus, Text(holder.user, kNameWidth) + Text(holder.machine, kMachineWidth));
}

// Every text in a payload passes through here, so tags and code set are decided in one place. It
// reads tags_ and serverLocale_ without locking, as several callers already hold the mutex.
std::string ServicesModel::Text(const std::string& text, int width) {
  WireWriter out;
  out.PutTagged(text.c_str(), width, tags_, serverLocale_.c_str());
  return std::string(out.Data(), static_cast<size_t>(out.Size()));
}

std::string ServicesModel::TextOf(const std::string& payload, size_t offset, int width) {
  // The tag is stepped over, not read.
  size_t at = offset + (tags_ ? kLocaleWidth : 0);
  // A field that isn't there in full gives an empty string, even if just one byte is missing.
  if (payload.size() < at + static_cast<size_t>(width)) return std::string();
  // Room for the widest field in use, so width must not exceed kMachineWidth.
  char text[kMachineWidth + 1];
  ReadField(text, sizeof text, payload.data() + at, width);
  return text;
}

}  // namespace agentsim

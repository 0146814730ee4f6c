#include "services_model.h"

#include "agent/core/wire.h"
#include "agent/core/wire_cursor.h"

namespace agentsim {

namespace {

std::string Ints(std::initializer_list<int32_t> values) {
  WireWriter out;
  for (int32_t v : values) out.PutInt32(v);
  return std::string(out.Data(), static_cast<size_t>(out.Size()));
}

int32_t IntAt(const std::string& payload, size_t offset) {
  return payload.size() >= offset + 4 ? GetInt32(payload.data() + offset) : 0;
}

}  // namespace

ServicesModel::ServicesModel(Simulator& simulator, std::string serverName)
    : sim_(simulator), server_(std::move(serverName)) {
  sim_.Handle(1000, [this](const Request&) { return Reply::Status(0, Ints({EngineStateValue()})); });
  sim_.Handle(1002, [](const Request&) { return Reply::Status(0); });
  sim_.Handle(1103, [this](const Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (changeRefusal_) return Reply::Status(changeRefusal_);
    state_ = IntAt(request.payload, 0);
    return Reply::Status(0, Ints({state_}));
  });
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
    int refusal;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      refusal = engineLockRefusal_;
    }
    return refusal ? Reply::Status(refusal) : Lock(request, engineLock_, 6028);
  });
  sim_.Handle(1008, [this](const Request&) {
    std::lock_guard<std::mutex> lock(mutex_);
    engineLock_ = Holder();
    return Reply::Status(0);
  });
  sim_.Handle(1038, [this](const Request& request) { return Lock(request, setupLock_, 6000); });
  sim_.Handle(1042, [this](const Request&) {
    std::lock_guard<std::mutex> lock(mutex_);
    setupLock_ = Holder();
    return Reply::Status(0);
  });
}

void ServicesModel::SetTexts(bool tags, const std::string& serverLocale) {
  std::lock_guard<std::mutex> lock(mutex_);
  tags_ = tags;
  serverLocale_ = serverLocale;
}

int ServicesModel::EngineStateValue() {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

void ServicesModel::SetEngineState(int state, bool push) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = state;
  }
  if (push) sim_.Push(1004, server_, Ints({0, state}));
}

void ServicesModel::PushEngineStatus(int status) { sim_.Push(1004, server_, Ints({status, EngineStateValue()})); }

void ServicesModel::RefuseChanges(int status) {
  std::lock_guard<std::mutex> lock(mutex_);
  changeRefusal_ = status;
}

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
  engineLockRefusal_ = status;
}

std::string ServicesModel::EngineLockHolder() {
  std::lock_guard<std::mutex> lock(mutex_);
  return engineLock_.user + "@" + engineLock_.machine;
}

Reply ServicesModel::Lock(const Request& request, Holder& holder, int32_t heldStatus) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The asking console's names: texts of 19 and 257 bytes, each tagged when tags are on.
  std::string user = TextOf(request.payload, 0, kNameWidth);
  std::string machine = TextOf(request.payload, static_cast<size_t>(TaggedWidth(kNameWidth, tags_)), kMachineWidth);
  bool free = holder.user.empty() && holder.machine.empty();
  if (free || (holder.user == user && holder.machine == machine)) {
    holder = Holder{user, machine};
    return Reply::Status(0);
  }
  return Reply::Status(heldStatus, Text(holder.user, kNameWidth) + Text(holder.machine, kMachineWidth));
}

std::string ServicesModel::Text(const std::string& text, int width) {
  WireWriter out;
  out.PutTagged(text.c_str(), width, tags_, serverLocale_.c_str());
  return std::string(out.Data(), static_cast<size_t>(out.Size()));
}

std::string ServicesModel::TextOf(const std::string& payload, size_t offset, int width) {
  size_t at = offset + (tags_ ? kLocaleWidth : 0);
  if (payload.size() < at + static_cast<size_t>(width)) return std::string();
  char text[kMachineWidth + 1];
  ReadField(text, sizeof text, payload.data() + at, width);
  return text;
}

}  // namespace agentsim

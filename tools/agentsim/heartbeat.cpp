// The simulator's life signs: periodic heartbeats on every update connection,
// the going-away message, and bursts of pushed messages.
#include <chrono>

#include "agent/core/update_codes.h"
#include "agent/core/wire.h"
#include "simulator.h"

namespace agentsim {

void Simulator::StartHeartbeats(const std::string& serverName, int intervalSeconds) {
  // Has to come before the lock, which StopHeartbeats takes itself. It also joins an earlier
  // thread; assigning to a std::thread that is still joinable would end the process.
  StopHeartbeats();
  std::lock_guard<std::mutex> lock(mutex_);
  beatName_ = serverName;
  beatSeconds_ = intervalSeconds;
  beating_ = true;
  beatThread_ = std::thread([this] { BeatLoop(); });
}

void Simulator::StopHeartbeats() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    beating_ = false;
    beatChanged_.notify_all();
  }
  // Joins after the lock is released, because BeatLoop must take mutex_ again to see the cleared
  // flag and return.
  if (beatThread_.joinable()) beatThread_.join();
}

void Simulator::BeatLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (beating_) {
    // BeatAll locks mutex_ itself, so the loop lets go of it first. The first heartbeat goes out
    // at once, before any wait.
    lock.unlock();
    BeatAll();
    lock.lock();
    // Clearing beating_ ends the wait early, so a stop need not sit out the interval. An interval
    // of 0 or less waits one second.
    beatChanged_.wait_for(lock, std::chrono::seconds(beatSeconds_ > 0 ? beatSeconds_ : 1), [this] { return !beating_; });
  }
}

void Simulator::BeatAll() {
  std::vector<std::shared_ptr<Session>> sessions;
  std::string payload(4, '\0');
  std::string name;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The copied pointers keep the sessions alive while the sends run without the lock.
    sessions = sessions_;
    PutInt32(&payload[0], beatSeconds_);
    name = beatName_;
  }
  std::string message = MessageBytes(kPushHeartbeat, name, payload);
  for (auto& session : sessions) SendUpdate(session, message);
}

bool Simulator::GoAway(const std::string& serverName) { return Push(kPushGoingAway, serverName, std::string()); }

// Joins count copies of the message into one buffer and hands it over in a single SendUpdate, to
// the last session in the list only; false when there is none.
bool Simulator::PushBurst(int32_t code, const std::string& serverName, const std::string& payload, int count) {
  std::string one = MessageBytes(code, serverName, payload);
  std::string all;
  all.reserve(one.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) all += one;
  std::shared_ptr<Session> session;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sessions_.empty()) return false;
    session = sessions_.back();
  }
  return SendUpdate(session, all);
}

}  // namespace agentsim

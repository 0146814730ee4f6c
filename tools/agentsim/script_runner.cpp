/*
 * Works through the parsed steps in order, with next_ as the only position. RunOpening carries out
 * the leading steps on the caller's thread, and Start then hands next_ over to a thread that goes
 * on from there, so RunOpening must be finished before Start. Execute sends waiting steps to the
 * wait methods and the others to Apply, which acts on the simulator or, through ApplyToModels, on
 * the sample server's models. mutex_ guards stopped_ and the await counters, which typed steps
 * share with the script's own.
 */
#include "script_runner.h"

#include <chrono>
#include <ctime>

namespace agentsim {

namespace {

using Kind = Step::Kind;

// How often a wait for a request or a console looks whether the runner stopped.
const DWORD kAwaitSliceMs = 100;

// The first three numbers are needed for every alert; the fourth is read only when hasNumber is
// set. The alert is stamped with the time the step runs, so a repeated step fires with a new time.
ServicesModel::AlertEntry AlertOf(const Step& step) {
  ServicesModel::AlertEntry alert{step.numbers[0], step.numbers[1], step.numbers[2],
                                  step.hasNumber ? ServicesModel::Area::NumberAndText : ServicesModel::Area::Text,
                                  step.texts[0], step.hasNumber ? step.numbers[3] : 0,
                                  static_cast<int32_t>(std::time(nullptr))};
  return alert;
}

// Where a step comes from, for a report: its script line, or the input.
std::string Where(const Step& step) { return step.line ? "line " + std::to_string(step.line) : "input"; }

// A session arrives (or, with an id already listed, is replaced).
void StartSession(ServicesModel& services, const Step& step) {
  // This is a copy, changed here and handed back whole, because the push carries the full list.
  std::vector<ServicesModel::SessionEntry> sessions = services.Sessions();
  // The one name in the script serves as both user and owner; a missing statement becomes empty
  // SQL.
  ServicesModel::SessionEntry started{step.numbers[0], step.texts[0], step.texts[0],
                                      static_cast<int32_t>(std::time(nullptr)),
                                      step.texts.size() > 1 ? step.texts[1] : std::string()};
  bool replaced = false;
  for (ServicesModel::SessionEntry& s : sessions) {
    if (s.id != started.id) continue;
    s = started;
    replaced = true;
  }
  if (!replaced) sessions.push_back(started);
  services.SetSessions(sessions, true);
}

// False when no session has that id (the list is pushed all the same).
bool EndSession(ServicesModel& services, int32_t id) {
  std::vector<ServicesModel::SessionEntry> sessions = services.Sessions();
  std::vector<ServicesModel::SessionEntry> left;
  for (const ServicesModel::SessionEntry& s : sessions)
    if (s.id != id) left.push_back(s);
  services.SetSessions(left, true);
  // Ids 1, 2, 3 without 2 leave two of three: true. Without 7 all three stay: false.
  return left.size() < sessions.size();
}

}  // namespace

ScriptRunner::ScriptRunner(Simulator& simulator, SampleServer* server, std::vector<Step> steps, std::ostream& report)
    : simulator_(simulator), server_(server), steps_(std::move(steps)), report_(report) {}

ScriptRunner::~ScriptRunner() { Stop(); }

// Stops at a repeat too, leaving it to Run, since Apply has no case for jumping back.
void ScriptRunner::RunOpening() {
  while (next_ < steps_.size() && !steps_[next_].Waits() && steps_[next_].kind != Kind::Repeat)
    Apply(steps_[next_++]);
}

void ScriptRunner::Start() {
  // When the opening steps used up the script, no thread is made and Stop has nothing to join.
  if (next_ < steps_.size()) thread_ = std::thread([this] { Run(); });
}

void ScriptRunner::Stop() {
  {
    // The flag changes under the mutex so that Wait can't miss the notification between testing it
    // and going to sleep. The lock must be gone before the join, as the thread takes the same
    // mutex to see that it should end.
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    stopping_.notify_all();
  }
  // Not joinable after an earlier Stop, so the destructor may call it again.
  if (thread_.joinable()) thread_.join();
}

void ScriptRunner::RunNow(const Step& step) { Execute(step); }

void ScriptRunner::Run() {
  while (next_ < steps_.size()) {
    const Step& step = steps_[next_++];
    if (step.kind == Kind::Repeat) {
      // Goes back to the very first step, so opening steps run again in each round: with
      // heartbeat, wait, repeat, the heartbeat step runs once from RunOpening and then after every
      // repeat.
      next_ = 0;
      continue;
    }
    if (!Execute(step)) return;
  }
}

bool ScriptRunner::Stopped() {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopped_;
}

bool ScriptRunner::Execute(const Step& step) {
  switch (step.kind) {
    case Kind::Wait: return Wait(step.numbers[0]);
    case Kind::AwaitRequest: return AwaitRequest(step.numbers[0], step.numbers[1]);
    case Kind::AwaitConnect: return AwaitConnect(step.numbers[0]);
    default: Apply(step); return !Stopped();
  }
}

// wait_for gives the predicate's value: false when the time ran out, true when stopped, hence the
// negation. The mutex is free while it sleeps, so Stop can get in.
bool ScriptRunner::Wait(int milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return !stopping_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopped_; });
}

bool ScriptRunner::AwaitRequest(int32_t code, int count) {
  int wanted;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A code not awaited before starts at 0. Awaits with counts 0, 0, 5, 0 therefore wait for 1,
    // 2, 5 and 6.
    int& awaited = awaitedRequests_[code];
    awaited = count ? count : awaited + 1;
    wanted = awaited;
  }
  // Stop can't wake the simulator's own wait, so it is cut into slices and a stop is noticed after
  // at most about one of them. wanted is a copy so that mutex_ isn't held meanwhile.
  while (!simulator_.WaitForAnswered(code, wanted, kAwaitSliceMs))
    if (Stopped()) return false;
  return !Stopped();
}

bool ScriptRunner::AwaitConnect(int count) {
  int wanted;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted as in AwaitRequest, but with one counter for all consoles.
    awaitedConnects_ = count ? count : awaitedConnects_ + 1;
    wanted = awaitedConnects_;
  }
  while (!simulator_.WaitForSessions(wanted, kAwaitSliceMs))
    if (Stopped()) return false;
  return !Stopped();
}

void ScriptRunner::Apply(const Step& step) {
  switch (step.kind) {
    // These three need only the simulator and so work with a null server_; whatever falls to the
    // default needs the models.
    case Kind::Heartbeat: simulator_.StartHeartbeats(SampleServer::kPushName, step.numbers[0]); break;
    case Kind::Silence: simulator_.StopHeartbeats(); break;
    case Kind::GoAway: simulator_.GoAway(SampleServer::kPushName); break;
    default:
      if (server_)
        ApplyToModels(step);
      else
        report_ << "agentsim: " << Where(step) << ": the step needs the sample server (not --echo)\n";
  }
  report_.flush();
}

void ScriptRunner::ApplyToModels(const Step& step) {
  // Apply has checked server_ before coming here.
  ServicesModel& services = server_->Services();
  switch (step.kind) {
    case Kind::EngineState: services.SetEngineState(step.numbers[0], true); break;
    case Kind::EngineLock: services.HoldEngineLock(step.texts[0], step.texts[1]); break;
    case Kind::EngineUnlock: services.HoldEngineLock("", ""); break;
    case Kind::Users: services.SetUsers(step.texts, true); break;
    case Kind::SessionStart: StartSession(services, step); break;
    case Kind::SessionEnd:
      if (!EndSession(services, step.numbers[0]))
        report_ << "agentsim: " << Where(step) << ": session-end: no session " << step.numbers[0] << "\n";
      break;
    case Kind::AlertFire: services.FireAlert(AlertOf(step)); break;
    case Kind::AlertClear: services.ClearAlert(step.numbers[0]); break;
    case Kind::BackupStart: {
      // Adds the new entry at the end of a copy of the queue and sets the whole queue again.
      std::vector<BackupModel::QueueEntry> queue = server_->Backup().Queue();
      queue.push_back({step.numbers[0], step.numbers[1], 0, 0, 0, step.texts[0],
                       step.texts.size() > 1 ? step.texts[1] : std::string()});
      server_->Backup().SetQueue(queue);
      break;
    }
    case Kind::BackupAdvance:
    case Kind::BackupComplete: {
      BackupModel& backup = server_->Backup();
      // Only backup-advance has a number to read, so numbers[0] must not be touched for
      // backup-complete.
      bool advanced = step.kind == Kind::BackupAdvance ? backup.Advance(step.numbers[0]) : backup.Complete();
      if (!advanced) report_ << "agentsim: " << Where(step) << ": the backup queue is empty\n";
      break;
    }
    default: break;
  }
}

}  // namespace agentsim

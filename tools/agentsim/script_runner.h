// Carries out a script's steps on the sample server: the steps before the first
// one that waits at once, the rest on a thread of its own; and single steps
// typed on standard input. Problems met while running (a backup step with an
// empty queue, a push with no console connected) are reported and passed over.
#pragma once
#include <condition_variable>
#include <map>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "sample_server.h"
#include "script.h"

namespace agentsim {

class ScriptRunner {
 public:
  // Without a sample server (a bare echoing peer) only the steps of time,
  // heartbeats and going away can be carried out.
  ScriptRunner(Simulator& simulator, SampleServer* server, std::vector<Step> steps, std::ostream& report);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Runs the opening steps (those before the first that waits), which set what
  // the first console sees; call it before the simulator listens.
  void RunOpening();
  // Runs the rest of the script on the runner's thread.
  void Start();
  // Ends the script where it is (a wait ends at once) and joins the thread.
  void Stop();
  // Runs one step on the caller's thread.
  void RunNow(const Step& step);

 private:
  void Run();
  // Carries out one step; false when the runner was stopped meanwhile.
  bool Execute(const Step& step);
  bool Wait(int milliseconds);
  bool AwaitRequest(int32_t code, int count);
  bool AwaitConnect(int count);
  void Apply(const Step& step);
  void ApplyToModels(const Step& step);
  bool Stopped();

  Simulator& simulator_;
  SampleServer* server_;
  std::vector<Step> steps_;
  size_t next_ = 0;  // the step the thread runs next
  std::ostream& report_;
  std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopped_ = false;
  std::map<int32_t, int> awaitedRequests_;  // the count each code's last await waited for
  int awaitedConnects_ = 0;
  std::thread thread_;
};

}  // namespace agentsim

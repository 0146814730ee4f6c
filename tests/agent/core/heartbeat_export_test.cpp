// cfGetHeartbeat: a console's view of a connected server's heartbeats.
#include <gtest/gtest.h>

#include <string>

#include "agent/admagent.h"
#include "log_tail.h"
#include "update_fixture.h"

namespace {

// Follows one simulated server from connect through heartbeats, silence and a new interval,
// reading its figures through the exported call each time. Read() wraps that call, and the test
// polls it with Eventually because heartbeats arrive in their own time. The order counts: the
// silent phase needs an interval announced before it.
class HeartbeatExportTest : public UpdateTest {
 protected:
  HeartbeatExportTest() : UpdateTest("heartbeat_srv") {}

  struct Heard {
    int result, interval, since, status;
  };
  Heard Read() {
    // Interval and since start at -1, so a call that leaves them unfilled cannot pass for one that
    // answered 0.
    Heard heard{0, -1, -1, 0};
    heard.result = cfGetHeartbeat(name_.c_str(), &heard.interval, &heard.since, &heard.status);
    return heard;
  }
};

TEST_F(HeartbeatExportTest, GivesTheAnnouncedIntervalAndTheTimeSinceTheLastHeartbeat) {
  Connect();
  Heard before = Read();
  EXPECT_EQ(0, before.result);
  EXPECT_EQ(0, before.interval) << "no heartbeat yet";
  EXPECT_LT(before.since, 5000);

  sim_.StartHeartbeats(name_, 2);
  ASSERT_TRUE(Eventually([&] { return Read().interval == 2; }));
  EXPECT_LT(Read().since, 2500) << "a heartbeat was just heard";

  sim_.StopHeartbeats();
  ASSERT_TRUE(Eventually([&] { return Read().since > 2600; }, 10000));
  Heard silent = Read();
  EXPECT_EQ(2, silent.interval) << "the last announced interval stays";
  Sleep(300);
  // At least 250 of the 300 ms slept must show; the rest is slack for timing.
  EXPECT_GE(Read().since, silent.since + 250) << "measured to the moment, not per receiver tick";

  sim_.StartHeartbeats(name_, 1);
  ASSERT_TRUE(Eventually([&] { return Read().interval == 1 && Read().since < 1500; }));
}

TEST_F(HeartbeatExportTest, AServerThatIsNotConnectedIsAMiss) {
  LogTail log;
  int interval = 7, since = 7, status = 0;
  EXPECT_EQ(-1, cfGetHeartbeat("heartbeat_none", &interval, &since, &status));
  EXPECT_EQ(7025, status);
  EXPECT_EQ(7, interval);
  EXPECT_EQ(7, since);
  EXPECT_NE(std::string::npos, log.Added().find("Cannot find dbserver name."));
}

}  // namespace

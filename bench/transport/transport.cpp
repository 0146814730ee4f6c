// transport.exe: the round trip of Transact with an empty request against the
// simulator's echo handler, and as its reference a raw Winsock ping-pong of the
// same bytes (27 out, 31 back) between two sockets of this process. The two are
// timed in alternating blocks; the last line gives the medians and their ratio.
#include "harness/servers.h"  // first: sizes the socket set

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "agent/core/process_objects.h"
#include "agent/core/transport.h"
#include "agent/core/wire.h"
#include "harness/harness.h"
#include "simulator.h"

namespace {

const char kServer[] = "bench_transport";
const int kBlocks = 10;
const int kPerBlock = 300;
const int kReplySize = kHeaderSize + kStatusSize;

bool ReadExactly(SOCKET s, char* buffer, int count) {
  while (count > 0) {
    int got = recv(s, buffer, count, 0);
    if (got <= 0) return false;
    buffer += got;
    count -= got;
  }
  return true;
}

// Two connected sockets of this process; the far end answers every 27 bytes
// with 31 bytes, as the simulator answers an empty request.
class RawPingPong {
 public:
  bool Open() {
    int port = 0;
    SOCKET listener = bench::ListenOnLoopback(&port);
    if (listener == INVALID_SOCKET) return false;
    near_ = bench::ConnectToLoopback(port);
    if (near_ == INVALID_SOCKET) {
      closesocket(listener);
      return false;
    }
    far_ = accept(listener, nullptr, nullptr);
    closesocket(listener);
    if (far_ == INVALID_SOCKET) return false;
    echo_ = std::thread([this] {
      char request[kHeaderSize];
      char reply[kReplySize] = {};
      while (ReadExactly(far_, request, kHeaderSize) && send(far_, reply, kReplySize, 0) == kReplySize) {
      }
    });
    return true;
  }
  bool RoundTrip() {
    char request[kHeaderSize] = {};
    char reply[kReplySize];
    return send(near_, request, kHeaderSize, 0) == kHeaderSize && ReadExactly(near_, reply, kReplySize);
  }
  ~RawPingPong() {
    shutdown(near_, SD_BOTH);
    closesocket(near_);
    if (echo_.joinable()) echo_.join();
    closesocket(far_);
  }

 private:
  SOCKET near_ = INVALID_SOCKET;
  SOCKET far_ = INVALID_SOCKET;
  std::thread echo_;
};

// A connection made as the connection set-up makes it: through the directory,
// with the port announcement and the accepted call-back.
std::unique_ptr<ServerConnection> OpenConnection(agentsim::Simulator& sim) {
  if (!bench::RegisterServer(kServer, sim.Port())) return nullptr;
  auto connection = std::make_unique<ServerConnection>(kServer);
  int status = 0;
  std::string port = std::to_string(TheListener()->GetPort());
  if (connection->Connect(&status) != 0 ||
      connection->SendBuffer(connection->requestSocket, port.data(), static_cast<int>(port.size()), &status) != 0)
    return nullptr;
  connection->updateSocket = TheListener()->Accept(&status, 10000);
  if (connection->updateSocket == INVALID_SOCKET || !sim.WaitForSessions(1, 10000)) return nullptr;
  return connection;
}

}  // namespace

int main() {
  agentsim::Simulator sim;
  if (!sim.Start()) {
    fprintf(stderr, "transport: the simulator cannot listen\n");
    return 1;
  }
  std::unique_ptr<ServerConnection> connection = OpenConnection(sim);
  RawPingPong raw;
  if (!connection || !raw.Open()) {
    fprintf(stderr, "transport: cannot connect\n");
    bench::UnregisterServer(kServer);
    return 1;
  }
  bool failed = false;
  auto transact = [&] {
    char* reply = nullptr;
    int length = 0;
    int status = 0;
    if (connection->Transact(1020, nullptr, 0, &reply, &length, &status) != 0) failed = true;
    delete[] reply;
  };
  auto ping = [&] {
    if (!raw.RoundTrip()) failed = true;
  };
  std::vector<double> transactSamples;
  std::vector<double> rawSamples;
  std::vector<double> warmUp;
  bench::timeEach(kPerBlock, warmUp, transact);
  bench::timeEach(kPerBlock, warmUp, ping);
  for (int block = 0; block < kBlocks; ++block) {
    bench::timeEach(kPerBlock, transactSamples, transact);
    bench::timeEach(kPerBlock, rawSamples, ping);
  }
  connection->Close();
  bench::UnregisterServer(kServer);
  if (failed) {
    fprintf(stderr, "transport: a round trip failed\n");
    return 1;
  }
  double transactUs = bench::median(transactSamples);
  double rawUs = bench::median(rawSamples);
  printf("round trips: %d of each, in %d alternating blocks\n", kBlocks * kPerBlock, kBlocks);
  printf("transport: transact_us=%.1f raw_us=%.1f ratio=%.2f\n", transactUs, rawUs, transactUs / rawUs);
  return 0;
}

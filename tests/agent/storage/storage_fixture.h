// A spaces service of a server connected to the simulator's storage model, as
// services_fixture.h sets one up: the test thread plays the dispatcher. Texts
// carry tags; the model's server writes Latin-1 ("en_us.8859-1") and one of its
// spaces ("caf\xe9") is named in "fr_fr.8859-1", while the client is UTF-8.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "agent/services/storage/spaces.h"
#include "services_fixture.h"
#include "storage_model.h"

// The sample's space whose name is written in another locale, as it is sent
// and as the client shows it.
constexpr const char* kOtherName = "caf\xe9";
constexpr const char* kOtherLocale = "fr_fr.8859-1";
constexpr const char* kOtherDisplay = "caf\xc3\xa9";

class StorageServiceTest : public ServiceTest {
 protected:
  explicit StorageServiceTest(std::string serverName = "stor_svc") : ServiceTest(std::move(serverName)) {}

  void SetUp() override {
    ServiceTest::SetUp();
    storage_ = std::make_unique<agentsim::StorageModel>(sim_, name_);
    storage_->SetSpaces(agentsim::StorageModel::SampleSpaces());
    storage_->SetPushChanges(false);
    server_->taggedStrings = 1;
    storage_->SetTexts(true, "en_us.8859-1");
    spaces_ = std::make_unique<Spaces>(server_.get());
  }
  void TearDown() override {
    spaces_.reset();
    ServiceTest::TearDown();
  }

  // Acquires the spaces with the test window; false when that fails.
  bool AcquireSpaces() {
    SpaceArray* copy = nullptr;
    int status = -1;
    int count = spaces_->AcquireSpaces(window_.Get(), &copy, &status);
    DeleteList(copy);
    return count >= 0 && status == 0;
  }
  // The notifications of that number taken out of the window's queue; the
  // others stay for the window's destructor.
  std::vector<MSG> Take(UINT message) {
    std::vector<MSG> taken;
    for (const MSG& msg : window_.Drain()) {
      if (msg.message == message)
        taken.push_back(msg);
      else
        PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }
    return taken;
  }
  static void Release(const std::vector<MSG>& messages) {
    for (const MSG& msg : messages) ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
  }
  // The payload of the last request of that code.
  std::string LastRequest(int32_t code) {
    std::string payload;
    for (const agentsim::Request& request : sim_.Requests())
      if (request.code == code) payload = request.payload;
    return payload;
  }

  std::unique_ptr<agentsim::StorageModel> storage_;
  std::unique_ptr<Spaces> spaces_;
};

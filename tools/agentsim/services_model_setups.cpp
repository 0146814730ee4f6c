// How the services model applies a console's change of an alert setup (1039):
// the modify layout read back into a setup entry.
#include "payload_bytes.h"
#include "services_model.h"

namespace agentsim {

namespace {

// The modify layout: alert type, enabled, the constant 4, misc int and the
// notification count, then per notification its kind and texts.
const size_t kHeadSize = 20;
const int32_t kExecuteKind = 1;
const int32_t kUsersKind = 2;

}  // namespace

void ServicesModel::ApplySetupChange(const std::string& payload) {
  if (payload.size() < kHeadSize) return;
  SetupEntry changed{IntAt(payload, 0), IntAt(payload, 4), IntAt(payload, 12), 0, "", {}};
  const size_t field = static_cast<size_t>(TaggedWidth(kMachineWidth, tags_));
  size_t at = kHeadSize;
  for (int32_t n = IntAt(payload, 16); n > 0; --n) {
    if (payload.size() < at + 4) return;
    int32_t kind = IntAt(payload, at);
    at += 4;
    if (kind == kExecuteKind) {
      if (payload.size() < at + field) return;
      changed.execute = TextOf(payload, at, kMachineWidth);
      at += field;
      continue;
    }
    if (kind != kUsersKind || payload.size() < at + 4) return;
    int32_t count = IntAt(payload, at);
    at += 4;
    if (count < 0 || (payload.size() - at) / field < static_cast<size_t>(count)) return;
    for (int32_t i = 0; i < count; ++i, at += field) changed.users.push_back(TextOf(payload, at, kMachineWidth));
  }
  for (SetupEntry& setup : setups_) {
    if (setup.type != changed.type) continue;
    changed.condition = setup.condition;
    setup = changed;
  }
}

}  // namespace agentsim

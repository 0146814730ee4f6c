/*
 * Writes the state as one line by passing a single stream through three writers, in the fixed
 * order services, storage, backup. Lists go through one joining helper that prints "-" when empty,
 * so a list's key keeps a value. The models are asked for one list or value per call, so a change
 * between two calls can show in a later field and not in an earlier one.
 */
#include "state_report.h"

#include <sstream>

#include "payload_bytes.h"

namespace agentsim {

namespace {

// The write callback prints one element and the separator goes before each but the first: 3 and 5
// give "3,5".
template <class List, class Write>
std::string Joined(const List& list, Write write, const char* separator = ",") {
  std::ostringstream out;
  bool first = true;
  for (const auto& element : list) {
    if (!first) out << separator;
    first = false;
    write(out, element);
  }
  return list.empty() ? "-" : out.str();
}

// Joined by "+" because these names sit inside comma-separated entries: a setup of type 4, enabled
// 1, misc 0 with two users reads 4:1:0:ann+bob.
std::string Names(const std::vector<std::string>& names) {
  return Joined(names, [](std::ostream& out, const std::string& name) { out << name; }, "+");
}

// The last message to users (2000): the two values and the names it addressed.
std::string Dialogue(const std::string& payload) {
  if (payload.size() < 12) return "-";
  std::vector<std::string> names;
  // Names start after three integers, of which the first two are printed. A last piece shorter
  // than kNameWidth is dropped, and exactly 12 bytes give "-" for the names.
  for (size_t at = 12; at + kNameWidth <= payload.size(); at += kNameWidth) {
    char name[kNameWidth + 1];
    ReadField(name, sizeof name, payload.data() + at, kNameWidth);
    names.push_back(name);
  }
  return std::to_string(IntAt(payload, 0)) + ":" + std::to_string(IntAt(payload, 4)) + ":" + Names(names);
}

void WriteServices(std::ostream& out, ServicesModel& services) {
  std::string lock = services.EngineLockHolder();
  // A lone "@" is a holder with neither user nor machine, printed as no lock.
  out << " engine=" << services.EngineStateValue() << " engine-lock=" << (lock == "@" ? "-" : lock)
      << " users=" << Joined(services.Users(), [](std::ostream& o, const std::string& u) { o << u; })
      << " sessions=" << Joined(services.SessionIds(), [](std::ostream& o, int32_t id) { o << id; })
      << " alerts=" << Joined(services.AlertIds(), [](std::ostream& o, int32_t id) { o << id; })
      << " setups="
      << Joined(services.Setups(),
                [](std::ostream& o, const ServicesModel::SetupEntry& s) {
                  o << s.type << ":" << s.enabled << ":" << s.miscInt << ":" << Names(s.users);
                })
      << " dialogue=" << Dialogue(services.LastDialogue());
}

void WriteStorage(std::ostream& out, StorageModel& storage) {
  // Both lists below come from this one copy, so they agree with each other.
  std::vector<StorageModel::SpaceEntry> spaces = storage.Spaces();
  out << " spaces="
      << Joined(spaces,
                [](std::ostream& o, const StorageModel::SpaceEntry& s) {
                  o << s.name << ":" << s.storages.size() << (s.mirrored ? ":mirrored" : "");
                })
      << " storages=";
  std::vector<StorageModel::StorageEntry> storages;
  // Flattened in the order of the spaces, without the space's name.
  for (const StorageModel::SpaceEntry& s : spaces) storages.insert(storages.end(), s.storages.begin(), s.storages.end());
  out << Joined(storages, [](std::ostream& o, const StorageModel::StorageEntry& s) { o << s.path << ":" << s.total; });
}

void WriteBackup(std::ostream& out, BackupModel& backup) {
  out << " queue="
      << Joined(backup.Queue(),
                [](std::ostream& o, const BackupModel::QueueEntry& q) {
                  o << q.first << ":" << q.third << ":" << q.fourth;
                })
      << " history=" << backup.HistoryCount() << " autolog=" << backup.AutoLogBackup();
}

}  // namespace

const char kReportCommand[] = "report";

std::string StateReport(SampleServer& server) {
  std::ostringstream out;
  out << "agentsim: state";
  WriteServices(out, server.Services());
  WriteStorage(out, server.Storage());
  WriteBackup(out, server.Backup());
  return out.str();
}

}  // namespace agentsim

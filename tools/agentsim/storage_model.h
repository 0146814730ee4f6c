// A model of a server's spaces and storages: the space list with each space's
// storages and databases, the lock on space and storage changes, and the page
// size. It answers those requests on a Simulator and, after each change that a
// console makes, pushes the changed space's storages (1067) and then the new
// space list (1066).
//
// Every name and path keeps the locale of its bytes: with tags on, each goes
// out tagged with it, and a request must name a space or storage with exactly
// those bytes and that tag, or it is refused (kUnknownSpace, kUnknownStorage).
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "simulator.h"

namespace agentsim {

class StorageModel {
 public:
  // The model's refusals.
  static constexpr int32_t kUnknownSpace = 6070;
  static constexpr int32_t kUnknownStorage = 6071;
  static constexpr int32_t kSpaceExists = 6072;
  static constexpr int32_t kLockHeld = 6073;
  static constexpr int32_t kBadRequest = 6074;  // shorter than its fields

  struct StorageEntry {
    std::string path;    // bytes as the server keeps them
    std::string locale;  // empty: the server's locale
    int32_t total = 0, free = 0;
    std::string mirror;
  };
  struct SpaceEntry {
    std::string name;    // bytes as the server keeps them
    std::string locale;  // empty: the server's locale
    char type = 1;
    char mirrored = 0;
    int32_t multiple = 1;
    std::string path;
    std::vector<StorageEntry> storages;
    std::vector<std::string> databases;
  };

  StorageModel(Simulator& simulator, std::string serverName);
  StorageModel(const StorageModel&) = delete;
  StorageModel& operator=(const StorageModel&) = delete;

  void SetTexts(bool tags, const std::string& serverLocale);
  // Whether the console's changes push 1066 and 1067 (the default).
  void SetPushChanges(bool push);
  void SetSpaces(const std::vector<SpaceEntry>& spaces);
  std::vector<SpaceEntry> Spaces();
  // The spaces of a small server: a data space of type 1 with two storages, a
  // log space of type 2, and a space whose name is written in another locale
  // (Latin-1, a byte that is not UTF-8 on its own).
  static std::vector<SpaceEntry> SampleSpaces();
  void SetPageSize(int32_t pageSize);

  // Pushes the space list, or a space's storages (by its name's bytes), with
  // that status (a non-zero status alone, as the Server Agent reports a fault).
  void PushSpaces(int32_t status = 0);
  void PushStorages(const std::string& spaceName, int32_t status = 0);

  // Called with each request's code as the model takes it, before it answers
  // (on the simulator's thread); empty: none.
  void SetRequestProbe(std::function<void(int32_t code)> probe);

  // The holder of the space and storage lock (empty names: free).
  void HoldLock(const std::string& user, const std::string& machine);
  std::string LockHolder();

 private:
  struct Named {
    std::string locale, bytes;
  };
  void Install();
  // Installs a handler that runs the probe first.
  void On(int32_t code, Handler handler);
  Reply Change(const Request& request, int32_t (StorageModel::*apply)(const Request&, std::string* changed));
  int32_t AddSpace(const Request& request, std::string* changed);
  int32_t AddStorage(const Request& request, std::string* changed);
  int32_t AddMirroring(const Request& request, std::string* changed);
  int32_t DeleteMirroring(const Request& request, std::string* changed);
  int32_t DeleteSpace(const Request& request, std::string* changed);
  int32_t DeleteStorage(const Request& request, std::string* changed);
  Reply Lock(const Request& request);

  // Under the mutex.
  SpaceEntry* Find(const Named& name);
  std::string Text(const std::string& bytes, const std::string& locale, int width);
  Named TextAt(const std::string& payload, size_t* offset, int width);
  std::string SpacesPayload();
  std::string StoragesPayload(const SpaceEntry& space);
  std::string DatabasesPayload(const SpaceEntry& space);

  Simulator& sim_;
  std::string server_;
  std::mutex mutex_;
  bool tags_ = false;
  std::string serverLocale_ = "en_us.8859-1";
  bool push_ = true;
  int32_t pageSize_ = 2;
  std::vector<SpaceEntry> spaces_;
  std::string lockUser_, lockMachine_;
  std::function<void(int32_t)> probe_;
};

}  // namespace agentsim

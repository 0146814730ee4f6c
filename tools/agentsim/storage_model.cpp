/*
 * Keeps a list of spaces with their storages in memory and answers requests from it. The handlers
 * registered at construction decode a payload with an offset that moves from field to field, look
 * the space up by name and build the reply from the list. Requests that alter the list share one
 * path, which applies the change under mutex_ and pushes the new state after releasing it. The
 * lookup, the payload builders and the add and delete methods expect mutex_ to be held already.
 * Whether texts carry a locale tag shifts the position of every field after them, so reading and
 * writing both follow tags_.
 */
#include "storage_model.h"

#include "agent/core/wire.h"
#include "agent/core/wire_cursor.h"
#include "payload_bytes.h"

namespace agentsim {

namespace {

// Widths of the bare texts; with tags on, a locale of kLocaleWidth precedes each on the wire.
constexpr int kSpaceNameWidth = 33;
constexpr int kPathWidth = 257;

// The integer at *offset, which moves past it.
int32_t IntAt(const std::string& payload, size_t* offset) {
  // The qualification is needed because this overload hides the one in agentsim.
  int32_t value = agentsim::IntAt(payload, *offset);
  *offset += 4;
  return value;
}

// Past the end it yields 0 and still moves the offset. Callers can thus read a whole layout and
// compare the offset with the size once at the end.
char ByteAt(const std::string& payload, size_t* offset) {
  char value = payload.size() > *offset ? payload[*offset] : 0;
  *offset += 1;
  return value;
}

// A reply under the code that the Server Agent answers that request with.
Reply AnswerAs(int32_t code, Reply reply) {
  reply.code = code;
  return reply;
}

}  // namespace

StorageModel::StorageModel(Simulator& simulator, std::string serverName)
    : sim_(simulator), server_(std::move(serverName)) {
  // The handlers capture this, so the model must outlive the simulator's use of them.
  Install();
}

// These settings affect matching as well as output: an entry with an empty locale counts as being
// in serverLocale_.
void StorageModel::SetTexts(bool tags, const std::string& serverLocale) {
  std::lock_guard<std::mutex> lock(mutex_);
  tags_ = tags;
  serverLocale_ = serverLocale;
}

void StorageModel::SetPushChanges(bool push) {
  std::lock_guard<std::mutex> lock(mutex_);
  push_ = push;
}

void StorageModel::SetSpaces(const std::vector<SpaceEntry>& spaces) {
  std::lock_guard<std::mutex> lock(mutex_);
  spaces_ = spaces;
}

std::vector<StorageModel::SpaceEntry> StorageModel::Spaces() {
  std::lock_guard<std::mutex> lock(mutex_);
  return spaces_;
}

std::vector<StorageModel::SpaceEntry> StorageModel::SampleSpaces() {
  SpaceEntry data;
  data.name = "datasp";
  data.type = 1;
  data.multiple = 4;
  data.path = "C:\\orv\\data1.dat";
  data.storages = {{"C:\\orv\\data1.dat", "", 400, 120, ""}, {"D:\\orv\\data2.dat", "", 200, 180, ""}};
  data.databases = {"sales", "stock"};
  SpaceEntry log;
  log.name = "logsp";
  log.type = 2;
  log.multiple = 1;
  log.path = "C:\\orv\\log1.dat";
  log.storages = {{"C:\\orv\\log1.dat", "", 100, 60, ""}};
  log.databases = {"journal"};
  // This space has a locale of its own, so with tags on it is found only by a name tagged
  // fr_fr.8859-1, while the two others answer to serverLocale_.
  SpaceEntry other;
  other.name = "caf\xe9";
  other.locale = "fr_fr.8859-1";
  other.type = 1;
  other.multiple = 2;
  other.path = "C:\\orv\\caf\xe9.dat";
  other.storages = {{"C:\\orv\\caf\xe9.dat", "fr_fr.8859-1", 64, 64, ""}};
  other.databases = {"menu"};
  return {data, log, other};
}

void StorageModel::SetPageSize(int32_t pageSize) {
  std::lock_guard<std::mutex> lock(mutex_);
  pageSize_ = pageSize;
}

void StorageModel::PushSpaces(int32_t status) {
  std::string payload;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A status other than 0 travels alone, without a list.
    payload = status ? Ints({status}) : Ints({0}) + SpacesPayload();
  }
  // Sent after mutex_ is released, because Push can wait for another send and can run a tap.
  sim_.Push(1066, server_, payload);
}

// If the status is not 0, or no space has that name, the payload is the status alone.
void StorageModel::PushStorages(const std::string& spaceName, int32_t status) {
  std::string payload = Ints({status});
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const SpaceEntry& space : spaces_)
      if (space.name == spaceName && status == 0) payload += StoragesPayload(space);
  }
  sim_.Push(1067, server_, payload);
}

// Replaces whatever holder there is, without the check that Lock makes. Two empty strings free the
// lock, since that is how a free one is stored.
void StorageModel::HoldLock(const std::string& user, const std::string& machine) {
  std::lock_guard<std::mutex> lock(mutex_);
  lockUser_ = user;
  lockMachine_ = machine;
}

std::string StorageModel::LockHolder() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lockUser_.empty() && lockMachine_.empty() ? std::string() : lockUser_ + "@" + lockMachine_;
}

void StorageModel::SetRequestProbe(std::function<void(int32_t code)> probe) {
  std::lock_guard<std::mutex> lock(mutex_);
  probe_ = std::move(probe);
}

// Wraps the handler so that the probe runs first, on the session's thread and without mutex_. It
// therefore sees the state before the request takes effect and may call the model. The probe is
// looked up per request, so one set after Install still works.
void StorageModel::On(int32_t code, Handler handler) {
  sim_.Handle(code, [this, code, handler](const Request& request) {
    std::function<void(int32_t)> probe;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      probe = probe_;
    }
    if (probe) probe(code);
    return handler(request);
  });
}

void StorageModel::Install() {
  On(1052, [this](const Request&) {
    std::lock_guard<std::mutex> lock(mutex_);
    return AnswerAs(1060, Reply::Status(0, SpacesPayload()));
  });
  // Neither this request nor 1058 touches the model; each gets a bare status 0 under its own reply
  // code.
  On(1053, [](const Request&) { return AnswerAs(1061, Reply::Status(0)); });
  On(1057, [this](const Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t offset = 0;
    // Points into spaces_, so the reply must be built before the lock is released.
    SpaceEntry* space = Find(TextAt(request.payload, &offset, kSpaceNameWidth));
    return AnswerAs(1064, space ? Reply::Status(0, StoragesPayload(*space)) : Reply::Status(kUnknownSpace));
  });
  On(1058, [](const Request&) { return AnswerAs(1065, Reply::Status(0)); });
  On(1070, [this](const Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t offset = 0;
    SpaceEntry* space = Find(TextAt(request.payload, &offset, kSpaceNameWidth));
    return AnswerAs(1071, space ? Reply::Status(0, DatabasesPayload(*space)) : Reply::Status(kUnknownSpace));
  });
  // The change requests are answered under their own code, as Change leaves the reply's code at
  // its default.
  On(1101, [this](const Request& r) { return Change(r, &StorageModel::AddSpace); });
  On(1102, [this](const Request& r) { return Change(r, &StorageModel::AddStorage); });
  On(1100, [this](const Request& r) { return Change(r, &StorageModel::AddMirroring); });
  On(1104, [this](const Request& r) { return Change(r, &StorageModel::DeleteMirroring); });
  On(1105, [this](const Request& r) { return Change(r, &StorageModel::DeleteSpace); });
  On(1106, [this](const Request& r) { return Change(r, &StorageModel::DeleteStorage); });
  On(1050, [this](const Request& request) { return Lock(request); });
  // Frees the lock whoever asks; the payload is not read.
  On(1051, [this](const Request&) {
    std::lock_guard<std::mutex> lock(mutex_);
    lockUser_.clear();
    lockMachine_.clear();
    return Reply::Status(0);
  });
  On(1117, [this](const Request&) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Reply::Status(0, Ints({pageSize_}));
  });
}

// Runs one change and reports its status. The pushes are sent before this returns, so they go out
// ahead of the reply to the request that caused them.
Reply StorageModel::Change(const Request& request, int32_t (StorageModel::*apply)(const Request&, std::string*)) {
  std::string changed;
  int32_t status;
  bool push;
  {
    // The scope must end before the pushes: PushStorages and PushSpaces lock mutex_ themselves,
    // and a std::mutex cannot be taken twice by one thread.
    std::lock_guard<std::mutex> lock(mutex_);
    status = (this->*apply)(request, &changed);
    push = push_ && status == 0;
  }
  // The space's storages first: the new space list ends the storage
  // subscriptions of a console.
  if (push) {
    // Empty after DeleteSpace, which has no storages left to show, so only the space list is
    // pushed.
    if (!changed.empty()) PushStorages(changed);
    PushSpaces();
  }
  return Reply::Status(status);
}

// Reads name, type, mirrored flag, multiple, path, size and mirror path, in that order. Counting
// untagged texts at their bare widths, that is 33+1+1+4+257+4+257 = 557 bytes; a shorter payload
// is refused before the list is touched.
int32_t StorageModel::AddSpace(const Request& request, std::string* changed) {
  const std::string& p = request.payload;
  size_t offset = 0;
  Named name = TextAt(p, &offset, kSpaceNameWidth);
  SpaceEntry space;
  space.type = ByteAt(p, &offset);
  space.mirrored = ByteAt(p, &offset);
  space.multiple = IntAt(p, &offset);
  StorageEntry storage;
  Named path = TextAt(p, &offset, kPathWidth);
  // A new storage starts out wholly free.
  storage.total = storage.free = IntAt(p, &offset);
  storage.mirror = TextAt(p, &offset, kPathWidth).bytes;
  if (p.size() < offset) return kBadRequest;
  if (Find(name)) return kSpaceExists;
  space.name = name.bytes;
  space.locale = name.locale;
  // The space takes the path of its first storage as its own.
  space.path = storage.path = path.bytes;
  storage.locale = path.locale;
  space.storages.push_back(storage);
  spaces_.push_back(space);
  *changed = space.name;
  return 0;
}

int32_t StorageModel::AddStorage(const Request& request, std::string* changed) {
  const std::string& p = request.payload;
  size_t offset = 0;
  // Looked up first because the name comes first, but judged only after the size check: a short
  // payload is a bad request even if the space is unknown too.
  SpaceEntry* space = Find(TextAt(p, &offset, kSpaceNameWidth));
  StorageEntry storage;
  Named path = TextAt(p, &offset, kPathWidth);
  storage.total = storage.free = IntAt(p, &offset);
  storage.mirror = TextAt(p, &offset, kPathWidth).bytes;
  if (p.size() < offset) return kBadRequest;
  if (!space) return kUnknownSpace;
  storage.path = path.bytes;
  storage.locale = path.locale;
  space->storages.push_back(storage);
  *changed = space->name;
  return 0;
}

int32_t StorageModel::AddMirroring(const Request& request, std::string* changed) {
  const std::string& p = request.payload;
  size_t offset = 0;
  SpaceEntry* space = Find(TextAt(p, &offset, kSpaceNameWidth));
  int32_t count = IntAt(p, &offset);
  // Each entry is a path and its mirror path, both of the same tagged width.
  size_t pair = 2 * static_cast<size_t>(TaggedWidth(kPathWidth, tags_));
  // The offset is compared first because the unsigned subtraction would wrap. Dividing the
  // remaining bytes instead of multiplying the count avoids overflow: with pairs of 514 bytes,
  // 1028 remaining allow a count of 2 and refuse 3.
  if (count < 0 || p.size() < offset || (p.size() - offset) / pair < static_cast<size_t>(count)) return kBadRequest;
  if (!space) return kUnknownSpace;
  for (int32_t i = 0; i < count; ++i) {
    Named path = TextAt(p, &offset, kPathWidth);
    std::string mirror = TextAt(p, &offset, kPathWidth).bytes;
    // A path that matches no storage of the space is passed over, and the remaining pairs are
    // still applied.
    for (StorageEntry& storage : space->storages)
      if (storage.path == path.bytes && (!tags_ || path.locale == (storage.locale.empty() ? serverLocale_ : storage.locale)))
        storage.mirror = mirror;
  }
  space->mirrored = 1;
  *changed = space->name;
  return 0;
}

int32_t StorageModel::DeleteMirroring(const Request& request, std::string* changed) {
  size_t offset = 0;
  SpaceEntry* space = Find(TextAt(request.payload, &offset, kSpaceNameWidth));
  if (!space) return kUnknownSpace;
  for (StorageEntry& storage : space->storages) storage.mirror.clear();
  space->mirrored = 0;
  *changed = space->name;
  return 0;
}

// Leaves the name of the changed space unset, which tells Change to push the space list alone.
int32_t StorageModel::DeleteSpace(const Request& request, std::string*) {
  size_t offset = 0;
  SpaceEntry* space = Find(TextAt(request.payload, &offset, kSpaceNameWidth));
  if (!space) return kUnknownSpace;
  // The vector's elements are contiguous, so the distance from its start is the index to erase.
  spaces_.erase(spaces_.begin() + (space - spaces_.data()));
  return 0;
}

int32_t StorageModel::DeleteStorage(const Request& request, std::string* changed) {
  size_t offset = 0;
  SpaceEntry* space = Find(TextAt(request.payload, &offset, kSpaceNameWidth));
  Named path = TextAt(request.payload, &offset, kPathWidth);
  if (!space) return kUnknownSpace;
  for (size_t i = 0; i < space->storages.size(); ++i) {
    const StorageEntry& storage = space->storages[i];
    // Without a locale of its own a storage is compared under the server's, the same rule Find
    // applies to spaces.
    std::string locale = storage.locale.empty() ? serverLocale_ : storage.locale;
    if (storage.path == path.bytes && (!tags_ || locale == path.locale)) {
      // Erasing moves the later storages and ends the validity of the reference above, so the
      // method returns at once, having removed the first match only.
      space->storages.erase(space->storages.begin() + static_cast<long>(i));
      *changed = space->name;
      return 0;
    }
  }
  return kUnknownStorage;
}

// The holder may take the lock again. If ann on pc1 has it, ann on pc2 is refused, because user
// and machine must both match; the refusal carries the holder's user and machine after the status.
Reply StorageModel::Lock(const Request& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t offset = 0;
  std::string user = TextAt(request.payload, &offset, kNameWidth).bytes;
  std::string machine = TextAt(request.payload, &offset, kMachineWidth).bytes;
  bool free = lockUser_.empty() && lockMachine_.empty();
  if (free || (lockUser_ == user && lockMachine_ == machine)) {
    lockUser_ = user;
    lockMachine_ = machine;
    return Reply::Status(0);
  }
  return Reply::Status(kLockHeld, Text(lockUser_, "", kNameWidth) + Text(lockMachine_, "", kMachineWidth));
}

// With tags off the locale is ignored and the bytes alone decide. The result points into spaces_
// and holds only until that vector changes; null means no match. A name that TextAt could not read
// is empty and so matches only a space without a name.
StorageModel::SpaceEntry* StorageModel::Find(const Named& name) {
  for (SpaceEntry& space : spaces_) {
    std::string locale = space.locale.empty() ? serverLocale_ : space.locale;
    if (space.name == name.bytes && (!tags_ || locale == name.locale)) return &space;
  }
  return nullptr;
}

// The writing counterpart of TextAt: the locale first when tags are on, with serverLocale_ in
// place of an empty one, then the text at its width.
std::string StorageModel::Text(const std::string& bytes, const std::string& locale, int width) {
  WireWriter out;
  if (tags_) out.PutText(locale.empty() ? serverLocale_.c_str() : locale.c_str(), kLocaleWidth);
  out.PutText(bytes.c_str(), width);
  return std::string(out.Data(), static_cast<size_t>(out.Size()));
}

// Moves the offset by the full tagged width even when the payload is too short, and then returns
// empty texts. The callers' final size check depends on that.
StorageModel::Named StorageModel::TextAt(const std::string& payload, size_t* offset, int width) {
  Named named;
  size_t at = *offset;
  *offset += static_cast<size_t>(TaggedWidth(width, tags_));
  if (payload.size() < *offset) return named;
  char text[kMachineWidth + 1];
  if (tags_) {
    ReadField(text, sizeof text, payload.data() + at, kLocaleWidth);
    named.locale = text;
    at += kLocaleWidth;
  }
  ReadField(text, sizeof text, payload.data() + at, width);
  named.bytes = text;
  return named;
}

// Sizes are summed over a space's storages: the sample datasp reports a total of 400+200 = 600 and
// 120+180 = 300 free.
std::string StorageModel::SpacesPayload() {
  std::string payload = Ints({static_cast<int32_t>(spaces_.size())});
  for (const SpaceEntry& space : spaces_) {
    int32_t total = 0, free = 0;
    for (const StorageEntry& storage : space.storages) {
      total += storage.total;
      free += storage.free;
    }
    payload += Text(space.name, space.locale, kSpaceNameWidth);
    // Single raw bytes, not integers, just as AddSpace reads them.
    payload += std::string(1, space.type) + std::string(1, space.mirrored);
    payload += Ints({space.multiple, total, free});
    payload += Text(space.path, space.locale, kPathWidth) + Text("", "", kPathWidth);
  }
  return payload;
}

std::string StorageModel::StoragesPayload(const SpaceEntry& space) {
  std::string payload = Text(space.name, space.locale, kSpaceNameWidth);
  payload += Ints({static_cast<int32_t>(space.storages.size())});
  for (const StorageEntry& storage : space.storages) {
    payload += Text(storage.path, storage.locale, kPathWidth) + Ints({storage.total, storage.free});
    // Only the bytes of a mirror path are kept when it is read, so it goes out under the server's
    // locale.
    payload += Text(storage.mirror, "", kPathWidth);
  }
  return payload;
}

// A space made by AddSpace has no databases, so its reply holds the name and a count of 0.
std::string StorageModel::DatabasesPayload(const SpaceEntry& space) {
  std::string payload = Text(space.name, space.locale, kSpaceNameWidth);
  payload += Ints({static_cast<int32_t>(space.databases.size())});
  for (const std::string& database : space.databases) payload += Text(database, "", kNameWidth);
  return payload;
}

}  // namespace agentsim

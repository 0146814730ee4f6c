/*
 * Keeps a server's database names as three parallel lists, where one index stands for the same
 * database in each. A snapshot sends the stored request, and its reply is parsed into a local set
 * that then replaces the lists under the lock. The two lookups scan under that same lock and take
 * the first match. SetRequest has to come before the Snapshot it is meant to affect.
 */
#include "agent/services/resources/databases.h"

#include <cstring>

#include "agent/core/wire.h"
#include "agent/services/resources/resource_parsers.h"

namespace {

enum Code { kSnapshot = 1109, kSnapshotReply = 1089 };
// The longest original name kept.
constexpr size_t kOriginalNameLength = kNameWidth - 1;

}  // namespace

Databases::Databases(DBServer* owner) : SnapshotSource(owner, kSnapshot, kSnapshotReply) {}

Databases::~Databases() = default;

int Databases::Snapshot(int* status) {
  return SnapshotWith(requestPayload.empty() ? nullptr : requestPayload.data(), static_cast<int>(requestPayload.size()),
                      status);
}

void Databases::SetData(int length, void* message) { ApplyReply(length, static_cast<const char*>(message)); }

int Databases::ApplyReply(int length, const char* message) {
  // A malformed reply changes nothing: the names are read aside first.
  DatabaseNames read;
  int status = 0;
  if (ParseDatabaseList(MessageView{message, length, CodingOf(server)}, &status, read) != kParseOk) {
    ReportMalformed(false, nullptr);
    return kParseMalformed;
  }
  // One lock covers the three copies, so a lookup on another thread cannot pair a new display name
  // with an old original. A 1071 reply with a nonzero status parses well with no names and so
  // empties the lists.
  CSingleLock guard(namesLock);
  displayNames.Copy(read.display);
  originalNames.Copy(read.original);
  originalLocales.Copy(read.locales);
  return kParseOk;
}

void Databases::SetRequest(int request, int reply, const void* payload, int length) {
  requestCode = request;
  replyCode = reply;
  const char* bytes = static_cast<const char*>(payload);
  if (bytes && length > 0)
    requestPayload.assign(bytes, bytes + length);
  else
    requestPayload.clear();
}

bool Databases::FindOriginalName(const char* displayName, char originalName[19], char originalLocale[33]) const {
  // Emptied first, so that both failing exits leave valid empty strings.
  CopyField(originalName, "", kNameWidth);
  CopyField(originalLocale, "", kLocaleWidth);
  if (!displayName) return false;
  CSingleLock guard(namesLock);
  for (int i = 0; i < displayNames.GetSize(); ++i) {
    if (strcmp(displayNames.GetAt(i), displayName) != 0) continue;
    CopyField(originalName, originalNames.GetAt(i), kNameWidth);
    CopyField(originalLocale, originalLocales.GetAt(i), kLocaleWidth);
    return true;
  }
  return false;
}

bool Databases::FindDisplayName(const char* originalName, CString* displayName) const {
  if (!originalName) return false;
  CSingleLock guard(namesLock);
  for (int i = 0; i < originalNames.GetSize(); ++i) {
    // At most 18 characters count, as many as a stored name can hold.
    if (strncmp(originalNames.GetAt(i), originalName, kOriginalNameLength) != 0) continue;
    *displayName = displayNames.GetAt(i);
    return true;
  }
  return false;
}

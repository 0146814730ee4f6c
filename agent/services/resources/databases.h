// Database names of a server, all of them or those of one space: a snapshot
// that keeps, for each database, the name shown to the user and the exact name
// and locale the server sent, so that a request can address it again. The
// lookups run on the update dispatcher's thread too (for pushed reports), so
// they and the replacement of the lists take the service's lock.
#pragma once
#include <vector>

#include "agent/services/common/subscription.h"
#include "framework/collections.h"
#include "framework/lock.h"

class AGENT_API Databases : public SnapshotSource {
 public:
  // Asks for all databases (1109, reply 1089) until SetRequest says otherwise.
  explicit Databases(DBServer* owner);
  ~Databases() override;

  // Sends the request code with the payload set by SetRequest (none at first).
  int Snapshot(int* status) override;
  void SetData(int length, void* message) override;
  int ApplyReply(int length, const char* message) override;

  // The request that the following snapshots send, its payload (copied; null or
  // 0 bytes: none) and the reply expected: 1109/1089 for all databases, 1070
  // with a space's tagged name and 1071 for those of one space.
  void SetRequest(int request, int reply, const void* payload, int length);
  int RequestCode() const { return requestCode; }
  int ReplyCode() const { return replyCode; }

  // The three lists of the last snapshot, of equal length (the service's own).
  CStringArray& GetDisplayNames() { return displayNames; }
  const CStringArray& GetOriginalNames() const { return originalNames; }
  const CStringArray& GetOriginalLocales() const { return originalLocales; }

  // The original name and locale of the first database shown by that name;
  // false (outputs empty) when none is.
  bool FindOriginalName(const char* displayName, char originalName[19], char originalLocale[33]) const;
  // The display name of the first database whose original name is those bytes
  // (compared up to 18); false (output untouched) when none is.
  bool FindDisplayName(const char* originalName, CString* displayName) const;

 private:
  mutable CCriticalSectionLock namesLock;
  CStringArray displayNames;
  CStringArray originalNames;
  CStringArray originalLocales;
  std::vector<char> requestPayload;
};

// One space of a database server: its names (as the console sees it, and as
// the Server Agent sent it with the name of its locale), its sizes in
// kilobytes, its type and mirroring, and its own storage service.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/services/storage/storages.h"
#include "framework/collections.h"

class AGENT_API Space : public CObject {
 public:
  // A new space: its original name is the name, in the client's locale.
  Space(const char* name, const char* path, int sizeTotal, int sizeFree, char type, char mirrored, DBServer* server,
        int pageSizeMultiple);
  // A space as the Server Agent describes it.
  Space(const char* name, const char* originalName, const char* originalNameLocale, const char* path, int sizeTotal,
        int sizeFree, char type, char mirrored, DBServer* server, int pageSizeMultiple);
  // A copy of every field, with a new, empty storage service.
  Space(const Space* other, DBServer* server);
  ~Space() override;
  Space(const Space&) = delete;
  Space& operator=(const Space&) = delete;

  int CompareName(const char* displayName) const;
  void SetPath(const char* newPath);
  void SetMirror(char isMirrored) { mirrored = isMirrored; }
  void SetPageSizeMultiple(int multiple) { pageSizeMultiple = multiple; }
  void SetSizeFree(int size) { sizeFree = size; }
  void SetSizeTotal(int size) { sizeTotal = size; }

  const char* GetName() const { return name; }
  const char* GetOriginalName() const { return originalName; }
  const char* GetOriginalNameCodeset() const { return originalNameLocale; }
  const char* GetPath() const { return path; }
  char GetMirrored() const { return mirrored; }
  char GetType() const { return type; }
  int GetPageSizeMultiple() const { return pageSizeMultiple; }
  int GetSizeFree() const { return sizeFree; }
  int GetSizeTotal() const { return sizeTotal; }
  Storages* GetStorages() { return &storages; }

 private:
  char mirrored;
  char name[33];
  char originalNameLocale[33];
  char originalName[33];
  int pageSizeMultiple;
  char path[257];
  int sizeFree;
  int sizeTotal;
  Storages storages;
  char type;
};

typedef CTypedPtrArray<CObArray, Space*> SpaceArray;

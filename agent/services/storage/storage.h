// One storage of a space: a path on the server's machine with its sizes (in
// kilobytes) and, when the space is mirrored, its mirror path. The path is kept
// twice: as the console sees it (converted to the client's code set) and as the
// Server Agent sent it, with the name of its locale, for requests about it.
#pragma once
#include "agent/core/agent_api.h"
#include "framework/collections.h"

class AGENT_API Storage : public CObject {
 public:
  // Texts are copied up to their fields. A null original path is the path
  // itself, a null original locale the client's locale.
  Storage(const char* path, const char* mirrorPath, int totalSize, int freeSize, const char* originalPath = nullptr,
          const char* originalPathLocale = nullptr);
  explicit Storage(const Storage* other);
  Storage(const Storage& other);
  Storage& operator=(const Storage& other);
  ~Storage() override;

  int ComparePath(const char* displayPath) const;
  void SetMirrorPath(const char* mirror);
  void SetTotSize(int size) { totalSize = size; }
  void SetFreeSize(int size) { freeSize = size; }

  const char* GetPath() const { return path; }
  const char* GetOriginalPath() const { return originalPath; }
  const char* GetOriginalPathCodeset() const { return originalPathLocale; }
  const char* GetMirrorPath() const { return mirrorPath; }
  int GetTotSize() const { return totalSize; }
  int GetFreeSize() const { return freeSize; }

 private:
  int freeSize;
  char originalPathLocale[33];
  char originalPath[257];
  char path[257];
  char mirrorPath[257];
  int totalSize;
};

typedef CTypedPtrArray<CObArray, Storage*> StorageArray;

/*
 * Holds one storage's sizes and its texts, each text in a fixed-size field. Copying of either kind
 * goes through the assignment operator, so a new field must be added there or copies will lack it.
 */
#include "agent/services/storage/storage.h"

#include <cstring>

#include "agent/core/client_agent.h"
#include "agent/core/process_objects.h"
#include "agent/core/wire.h"

namespace {

const char* ClientLocale() {
  ClientAgent* agent = TheAgent();
  return agent ? agent->clientLocale : "";
}

}  // namespace

Storage::Storage(const char* storagePath, const char* mirror, int total, int free, const char* original,
                 const char* originalLocale)
    : freeSize(free), totalSize(total) {
  CopyField(path, storagePath, sizeof path);
  CopyField(mirrorPath, mirror, sizeof mirrorPath);
  CopyField(originalPath, original ? original : storagePath, sizeof originalPath);
  // Each fallback is independent: a given original path with a null locale is taken to be in the
  // client's locale.
  CopyField(originalPathLocale, originalLocale ? originalLocale : ClientLocale(), sizeof originalPathLocale);
}

Storage::Storage(const Storage* other) : Storage(*other) {}

Storage::Storage(const Storage& other) : CObject() { *this = other; }

Storage& Storage::operator=(const Storage& other) {
  // Copying onto itself must stop here, as memcpy does not allow overlapping areas.
  if (this == &other) return *this;
  freeSize = other.freeSize;
  totalSize = other.totalSize;
  memcpy(originalPathLocale, other.originalPathLocale, sizeof originalPathLocale);
  memcpy(originalPath, other.originalPath, sizeof originalPath);
  memcpy(path, other.path, sizeof path);
  memcpy(mirrorPath, other.mirrorPath, sizeof mirrorPath);
  return *this;
}

Storage::~Storage() = default;

// A null path matches nothing, and case counts.
int Storage::ComparePath(const char* displayPath) const { return displayPath && strcmp(displayPath, path) == 0; }

void Storage::SetMirrorPath(const char* mirror) { CopyField(mirrorPath, mirror, sizeof mirrorPath); }

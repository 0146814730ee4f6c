/*
 * Builds and copies the client's record of one space, with its texts in fixed-size fields. The
 * short constructor and the copying one both delegate to the full constructor, so texts are copied
 * and the embedded storage service is tied to its space in one place.
 */
#include "agent/services/storage/space.h"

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

Space::Space(const char* spaceName, const char* spacePath, int total, int free, char spaceType, char isMirrored,
             DBServer* server, int multiple)
    : Space(spaceName, spaceName, ClientLocale(), spacePath, total, free, spaceType, isMirrored, server, multiple) {}

Space::Space(const char* spaceName, const char* original, const char* originalLocale, const char* spacePath, int total,
             int free, char spaceType, char isMirrored, DBServer* server, int multiple)
    : mirrored(isMirrored),
      pageSizeMultiple(multiple),
      sizeFree(free),
      sizeTotal(total),
      storages(server),
      type(spaceType) {
  CopyField(name, spaceName, sizeof name);
  CopyField(originalName, original, sizeof originalName);
  CopyField(originalNameLocale, originalLocale, sizeof originalNameLocale);
  CopyField(path, spacePath, sizeof path);
  // A copied space also passes here, so its service is given the copy and not the source, which
  // may be deleted first.
  storages.SetSpace(this);
}

Space::Space(const Space* other, DBServer* server)
    : Space(other->name, other->originalName, other->originalNameLocale, other->path, other->sizeTotal,
            other->sizeFree, other->type, other->mirrored, server, other->pageSizeMultiple) {}

Space::~Space() = default;

// Matches the display name, case included; a null name matches nothing.
int Space::CompareName(const char* displayName) const { return displayName && strcmp(displayName, name) == 0; }

void Space::SetPath(const char* newPath) { CopyField(path, newPath, sizeof path); }

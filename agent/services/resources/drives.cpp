/*
 * Holds the drives of the last good reply and owns them: they are deleted when a new reply
 * replaces them or the service goes. SetData and ApplyReply share one path.
 */
#include "agent/services/resources/drives.h"

#include "agent/services/common/owned_lists.h"
#include "agent/services/resources/resource_parsers.h"

namespace {

enum Code { kSnapshot = 1069, kSnapshotReply = 1068 };

}  // namespace

Drives::Drives(DBServer* owner) : SnapshotSource(owner, kSnapshot, kSnapshotReply) {}

Drives::~Drives() { EliminateAll(); }

void Drives::EliminateAll() { DeleteElements(driveList); }

void Drives::SetData(int length, void* message) { ApplyReply(length, static_cast<const char*>(message)); }

int Drives::ApplyReply(int length, const char* message) {
  // A malformed reply changes nothing: the drives are read aside first.
  DriveArray read;
  int status = 0;
  if (ParseDriveList(MessageView{message, length, CodingOf(server)}, &status, read) != kParseOk) {
    ReportMalformed(false, nullptr);
    return kParseMalformed;
  }
  // The old drives go first, so pointers taken from the earlier list are invalid from here on.
  EliminateAll();
  MoveElements(read, driveList);
  return kParseOk;
}

// The parsers of the drives and databases replies, pure functions over one
// whole received message as in parsers.h: every count is checked against the
// bytes received; a short or inconsistent message gives kParseMalformed and
// adds nothing to the outputs. A status other than 0 is well formed alone.
#pragma once
#include "agent/services/resources/drive.h"
#include "agent/services/common/parsers.h"

// The drive list (1068): new drives appended in order.
AGENT_API int ParseDriveList(const MessageView& view, int* status, DriveArray& drives);

// The names of a database list, three values per database at the same index.
struct DatabaseNames {
  CStringArray display;   // converted to the client's code set, or "<Unknown Db n>"
  CStringArray original;  // the bytes as sent, 18 at most
  CStringArray locales;   // the tag that came with each name (empty without tags)
};
// A database list (1089, or 1071 whose space name is skipped, by the code in
// its header): the names appended in order. The placeholders of the names that
// cannot be converted are numbered from 1 in each message.
AGENT_API int ParseDatabaseList(const MessageView& view, int* status, DatabaseNames& names);

// The parsers of the spaces and storages messages, as parsers.h describes:
// pure functions over one whole received message; a short or inconsistent
// message gives kParseMalformed and adds nothing to the outputs.
//
// Names and paths come in two forms: the display form, converted to the
// client's code set (the original bytes when they cannot be converted), and
// the original bytes with the name of their locale.
#pragma once
#include "agent/services/common/parsers.h"
#include "agent/services/storage/space.h"
#include "agent/services/storage/storage.h"

// Space lists (1060, 1066): new spaces appended in order, each with an empty
// storage service of that server.
AGENT_API int ParseSpaceList(const MessageView& view, DBServer* server, int* status, SpaceArray& spaces);
// Storage lists (1064, 1067): new storages appended in order.
AGENT_API int ParseStorageList(const MessageView& view, int* status, StorageArray& storages);
// The display name of the space that a storage list (1067) is for: empty for a
// list with a non-zero status and no name, malformed for any other list that
// holds no name.
AGENT_API int ParseStorageSpaceName(const MessageView& view, int* status, char name[33]);
// An engine state update (1004) as the spaces service passes it on: the status,
// and the state whatever the status (0 when the message holds none).
AGENT_API int ParseRawEngineState(const MessageView& view, int* status, int* state);
// The reply to 1117: the page size when the status is 0.

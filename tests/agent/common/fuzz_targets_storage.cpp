// The fuzzed parsers of the spaces and storages: for each, a valid-looking
// payload to mutate and a run that checks what the parser left behind.
#include "agent/admagent.h"
#include "agent/services/common/owned_lists.h"
#include "agent/services/storage/storage_parsers.h"
#include "fuzz_targets.h"

namespace fuzz {

namespace {

int32_t SomeStatus(Rng& rng) { return Pick(rng, 5) ? 0 : 6001; }

// An untagged record has 33 bytes of name, the short raw text, three numbers and two 257-byte
// paths.
std::string SpaceList(Rng& rng, bool tags) {
  int n = Pick(rng, 4);
  Bytes b;
  b.Int(SomeStatus(rng)).Int(Count(rng, n));
  for (int i = 0; i < n; ++i) {
    // The raw text is not padded: it is 2 bytes when the random part is empty and longer
    // otherwise, so the fields after it, and the records after this one, have no fixed offset.
    b.Text(RandomText(rng, 40), 33, Tag(rng, tags)).Raw(RandomText(rng, 2) + "xy").Int(Pick(rng, 9)).Int(Pick(rng, 999));
    b.Int(Pick(rng, 999)).Text(RandomText(rng, 300), 257, Tag(rng, tags)).Text(RandomText(rng, 300), 257, Tag(rng, tags));
  }
  return b.Str();
}

// The space's name comes once, before the count, and not in each record. An untagged record is 257
// + 4 + 4 + 257 = 522 bytes.
std::string StorageList(Rng& rng, bool tags) {
  int n = Pick(rng, 4);
  Bytes b;
  b.Int(SomeStatus(rng)).Text(RandomText(rng, 40), 33, Tag(rng, tags)).Int(Count(rng, n));
  for (int i = 0; i < n; ++i)
    b.Text(RandomText(rng, 300), 257, Tag(rng, tags)).Int(Pick(rng, 999)).Int(Pick(rng, 999)).Text(RandomText(rng, 300),
                                                                                                   257, Tag(rng, tags));
  return b.Str();
}

// The limits are the 33- and 257-byte fields less their NUL. The last test wants the space's
// storages to point back to this very object, which would fail if they still referred to another
// copy.
bool SpaceWithinFields(Space* space) {
  return strlen(space->GetName()) <= 32 && strlen(space->GetOriginalName()) <= 32 &&
         strlen(space->GetOriginalNameCodeset()) <= 32 && strlen(space->GetPath()) <= 256 &&
         space->GetStorages()->GetSpace() == space;
}

// The codeset is held to 32 characters because a tag's locale name fills a 33-byte field.
bool StorageWithinFields(const Storage* storage) {
  return strlen(storage->GetPath()) <= 256 && strlen(storage->GetOriginalPath()) <= 256 &&
         strlen(storage->GetOriginalPathCodeset()) <= 32 && strlen(storage->GetMirrorPath()) <= 256;
}

}  // namespace

// Two targets share code 1067 and the StorageList payload: one parses the records, the other only
// the name of the space in front of them.
std::vector<Target> StorageTargets() {
  return {
      {"space list", 1066, SpaceList,
       [](const MessageView& v, bool* clean) {
         SpaceArray spaces;
         int status = 0;
         int r = ParseSpaceList(v, nullptr, &status, spaces);
         *clean = r == kParseOk || spaces.GetSize() == 0;
         // Runs after a failed parse too: spaces left behind by mistake are still checked and then
         // freed.
         for (int i = 0; i < spaces.GetSize(); ++i) *clean = *clean && SpaceWithinFields(spaces[i]);
         DeleteElements(spaces);
         return r;
       }},
      {"storage list", 1067, StorageList,
       [](const MessageView& v, bool* clean) {
         StorageArray storages;
         int status = 0;
         int r = ParseStorageList(v, &status, storages);
         *clean = r == kParseOk || storages.GetSize() == 0;
         for (int i = 0; i < storages.GetSize(); ++i) *clean = *clean && StorageWithinFields(storages[i]);
         DeleteElements(storages);
         return r;
       }},
      {"storage list's space", 1067, StorageList,
       [](const MessageView& v, bool* clean) {
         char name[33];
         // Without a zero in the buffer beforehand, memchr can find a NUL only if the parser wrote
         // one within the 33 bytes.
         memset(name, 'x', sizeof name);
         int status = 0;
         int r = ParseStorageSpaceName(v, &status, name);
         *clean = memchr(name, '\0', sizeof name) && (r == kParseOk || name[0] == '\0');
         return r;
       }},
      {"raw engine state", 1004,
       [](Rng& rng, bool) {
         Bytes b;
         b.Int(SomeStatus(rng));
         // When this number is left out, the payload ends after the status, so the parser meets a
         // message too short for a state even before mutation.
         if (Pick(rng, 2)) b.Int(Pick(rng, 64));
         return b.Str();
       },
       [](const MessageView& v, bool* clean) {
         // The state is always written: parsed from two different starting
         // values, it comes out the same (any value may be a real state).
         int status = 0, state = -7, again = 7;
         // A failed parse must give 0 here, whereas ParseEngineState has to leave its output
         // untouched. Both calls read the same message, so a difference between state and again
         // means that the starting value showed through.
         int r = ParseRawEngineState(v, &status, &state);
         ParseRawEngineState(v, &status, &again);
         *clean = state == again && (r == kParseOk || state == 0);
         return r;
       }},
      {"page size", 1117, [](Rng& rng, bool) { return Bytes().Int(SomeStatus(rng)).Int(Pick(rng, 64)).Str(); },
       [](const MessageView& v, bool* clean) {
         // The -7 must be gone after a failure, replaced by 0; after a success any page size is
         // accepted.
         int status = 0, pageSize = -7;
         int r = ParseStatusValue(v, 0, &status, &pageSize);
         *clean = r == kParseOk || pageSize == 0;
         return r;
       }},
  };
}

}  // namespace fuzz

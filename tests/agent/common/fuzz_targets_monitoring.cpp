// The fuzzed parsers of the monitoring services (engine state, users, sessions, alerts, alert setups): for each, a valid-looking
// payload to mutate and a run that checks what the parser left behind.
#include "agent/admagent.h"
#include "fuzz_targets.h"

namespace fuzz {

namespace {

// Serves as the format lookup that the runs hand to ParseAlertList and ParseNewAlert. The
// remainder picks the shape: 1001 leaves 1, so the type AlertRecord favours gets "count %ld". A
// remainder of 3, or a negative one from a mutated type, finds no format: the answer is false and
// format stays as it was.
bool FuzzFormats(int type, CString& format) {
  switch (type % 4) {
    case 0: format = "%s at %ld"; return true;
    case 1: format = "count %ld"; return true;
    case 2: format = "plain"; return true;
    default: return false;
  }
}

// Well-formed (or nearly) payloads of each message, before mutation.
std::string UserList(Rng& rng, bool tags) {
  int n = Pick(rng, 4);
  Bytes b;
  b.Int(Pick(rng, 5) ? 0 : 6001).Int(Count(rng, n));
  // A text that reaches the 19 bytes of the field is cut there and leaves no NUL inside it, so the
  // parser has to stop at the width.
  for (int i = 0; i < n; ++i) b.Text(RandomText(rng, 20), 19, Tag(rng, tags));
  return b.Str();
}

// A record takes 4 + 27 + 27 + 4 + 4 = 66 bytes; a tag puts 33 more in front of its text, so 132
// when both texts have one.
std::string SessionList(Rng& rng, bool tags) {
  int n = Pick(rng, 4);
  Bytes b;
  b.Int(Pick(rng, 5) ? 0 : 6001).Int(Count(rng, n));
  for (int i = 0; i < n; ++i)
    b.Int(i).Text(RandomText(rng, 30), 27, Tag(rng, tags)).Text(RandomText(rng, 30), 27, Tag(rng, tags)).Int(1).Int(2);
  return b.Str();
}

// Writes one of two shapes of the same size: a number and a 253-byte text, or a 257-byte text
// alone. Both take 257 bytes, or 290 with a tag, so the last number keeps its offset whichever was
// chosen.
std::string AlertRecord(Rng& rng, bool tags) {
  Bytes b;
  int32_t type = Pick(rng, 2) ? 1001 : Pick(rng, 9000);
  b.Int(Pick(rng, 100)).Int(type).Int(Pick(rng, 10));
  if (Pick(rng, 2))
    b.Int(Pick(rng, 1000)).Text(RandomText(rng, 260), 253, Tag(rng, tags));
  else
    b.Text(RandomText(rng, 260), 257, Tag(rng, tags));
  return b.Int(Pick(rng, 1000)).Str();
}

std::string AlertList(Rng& rng, bool tags) {
  int n = Pick(rng, 3);
  Bytes b;
  b.Int(Pick(rng, 5) ? 0 : 6001).Int(Count(rng, n));
  for (int i = 0; i < n; ++i) b.Raw(AlertRecord(rng, tags));
  return b.Str();
}

// Counts are nested here: setups, entries of a setup, and names of an entry that starts with 2.
// Entries differ in size, so a count that disagrees with what follows makes the parser read the
// rest from the wrong offset.
std::string SetupList(Rng& rng, bool tags) {
  int n = Pick(rng, 3);
  Bytes b;
  b.Int(Pick(rng, 5) ? 0 : 6001).Int(Count(rng, n));
  for (int i = 0; i < n; ++i) {
    int k = Pick(rng, 3);
    b.Int(1).Int(2).Int(3).Int(4).Int(Count(rng, k));
    for (int j = 0; j < k; ++j) {
      if (Pick(rng, 2)) {
        b.Int(1).Text(RandomText(rng, 260), 257, Tag(rng, tags));
      } else {
        int m = Pick(rng, 3);
        b.Int(2).Int(Count(rng, m));
        for (int u = 0; u < m; ++u) b.Text(RandomText(rng, 20), 257, Tag(rng, tags));
      }
    }
  }
  return b.Str();
}

}  // namespace

// Each run returns the parser's result and tells through *clean whether the outputs agree with it;
// what a parser allocated is freed in the run, after the checks.
std::vector<Target> MonitoringTargets() {
  return {
      {"engine state", 1004, [](Rng& rng, bool) { return Bytes().Int(Pick(rng, 2) ? 0 : 5).Int(9).Str(); },
       [](const MessageView& v, bool* clean) {
         // The payload holds 9, so a -7 after a failed parse shows that the parser left the output
         // alone.
         int status = 0, state = -7;
         int r = ParseEngineState(v, &status, &state);
         *clean = r == kParseOk || state == -7;
         return r;
       }},
      {"lock owner", 1006,
       [](Rng& rng, bool tags) {
         return Bytes().Int(6028).Text(RandomText(rng, 20), 19, Tag(rng, tags)).Text(RandomText(rng, 300), 257, Tag(rng, tags)).Str();
       },
       [](const MessageView& v, bool* clean) {
         // Both buffers start uninitialised: the strlen checks hold only if the parser terminates
         // them even when it fails, and then both must be empty.
         char user[19], machine[257];
         int r = ParseLockOwner(v, user, machine);
         *clean = strlen(user) <= 18 && strlen(machine) <= 256 && (r == kParseOk || (!user[0] && !machine[0]));
         return r;
       }},
      {"user list", 1011, UserList,
       [](const MessageView& v, bool* clean) {
         CStringArray users;
         int status = 0;
         int r = ParseUserList(v, &status, users);
         *clean = r == kParseOk || users.GetSize() == 0;
         // A converted name may be longer than its field, never beyond the room
         // of the conversion (four bytes per byte of the field).
         for (int i = 0; i < users.GetSize(); ++i) *clean = *clean && users[i].GetLength() <= 4 * 19;
         return r;
       }},
      {"session list", 1022, SessionList,
       [](const MessageView& v, bool* clean) {
         SessionArray sessions;
         int status = 0;
         int r = ParseSessionList(v, &status, sessions);
         *clean = r == kParseOk || sessions.GetSize() == 0;
         DeleteElements(sessions);
         return r;
       }},
      {"sql reply", 1025,
       [](Rng& rng, bool tags) {
         // A field of width 0 adds no text of its own, only the 33-byte locale name when there is
         // a tag. The statement follows without a NUL.
         return Bytes().Int(0).Int(1).Text("", 0, Tag(rng, tags)).Raw(RandomText(rng, 100)).Str();
       },
       [](const MessageView& v, bool* clean) {
         char* statement = nullptr;
         int r = ParseSqlReply(v, &statement);
         *clean = r == kParseOk || !statement;
         delete[] statement;
         return r;
       }},
      {"alert list", 1031, AlertList,
       [](const MessageView& v, bool* clean) {
         AlertArray alerts;
         int status = 0;
         int r = ParseAlertList(v, FuzzFormats, &status, alerts);
         *clean = r == kParseOk || alerts.GetSize() == 0;
         DeleteElements(alerts);
         return r;
       }},
      {"new alert", 1030,
       [](Rng& rng, bool tags) { return Bytes().Int(Pick(rng, 5) ? 0 : 3).Raw(AlertRecord(rng, tags)).Str(); },
       [](const MessageView& v, bool* clean) {
         Alert* alert = nullptr;
         int status = 0;
         int r = ParseNewAlert(v, FuzzFormats, &status, &alert);
         *clean = r == kParseOk || !alert;
         delete alert;
         return r;
       }},
      {"alert clear", 1044, [](Rng& rng, bool) { return Bytes().Int(Pick(rng, 5) ? 0 : 3).Int(Pick(rng, 50)).Str(); },
       [](const MessageView& v, bool* clean) {
         // Unlike the engine state above, a failed parse must overwrite the id with 0; the -1
         // would show that it did not.
         int status = 0, id = -1;
         int r = ParseAlertClear(v, &status, &id);
         *clean = r == kParseOk || id == 0;
         return r;
       }},
      {"setup list", 1046, SetupList,
       [](const MessageView& v, bool* clean) {
         AlertSetupArray setups;
         int status = 0;
         int r = ParseSetupList(v, &status, setups);
         *clean = r == kParseOk || setups.GetSize() == 0;
         DeleteElements(setups);
         return r;
       }},
  };
}

}  // namespace fuzz

// Every parser of the services fed random and mutated messages: each message
// ends right before a page that may not be read, so a read past the bytes
// received crashes the test. Every result must be a clean status, and a
// malformed message must leave nothing behind. The seed is fixed and printed
// with any failure.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "agent/admagent.h"
#include "agent/services/parsers.h"
#include "fuzz_support.h"
#include "services_messages.h"

namespace {

// Every target starts a fresh generator from this seed, so the message index printed with a
// failure counts from that target's own start, whatever the targets before it drew.
constexpr uint32_t kSeed = 20261220;
constexpr int kMessagesPerParser = 10000;

const char* const kClient = "en_us.utf8";
const char* const kTags[] = {"en_us.utf8", "en_us.8859-1", "ja_jp.sjis", "zz_zz.none"};

// The remainder of the type picks the format, or none. Type 1001, which AlertRecord favours, gives
// 1001 % 4 = 1 and so "count %ld". A negative type made by mutation, such as -3, keeps its sign in
// the remainder and ends in the default case, as a type without a format.
bool FuzzFormats(int type, CString& format) {
  switch (type % 4) {
    case 0: format = "%s at %ld"; return true;
    case 1: format = "count %ld"; return true;
    case 2: format = "plain"; return true;
    default: return false;
  }
}

const char* Tag(Rng& rng, bool tags) { return tags ? kTags[Pick(rng, 4)] : nullptr; }

// Well-formed (or nearly) payloads of each message, before mutation.
std::string UserList(Rng& rng, bool tags) {
  // n entries are really written, while the count field holds whatever Count returns, so a parser
  // cannot rely on the two agreeing. The text limit of 20 lies above the field width of 19.
  int n = Pick(rng, 4);
  Bytes b;
  b.Int(Pick(rng, 5) ? 0 : 6001).Int(Count(rng, n));
  for (int i = 0; i < n; ++i) b.Text(RandomText(rng, 20), 19, Tag(rng, tags));
  return b.Str();
}

std::string SessionList(Rng& rng, bool tags) {
  int n = Pick(rng, 4);
  Bytes b;
  b.Int(Pick(rng, 5) ? 0 : 6001).Int(Count(rng, n));
  for (int i = 0; i < n; ++i)
    b.Int(i).Text(RandomText(rng, 30), 27, Tag(rng, tags)).Text(RandomText(rng, 30), 27, Tag(rng, tags)).Int(1).Int(2);
  return b.Str();
}

// The layout is drawn independently of the type, so a type whose format wants a number can come
// with text alone, and the reverse. A number and 253 bytes of text take 4 + 253 = 257 bytes, the
// width of the text-only form, so untagged records have one length either way.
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

std::string SetupList(Rng& rng, bool tags) {
  int n = Pick(rng, 3);
  Bytes b;
  b.Int(Pick(rng, 5) ? 0 : 6001).Int(Count(rng, n));
  // Counts are nested: each setup counts its items, and an item of kind 2 counts its own texts.
  // All three levels go through Count, so a wrong number at one level shifts what is read at the
  // next.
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

// One parser: a valid-looking payload, and a run that checks its outputs.
struct Target {
  const char* name;
  int32_t code;
  std::function<std::string(Rng&, bool)> payload;
  // Parses and frees; false when a malformed result left something behind.
  std::function<int(const MessageView&, bool* clean)> parse;
};

std::vector<Target> Targets() {
  return {
      {"engine state", 1004, [](Rng& rng, bool) { return Bytes().Int(Pick(rng, 2) ? 0 : 5).Int(9).Str(); },
       [](const MessageView& v, bool* clean) {
         // The marker -7 differs from the 9 in the payload; finding it intact after a malformed
         // result shows that the parser stored no state before it gave up.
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
         // Both arrays start uninitialised, so the strlen checks below need ParseLockOwner to
         // terminate them on every path, the malformed one included. The limits of 18 and 256
         // leave one byte for the terminator.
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
         for (int i = 0; i < users.GetSize(); ++i) *clean = *clean && users[i].GetLength() <= 18;
         return r;
       }},
      {"session list", 1022, SessionList,
       [](const MessageView& v, bool* clean) {
         SessionArray sessions;
         int status = 0;
         int r = ParseSessionList(v, &status, sessions);
         *clean = r == kParseOk || sessions.GetSize() == 0;
         // The array holds pointers that the caller owns. They are freed only after the size has
         // been checked, and on success as well, or thousands of rounds would pile up sessions.
         DeleteElements(sessions);
         return r;
       }},
      {"sql reply", 1025,
       [](Rng& rng, bool tags) {
         // The statement is the variable-length tail of the message, not a fixed-width field, so
         // its end is known only from the message size.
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
         // Unlike the engine state, which must stay untouched, the id must be reset to 0 on a
         // malformed message; starting at -1 makes a missing reset visible.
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

// A message of the target's code, mutated.
std::string Mutated(Rng& rng, const Target& target, bool tags) {
  return MutatedMessage(rng, target.code, [&] { return target.payload(rng, tags); });
}

TEST(ServicesFuzz, EveryParserGivesACleanStatusOnRandomAndMutatedMessages) {
  GuardedBuffer buffer;
  ASSERT_TRUE(buffer.Ready());
  for (const Target& target : Targets()) {
    Rng rng(kSeed);
    int ok = 0, malformed = 0;
    for (int i = 0; i < kMessagesPerParser; ++i) {
      // One draw decides both how the texts are written and what the view's TextCoding announces,
      // so tagged texts are not parsed as untagged by mistake of the test.
      bool tags = Pick(rng, 2) == 1;
      std::string message = Mutated(rng, target, tags);
      // The view points into the guarded buffer, not into the string, and is good only until the
      // next Place. Its size leaves out the string's terminator, which the parser may not count
      // on.
      MessageView view{buffer.Place(message), static_cast<int>(message.size()), TextCoding{tags, kClient}};
      bool clean = false;
      int result = target.parse(view, &clean);
      if (result == kParseOk) {
        ++ok;
      } else if (result == kParseMalformed) {
        ++malformed;
      } else {
        // FAIL leaves the whole test, so the targets after this one are not run.
        FAIL() << target.name << ": result " << result << ", seed " << kSeed << ", message " << i;
      }
      if (!clean) FAIL() << target.name << ": outputs left behind, seed " << kSeed << ", message " << i;
    }
    // The mix must reach both outcomes, or the fuzzing tells nothing.
    EXPECT_GT(ok, kMessagesPerParser / 20) << target.name << ", seed " << kSeed;
    // 10000 / 20 is 500, so at least 501 messages must be malformed. Being an EXPECT, a poor mix
    // is reported and the next target still runs.
    EXPECT_GT(malformed, kMessagesPerParser / 20) << target.name << ", seed " << kSeed;
    printf("%s: %d well formed, %d malformed\n", target.name, ok, malformed);
  }
}

TEST(ServicesFuzz, TheGuardPageCatchesAReadPastTheMessage) {
  // The guard itself must work, or the fuzzing could not see an overrun.
  GuardedBuffer buffer;
  ASSERT_TRUE(buffer.Ready());
  // With "abc" placed, at + 2 is the last byte of the message and at + 3 the first byte past it,
  // which must already belong to the guard page.
  const char* at = buffer.Place("abc");
  MEMORY_BASIC_INFORMATION info;
  // VirtualQuery reports the protection without touching the byte, so the guard is checked without
  // raising an access violation.
  ASSERT_NE(0u, VirtualQuery(at + 3, &info, sizeof info));
  EXPECT_EQ(static_cast<DWORD>(PAGE_NOACCESS), info.Protect);
  ASSERT_NE(0u, VirtualQuery(at + 2, &info, sizeof info));
  EXPECT_EQ(static_cast<DWORD>(PAGE_READWRITE), info.Protect);
}

}  // namespace

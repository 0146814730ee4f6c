// The payloads of the monitoring services, kept as data: each layout lists its
// fields (a 32-bit integer, a single byte, or a text field of a width that takes
// a 33-byte locale tag in front when the server uses tags), and every offset and size is
// computed from that list with TaggedWidth. Payloads are read and built only
// through these layouts (RecordView, RecordBuilder).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "agent/core/agent_api.h"
#include "agent/core/wire_cursor.h"

enum class FieldType { Int32, Text, Byte };

struct FieldSpec {
  FieldType type;
  int width;  // text: the width of the text part (0: the tag alone); Int32: 4; Byte: 1
};

class AGENT_API Layout {
 public:
  template <int N>
  constexpr Layout(const char* layoutName, const FieldSpec (&list)[N]) : name(layoutName), fields(list), count(N) {}

  int Count() const { return count; }
  const FieldSpec& Field(int index) const { return fields[index]; }
  // Bytes the field takes on the wire: 4, 1, or TaggedWidth(width, tags).
  int Width(int index, bool tags) const;
  int Offset(int index, bool tags) const;
  int Size(bool tags) const;

  const char* name;

 private:
  const FieldSpec* fields;
  int count;
};

// How a server's texts are written: whether they carry tags, and the client's
// locale (the tag of what the client writes, the target of what it reads).
struct TextCoding {
  bool tags;
  const char* clientLocale;
};

// Reads a text field of TaggedWidth(width, tags) bytes, converted into the
// client's code set, into text. False (and text empty) when its code set cannot
// be converted. Converted texts may be longer than the width.
AGENT_API bool ReadTextField(const char* field, int width, const TextCoding& coding, std::string* text);

// One record of a layout inside received bytes. Take checks that the whole
// record is there before any field is read.
class AGENT_API RecordView {
 public:
  RecordView(const Layout& layout, const TextCoding& coding) : layout(layout), coding(coding), bytes(nullptr) {}

  // Takes the record's bytes from the reader; false (nothing taken) when fewer remain.
  bool Take(WireReader& reader);
  // Views the record at bytes that the caller knows to hold Size(tags) of them.
  void Over(const char* record) { bytes = record; }

  int32_t Int(int field) const;
  char Byte(int field) const { return *At(field); }
  // The text of a field, converted; false when its code set cannot be converted.
  bool Text(int field, std::string* text) const;
  // The text cut to destSize - 1 bytes (between two characters) and
  // terminated; empty, and false, when its code set cannot be converted.
  bool TextInto(int field, char* dest, int destSize) const;
  // The text part unconverted, cut to destSize - 1 bytes and terminated, and
  // the name of its locale (33 bytes, terminated): the field's tag, or the
  // client's locale when tags are off.
  void OriginalInto(int field, char* dest, int destSize, char locale[33]) const;
  // The first byte of a field, for an area read through another layout.
  const char* At(int field) const { return bytes + layout.Offset(field, coding.tags); }

 private:
  const Layout& layout;
  TextCoding coding;
  const char* bytes;
};

// Builds one record of a layout (zero-filled) and appends it to a writer.
class AGENT_API RecordBuilder {
 public:
  RecordBuilder(const Layout& layout, const TextCoding& coding);

  RecordBuilder& Int(int field, int32_t value);
  // The text goes in the client's code set, tagged with its locale when tags are on.
  RecordBuilder& Text(int field, const char* text);
  RecordBuilder& Byte(int field, char value);
  // The text's bytes as they are, tagged with that locale when tags are on (a
  // text the server sent, returned as it sent it).
  RecordBuilder& TextIn(int field, const char* text, const char* locale);
  void AppendTo(WireWriter& writer) const;

 private:
  const Layout& layout;
  TextCoding coding;
  std::vector<char> bytes;
};

namespace layout {

// Width of the long text fields (program names, panic users, alert arguments).
constexpr int kLongTextWidth = 257;
// Width of the names in a session record.
constexpr int kSessionNameWidth = 27;
// Width of the text of an alert argument that follows a number (type 1001).
constexpr int kAlertLongTextWidth = 253;

// The head of every reply and pushed message of the services.
enum StatusField { kStatus };
AGENT_API extern const Layout kStatusHead;

// Engine state: the reply to the acquire (1001) and to the synchronous change
// (1103), and the pushed updates 1004 and 1119.
enum StateField { kStateStatus, kState };
AGENT_API extern const Layout kStateMessage;
// A status and one value: the replies to 1116 (mirror status), 1117 (page
// size), 1120, 1134 and 1139 (backups), and the pushed progress 1126.
enum StatusValueField { kValueStatus, kValue };
AGENT_API extern const Layout kStatusValue;
// The requests to change the engine state (1103, 1118).
enum ChangeField { kRequestedState };
AGENT_API extern const Layout kChangeRequest;

// The lock requests (1006 engine state, 1038 alert setup): who asks.
enum LockField { kLockUser, kLockMachine };
AGENT_API extern const Layout kLockRequest;
// Their refusal while another console holds the lock (6028, 6000): who holds it.
enum OwnerField { kOwnerStatus, kOwnerUser, kOwnerMachine };
AGENT_API extern const Layout kLockRefusal;

// The head of the lists: users (1010, 1011), sessions (1021, 1022), alerts
// (1031) and alert setups (1046). The count is read only when the status is 0.
enum ListField { kListStatus, kListCount };
AGENT_API extern const Layout kListHead;

// One connected user in a user list, and one addressee of a dialogue.
enum UserField { kUserName };
AGENT_API extern const Layout kUserRecord;

enum SessionField { kSessionId, kSessionUser, kSessionOwner, kSessionTime, kSessionReserved };
AGENT_API extern const Layout kSessionRecord;

// Requests that name one session or alert: 1025, 1107, 1040.
enum IdField { kId };
AGENT_API extern const Layout kIdRequest;

// The reply to 1025 up to the statement: status, an unused number, and the
// statement's tag when tags are on. The statement fills the rest of the payload.
enum SqlField { kSqlStatus, kSqlUnused, kSqlTag };
AGENT_API extern const Layout kSqlHead;

// The message to users (2000), followed by one kUserRecord per user.
enum DialogueField { kFirstValue, kSecondValue, kUserCount };
AGENT_API extern const Layout kDialogueHead;

// One alert (1031 after the list head, 1030 after the status). Its argument
// area is read through one of the area layouts, by the alert's format.
enum AlertField { kAlertId, kAlertType, kAlertCategory, kAlertArea, kAlertTime };
AGENT_API extern const Layout kAlertRecord;
enum AreaTextField { kAreaText };
AGENT_API extern const Layout kAreaTextOnly;
enum AreaLongTextField { kAreaLongNumber, kAreaLongText };
AGENT_API extern const Layout kAreaLongThenText;
enum AreaLongField { kAreaLong };
AGENT_API extern const Layout kAreaLongOnly;

// The pushed clearing of an alert (1044).
enum ClearField { kClearStatus, kClearId };
AGENT_API extern const Layout kAlertClear;

// One alert setup in 1046: its head, then the notifications, each a kind and,
// for the execute kind, the program, else a user count and the users.
enum SetupField { kSetupType, kSetupEnabled, kSetupMiscInt, kSetupCondition, kSetupNotifications };
AGENT_API extern const Layout kSetupRecord;
enum NotificationField { kNotificationKind };
AGENT_API extern const Layout kNotificationHead;
enum ExecuteField { kExecuteText };
AGENT_API extern const Layout kExecuteNotification;
enum PanicField { kPanicCount };
AGENT_API extern const Layout kPanicHead;
enum PanicUserField { kPanicUserName };
AGENT_API extern const Layout kPanicUser;

// The change of an alert setup (1039): this head, then the notifications as above.
enum ModifyField { kModifyType, kModifyEnabled, kModifyConstant, kModifyMiscInt, kModifyNotifications };
AGENT_API extern const Layout kModifyHead;
constexpr int32_t kModifyConstantValue = 4;
constexpr int32_t kNotifyExecute = 1;
constexpr int32_t kNotifyPanicUsers = 2;

// The program name to validate (1048).
enum ValidateField { kProgramName };
AGENT_API extern const Layout kValidateRequest;

}  // namespace layout

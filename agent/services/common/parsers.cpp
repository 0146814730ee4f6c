/*
 * Turns one received message into client-side values and records, checking announced sizes against
 * the bytes that arrived. Each parser starts with OpenPayload, which compares the header with the
 * received size and peeks at the status, so the reader still stands before that status. The list
 * parsers then bound the count with ReadCount, collect into a local list and hand it over after
 * the last record. The caller owns the records and the statement text it gets back.
 */
#include "agent/services/common/parsers.h"

#include <cstring>
#include <string>
#include <vector>

#include "agent/core/wire.h"
#include "agent/services/common/owned_lists.h"

bool OpenPayload(const MessageView& view, WireReader* payload, int* status) {
  if (!view.message || view.total < kHeaderSize) return false;
  // The header's length counts the payload alone: a message of kHeaderSize + 12 bytes must
  // announce exactly 12, neither more nor less.
  if (ReadHeader(view.message).length != view.total - kHeaderSize) return false;
  *payload = WireReader::Payload(view.message, view.total);
  // The status is taken through a copy, so payload stays in front of it. The parsers rely on this,
  // as they take their own records from the status on.
  WireReader peek = *payload;
  RecordView head(layout::kStatusHead, view.coding);
  if (!head.Take(peek)) return false;
  *status = head.Int(layout::kStatus);
  return true;
}

bool ReadCount(WireReader& payload, const TextCoding& coding, int status, int minRecordSize, int* count) {
  *count = 0;
  // The reader is not moved and the count stays 0, so the callers' loops do not run.
  if (status != 0) return true;
  RecordView head(layout::kListHead, coding);
  if (!head.Take(payload)) return false;
  int n = head.Int(layout::kListCount);
  // Dividing the bytes left, instead of multiplying n, keeps a huge count from overflowing. With
  // 100 bytes left and records of at least 30, n may be 3 but not 4. minRecordSize must not be 0.
  if (n < 0 || n > payload.Remaining() / minRecordSize) return false;
  *count = n;
  return true;
}

int Malformed(int* status) {
  if (status) *status = kParseMalformed;
  return kParseMalformed;
}

namespace {

// The alert type whose text argument follows a number.
constexpr int kTypeWithNumberAndText = 1001;

// Reads one alert record and lets the type's message format decide how its argument area is read.
// Without a lookup, a format or a matching placeholder the alert is still created, with empty text
// and number 0. *alert is set only on success.
bool ReadAlert(WireReader& payload, const TextCoding& coding, AlertFormatLookup formats, Alert** alert) {
  RecordView record(layout::kAlertRecord, coding);
  if (!record.Take(payload)) return false;
  int type = record.Int(layout::kAlertType);
  char text[layout::kLongTextWidth] = "";
  long number = 0;
  CString format;
  if (formats && formats(type, format)) {
    // A format holding both placeholders takes this branch, as %s is tested first. Type 1001 then
    // reads a number and the text behind it; another type reads text alone and number stays 0.
    if (format.Find("%s") >= 0) {
      bool withNumber = type == kTypeWithNumberAndText;
      RecordView area(withNumber ? layout::kAreaLongThenText : layout::kAreaTextOnly, coding);
      area.Over(record.At(layout::kAlertArea));
      if (withNumber) number = area.Int(layout::kAreaLongNumber);
      area.TextInto(withNumber ? static_cast<int>(layout::kAreaLongText) : static_cast<int>(layout::kAreaText), text,
                    sizeof text);
    } else if (format.Find("%ld") >= 0) {
      RecordView area(layout::kAreaLongOnly, coding);
      area.Over(record.At(layout::kAlertArea));
      number = area.Int(layout::kAreaLong);
    }
  }
  *alert = new Alert(record.Int(layout::kAlertId), type, record.Int(layout::kAlertCategory), text, number,
                     record.Int(layout::kAlertTime));
  return true;
}

// Reads a setup's head, then its notifications, which vary in number and length. The setup is
// created after the last of them has been read, so the early returns have nothing to delete.
bool ReadSetup(WireReader& payload, const TextCoding& coding, AlertSetup** setup) {
  RecordView head(layout::kSetupRecord, coding);
  if (!head.Take(payload)) return false;
  int notifications = head.Int(layout::kSetupNotifications);
  int kindSize = layout::kNotificationHead.Size(coding.tags);
  // Each notification takes at least its kind record, which bounds the loop; the Take calls inside
  // catch contents that run short.
  if (notifications < 0 || notifications > payload.Remaining() / kindSize) return false;
  char execute[layout::kLongTextWidth] = "";
  std::vector<std::string> users;
  for (int i = 0; i < notifications; ++i) {
    RecordView kind(layout::kNotificationHead, coding);
    if (!kind.Take(payload)) return false;
    if (kind.Int(layout::kNotificationKind) == layout::kNotifyExecute) {
      RecordView program(layout::kExecuteNotification, coding);
      if (!program.Take(payload)) return false;
      program.TextInto(layout::kExecuteText, execute, sizeof execute);
      continue;
    }
    // A kind other than kNotifyExecute is read as a user list.
    RecordView countHead(layout::kPanicHead, coding);
    if (!countHead.Take(payload)) return false;
    int count = countHead.Int(layout::kPanicCount);
    if (count < 0 || count > payload.Remaining() / layout::kPanicUser.Size(coding.tags)) return false;
    // assign replaces names gathered before, so of two user lists in one setup the last one
    // counts.
    users.assign(static_cast<size_t>(count), std::string());
    for (std::string& user : users) {
      RecordView name(layout::kPanicUser, coding);
      // The count check above has already shown that these bytes are there, so the result is not
      // tested.
      name.Take(payload);
      name.Text(layout::kPanicUserName, &user);
    }
  }
  *setup = new AlertSetup(head.Int(layout::kSetupType), head.Int(layout::kSetupEnabled),
                          head.Int(layout::kSetupMiscInt), head.Int(layout::kSetupCondition), 0, nullptr,
                          execute);
  for (const std::string& user : users) {
    CString name(user.c_str());
    (*setup)->AddPanicUser(name);
  }
  return true;
}

// Reads the records of a list into a temporary list, then hands them over; a
// malformed record drops them all.
template <class T, class ReadOne>
int ParseOwnedList(const MessageView& view, int* status, int minRecordSize, CTypedPtrArray<CObArray, T*>& out,
                   ReadOne readOne) {
  WireReader payload(nullptr, 0);
  int count = 0;
  if (!OpenPayload(view, &payload, status) || !ReadCount(payload, view.coding, *status, minRecordSize, &count))
    return Malformed(status);
  CTypedPtrArray<CObArray, T*> read;
  for (int i = 0; i < count; ++i) {
    T* element = nullptr;
    if (!readOne(payload, &element)) {
      // The pointer array does not delete what it points to, so this must. If record 3 of 5 is
      // bad, the first two are deleted here and out keeps just what it held before the call.
      DeleteElements(read);
      return Malformed(status);
    }
    read.Add(element);
  }
  MoveElements(read, out);
  return kParseOk;
}

}  // namespace

bool LoadAlertFormat(int type, CString& format) {
  // String resource numbers have 16 bits, so a type outside 1 to 65535 is turned away before the
  // lookup. An empty string counts as no format.
  return type > 0 && type <= 0xFFFF && format.LoadString(static_cast<UINT>(type)) && !format.IsEmpty();
}

int ParseStatusValue(const MessageView& view, int valueStatus, int* status, int* value) {
  *value = 0;
  WireReader payload(nullptr, 0);
  if (!OpenPayload(view, &payload, status)) return Malformed(status);
  // valueStatus need not be 0. A message with another status is still well formed, and the value
  // stays 0.
  if (*status != valueStatus) return kParseOk;
  RecordView message(layout::kStatusValue, view.coding);
  if (!message.Take(payload)) return Malformed(status);
  *value = message.Int(layout::kValue);
  return kParseOk;
}

int ParseEngineState(const MessageView& view, int* status, int* state) {
  WireReader payload(nullptr, 0);
  if (!OpenPayload(view, &payload, status)) return Malformed(status);
  // *state is not written here or for a malformed message, so a caller that needs a defined value
  // sets it before the call.
  if (*status != 0) return kParseOk;
  RecordView message(layout::kStateMessage, view.coding);
  if (!message.Take(payload)) return Malformed(status);
  *state = message.Int(layout::kState);
  return kParseOk;
}

int ParseLockOwner(const MessageView& view, char user[19], char machine[257]) {
  // Emptying both first gives the early returns valid strings to leave behind. The parameters are
  // pointers despite their array form, so the widths come from constants, not sizeof.
  CopyField(user, "", kNameWidth);
  CopyField(machine, "", kMachineWidth);
  int status = 0;
  WireReader payload(nullptr, 0);
  if (!OpenPayload(view, &payload, &status)) return kParseMalformed;
  // A refusal with its status alone names nobody.
  if (payload.Remaining() == kStatusSize) return kParseOk;
  RecordView owner(layout::kLockRefusal, view.coding);
  if (!owner.Take(payload)) return kParseMalformed;
  owner.TextInto(layout::kOwnerUser, user, kNameWidth);
  owner.TextInto(layout::kOwnerMachine, machine, kMachineWidth);
  return kParseOk;
}

int ParseUserList(const MessageView& view, int* status, CStringArray& users) {
  WireReader payload(nullptr, 0);
  int count = 0;
  int recordSize = layout::kUserRecord.Size(view.coding.tags);
  if (!OpenPayload(view, &payload, status) || !ReadCount(payload, view.coding, *status, recordSize, &count))
    return Malformed(status);
  CStringArray read;
  for (int i = 0; i < count; ++i) {
    // ReadCount has checked that count records of this size fit, so Take is not tested.
    RecordView record(layout::kUserRecord, view.coding);
    record.Take(payload);
    // The whole converted name: it may be longer than the field it came in.
    std::string name;
    record.Text(layout::kUserName, &name);
    read.Add(name.c_str());
  }
  users.Append(read);
  return kParseOk;
}

int ParseSessionList(const MessageView& view, int* status, SessionArray& sessions) {
  return ParseOwnedList(view, status, layout::kSessionRecord.Size(view.coding.tags), sessions,
                        [&view](WireReader& payload, Session** session) {
                          RecordView record(layout::kSessionRecord, view.coding);
                          if (!record.Take(payload)) return false;
                          char user[kNameWidth];
                          char owner[kNameWidth];
                          record.TextInto(layout::kSessionUser, user, sizeof user);
                          record.TextInto(layout::kSessionOwner, owner, sizeof owner);
                          *session = new Session(record.Int(layout::kSessionId), user, owner,
                                                 record.Int(layout::kSessionTime));
                          return true;
                        });
}

int ParseSqlReply(const MessageView& view, char** statement) {
  *statement = nullptr;
  int status = 0;
  WireReader payload(nullptr, 0);
  if (!OpenPayload(view, &payload, &status)) return kParseMalformed;
  if (status != 0) return kParseOk;
  // A reply too short for the tag carries no statement, as one with nothing
  // behind the tag; shorter than the two numbers, it is malformed.
  RecordView head(layout::kSqlHead, view.coding);
  if (!head.Take(payload))
    return payload.Remaining() >= layout::kSqlHead.Offset(layout::kSqlTag, view.coding.tags) ? kParseOk
                                                                                           : kParseMalformed;
  // The statement is the rest of the payload, behind the tag when tags are on;
  // it is read as one text field of that width.
  int length = payload.Remaining();
  // Nothing behind the head leaves *statement null, whereas a text that converts to nothing comes
  // back as an allocated one-byte string.
  if (length <= 0) return kParseOk;
  std::string text;
  if (!ReadTextField(head.At(layout::kSqlTag), length, view.coding, &text)) {
    // A text that cannot be converted is kept as sent: it is still the
    // session's statement, not none.
    const char* sent = head.At(layout::kSqlTag) + TaggedWidth(0, view.coding.tags);
    // The sent text may lack a terminator, so strnlen stops at the end of the payload at the
    // latest.
    text.assign(sent, strnlen(sent, static_cast<size_t>(length)));
  }
  *statement = new char[text.size() + 1];
  memcpy(*statement, text.c_str(), text.size() + 1);
  return kParseOk;
}

int ParseAlertList(const MessageView& view, AlertFormatLookup formats, int* status, AlertArray& alerts) {
  return ParseOwnedList(view, status, layout::kAlertRecord.Size(view.coding.tags), alerts,
                        [&view, formats](WireReader& payload, Alert** alert) {
                          return ReadAlert(payload, view.coding, formats, alert);
                        });
}

int ParseNewAlert(const MessageView& view, AlertFormatLookup formats, int* status, Alert** alert) {
  *alert = nullptr;
  WireReader payload(nullptr, 0);
  if (!OpenPayload(view, &payload, status)) return Malformed(status);
  if (*status != 0) return kParseOk;
  // Unlike the list parsers, this one has no ReadCount to move past the status, so it is taken
  // again to reach the alert record. OpenPayload has already read the same bytes.
  RecordView head(layout::kStatusHead, view.coding);
  head.Take(payload);
  if (!ReadAlert(payload, view.coding, formats, alert)) return Malformed(status);
  return kParseOk;
}

int ParseAlertClear(const MessageView& view, int* status, int* alertID) {
  *alertID = 0;
  WireReader payload(nullptr, 0);
  if (!OpenPayload(view, &payload, status)) return Malformed(status);
  if (*status != 0) return kParseOk;
  RecordView cleared(layout::kAlertClear, view.coding);
  if (!cleared.Take(payload)) return Malformed(status);
  *alertID = cleared.Int(layout::kClearId);
  return kParseOk;
}

int ParseSetupList(const MessageView& view, int* status, AlertSetupArray& setups) {
  // The size given is that of a setup's head alone, the least a setup can take; ReadSetup checks
  // the variable part itself.
  return ParseOwnedList(view, status, layout::kSetupRecord.Size(view.coding.tags), setups,
                        [&view](WireReader& payload, AlertSetup** setup) {
                          return ReadSetup(payload, view.coding, setup);
                        });
}

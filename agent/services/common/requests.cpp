/*
 * Writes the payloads of the services' requests by filling a record layout field by field and
 * appending it to the caller's writer. Fixed requests are a single record; the dialogue and the
 * setup change are a head followed by a varying number of records. The head announces how many
 * follow, so head and records must agree and keep their order.
 */
#include "agent/services/common/requests.h"

void BuildLockRequest(WireWriter& out, const TextCoding& coding, const char* user, const char* machine) {
  RecordBuilder(layout::kLockRequest, coding).Text(layout::kLockUser, user).Text(layout::kLockMachine, machine).AppendTo(out);
}

void BuildChangeRequest(WireWriter& out, int32_t state) {
  // The request holds no text, so a coding without tags serves for every server.
  RecordBuilder(layout::kChangeRequest, TextCoding{false, ""}).Int(layout::kRequestedState, state).AppendTo(out);
}

void BuildIdRequest(WireWriter& out, int32_t id) {
  RecordBuilder(layout::kIdRequest, TextCoding{false, ""}).Int(layout::kId, id).AppendTo(out);
}

bool BuildDialogue(WireWriter& out, const TextCoding& coding, int32_t first, int32_t second, int count,
                   const CStringArray* names) {
  // Checked before the first append, so a refusal leaves the writer untouched. A count of 2 needs
  // three elements, since names 1 and 2 are sent; with a count of 0, names may be null.
  if (count < 0 || (count > 0 && (!names || names->GetSize() < count + 1))) return false;
  RecordBuilder(layout::kDialogueHead, coding)
      .Int(layout::kFirstValue, first)
      .Int(layout::kSecondValue, second)
      .Int(layout::kUserCount, count)
      .AppendTo(out);
  for (int i = 1; i <= count; ++i)
    RecordBuilder(layout::kUserRecord, coding).Text(layout::kUserName, names->GetAt(i)).AppendTo(out);
  return true;
}

void BuildSetupChange(WireWriter& out, const TextCoding& coding, const AlertSetup& setup) {
  RecordBuilder(layout::kModifyHead, coding)
      .Int(layout::kModifyType, setup.GetAlertType())
      .Int(layout::kModifyEnabled, setup.GetEnabled())
      .Int(layout::kModifyConstant, layout::kModifyConstantValue)
      .Int(layout::kModifyMiscInt, setup.GetMiscInt())
      .Int(layout::kModifyNotifications, setup.GetNumberOfNotifications())
      .AppendTo(out);
  if (setup.GetExecute()[0] != '\0') {
    RecordBuilder(layout::kNotificationHead, coding).Int(layout::kNotificationKind, layout::kNotifyExecute).AppendTo(out);
    RecordBuilder(layout::kExecuteNotification, coding).Text(layout::kExecuteText, setup.GetExecute()).AppendTo(out);
  }
  const CStringArray* users = setup.GetPanicUsers();
  // All users share one notification: a setup with a program and three users yields two kind
  // records, the second followed by the count 3 and three names.
  if (users->GetSize() > 0) {
    RecordBuilder(layout::kNotificationHead, coding)
        .Int(layout::kNotificationKind, layout::kNotifyPanicUsers)
        .AppendTo(out);
    RecordBuilder(layout::kPanicHead, coding).Int(layout::kPanicCount, users->GetSize()).AppendTo(out);
    for (int i = 0; i < users->GetSize(); ++i)
      RecordBuilder(layout::kPanicUser, coding).Text(layout::kPanicUserName, users->GetAt(i)).AppendTo(out);
  }
}

void BuildValidateRequest(WireWriter& out, const TextCoding& coding, const char* program) {
  RecordBuilder(layout::kValidateRequest, coding).Text(layout::kProgramName, program).AppendTo(out);
}

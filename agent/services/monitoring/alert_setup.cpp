/*
 * Keeps one alert setup as a value that owns its program text and its list of user names. The
 * constructor unpacks the names from one block of fixed-width fields, while the later edits take
 * single strings. Both ways cut names to the same width. The edits here leave the modified flag
 * alone; callers set it through SetModified.
 */
#include "agent/services/monitoring/alert_setup.h"

#include <cstring>

#include "agent/core/wire.h"

namespace {

// 256 characters and the terminator; also the distance between two names in the constructor's
// block.
constexpr int kTextWidth = 257;

CString CutName(const char* name) {
  char cut[kTextWidth];
  CopyField(cut, name, kTextWidth);
  return CString(cut);
}

}  // namespace

AlertSetup::AlertSetup(int type, int isEnabled, int number, int condition, int panicCount, const char* panicNames,
                       const char* program)
    : alertCondition(condition), alertType(type), enabled(isEnabled), miscInt(number), modified(0) {
  SetExecute(program);
  for (int i = 0; panicNames && i < panicCount; ++i) {
    // Each name is read within its own 257 bytes.
    char name[kTextWidth];
    // Name i starts at i * 257, so the third one (i = 2) is at byte 514. The cast makes the
    // product size_t, so it cannot overflow an int.
    ReadField(name, sizeof name, panicNames + static_cast<size_t>(i) * kTextWidth, kTextWidth);
    panicUsers.Add(name);
  }
}

AlertSetup::AlertSetup(const AlertSetup* other) : AlertSetup(*other) {}

AlertSetup::AlertSetup(const AlertSetup& other)
    : CObject(),
      alertCondition(other.alertCondition),
      alertType(other.alertType),
      enabled(other.enabled),
      miscInt(other.miscInt),
      modified(other.modified) {
  memcpy(execute, other.execute, sizeof execute);
  panicUsers.Copy(other.panicUsers);
}

AlertSetup& AlertSetup::operator=(const AlertSetup& other) {
  // Without this, memcpy and Copy would run with the same object as source and target.
  if (this == &other) return *this;
  alertCondition = other.alertCondition;
  alertType = other.alertType;
  enabled = other.enabled;
  memcpy(execute, other.execute, sizeof execute);
  miscInt = other.miscInt;
  modified = other.modified;
  panicUsers.Copy(other.panicUsers);
  return *this;
}

AlertSetup::~AlertSetup() = default;

void AlertSetup::AddPanicUser(CString& name) { panicUsers.Add(CutName(name)); }

void AlertSetup::ClearAllPanicUsers() { panicUsers.RemoveAll(); }

void AlertSetup::ClearPanicUser(CString& name) {
  for (int i = 0; i < panicUsers.GetSize(); ++i) {
    if (strcmp(panicUsers[i], name) == 0) {
      panicUsers.RemoveAt(i);
      // Stops at once, as RemoveAt has shifted the later entries; further duplicates of the name
      // stay.
      return;
    }
  }
}

// The old names go even when the new array is null, which leaves the list empty.
void AlertSetup::SetPanicUsers(int count, char** names) {
  panicUsers.RemoveAll();
  for (int i = 0; names && i < count; ++i) panicUsers.Add(CutName(names[i]));
}

int AlertSetup::GetNumberOfNotifications() const {
  // Counts kinds, not users: a program and three users give 2, three users alone give 1.
  return (execute[0] != '\0' ? 1 : 0) + (panicUsers.GetSize() > 0 ? 1 : 0);
}

void AlertSetup::SetExecute(const char* text) { CopyField(execute, text, sizeof execute); }

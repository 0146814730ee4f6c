/*
 * Makes each alert a self-contained value, its text in a buffer inside the object, so that a copy
 * stays valid after the original is deleted.
 */
#include "agent/services/monitoring/alert.h"

#include <cstring>

#include "agent/core/wire.h"

Alert::Alert(int id, int alertType, int alertCategory, const char* text, long number, long time)
    : uniqueID(id), category(alertCategory), type(alertType), miscLong(number), timeDate(time) {
  CopyField(miscStr, text, sizeof miscStr);
}

Alert::Alert(const Alert* other) : Alert(*other) {}

Alert::Alert(const Alert& other)
    : CObject(),
      uniqueID(other.uniqueID),
      category(other.category),
      type(other.type),
      miscLong(other.miscLong),
      timeDate(other.timeDate) {
  memcpy(miscStr, other.miscStr, sizeof miscStr);
}

Alert& Alert::operator=(const Alert& other) {
  uniqueID = other.uniqueID;
  category = other.category;
  type = other.type;
  // Source and target are the same buffer on self-assignment, which memmove allows and memcpy does
  // not.
  memmove(miscStr, other.miscStr, sizeof miscStr);
  miscLong = other.miscLong;
  timeDate = other.timeDate;
  return *this;
}

Alert::~Alert() = default;

// One outstanding alert of a server, as the Alerts service lists it.
#pragma once
#include "agent/core/agent_api.h"
#include "framework/collections.h"

class AGENT_API Alert : public CObject {
 public:
  // Copies the text argument (null: none) up to 256 characters.
  Alert(int uniqueID, int type, int category, const char* miscStr, long miscLong, long timeDate);
  explicit Alert(const Alert* other);
  Alert(const Alert& other);
  Alert& operator=(const Alert& other);
  ~Alert() override;

  int CompareID(int id) const { return id == uniqueID; }
  int GetUniqueID() const { return uniqueID; }
  int GetType() const { return type; }
  int GetCategory() const { return category; }
  const char* GetMiscStr() const { return miscStr; }
  long GetMiscLong() const { return miscLong; }
  long GetTimeDate() const { return timeDate; }
  void SetType(int alertType) { type = alertType; }

 private:
  int uniqueID;
  int category;
  int type;
  char miscStr[257];
  long miscLong;
  long timeDate;
};

typedef CTypedPtrArray<CObArray, Alert*> AlertArray;

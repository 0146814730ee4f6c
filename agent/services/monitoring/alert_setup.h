// What a server does when an alert of one type fires: whether the setup is
// active, the program it runs and the users it notifies.
#pragma once
#include "agent/core/agent_api.h"
#include "framework/collections.h"

class AGENT_API AlertSetup : public CObject {
 public:
  // panicNames: panicCount consecutive NUL-terminated names of 257 bytes each;
  // execute may be null. Texts are cut to 256 characters; not modified.
  AlertSetup(int alertType, int enabled, int miscInt, int alertCondition, int panicCount, const char* panicNames,
             const char* execute);
  explicit AlertSetup(const AlertSetup* other);
  AlertSetup(const AlertSetup& other);
  AlertSetup& operator=(const AlertSetup& other);
  ~AlertSetup() override;

  void AddPanicUser(CString& name);
  void ClearAllPanicUsers();
  // Removes the first entry equal to the name; nothing when there is none.
  void ClearPanicUser(CString& name);
  void SetPanicUsers(int count, char** names);
  // 1 for a program to run plus 1 for users to notify.
  int GetNumberOfNotifications() const;

  void SetEnabled(int value) { enabled = value; }
  void SetMiscInt(int value) { miscInt = value; }
  void SetModified(int value) { modified = value; }
  void SetExecute(const char* text);

  int GetAlertType() const { return alertType; }
  int GetAlertCondition() const { return alertCondition; }
  int GetEnabled() const { return enabled; }
  const char* GetExecute() const { return execute; }
  int GetMiscInt() const { return miscInt; }
  int GetModified() const { return modified; }
  CStringArray* GetPanicUsers() { return &panicUsers; }
  const CStringArray* GetPanicUsers() const { return &panicUsers; }

 private:
  int alertCondition;
  int alertType;
  int enabled;
  char execute[257];
  int miscInt;
  int modified;
  CStringArray panicUsers;
};

typedef CTypedPtrArray<CObArray, AlertSetup*> AlertSetupArray;

// A backup or restore request that the console fills and hands to cfInvokeBar.
// The meaning of its values and texts belongs to the backup utility; the agent
// sends them as they are and takes the third value back from the reply.
#pragma once
#include "agent/core/agent_api.h"
#include "framework/cstring.h"

class AGENT_API BarRequest {
 public:
  // Every value 0, every text empty.
  BarRequest();
  BarRequest(const char* serverName, int operation, const char* firstText, const char* secondText,
             const char* thirdText, int secondValue, int thirdValue, int fourthValue);
  BarRequest(const BarRequest& other);
  BarRequest& operator=(const BarRequest& other);
  ~BarRequest();

  int GetOperation() const { return operation; }
  const CString& GetFirstText() const { return firstText; }
  const CString& GetSecondText() const { return secondText; }
  const CString& GetThirdText() const { return thirdText; }
  const CString& GetServerName() const { return serverName; }
  int GetSecondValue() const { return secondValue; }
  int GetThirdValue() const { return thirdValue; }
  int GetFourthValue() const { return fourthValue; }

  void SetOperation(int value) { operation = value; }
  void SetFirstText(const char* text) { firstText = text; }
  void SetSecondText(const char* text) { secondText = text; }
  void SetThirdText(const char* text) { thirdText = text; }
  void SetServerName(const char* name) { serverName = name; }
  void SetSecondValue(int value) { secondValue = value; }
  void SetThirdValue(int value) { thirdValue = value; }
  void SetFourthValue(int value) { fourthValue = value; }

 private:
  int operation;
  CString firstText;
  CString secondText;
  CString serverName;
  int secondValue;
  int fourthValue;
  int thirdValue;
  CString thirdText;
};

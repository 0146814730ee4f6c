/*
 * Each constructor sets all four numbers, which have no default initialisers in the class; copies
 * are memberwise.
 */
#include "agent/services/backup/bar_request.h"

BarRequest::BarRequest() : operation(0), secondValue(0), fourthValue(0), thirdValue(0) {}

// The initialisers follow the declaration order, where fourthValue precedes thirdValue, though the
// parameters run second, third, fourth.
BarRequest::BarRequest(const char* server, int op, const char* first, const char* second, const char* third,
                       int secondVal, int thirdVal, int fourthVal)
    : operation(op),
      firstText(first),
      secondText(second),
      serverName(server),
      secondValue(secondVal),
      fourthValue(fourthVal),
      thirdValue(thirdVal),
      thirdText(third) {}

BarRequest::BarRequest(const BarRequest& other) = default;

BarRequest& BarRequest::operator=(const BarRequest& other) = default;

BarRequest::~BarRequest() = default;

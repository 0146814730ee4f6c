// The demo console's hidden window for spaces and storages: it receives their
// notifications, prints each one as it arrives and frees it as storage_api.h
// says (the engine state that reaches a spaces window carries raw values and
// nothing to free).
#pragma once
#include "agent/admagent.h"
#include "notification_window.h"

// A name as the terminal can show it: bytes outside ASCII as \xNN.
CString Printable(const char* text);
// One-line descriptions of spaces and storages, shared by snapshots and notifications.
CString DescribeSpaces(const SpaceArray* spaces);
CString DescribeStorages(const StorageArray* storages);

// The notification window of spaces and storages.
class StorageWindow : public NotificationWindow {
 public:
  StorageWindow();
};

/*
 * Turns the records of the monitoring services into text and connects that text to a notification
 * window. The Describe functions accept null, so a record that came without its list or alert
 * still prints. The constructor at the end hands the base window three functions: a filter that
 * picks the messages, Print, and ReleaseNotification. The filter and the switch in Print name the
 * same messages and have to be changed together.
 */
#include "services_window.h"

#include <cstdio>

// A null list reads as "0 user(s)", just like an empty one; the names a and b give "2 user(s): a,
// b".
CString DescribeUsers(const CStringArray* users) {
  CString text;
  text.Format("%d user(s)", users ? static_cast<int>(users->GetSize()) : 0);
  for (int i = 0; users && i < users->GetSize(); ++i) text += (i ? ", " : ": ") + users->GetAt(i);
  return text;
}

CString DescribeSessions(const SessionArray* sessions) {
  CString text;
  text.Format("%d session(s)", sessions ? static_cast<int>(sessions->GetSize()) : 0);
  for (int i = 0; sessions && i < sessions->GetSize(); ++i) {
    const Session* s = sessions->GetAt(i);
    CString one;
    one.Format("%s#%d %s (owner %s)", i ? ", " : ": ", s->GetSessionID(), s->GetUserNameA(), s->GetResourceOwner());
    text += one;
  }
  return text;
}

CString DescribeAlert(const Alert* alert) {
  CString text;
  if (!alert) return CString("no alert");
  text.Format("alert #%d, type %d, category %d, text \"%s\", number %ld", alert->GetUniqueID(), alert->GetType(),
              alert->GetCategory(), alert->GetMiscStr(), alert->GetMiscLong());
  return text;
}

namespace {

// A message added here also needs a case in Print, whose default returns without printing.
bool IsServiceNotification(UINT message) {
  switch (message) {
    case kNotifyEngineState:
    case kNotifyConnectedUsers:
    case kNotifySessions:
    case kNotifyNewAlert:
    case kNotifyAlertCleared:
    case kNotifyEngineStateChange: return true;
    default: return false;
  }
}

void Print(const MSG& msg) {
  // lParam points to a record whose type depends on the message number, so each cast below has to
  // match its case.
  const char* server = reinterpret_cast<const char*>(msg.wParam);
  CString what;
  switch (msg.message) {
    case kNotifyEngineState:
    case kNotifyEngineStateChange: {
      auto* record = reinterpret_cast<const EngineUpdate*>(msg.lParam);
      what.Format("%s: state %d, status %d",
                  msg.message == kNotifyEngineState ? "engine state" : "engine state change done", record->GetState(),
                  record->GetStatus());
      break;
    }
    case kNotifyConnectedUsers: {
      auto* record = reinterpret_cast<const ConnectedUsersUpdate*>(msg.lParam);
      // The cast sends a plain char pointer through the variable arguments instead of a CString
      // object. The temporary lives until the end of the statement, so the pointer stays valid
      // while Format runs.
      what.Format("connected users, status %d: %s", record->GetStatus(),
                  static_cast<const char*>(DescribeUsers(record->GetConnectedUsers())));
      break;
    }
    case kNotifySessions: {
      auto* record = reinterpret_cast<const SessionsUpdate*>(msg.lParam);
      what.Format("sessions, status %d: %s", record->GetStatus(),
                  static_cast<const char*>(DescribeSessions(record->GetSessionList())));
      break;
    }
    case kNotifyNewAlert: {
      auto* record = reinterpret_cast<const NewAlertUpdate*>(msg.lParam);
      what.Format("new alert, status %d: %s", record->GetStatus(),
                  static_cast<const char*>(DescribeAlert(record->GetAlert())));
      break;
    }
    case kNotifyAlertCleared: {
      auto* record = reinterpret_cast<const AlertClearUpdate*>(msg.lParam);
      what.Format("alert #%d cleared, status %d", record->GetAlertID(), record->GetStatus());
      break;
    }
    default: return;
  }
  printf("    [%u] %-9s %s\n", msg.message, server, static_cast<const char*>(what));
}

}  // namespace

ServicesWindow::ServicesWindow()
    : NotificationWindow("services", {IsServiceNotification, Print, ReleaseNotification}) {}

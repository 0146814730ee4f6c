/*
 * Keeps a server's outstanding alerts in step with snapshots and pushed messages. ApplyMessage
 * sorts messages by code: a snapshot replaces the list, while a new or cleared alert changes one
 * entry and posts a notification. The list owns its alerts, and windows and callers get copies.
 * The service lock guards the list, as pushed updates and console calls may come from different
 * threads.
 */
#include "agent/services/monitoring/alerts.h"

#include "agent/core/client_log.h"
#include "agent/core/wire.h"
#include "agent/res/admagent_ids.h"
#include "agent/services/common/notifications.h"
#include "agent/services/common/owned_lists.h"
#include "agent/services/common/requests.h"
#include "agent/services/common/service_status.h"
#include "agent/services/common/update_records.h"

namespace {

enum Code {
  kAcquire = 1036,
  kAcquireReply = 1031,
  kCease = 1037,
  kCeaseReply = 1032,
  kNewAlert = 1030,
  kCleared = 1044,
  kClear = 1040,
};

}  // namespace

Alerts::Alerts(DBServer* owner, AlertFormatLookup formats)
    : Subscription(owner, kAcquire, kAcquireReply, kCease, kCeaseReply), formatLookup(formats) {}

Alerts::~Alerts() { DeleteElements(alertList); }

void Alerts::UpdateData(int length, void* message) { ApplyMessage(length, static_cast<const char*>(message)); }

int Alerts::ApplyMessage(int length, const char* message) {
  CSingleLock guard(serviceLock);
  // ReadHeader needs a whole header, so a shorter message gets code 0 and is treated as a
  // snapshot.
  int code = length >= kHeaderSize ? ReadHeader(message).code : 0;
  MessageView view{message, length, Coding()};
  if (code == kNewAlert || code == kCleared) {
    // Nobody subscribed: the list waits for the next snapshot.
    if (!SubscribedWindow()) return kParseOk;
    return code == kNewAlert ? ApplyNewAlert(view) : ApplyCleared(view);
  }
  return ApplySnapshot(view);
}

int Alerts::ApplySnapshot(const MessageView& view) {
  AlertArray read;
  int status = 0;
  if (ParseAlertList(view, formatLookup, &status, read) != kParseOk) {
    ReportMalformed(false, nullptr);
    return kParseMalformed;
  }
  // Only reached after a good parse, so a malformed snapshot keeps the old alerts.
  DeleteElements(alertList);
  MoveElements(read, alertList);
  return kParseOk;
}

int Alerts::ApplyNewAlert(const MessageView& view) {
  Alert* alert = nullptr;
  int status = 0;
  if (ParseNewAlert(view, formatLookup, &status, &alert) != kParseOk) {
    ReportMalformed(true, nullptr);
    return kParseMalformed;
  }
  // The window needs its own copy: the list's alert may be deleted by a later clear while the
  // notification still waits in the queue.
  Alert* copy = alert ? new Alert(alert) : nullptr;
  if (alert) alertList.Add(alert);
  PostUpdate(kNotifyNewAlert, new NewAlertUpdate(copy, status));
  return kParseOk;
}

int Alerts::ApplyCleared(const MessageView& view) {
  int status = 0;
  int id = 0;
  if (ParseAlertClear(view, &status, &id) != kParseOk) {
    ReportMalformed(true, nullptr);
    return kParseMalformed;
  }
  // A nonzero status leaves the list as it is, but the window is still told.
  if (status == 0) {
    for (int i = 0; i < alertList.GetSize(); ++i) {
      if (alertList[i]->CompareID(id)) {
        delete alertList[i];
        alertList.RemoveAt(i);
        break;
      }
    }
  }
  // Posted even when the id was not found, which is normal after ResolveClearAlert has already
  // dropped the alert.
  PostUpdate(kNotifyAlertCleared, new AlertClearUpdate(id, status));
  return kParseOk;
}

int Alerts::AcquireAlerts(CWnd* window, AlertArray** alerts, int* status) {
  *alerts = nullptr;
  if (Acquire(window, status) != 0) return -1;
  // Acquire has let go of the lock by now, so an update may have changed the list since the
  // snapshot. One hold for both the copy and the count keeps them equal.
  CSingleLock guard(serviceLock);
  *alerts = CopyList(alertList);
  return alertList.GetSize();
}

int Alerts::ResolveClearAlert(int alertID, int* status) {
  {
    // The inner block frees the lock before the request is sent, so pushed updates are not held up
    // while the server answers.
    CSingleLock guard(serviceLock);
    int index = -1;
    for (int i = 0; i < alertList.GetSize() && index < 0; ++i)
      if (alertList[i]->CompareID(alertID)) index = i;
    if (index < 0) {
      FailWith(status, kStatusNoSuchAlert, IDS_NO_ALERT);
      return -1;
    }
    delete alertList[index];
    alertList.RemoveAt(index);
  }
  WireWriter payload;
  BuildIdRequest(payload, alertID);
  return Send(kClear, payload.Data(), payload.Size(), nullptr, nullptr, status);
}

int Alerts::Count() {
  CSingleLock guard(serviceLock);
  return alertList.GetSize();
}

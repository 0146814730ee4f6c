/*
 * Formats spaces and storages as text and sets up the window that receives their notifications.
 * Printable and the Describe functions serve the demo's own snapshots as well as Print. The
 * constructor gives the base window a filter, a printer and a releaser, which have to agree on one
 * exception: the engine state carries two plain values instead of pointers, so it must be neither
 * dereferenced nor freed.
 */
#include "storage_window.h"

#include <cstdio>

CString Printable(const char* text) {
  CString shown;
  // Read as unsigned, because in a signed char the byte 0xE9 would be negative and pass for ASCII.
  // Here it is shown as \xe9. The text must not be null.
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
    CString one;
    if (*c < 0x80)
      one.Format("%c", *c);
    else
      one.Format("\\x%02x", *c);
    shown += one;
  }
  return shown;
}

CString DescribeSpaces(const SpaceArray* spaces) {
  CString text;
  text.Format("%d space(s)", spaces ? static_cast<int>(spaces->GetSize()) : 0);
  for (int i = 0; spaces && i < spaces->GetSize(); ++i) {
    const Space* s = spaces->GetAt(i);
    CString one;
    one.Format("\n        %-8s type %d%s, %d KB total, %d KB free, %d pages a unit",
               static_cast<const char*>(Printable(s->GetName())), s->GetType(),
               s->GetMirrored() ? ", mirrored" : "", s->GetSizeTotal(), s->GetSizeFree(), s->GetPageSizeMultiple());
    text += one;
  }
  return text;
}

CString DescribeStorages(const StorageArray* storages) {
  CString text;
  text.Format("%d storage(s)", storages ? static_cast<int>(storages->GetSize()) : 0);
  for (int i = 0; storages && i < storages->GetSize(); ++i) {
    const Storage* s = storages->GetAt(i);
    CString one;
    // Without a mirror both the label and the path are empty strings, so the line ends after the
    // free size. The path itself must not be null, as its first character is read.
    one.Format("\n        %s: %d KB total, %d KB free%s%s", s->GetPath(), s->GetTotSize(), s->GetFreeSize(),
               s->GetMirrorPath()[0] ? ", mirror " : "", s->GetMirrorPath());
    text += one;
  }
  return text;
}

namespace {

// Print takes whatever passes here, other than the engine state and the space list, for a storage
// list, so a message added here needs its own case there.
bool IsStorageNotification(UINT message) {
  return message == kNotifySpaces || message == kNotifyStorages || message == kNotifyEngineState;
}

void Free(const MSG& msg) {
  // The engine state of a spaces window is two plain values.
  if (msg.message != kNotifyEngineState) ReleaseNotification(msg);
}

void Print(const MSG& msg) {
  CString what;
  switch (msg.message) {
    case kNotifyEngineState:
      what.Format("engine state %d, status %d (raw values)", static_cast<int>(msg.wParam), static_cast<int>(msg.lParam));
      break;
    case kNotifySpaces: {
      auto* record = reinterpret_cast<const SpacesUpdate*>(msg.lParam);
      what.Format("spaces of %s, status %d: %s", reinterpret_cast<const char*>(msg.wParam), record->GetStatus(),
                  static_cast<const char*>(DescribeSpaces(record->GetSpaceList())));
      break;
    }
    default: {
      auto* record = reinterpret_cast<const StorageUpdate*>(msg.lParam);
      what.Format("storages of space %s on %s, status %d: %s", record->GetSpaceName(),
                  reinterpret_cast<const char*>(msg.wParam), record->GetStatus(),
                  static_cast<const char*>(DescribeStorages(record->GetStorageList())));
      break;
    }
  }
  printf("    notification %u: %s\n", msg.message, static_cast<const char*>(what));
}

}  // namespace

StorageWindow::StorageWindow() : NotificationWindow("spaces", {IsStorageNotification, Print, Free}) {}

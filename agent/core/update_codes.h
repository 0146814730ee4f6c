// Codes of the messages of the update channel that the core itself handles.
#pragma once

// Read by the receiver thread itself, never queued: the Server Agent is alive;
// the int32 at payload offset 0 is its heartbeat interval in seconds.
constexpr int kPushHeartbeat = 2007;
// The Server Agent is going away: its server is disconnected. No payload.
constexpr int kPushGoingAway = 2003;

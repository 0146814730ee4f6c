// The service objects of a server, created by the client type of the agent at
// the server's creation and destroyed with it.
#pragma once

class DBServer;

// Creates the services of server.clientType, in the order of its row:
//   1: engine state, connected users, sessions, alerts, alert setups, databases,
//      reports, backups
//   2: spaces, drives
//   3: engine state, backups, spaces
//   4: connected users, engine state, alerts, alert setups, sessions, spaces,
//      drives, backups
// Any other type creates none.
void CreateServices(DBServer& server);
// Destroys every service the server holds.
void DestroyServices(DBServer& server);

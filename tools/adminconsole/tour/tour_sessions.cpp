// The tour's Users and sessions: the lists against the simulator as users and
// sessions come, a session's SQL, killing a session, a message to users.
#include "console_ids.h"
#include "tour/tour_context.h"

namespace tour {

namespace {

// Goes to the simulator between double quotes, so it must not contain one itself.
const char kStatement[] = "SELECT region, SUM(total) FROM orders GROUP BY region ORDER BY 2 DESC";

// One report serves both comparisons, so they refer to the same moment. The order counts too, as
// the lists are compared as comma-joined text. Without a report, only two empty lists would match.
bool ListsMatch(TourContext& tour) {
  const ServerState prod = tour.Servers().Prod().Report();
  return TourContext::Joined(UiDriver::ListColumn(tour.Item(kSessions, IDC_USERS), 0)) == prod.Get("users") &&
         TourContext::Joined(UiDriver::ListColumn(tour.Item(kSessions, IDC_SESSIONS), 0)) == prod.Get("sessions");
}

void SelectSession(TourContext& tour, const char* id) {
  HWND sessions = tour.Item(kSessions, IDC_SESSIONS);
  // The ID is looked up anew each time, since rows move as sessions come and go.
  tour.Ui().ClickListRow(sessions, UiDriver::FindListRow(sessions, id));
}

}  // namespace

void TourSessions(TourContext& tour) {
  tour.Checks().Say("Users and sessions");
  TourChecks& checks = tour.Checks();
  SimulatedServer& prod = tour.Servers().Prod();
  checks.Check(tour.ShowView(kSessions), "the Users and sessions tab shows its view");
  // Polled, because the view can be visible before its lists are filled.
  checks.Check(WaitUntil([&] { return ListsMatch(tour); }), "users and sessions are the simulator's");

  // carol is made a user before session 103 is started in her name.
  prod.Send("users alice bob carol");
  prod.Send(std::string("session-start 103 carol \"") + kStatement + "\"");
  // The literal list is needed besides ListsMatch, which would also hold before the new session
  // had reached either side.
  checks.Check(WaitUntil([&] {
                 return TourContext::Joined(UiDriver::ListColumn(tour.Item(kSessions, IDC_SESSIONS), 0)) ==
                        "101,102,103";
               }) && ListsMatch(tour),
               "a user and a session that arrive are listed as the Server Agent pushes them");
  tour.Shot(tour.Frame(), "05-sessions");

  SelectSession(tour, "103");
  tour.Ui().ClickItem(tour.View(kSessions), IDC_SHOW_SQL);
  if (HWND sql = tour.Dialog("Session SQL")) {
    checks.Equal(kStatement, UiDriver::ItemText(sql, IDC_SQL_TEXT), "the session's SQL is the simulator's");
    tour.Shot(sql, "06-session-sql");
    tour.CloseWith(sql, IDCANCEL);
  }

  // Killing 102, the middle one, leaves 101 and 103, so the check also shows that the right row
  // was taken.
  SelectSession(tour, "102");
  tour.Ui().ClickItem(tour.View(kSessions), IDC_KILL_SESSION);
  if (HWND confirm = tour.Dialog("Kill Session")) {
    tour.Shot(confirm, "07-kill-session");
    tour.CloseWith(confirm, IDOK);
  }
  // ListsMatch alone would already hold before the kill, with 102 on both sides; the literal value
  // makes the wait last until it is gone.
  checks.Check(WaitUntil([&] { return ListsMatch(tour) && prod.Report().Get("sessions") == "101,103"; }),
               "a killed session leaves the list and the server");

  tour.Ui().ClickItem(tour.View(kSessions), IDC_SEND_MESSAGE);
  if (HWND message = tour.Dialog("Send Message to Users")) {
    tour.Shot(message, "08-user-message");
    tour.CloseWith(message, IDOK);
  }
  // Nothing is typed or chosen in the dialog, so the expected text rests on its initial settings
  // and on the three users set above.
  checks.Check(WaitUntil([&] { return prod.Report().Get("dialogue") == "2:15:alice+bob+carol"; }),
               "the message reaches the server, addressed to the three users");
}

}  // namespace tour

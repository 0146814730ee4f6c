// The tour's Backups: the history and settings against the simulator, a
// backup queued and its progress as the server runs it up to 100 %, the
// automatic log backup switched on, and the critical files copied.
#include <windows.h>

#include <commctrl.h>

#include "console_ids.h"
#include "tour/tour_context.h"

namespace tour {

namespace {

std::string ProgressText(TourContext& tour) { return UiDriver::ItemText(tour.View(kBackups), IDC_PROGRESS_TEXT); }

int ProgressBar(TourContext& tour) {
  return static_cast<int>(SendMessageA(tour.Item(kBackups, IDC_PROGRESS), PBM_GETPOS, 0, 0));
}

// A missing file gives -1, which matches no expected size. The low half of the size is enough for
// the files compared here, the largest of which has 25000 bytes.
long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ? static_cast<long>(data.nFileSizeLow) : -1;
}

// Takes one backup from the request to the history. The tour sends each advance itself and waits
// for the console to show it before sending the next, so 40 % and 100 % can each be seen. Without
// the dialog nothing is confirmed, and the queue check then fails.
void RunBackup(TourContext& tour) {
  SimulatedServer& prod = tour.Servers().Prod();
  tour.Ui().ClickItem(tour.View(kBackups), IDC_START_BACKUP);
  if (HWND request = tour.Dialog("Start Backup")) {
    tour.Shot(request, "19-backup-request");
    tour.CloseWith(request, IDOK);
  }
  // The 100 here is the number of the request, the same as in "Request 100" below, and not a
  // percentage.
  tour.Checks().Check(WaitUntil([&] { return prod.Report().Get("queue") == "100:0:0"; }) &&
                          WaitUntil([&] { return UiDriver::ListRows(tour.Item(kBackups, IDC_QUEUE)) == 1; }),
                      "the backup joins the server's queue and the console's list");
  prod.Send("backup-advance 40");
  // Text and bar are separate controls, so both must show 40 in the same look.
  tour.Checks().Check(WaitUntil([&] { return ProgressText(tour) == "Request 100: 40 % done." && ProgressBar(tour) == 40; }),
                      "the progress bar follows the server's progress report (40 %)");
  prod.Send("backup-advance 100");
  tour.Checks().Check(WaitUntil([&] { return ProgressText(tour) == "Request 100: 100 % done." && ProgressBar(tour) == 100; }),
                      "the backup's progress reaches 100 %");
  tour.Shot(tour.Frame(), "20-backups");
  prod.Send("backup-complete");
  // The text, the history and the queue may change one after another, so the wait ends only when
  // all three are right at once. The 3 rows include the backup just finished.
  tour.Checks().Check(WaitUntil([&] {
                        return ProgressText(tour) == "Request 100 is complete (100 %)." &&
                               UiDriver::ListRows(tour.Item(kBackups, IDC_HISTORY)) == 3 &&
                               UiDriver::ListRows(tour.Item(kBackups, IDC_QUEUE)) == 0;
                      }),
                      "the finished backup leaves the queue and joins the history");
  const ServerState state = prod.Report();
  // The simulator reports an empty queue as "-".
  tour.Checks().Check(state.Get("queue") == "-" && state.Get("history") == "3", "so it does on the server");
}

// Uses the folder for this check alone and clears it afterwards. The folder is given without a
// closing backslash, since one is added before each file name.
void CopyCriticalFiles(TourContext& tour, const std::string& folder) {
  tour.Ui().ClickItem(tour.View(kBackups), IDC_COPY_FILES);
  HWND dialog = tour.Dialog("Copy Critical Files");
  if (!dialog) return;
  tour.Ui().ReplaceText(GetDlgItem(dialog, IDC_FILES_FOLDER), folder);
  tour.Ui().ClickItem(dialog, IDC_FILES_START);
  // The result text is polled until it names orvconfig.dat; the sizes of all three files are
  // checked only after that.
  tour.Checks().Check(WaitUntil([&] { return UiDriver::ItemText(dialog, IDC_FILES_RESULT).find("orvconfig.dat") !=
                                             std::string::npos; }),
                      "the copy reports the three files");
  tour.Checks().Check(FileSize(folder + "\\orvane.ctl") == 1000 && FileSize(folder + "\\orvane.log") == 10000 &&
                          FileSize(folder + "\\orvconfig.dat") == 25000,
                      "the critical files are in the folder with the server's sizes");
  tour.Shot(dialog, "21-critical-files");
  tour.CloseWith(dialog, IDCANCEL);
  // Files left behind would let the size check of a later run pass without a copy.
  // RemoveDirectoryA removes only an empty folder, so these three have to go first.
  for (const char* name : {"orvane.ctl", "orvane.log", "orvconfig.dat"}) DeleteFileA((folder + "\\" + name).c_str());
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

void TourBackups(TourContext& tour) {
  tour.Checks().Say("Backups");
  SimulatedServer& prod = tour.Servers().Prod();
  tour.Checks().Check(tour.ShowView(kBackups), "the Backups tab shows its view");
  const ServerState state = prod.Report();
  // The simulator reports its count as text, so the number of rows is turned into text to compare
  // them.
  tour.Checks().Check(std::to_string(UiDriver::ListRows(tour.Item(kBackups, IDC_HISTORY))) == state.Get("history"),
                      "the history is the server's");
  // Has to hold before the click further down, which toggles the box and so switches the backup on
  // only if it was off.
  tour.Checks().Check(!IsDlgButtonChecked(tour.View(kBackups), IDC_AUTO_LOG) && state.Get("autolog") == "0",
                      "automatic log backup is off, as on the server");
  RunBackup(tour);
  tour.Ui().ClickItem(tour.View(kBackups), IDC_AUTO_LOG);
  tour.Checks().Check(WaitUntil([&] { return prod.Report().Get("autolog") == "1"; }),
                      "switching automatic log backup on reaches the server");
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  // GetTempPathA ends its path with a backslash, so the folder name is added directly.
  CopyCriticalFiles(tour, std::string(temp) + "admconsole-tour-critical");
}

}  // namespace tour

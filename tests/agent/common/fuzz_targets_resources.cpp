// The fuzzed parsers of the drives, databases, reports and mirror status: for each, a valid-looking
// payload to mutate and a run that checks what the parser left behind.
#include "agent/admagent.h"
#include "agent/services/common/owned_lists.h"
#include "agent/services/reports/report_parsers.h"
#include "agent/services/resources/resource_parsers.h"
#include "fuzz_targets.h"

namespace fuzz {

namespace {

// The lists and reports go on with their remaining fields even after a 6001, so the parsers also
// meet a failure status with data behind it.
int32_t SomeStatus(Rng& rng) { return Pick(rng, 5) ? 0 : 6001; }

// An untagged record takes 4 + 4 + 4 + 257 = 269 bytes. The letter text may be longer than its 4
// bytes and is then cut without a NUL.
std::string DriveList(Rng& rng, bool tags) {
  int n = Pick(rng, 4);
  Bytes b;
  b.Int(SomeStatus(rng)).Int(Count(rng, n));
  for (int i = 0; i < n; ++i)
    b.Text(RandomText(rng, 6), 4, Tag(rng, tags)).Int(Pick(rng, 1000)).Int(Pick(rng, 1000)).Text(RandomText(rng, 300), 257,
                                                                                                Tag(rng, tags));
  return b.Str();
}

// Writes the bare 19-byte fields; the count in front of them is the caller's, and may differ from
// n.
std::string NameFields(Rng& rng, bool tags, int n) {
  Bytes b;
  for (int i = 0; i < n; ++i) b.Text(RandomText(rng, 22), 19, Tag(rng, tags));
  return b.Str();
}

std::string DatabaseList(Rng& rng, bool tags) {
  int n = Pick(rng, 5);
  return Bytes().Int(SomeStatus(rng)).Int(Count(rng, n)).Raw(NameFields(rng, tags, n)).Str();
}

// Differs from DatabaseList by the 33-byte name between status and count, which moves the count
// from offset 4 to 37, or to 70 with a tag.
std::string SpaceDatabaseList(Rng& rng, bool tags) {
  int n = Pick(rng, 5);
  return Bytes()
      .Int(SomeStatus(rng))
      .Text(RandomText(rng, 40), 33, Tag(rng, tags))
      .Int(Count(rng, n))
      .Raw(NameFields(rng, tags, n))
      .Str();
}

// Runs both database lists: the call is the same, so only the message itself can tell the parser
// which layout it has. The three arrays run in parallel and must be of equal size, which after a
// failure means all empty.
int ParseDatabases(const MessageView& v, bool* clean) {
  DatabaseNames names;
  int status = 0;
  int r = ParseDatabaseList(v, &status, names);
  int size = names.display.GetSize();
  *clean = (r == kParseOk || size == 0) && names.original.GetSize() == size && names.locales.GetSize() == size;
  // The && also guards the index: once the sizes differ, *clean is false and original[i] is not
  // read. An original name has at most 18 characters, its 19-byte field less the NUL.
  for (int i = 0; i < size; ++i) *clean = *clean && names.original[i].GetLength() <= 18;
  return r;
}

// A report text block: a length near the text's, then the text.
Bytes& TextBlock(Rng& rng, bool tags, Bytes& b) {
  std::string text = RandomText(rng, 600);
  // The field is one byte wider than the text, so the NUL is there before mutation: 5 characters
  // give 6 bytes. A tag goes between the length and the text.
  return b.Int(Count(rng, static_cast<int>(text.size()) + 1)).Text(text, static_cast<int>(text.size()) + 1, Tag(rng, tags));
}

std::string SchemaReport(Rng& rng, bool tags) {
  Bytes b;
  b.Int(SomeStatus(rng)).Text(RandomText(rng, 22), 19, Tag(rng, tags));
  return TextBlock(rng, tags, b).Str();
}

// The 260-byte name here and the 19-byte one of SchemaReport are the widths ParseAndReadReport
// reads back, chosen by the message code.
std::string FileReport(Rng& rng, bool tags) {
  Bytes b;
  b.Int(SomeStatus(rng)).Int(Pick(rng, 9)).Text(RandomText(rng, 270), 260, Tag(rng, tags)).Text("", 257, Tag(rng, tags));
  return TextBlock(rng, tags, b).Str();
}

std::string PlainReport(Rng& rng, bool tags) {
  Bytes b;
  b.Int(SomeStatus(rng));
  return TextBlock(rng, tags, b).Str();
}

// Parses a report and reads every text it points to, as the reports service
// does, so that a pointer or length past the message meets the guard page.
int ParseAndReadReport(const MessageView& v, bool* clean) {
  ReportMessage report;
  int r = ParseReport(v, &report);
  std::string text;
  if (report.text) ReadTextField(report.text, report.textLength, v.coding, &text);
  if (report.nameField) ReadTextField(report.nameField, report.code == 1088 ? 19 : 260, v.coding, &text);
  // After a failure both pointers must be null and the code 0. After a success the text must be
  // present exactly when the status is 0.
  bool none = !report.text && !report.nameField && report.code == 0;
  *clean = r == kParseOk ? (report.status == 0) == (report.text != nullptr) : none;
  return r;
}

}  // namespace

std::vector<Target> ResourcesTargets() {
  return {
      {"drive list", 1068, DriveList,
       [](const MessageView& v, bool* clean) {
         DriveArray drives;
         int status = 0;
         int r = ParseDriveList(v, &status, drives);
         *clean = r == kParseOk || drives.GetSize() == 0;
         // The limits are the field widths less the NUL. The drives have to be checked before
         // DeleteElements frees them.
         for (int i = 0; i < drives.GetSize(); ++i)
           *clean = *clean && strlen(drives[i]->GetDriveLetter()) <= 3 && strlen(drives[i]->GetUNCName()) <= 256;
         DeleteElements(drives);
         return r;
       }},
      {"database list", 1089, DatabaseList, ParseDatabases},
      {"space database list", 1071, SpaceDatabaseList, ParseDatabases},
      {"schema report", 1088, SchemaReport, ParseAndReadReport},
      {"file snapshot report", 1090, FileReport, ParseAndReadReport},
      {"machine report", 1091, PlainReport, ParseAndReadReport},
      {"statistics report", 1092, PlainReport, ParseAndReadReport},
      {"mirror status", 1116, [](Rng& rng, bool) { return Bytes().Int(SomeStatus(rng)).Int(Pick(rng, 4)).Str(); },
       [](const MessageView& v, bool* clean) {
         // Starts at a value the payload does not hold, so a failed parse that forgets to write 0
         // is noticed.
         int status = 0, mirror = -1;
         int r = ParseStatusValue(v, 0, &status, &mirror);
         *clean = r == kParseOk || mirror == 0;
         return r;
       }},
  };
}

}  // namespace fuzz

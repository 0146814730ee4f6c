/*
 * Answers two snapshot requests from lists held in memory. The setters replace the lists, the text
 * settings or the refusal status, and the handlers build the payload afresh for each request, so a
 * change shows in the next answer. One mutex guards all of this, and the payload builders count on
 * the handler holding it.
 */
#include "resources_model.h"

#include <algorithm>

#include "agent/core/wire.h"
#include "payload_bytes.h"

namespace agentsim {

namespace {

constexpr int kDriveLetterWidth = 4;
constexpr int kUncNameWidth = 257;

}  // namespace

ResourcesModel::ResourcesModel(Simulator& simulator) : drives_(DefaultDrives()), databases_(DefaultDatabases()) {
  simulator.Handle(1069, [this](const Request&) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A refusal goes out as the status alone, with no count or entries after it.
    return refusal_ ? Reply::Status(refusal_) : Reply::Status(0, DrivesPayload());
  });
  simulator.Handle(1109, [this](const Request&) {
    std::lock_guard<std::mutex> lock(mutex_);
    return refusal_ ? Reply::Status(refusal_) : Reply::Status(0, DatabasesPayload());
  });
}

std::vector<ResourcesModel::DriveEntry> ResourcesModel::DefaultDrives() {
  return {{"C:", "", 4000000, 1500000}, {"", "\\\\fileserver\\dbspaces", 9000000, 7000000}};
}

std::vector<ResourcesModel::DatabaseEntry> ResourcesModel::DefaultDatabases() {
  // In the last name C3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte.
  return {{"payroll", ""}, {"stock", "xx_yy.nowhere"}, {"lager\xC3\x28", "en_us.utf-8"}};
}

void ResourcesModel::SetTexts(bool tags, const std::string& serverLocale) {
  std::lock_guard<std::mutex> lock(mutex_);
  tags_ = tags;
  serverLocale_ = serverLocale;
}

void ResourcesModel::SetDrives(const std::vector<DriveEntry>& drives) {
  std::lock_guard<std::mutex> lock(mutex_);
  drives_ = drives;
}

void ResourcesModel::SetDatabases(const std::vector<DatabaseEntry>& databases) {
  std::lock_guard<std::mutex> lock(mutex_);
  databases_ = databases;
}

void ResourcesModel::Refuse(int32_t status) {
  std::lock_guard<std::mutex> lock(mutex_);
  refusal_ = status;
}

std::string ResourcesModel::Text(const std::string& text, int width, const std::string& locale) {
  std::string field;
  if (tags_) {
    std::string tag(kLocaleWidth, '\0');
    CopyField(&tag[0], (locale.empty() ? serverLocale_ : locale).c_str(), kLocaleWidth);
    field = tag;
  }
  // The letter field carries as many bytes as it has room for, without a NUL
  // when they fill it.
  std::string plain(static_cast<size_t>(width), '\0');
  // Cuts the text at width and leaves the rest NUL, so every entry has the same size: "C:" becomes
  // two letters and two NULs in the 4-byte field.
  plain.replace(0, std::min(text.size(), plain.size()), text.substr(0, plain.size()));
  return field + plain;
}

std::string ResourcesModel::DrivesPayload() {
  // The count comes first, and stands alone when there are no drives. An untagged drive takes 4 +
  // 8 + 257 = 269 bytes, so the two default drives make 4 + 538 = 542.
  std::string payload = Ints({static_cast<int32_t>(drives_.size())});
  for (const DriveEntry& drive : drives_)
    payload += Text(drive.letter, kDriveLetterWidth, "") + Ints({drive.totalKb, drive.freeKb}) +
               Text(drive.uncName, kUncNameWidth - 1, "") + std::string(1, '\0');
  return payload;
}

std::string ResourcesModel::DatabasesPayload() {
  // Each name is cut one byte short of kNameWidth and a NUL is added, so even the longest ends
  // with one. The locale only matters while tags are on.
  std::string payload = Ints({static_cast<int32_t>(databases_.size())});
  for (const DatabaseEntry& database : databases_)
    payload += Text(database.name, kNameWidth - 1, database.locale) + std::string(1, '\0');
  return payload;
}

}  // namespace agentsim

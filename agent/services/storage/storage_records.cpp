/*
 * Holds the values handed to a window with a space or storage notification. Copying a record
 * copies its list pointer, not the list, so two copies share one list and only one of them may be
 * used to free it.
 */
#include "agent/services/storage/storage_records.h"

#include <cstring>

#include "agent/core/wire.h"

SpacesUpdate::SpacesUpdate(SpaceArray* list, int updateStatus) : spaces(list), status(updateStatus) {}
SpacesUpdate::SpacesUpdate(const SpacesUpdate& other) = default;
SpacesUpdate& SpacesUpdate::operator=(const SpacesUpdate& other) = default;
SpaceArray* SpacesUpdate::GetSpaceList() const { return spaces; }
int SpacesUpdate::GetStatus() const { return status; }

// The service's list is copied under its lock, so later changes there don't reach the record. A
// null service gives a null list.
StorageUpdate::StorageUpdate(Storages* service, const char* name, int updateStatus)
    : status(updateStatus), storages(service ? service->CopyStorageList() : nullptr) {
  CopyField(spaceName, name, sizeof spaceName);
}
StorageUpdate::StorageUpdate(const StorageUpdate& other) = default;
StorageUpdate& StorageUpdate::operator=(const StorageUpdate& other) = default;
StorageUpdate::~StorageUpdate() = default;
int StorageUpdate::GetStatus() const { return status; }
StorageArray* StorageUpdate::GetStorageList() const { return storages; }
const char* StorageUpdate::GetSpaceName() const { return spaceName; }

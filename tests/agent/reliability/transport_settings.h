// The key of the transport's limits (README): DWORD values that connections
// read when they are made. Tests set small ones through a RegistryGuard.
#pragma once
#include "registry_guard.h"

inline constexpr char kTransportSettingsKey[] = "SOFTWARE\\Vendrel\\Orvane\\CurrentVersion\\Admagent";

/*
 * Frees the pushed message's bytes together with the object that carries them.
 */
#include "agent/core/async_update.h"

AsyncUpdate::~AsyncUpdate() { delete[] buffer; }

// The library's handles: loaded locales and open converters, each with the error
// code of its last failed call, and the table that tells a live handle from any
// other pointer.
#ifndef VDRLLOC_HANDLES_H
#define VDRLLOC_HANDLES_H

#include <windows.h>

#include <string>

namespace vdrlloc {

struct Handle {
    virtual ~Handle() = default;
    int error = 0;
};

}

struct VdrlLocale : vdrlloc::Handle {
    std::string name;
    UINT codePage = 0;
};

struct VdrlConverter : vdrlloc::Handle {
    UINT source = 0;
    UINT target = 0;
};

namespace vdrlloc {

// The handle behind `pointer` when it is live, else null.
Handle* FindHandle(const void* pointer);

// The error slot of `pointer` when it is a live handle, else the calling thread's.
int* ErrorSlot(const void* pointer);

// Records `code` in the error slot of `pointer` and returns it.
int Fail(const void* pointer, int code);

// The locale of that lower-case name, created on first use; null when out of memory.
VdrlLocale* InternLocale(const std::string& name, UINT codePage);

// Makes a converter live; null when out of memory.
VdrlConverter* NewConverter(UINT source, UINT target);

// Ends a live converter; anything else is ignored.
void DeleteConverter(const void* pointer);

}

#endif

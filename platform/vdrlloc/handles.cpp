/*
 * Keeps one process-wide table of live handles, which the free functions below reach through
 * Table(). Locales are interned by name and stay until the table is destroyed; converters are
 * added and removed one by one. Both kinds sit in one map keyed by address, so a pointer is looked
 * up by value before it is used as a handle. Error codes go to the handle found, or else to the
 * calling thread's variable.
 */
#include "handles.h"

#include <map>
#include <new>

namespace vdrlloc {
namespace {

class HandleTable {
public:
    HandleTable() { InitializeCriticalSection(&lock_); }
    ~HandleTable()
    {
        // Only live_ is walked: locales_ points to the same locale objects, and deleting through
        // both would free them twice.
        for (auto& entry : live_) delete entry.second;
        DeleteCriticalSection(&lock_);
    }

    Handle* Find(const void* pointer)
    {
        Guard guard(lock_);
        auto found = live_.find(pointer);
        return found == live_.end() ? nullptr : found->second;
    }

    VdrlLocale* Intern(const std::string& name, UINT codePage)
    {
        Guard guard(lock_);
        try {
            // A name already present returns its existing locale and leaves codePage unused, so
            // repeated loads share one handle.
            auto found = locales_.find(name);
            if (found != locales_.end()) return found->second;
            VdrlLocale* locale = new VdrlLocale;
            locale->name = name;
            locale->codePage = codePage;
            locales_[name] = locale;
            live_[locale] = locale;
            return locale;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }

    VdrlConverter* Add(UINT source, UINT target)
    {
        Guard guard(lock_);
        try {
            VdrlConverter* converter = new VdrlConverter;
            converter->source = source;
            converter->target = target;
            live_[converter] = converter;
            return converter;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }

    void Remove(const void* pointer)
    {
        Guard guard(lock_);
        auto found = live_.find(pointer);
        // The cast fails for a locale, which must stay because locales_ still points to it and
        // would hand it out again.
        if (found == live_.end() || !dynamic_cast<VdrlConverter*>(found->second)) return;
        delete found->second;
        live_.erase(found);
    }

private:
    struct Guard {
        explicit Guard(CRITICAL_SECTION& lock) : lock(lock) { EnterCriticalSection(&lock); }
        ~Guard() { LeaveCriticalSection(&lock); }
        CRITICAL_SECTION& lock;
    };

    CRITICAL_SECTION lock_;
    std::map<const void*, Handle*> live_;
    std::map<std::string, VdrlLocale*> locales_;
};

HandleTable& Table()
{
    static HandleTable table;
    return table;
}

thread_local int t_threadError = 0;

}

Handle* FindHandle(const void* pointer) { return pointer ? Table().Find(pointer) : nullptr; }

int* ErrorSlot(const void* pointer)
{
    Handle* handle = FindHandle(pointer);
    return handle ? &handle->error : &t_threadError;
}

int Fail(const void* pointer, int code)
{
    *ErrorSlot(pointer) = code;
    return code;
}

VdrlLocale* InternLocale(const std::string& name, UINT codePage) { return Table().Intern(name, codePage); }

VdrlConverter* NewConverter(UINT source, UINT target) { return Table().Add(source, target); }

void DeleteConverter(const void* pointer)
{
    if (pointer) Table().Remove(pointer);
}

}

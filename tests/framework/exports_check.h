// Checks of what an extension DLL of the framework offers for its C++ classes:
// the virtual-table slots of their operations (GCC's layout), and the run-time
// class records, virtual tables, type information and members it exports,
// each looked up by its mangled name.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "framework/framework.h"

namespace exportcheck {

// The virtual-table slot of a virtual member function (GCC's representation:
// the byte offset plus one); -1 for one that is not virtual.
template <class F>
int SlotOf(F f) {
  struct {
    std::uintptr_t ptr;
    std::ptrdiff_t adj;
  } rep;
  static_assert(sizeof(F) == sizeof(rep), "member function pointer layout");
  std::memcpy(&rep, &f, sizeof rep);
  return (rep.ptr & 1) ? static_cast<int>((rep.ptr - 1) / sizeof(void*)) : -1;
}

struct Slot {
  const char* name;
  int slot;
};

// The operations take the slots from firstExpected on, one after another.
inline void ExpectSlotRun(const char* what, int firstExpected, std::initializer_list<Slot> slots) {
  int expected = firstExpected;
  for (const Slot& s : slots) EXPECT_EQ(expected++, s.slot) << what << "::" << s.name;
}

// A name as the mangling writes it: its length, then the name.
inline std::string LengthPrefixed(const std::string& name) { return std::to_string(name.size()) + name; }

// The module exports the class's run-time class record (as `record` itself),
// its virtual table and its type information.
inline void ExpectClassExported(HMODULE hModule, const char* name, const CRuntimeClass* record) {
  const std::string n = LengthPrefixed(name);
  const std::string recordName = "_ZN" + n + LengthPrefixed(std::string("class") + name) + "E";
  EXPECT_EQ(static_cast<const void*>(record), reinterpret_cast<void*>(::GetProcAddress(hModule, recordName.c_str())))
      << recordName;
  EXPECT_NE(nullptr, reinterpret_cast<void*>(::GetProcAddress(hModule, ("_ZTV" + n).c_str())))
      << "virtual table of " << name;
  EXPECT_NE(nullptr, reinterpret_cast<void*>(::GetProcAddress(hModule, ("_ZTI" + n).c_str())))
      << "type information of " << name;
}

// A class a module exports: its name, its run-time class record and the name
// of its base class.
struct ExportedClass {
  const char* name;
  const CRuntimeClass* record;
  const char* base;
};

// Each class is exported as above, its record names its base, and the
// framework finds the record by the class's name.
template <size_t N>
void ExpectClassesExported(HMODULE hModule, const ExportedClass (&classes)[N]) {
  for (const ExportedClass& c : classes) {
    ExpectClassExported(hModule, c.name, c.record);
    EXPECT_STREQ(c.base, c.record->m_pBaseClass->m_lpszClassName);
    EXPECT_EQ(c.record, CRuntimeClass::FromName(c.name));
  }
}

// The module exports every one of the (mangled) names.
template <size_t N>
void ExpectExported(HMODULE hModule, const char* const (&names)[N]) {
  for (const char* name : names) EXPECT_NE(nullptr, reinterpret_cast<void*>(::GetProcAddress(hModule, name))) << name;
}

}  // namespace exportcheck

// Common definitions of moxbase: the export macro, the exception thrown when an
// object cannot be made, and the function types of walks and tests.
#pragma once
#include "framework/framework.h"

#ifdef MOXBASE_BUILD
#define MOXBASE_API __declspec(dllexport)
#else
#define MOXBASE_API __declspec(dllimport)
#endif

// Thrown by value; the library reports every other failure by a null or 0 result.
enum IObjectError {
  IObjectCreateFailed = 0,  // a run-time class record or an allocation made nothing
  IObjectBadSize = 1,       // a block size below 1
};

class IObject;

// Applied to each element of a walk with the caller's data; a non-null result
// stops the walk and is its result.
typedef IObject* (*IterFunc)(IObject* element, void* data);
// Decides about one element; non-zero selects it.
typedef int (*TestFunc)(IObject* element, void* data);

// Orders two objects by address: -1, 0 or 1, as identity comparisons do.
inline int compareAddresses(const void* a, const void* b) {
  const UINT_PTR x = reinterpret_cast<UINT_PTR>(a), y = reinterpret_cast<UINT_PTR>(b);
  return x < y ? -1 : (x == y ? 0 : 1);
}

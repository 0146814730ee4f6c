// moxbase: include this one header for every class of the library.
#pragma once
#include "base/association.h"
#include "base/collection.h"
#include "base/growarray.h"
#include "base/growarraynode.h"
#include "base/indexedcollection.h"
#include "base/integer.h"
#include "base/iobject.h"
#include "base/ipointer.h"
#include "base/nilobject.h"
#include "base/objref.h"
#include "base/orderedcollection.h"

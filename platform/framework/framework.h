// The framework library: include this one header for all of its classes.
#pragma once
#include "framework/collections.h"
#include "framework/cstring.h"
#include "framework/geometry.h"
#include "framework/lock.h"
#include "framework/module.h"
#include "framework/object.h"

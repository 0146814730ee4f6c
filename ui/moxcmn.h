// moxcmn.dll: include this one header for all of its exports.
#pragma once
#include "controls/module.h"
#include "dialogs/moxabout.h"
#include "dialogs/moxdialog.h"
#include "dialogs/moxhelp.h"
#include "dialogs/moxpage.h"
#include "dialogs/moxsplash.h"
#include "dialogs/moxsplashbase.h"
#include "dialogs/vdxutil.h"

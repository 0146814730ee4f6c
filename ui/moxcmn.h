// moxcmn.dll: include this one header for all of its exports.
#pragma once
#include "controls/module.h"
#include "dialogs/moxdialog.h"
#include "dialogs/moxhelp.h"
#include "dialogs/moxpage.h"
#include "dialogs/moxpropsheet.h"
#include "dialogs/moxwizard.h"
#include "dialogs/newsheet.h"
#include "dialogs/newtabctrl.h"
#include "dialogs/sheetseams.h"
#include "dialogs/vdxutil.h"

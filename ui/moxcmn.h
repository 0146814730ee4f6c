// moxcmn.dll: include this one header for all of its exports.
#pragma once
#include "controls/module.h"
#include "controls/moxtreeviewcombo.h"
#include "controls/treecombo.h"
#include "dialogs/moxdialog.h"
#include "dialogs/moxhelp.h"
#include "dialogs/moxpage.h"
#include "dialogs/vdxutil.h"

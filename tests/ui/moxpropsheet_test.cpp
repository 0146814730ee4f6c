// MoxPropertySheet: its menus, help, help mode, dismissal and modeless creation.
#include "pages_fixture.h"

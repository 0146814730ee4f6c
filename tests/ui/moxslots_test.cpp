// What moxcmn.dll offers for the help classes, the dialog base, the page and
// the sheet: exports by name and the order of the virtual operations.
#include "pages_fixture.h"

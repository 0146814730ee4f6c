// Conversion between two code pages, one whole character at a time, through UTF-16.
#ifndef VDRLLOC_CONVERT_H
#define VDRLLOC_CONVERT_H

#include <windows.h>

namespace vdrlloc {

// Converts up to `inputBytes` bytes; sets the bytes consumed and produced (whole
// characters only) and returns 0 when all the input was converted, else the error
// code that stopped it.
int ConvertText(UINT source, UINT target, const unsigned char* input, int inputBytes, char* output, int outputBytes,
                int* consumed, int* produced);

}

#endif

// String IDs of the test extension DLL.
#pragma once
#define IDS_SHAPES_GREETING 7001
#define IDS_SHAPES_SHADOWED 7002  // also in the host program, which wins
#define IDS_HOST_ONLY 7100
#define IDS_PLUGIN_TEXT 7200

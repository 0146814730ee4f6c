// Resource numbers of the splash screen and the about box (plain defines, read
// by the resource compiler).
#pragma once

// Dialog templates.
#define IDD_MOX_ABOUT 9876
#define IDD_MOX_SPLASH 9877
#define IDD_MOX_SPLASH_OLD 9878  // systems before major version 4

// Panel texts.
#define IDS_MOX_NAME 100
#define IDS_MOX_ORGANIZATION 101
#define IDS_MOX_SERIAL_NUMBER 102
#define IDS_MOX_VERSION 198
#define IDS_MOX_LICENSED_TO 200
#define IDS_MOX_NOTICE_LINE1 201
#define IDS_MOX_NOTICE_LINE2 202

// A sample picture (480 x 320) for consoles that have none yet, and for the
// demo: 256 colours, and 16 colours for displays of 4 bits per pixel.
#define IDB_MOX_SAMPLE_256 9880
#define IDB_MOX_SAMPLE_16 9881

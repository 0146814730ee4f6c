// The login dialog's template and controls. Plain #defines only: the resource
// compiler reads this file too.
#pragma once

#define IDD_LOGIN 150
#define IDC_LOGIN_USER 1080
#define IDC_LOGIN_PASSWORD 1081
#define IDC_LOGIN_PROMPT 1082
#define IDC_LOGIN_SAVE 1083

// Help contexts of the dialog's controls.
#define HIDC_LOGIN_USER 0x90002
#define HIDC_LOGIN_PASSWORD 0x90003
#define HIDC_LOGIN_OK 0x90004
#define HIDC_LOGIN_CANCEL 0x90005
#define HIDC_LOGIN_SAVE 0x90006

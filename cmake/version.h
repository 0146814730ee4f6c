// The version that every DLL of the system carries in its version resource.
#pragma once

#define VDRL_VERSION_NUMBERS 1, 0, 0, 0
#define VDRL_VERSION_TEXT "1.0.0.0"
#define VDRL_COMPANY_NAME "Vendrel"
#define VDRL_PRODUCT_NAME "Orvane Administration Console"

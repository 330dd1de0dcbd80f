// Control ids of the connection type chooser.
#pragma once
#define IDC_SMSCTYPE_UCP 101
#define IDC_SMSCTYPE_MODEM 102
#define IDC_SMSCTYPE_SMPP 103
#define IDC_SMSCTYPE_HTTP 104
#define IDC_SMSCTYPE_CIMD 105

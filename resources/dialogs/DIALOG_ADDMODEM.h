// Control ids of the Add-modem dialog.
#pragma once
#define IDC_ADDMODEM_LABEL 101
#define IDC_ADDMODEM_DEVICES 102
#define IDC_ADDMODEM_TEST 103
#define IDC_ADDMODEM_PIN_LABEL 104
#define IDC_ADDMODEM_PIN 105
#define IDC_ADDMODEM_PIN_NOTE 106

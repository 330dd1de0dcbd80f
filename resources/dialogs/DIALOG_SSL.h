// Control ids of the SSL/TLS page.
#pragma once
#define IDC_SSL_STATUS1 101
#define IDC_SSL_STATUS2 102
#define IDC_SSL_STATUS3 103
#define IDC_SSL_REQUEST 104
#define IDC_SSL_GENERATE 105
#define IDC_SSL_CREDIT 106

// Control ids of the wait dialog shown during a connection test.
#pragma once
#define IDC_WAITDLG_TEXT 100

// Control ids of the statistics dialog (users and connections).
#pragma once
#define IDC_USERSTATS_LIST 101

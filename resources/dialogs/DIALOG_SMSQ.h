// Control ids of the message list dialog shared by the three message viewers.
// The summary line and the View button share an id: text goes to the first
// control with it (the static), commands come from the button.
#pragma once
#define IDC_SMSQ_LIST 101
#define IDC_SMSQ_SUMMARY 102
#define IDC_SMSQ_VIEW 102
#define IDC_SMSQ_DELETE 103

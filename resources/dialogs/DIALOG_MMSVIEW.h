// Control ids of the MMS message details dialog.
#pragma once
#define IDC_MMSVIEW_HEADER_LABEL 101
#define IDC_MMSVIEW_HEADER 102
#define IDC_MMSVIEW_OBJECTS 103
#define IDC_MMSVIEW_OBJECTS_LABEL 104
#define IDC_MMSVIEW_VIEW 105

// Call contract of USERSTORE.DLL, the account and directory library. The
// program links it by import; the DLL itself lives in dlls/userstore.
#pragma once
#include <windows.h>

#ifdef USERSTORE_BUILD
#define USERSTORE_API extern "C" __declspec(dllexport)
#else
#define USERSTORE_API extern "C" __declspec(dllimport)
#endif

// A user record: a fixed block that begins with the zero-terminated user name.
#define USER_RECORD_SIZE 522
// Directory functions fill a caller buffer of at least this many characters.
#define USERSTORE_PATH_SIZE 260
// Each text buffer given to ChooseOperatorSettings holds this many characters.
#define OPERATOR_SETTING_SIZE 256

// Configuration files.
USERSTORE_API void SMSIniSetFilename(const char* path);
USERSTORE_API void MMSCIniSetFilename(const char* path);
// As GetPrivateProfileStringA on the file; all-null/zero drops the cache.
USERSTORE_API DWORD SMSIniGetProfileString(const char* section, const char* key, const char* def,
                                           char* buffer, DWORD size);
USERSTORE_API DWORD MMSCIniGetProfileString(const char* section, const char* key, const char* def,
                                            char* buffer, DWORD size);

// Directories, each ending in a backslash.
USERSTORE_API void GetProgramDataDirectory(char* buffer);
USERSTORE_API void GetPrivateDataDirectory(char* buffer);
USERSTORE_API void GetRealProgramDirectory(char* buffer);
USERSTORE_API void GetLogDirectory(char* buffer);
USERSTORE_API void GetDebugLogDirectory(char* buffer);
USERSTORE_API void GetMMSCDebugLogDirectory(char* buffer);

// User account file.
USERSTORE_API BOOL SMSOpenUserFile(HANDLE* handle, DWORD access);
USERSTORE_API void SMSCloseUserFile(HANDLE handle);
USERSTORE_API int SMSGetRecordCount(HANDLE handle);
USERSTORE_API BOOL SMSGetUserRecord(HANDLE handle, int index, char* record);
USERSTORE_API BOOL SMSFindUserRecord(HANDLE handle, const char* userName, char* record);
USERSTORE_API int SMSFindFirstUserRecord(HANDLE handle, const char* search, char* record);
USERSTORE_API BOOL SMSAddUser(HANDLE handle, const char* record);
USERSTORE_API BOOL SMSDeleteUser(HANDLE handle, const char* userName);

// Operator presets and text conversion.
USERSTORE_API BOOL OperatorSettingsListAvailable(void);
USERSTORE_API BOOL ChooseOperatorSettings(HWND owner, char* apn, char* login, char* password,
                                          char* wapGateway, char* mmsServerUrl);
USERSTORE_API int GSM7ToUTF8String(const char* udh, const char* data, char* dest);

; Installer of the Tarvex SMS/MMS Gateway configuration program.
; Built by scripts/dist.sh:
;   makensis -DVERSION=... -DOUTFILE=... -DGUIDE=... -DLISTS=... dist/installer.nsi
; LISTS is the folder of install_files.nsh and remove_files.nsh, which CMake
; writes (dist/CMakeLists.txt): the program and the in-house DLLs.
;
; The data directory (PELDOR.INI, the account store, queues, logs) belongs to
; the administrator: the installer only creates what is missing there and the
; uninstaller never touches it.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestSupportedOS all

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "x64.nsh"

!define PRODUCT "Tarvex SMS/MMS Gateway"
!define PUBLISHER "Tarvex"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TarvexSMS"
!define SHORTCUT "$SMPROGRAMS\Tarvex SMS-MMS Gateway Configuration.lnk"
!define DATA_DIR "$APPDATA\TarvexSMS"  ; all users: C:\ProgramData\TarvexSMS
!define GATEWAY_SERVICE_KEY "SYSTEM\CurrentControlSet\Services\TarvexSMS"

Name "${PRODUCT}"
Caption "${PRODUCT} v${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\TarvexSMS"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} v${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

!define MUI_ABORTWARNING
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\TARVEXCFG.EXE"
!define MUI_FINISHPAGE_RUN_TEXT "Start the configuration program"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs a 64-bit edition of Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Program" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  SetOverwrite on
  !include "${LISTS}\install_files.nsh"
  File "/oname=tarvexsms.pdf" "${GUIDE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; The program keeps its data in the data directory only when PELDOR.INI
  ; exists there; otherwise it would use the program folder, which ordinary
  ; users cannot write. A PELDOR.INI beside the program is an older
  ; installation's data: then nothing is created, so it stays in use.
  ${IfNot} ${FileExists} "$INSTDIR\PELDOR.INI"
    CreateDirectory "${DATA_DIR}"
    ${IfNot} ${FileExists} "${DATA_DIR}\PELDOR.INI"
      FileOpen $0 "${DATA_DIR}\PELDOR.INI" a
      FileClose $0
      ; The program runs as an ordinary user and writes its settings here:
      ; Users (S-1-5-32-545) may change what is in the directory.
      nsExec::Exec '"$SYSDIR\icacls.exe" "${DATA_DIR}" /grant *S-1-5-32-545:(OI)(CI)M'
      Pop $0
    ${EndIf}
  ${EndIf}

  CreateShortcut "${SHORTCUT}" "$INSTDIR\TARVEXCFG.EXE" "" "$INSTDIR\TARVEXCFG.EXE" 0 \
    SW_SHOWNORMAL "" "Configure and control the ${PRODUCT}"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\TARVEXCFG.EXE,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; The gateway service runs the program folder's gateway; it is removed first
; when the administrator agrees, or, in a silent uninstall, when the command
; line holds /REMOVESMSSERVICE.
Function un.RemoveGatewayService
  ClearErrors
  ReadRegStr $0 HKLM "${GATEWAY_SERVICE_KEY}" "ImagePath"
  ${If} ${Errors}
    Return
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/REMOVESMSSERVICE" $2
  ${If} ${Errors}
    StrCpy $2 "no"
  ${Else}
    StrCpy $2 "yes"
  ${EndIf}
  ${If} ${Silent}
    StrCmp $2 "yes" remove
    Return
  ${EndIf}
  MessageBox MB_YESNO|MB_ICONQUESTION "The gateway service (TarvexSMS) is registered.$\r$\n$\r$\nRemove the service before the program is uninstalled?" IDYES remove
  Return
remove:
  DetailPrint "Removing the gateway service"
  ExecWait '"$INSTDIR\TARVEXCFG.EXE" /REMOVESMSSERVICE /Q' $0
FunctionEnd

Section "Uninstall"
  Call un.RemoveGatewayService
  !include "${LISTS}\remove_files.nsh"
  Delete "$INSTDIR\tarvexsms.pdf"
  Delete "$INSTDIR\Uninstall.exe"
  ; only when empty: the gateway's own files or data kept beside the program stay
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

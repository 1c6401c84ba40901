; The Windows installer, built by tools/windows/installer:
;   makensis -DVERSION=x.y.z -DSTAGE=<folder> -DLIST=<file> -DICON=<.ico> -DSIZE_KB=<n>
;            -DPUBLISHER=... -DCOPYRIGHT=... -DHOMEPAGE=... [-DSIGN=<command>]
;            -DOUTFILE=<exe> installer.nsi
; SIGN, when given, signs the uninstaller before it is packed and the installer once made.
; For one user (the default without administrator rights: %LOCALAPPDATA%\Programs\zscript,
; HKCU) or for all users (Program Files, HKLM). Silent: /S [/CurrentUser|/AllUsers]
; [/D=folder]; /NoPath and /AddPath override the PATH option's default.
; LIST names every file the installer writes, relative to the folder, then its folders deepest
; first, each ending in '\'. It is installed beside the uninstaller, which removes exactly what
; it names, and a folder only once it is empty: the folder may hold the user's own files.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestSupportedOS all
ManifestLongPathAware true
RequestExecutionLevel highest

!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh
!include nsDialogs.nsh

!define APP "zscript"
!define PROGID "zscript.script"
!define UNINST "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define LISTNAME "uninstall.files"
!define USER_ENV "Environment"
!define SYSTEM_ENV "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define ERROR_SHARING_VIOLATION 32
!define ERROR_ELEVATION_REQUIRED 740

Name "zscript ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
LicenseData "${STAGE}/LICENSE"
ShowInstDetails show
!ifdef SIGN
  !uninstfinalize '"${SIGN}" "%1"' = 0
  !finalize '"${SIGN}" "%1"' = 0
!endif

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "zscript studio"
VIAddVersionKey /LANG=0 "FileDescription" "zscript studio setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

Var AllUsers   ; 1: for all users
Var IsAdmin
Var DirGiven   ; /D= named the folder
Var AddPath
Var EnvKey
Var RadioAll
Var RadioMe
Var PathBox

; ${If} $PARAMETERS HasOption "/Name": the command line names the option.
!macro _HasOption _a _b _t _f
  ClearErrors
  ${GetOptions} `${_a}` `${_b}` $R9
  IfErrors `${_f}` `${_t}`
!macroend
!define HasOption `HasOption`

Page license
Page custom ModePage ModeLeave ": Choose Users"
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The shell folders, the registry root (SHCTX) and the folder for the chosen mode.
Function ApplyMode
  ${If} $AllUsers == 1
    SetShellVarContext all
    StrCpy $EnvKey "${SYSTEM_ENV}"
    ${IfNot} $DirGiven == 1
      StrCpy $INSTDIR "$PROGRAMFILES64\${APP}"
    ${EndIf}
  ${Else}
    SetShellVarContext current
    StrCpy $EnvKey "${USER_ENV}"
    ${IfNot} $DirGiven == 1
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${APP}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function .onInit
  SetRegView 64
  UserInfo::GetAccountType
  Pop $0
  StrCpy $IsAdmin 0
  ${If} $0 == "Admin"
    StrCpy $IsAdmin 1
  ${EndIf}
  StrCpy $AllUsers $IsAdmin
  ${GetParameters} $1
  ${If} $1 HasOption "/CurrentUser"
    StrCpy $AllUsers 0
  ${EndIf}
  ${If} $1 HasOption "/AllUsers"
    ${If} $IsAdmin == 0
      MessageBox MB_ICONSTOP "Installing for all users needs an administrator." /SD IDOK
      SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
      Quit
    ${EndIf}
    StrCpy $AllUsers 1
  ${EndIf}
  StrCpy $DirGiven 0
  ${If} $INSTDIR != ""
    StrCpy $DirGiven 1
  ${EndIf}
  ; On by default for one user: a terminal finds zscript.exe without the folder's name.
  StrCpy $AddPath 1
  ${If} $AllUsers == 1
    StrCpy $AddPath 0
  ${EndIf}
  ${If} $1 HasOption "/NoPath"
    StrCpy $AddPath 0
  ${EndIf}
  ${If} $1 HasOption "/AddPath"
    StrCpy $AddPath 1
  ${EndIf}
  Call ApplyMode
FunctionEnd

Function ModePage
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 12u "Install zscript for:"
  Pop $0
  ${NSD_CreateRadioButton} 10u 18u 100% 12u "Anyone who uses this computer (all users)"
  Pop $RadioAll
  ${NSD_CreateRadioButton} 10u 32u 100% 12u "Only for me"
  Pop $RadioMe
  ${If} $IsAdmin == 0
    EnableWindow $RadioAll 0
    ${NSD_CreateLabel} 22u 46u 100% 12u "Installing for all users needs an administrator."
    Pop $0
  ${EndIf}
  ${If} $AllUsers == 1
    ${NSD_Check} $RadioAll
  ${Else}
    ${NSD_Check} $RadioMe
  ${EndIf}
  ${NSD_CreateCheckBox} 0 70u 100% 12u "Add the folder of zscript.exe to the PATH"
  Pop $PathBox
  ${If} $AddPath == 1
    ${NSD_Check} $PathBox
  ${EndIf}
  ${NSD_OnClick} $RadioAll ModeClicked
  ${NSD_OnClick} $RadioMe ModeClicked
  nsDialogs::Show
FunctionEnd

; The PATH option follows the mode's default until the mode is left.
Function ModeClicked
  Pop $0
  ${NSD_GetState} $RadioAll $1
  ${If} $1 == ${BST_CHECKED}
    ${NSD_Uncheck} $PathBox
  ${Else}
    ${NSD_Check} $PathBox
  ${EndIf}
FunctionEnd

Function ModeLeave
  ${NSD_GetState} $RadioAll $0
  StrCpy $AllUsers 0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AllUsers 1
  ${EndIf}
  ${NSD_GetState} $PathBox $0
  StrCpy $AddPath 0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AddPath 1
  ${EndIf}
  Call ApplyMode
FunctionEnd

; Windows refuses to overwrite a program that runs; ask for it to be closed first.
; $R0: the folder.
!macro CLOSE_RUNNING un
Function ${un}CloseRunning
  retry:
  ${ForEach} $1 1 2 + 1
    ${If} $1 == 1
      StrCpy $2 "$R0\zscript-studio.exe"
    ${Else}
      StrCpy $2 "$R0\zscript.exe"
    ${EndIf}
    ${If} ${FileExists} $2
      ClearErrors
      FileOpen $3 $2 a
      ${If} ${Errors}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
          "zscript is running from $R0.$\r$\nClose it, then choose Retry." /SD IDCANCEL IDRETRY retry
        SetErrorLevel ${ERROR_SHARING_VIOLATION}
        Quit
      ${EndIf}
      FileClose $3
    ${EndIf}
  ${Next}
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING ""
!insertmacro CLOSE_RUNNING "un."

; Removes what the list in folder $R0 names, then the list.
!macro REMOVE_LISTED un
Function ${un}RemoveListed
  ClearErrors
  FileOpen $1 "$R0\${LISTNAME}" r
  ${If} ${Errors}
    Return
  ${EndIf}
  ${Do}
    ClearErrors
    FileRead $1 $2
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    ${Do}
      StrCpy $3 $2 1 -1
      ${If} $3 == "$\n"
      ${OrIf} $3 == "$\r"
        StrCpy $2 $2 -1
      ${Else}
        ${Break}
      ${EndIf}
    ${Loop}
    ${If} $2 == ""
      ${Continue}
    ${EndIf}
    StrCpy $3 $2 1 -1
    ${If} $3 == "\"
      RMDir "$R0\$2"
    ${Else}
      Delete "$R0\$2"
    ${EndIf}
  ${Loop}
  FileClose $1
  Delete "$R0\${LISTNAME}"
FunctionEnd
!macroend
!insertmacro REMOVE_LISTED ""
!insertmacro REMOVE_LISTED "un."

; $1 := the PATH $0 without the entries that name $INSTDIR.
!macro PATH_WITHOUT un
Function ${un}PathWithout
  StrCpy $1 ""
  StrCpy $2 $0
  ${DoWhile} $2 != ""
    StrCpy $3 0
    ${Do}
      StrCpy $4 $2 1 $3
      ${If} $4 == ""
      ${OrIf} $4 == ";"
        ${Break}
      ${EndIf}
      IntOp $3 $3 + 1
    ${Loop}
    StrCpy $5 $2 $3
    IntOp $3 $3 + 1
    StrCpy $2 $2 "" $3
    ${If} $5 != ""
    ${AndIf} $5 != $INSTDIR
    ${AndIf} $5 != "$INSTDIR\"
      ${If} $1 == ""
        StrCpy $1 $5
      ${Else}
        StrCpy $1 "$1;$5"
      ${EndIf}
    ${EndIf}
  ${Loop}
FunctionEnd
!macroend
!insertmacro PATH_WITHOUT ""
!insertmacro PATH_WITHOUT "un."

; A PATH as long as the strings here may hold was cut short when read; it stays as it is.
!macro PATH_CHANGE un add
  ClearErrors
  ReadRegStr $0 SHCTX $EnvKey "Path"
  StrLen $6 $0
  IntOp $7 ${NSIS_MAX_STRLEN} - 300
  ${If} $6 > $7
    DetailPrint "The PATH is too long to change here: $INSTDIR is to be added or removed by hand."
  ${Else}
    Call ${un}PathWithout
    ${If} ${add} == 1
      ${If} $1 == ""
        StrCpy $1 $INSTDIR
      ${Else}
        StrCpy $1 "$1;$INSTDIR"
      ${EndIf}
    ${EndIf}
    ${If} $1 != $0
      ${If} $1 == ""
        DeleteRegValue SHCTX $EnvKey "Path"
      ${Else}
        WriteRegExpandStr SHCTX $EnvKey "Path" $1
      ${EndIf}
      SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
  ${EndIf}
!macroend

Section
  ; An upgrade first removes the version it replaces, wherever that was installed.
  ReadRegStr $R0 SHCTX "${UNINST}" "InstallLocation"
  ${If} $R0 == ""
    StrCpy $R0 $INSTDIR
  ${EndIf}
  Call CloseRunning
  StrCpy $9 $R0
  StrCpy $R0 $INSTDIR
  Call CloseRunning
  StrCpy $R0 $9
  ${If} $R0 != $INSTDIR
    Push $INSTDIR
    StrCpy $INSTDIR $R0
    !insertmacro PATH_CHANGE "" 0
    Pop $INSTDIR
  ${EndIf}
  Call RemoveListed
  ${If} $R0 != $INSTDIR
    RMDir $R0
  ${EndIf}
  StrCpy $R0 $INSTDIR
  Call RemoveListed

  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  File "/oname=${LISTNAME}" "${LIST}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\zscript studio.lnk" "$INSTDIR\zscript-studio.exe"
  WriteRegStr SHCTX "Software\Classes\.sc" "" "${PROGID}"
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Light script"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\zscript-studio.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\zscript-studio.exe" "%1"'
  WriteRegStr SHCTX "${UNINST}" "DisplayName" "zscript ${VERSION}"
  WriteRegStr SHCTX "${UNINST}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINST}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINST}" "DisplayIcon" "$INSTDIR\zscript-studio.exe"
  WriteRegStr SHCTX "${UNINST}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINST}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr SHCTX "${UNINST}" "HelpLink" "${HOMEPAGE}"
  WriteRegDWORD SHCTX "${UNINST}" "EstimatedSize" ${SIZE_KB}
  WriteRegStr SHCTX "${UNINST}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINST}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINST}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINST}" "NoRepair" 1
  !insertmacro PATH_CHANGE "" $AddPath
  ; Explorer picks up the new association at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; The uninstaller's mode is the one its folder was installed with.
Function un.onInit
  SetRegView 64
  ReadRegStr $0 HKLM "${UNINST}" "InstallLocation"
  ${If} $0 == $INSTDIR
    SetShellVarContext all
    StrCpy $EnvKey "${SYSTEM_ENV}"
  ${Else}
    SetShellVarContext current
    StrCpy $EnvKey "${USER_ENV}"
  ${EndIf}
FunctionEnd

Section "Uninstall"
  StrCpy $R0 $INSTDIR
  Call un.CloseRunning
  Delete "$SMPROGRAMS\zscript studio.lnk"
  ReadRegStr $0 SHCTX "Software\Classes\.sc" ""
  ${If} $0 == "${PROGID}"
    DeleteRegKey SHCTX "Software\Classes\.sc"
  ${EndIf}
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  !insertmacro PATH_CHANGE "un." 0
  DeleteRegKey SHCTX "${UNINST}"
  Call un.RemoveListed
  ; Written by the editor itself when it may keep its settings beside the program.
  Delete "$INSTDIR\zscript-studio.ini"
  RMDir "$INSTDIR"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

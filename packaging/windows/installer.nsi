; The Windows installer: the portable folder under Program Files, a Start menu entry, and
; .sc files opened in the editor. makensis -DVERSION=... -DSTAGE=<folder> -DOUTFILE=<exe>
Target amd64-unicode
SetCompressor /SOLID lzma
!define APP "zscript"
!define PROGID "zscript.script"
!define UNINST "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"

Name "zscript ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP}"
RequestExecutionLevel admin
LicenseData "${STAGE}/LICENSE"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\zscript studio.lnk" "$INSTDIR\zscript-studio.exe"
  WriteRegStr HKLM "Software\Classes\.sc" "" "${PROGID}"
  WriteRegStr HKLM "Software\Classes\${PROGID}" "" "Light script"
  WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\zscript-studio.exe,0"
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\zscript-studio.exe" "%1"'
  WriteRegStr HKLM "${UNINST}" "DisplayName" "zscript ${VERSION}"
  WriteRegStr HKLM "${UNINST}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST}" "Publisher" "The zscript authors"
  WriteRegStr HKLM "${UNINST}" "DisplayIcon" "$INSTDIR\zscript-studio.exe"
  WriteRegStr HKLM "${UNINST}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINST}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST}" "NoRepair" 1
  ; Explorer picks up the new association at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\zscript studio.lnk"
  ReadRegStr $0 HKLM "Software\Classes\.sc" ""
  StrCmp $0 "${PROGID}" 0 +2
    DeleteRegKey HKLM "Software\Classes\.sc"
  DeleteRegKey HKLM "Software\Classes\${PROGID}"
  DeleteRegKey HKLM "${UNINST}"
  ; Only what the installer put there, in case the folder was chosen to hold other files.
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\*.txt"
  Delete "$INSTDIR\*.md"
  Delete "$INSTDIR\LICENSE"
  Delete "$INSTDIR\zscript-studio.ini"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\examples"
  RMDir /r "$INSTDIR\licences"
  RMDir "$INSTDIR"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

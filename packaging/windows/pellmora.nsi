; The Windows installer: the programs in the user's own programs folder (no administrator
; rights needed), a Start-menu entry, and an uninstaller listed in Apps and Features that
; removes exactly what this installer put in place. The user's settings stay.
;   makensis -DARCH=win32|win64 -DVERSION=<major.minor> -DSTAGE=<folder with the files> -DOUTFILE=<installer>
Unicode true
!if "${ARCH}" == "win64"
    Target amd64-unicode
!endif

!define APP_ID "com.pellmora.Tamrix"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define MENU_FOLDER "$SMPROGRAMS\Pellmora"

Name "Pellmora ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Pellmora"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "Pellmora"
VIAddVersionKey "FileDescription" "Pellmora ${VERSION} installer"
VIAddVersionKey "FileVersion" "${VERSION}.0.0"
VIAddVersionKey "LegalCopyright" "The Pellmora developers, MIT licence"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "${STAGE}\Pellmora.exe"
    File "${STAGE}\pellmora-scan.exe"
    File "${STAGE}\README.txt"
    File "${STAGE}\LICENSE.txt"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ; pellmora-scan runs on a console: the entry opens one in the user's profile folder
    ; with the program on its PATH and its usage shown.
    SetOutPath "$PROFILE"
    CreateDirectory "${MENU_FOLDER}"
    CreateShortcut "${MENU_FOLDER}\Pellmora.lnk" "$INSTDIR\Pellmora.exe"
    CreateShortcut "${MENU_FOLDER}\Pellmora scan.lnk" "$SYSDIR\cmd.exe" \
        '/k set "PATH=$INSTDIR;%PATH%" && pellmora-scan --help' "$INSTDIR\pellmora-scan.exe" 0
    CreateShortcut "${MENU_FOLDER}\Uninstall Pellmora.lnk" "$INSTDIR\Uninstall.exe"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Pellmora ${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "2.4.0.0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Pellmora"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put in place, named one by one, plus the program's own Del.bat
; beside it, so the folder goes too. The language under HKLM\SOFTWARE\Microsoft\IEX and
; the desktop shortcut the window writes are the user's and stay.
Section "Uninstall"
    SetShellVarContext current
    Delete "${MENU_FOLDER}\Pellmora.lnk"
    Delete "${MENU_FOLDER}\Pellmora scan.lnk"
    Delete "${MENU_FOLDER}\Uninstall Pellmora.lnk"
    RMDir "${MENU_FOLDER}"
    Delete "$INSTDIR\Pellmora.exe"
    Delete "$INSTDIR\pellmora-scan.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\Del.bat"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    ; The programs folder the install may have made, if nothing else is in it.
    RMDir "$LOCALAPPDATA\Programs"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

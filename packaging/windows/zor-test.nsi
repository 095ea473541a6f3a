; The installer of zor-test for Windows, in Bulgarian. Made by tools/package-windows.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.1.0 -DSOURCE=build/windows/zor-test
;            -DLISTS=build/windows/nsis -DOUTFILE=zor-test-1.1.0-setup.exe zor-test.nsi
; SOURCE is the laid-out program folder; LISTS holds install-files.nsh and
; uninstall-files.nsh, which name each of its files, so that the uninstaller removes exactly
; what was installed (and leaves what the user made, e.g. results in examples\rezultati).
;
; Installs for the current user, without administrator rights, into
; %LOCALAPPDATA%\Programs\zor-test: the Start menu entries, the .zor file type (open and
; edit) and the uninstaller's entry are the user's own (HKCU). /S installs silently;
; /D=FOLDER (last on the command line) chooses another folder. /ALLUSERS, run as
; administrator (an elevated prompt or a deployment tool), installs for every user of the
; computer instead: into Program Files, with the entries and the file type in the common
; Start menu and HKLM; its uninstaller must then run as administrator too.

; A 64-bit installer for the 64-bit program: it runs wherever the program does, and it needs
; no 32-bit Windows layer (WoW64; Wine without wine32).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define NAME "zor-test"
!define SHOWN_NAME "ZOR Билки в България"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\zor-test"
!define FILE_TYPE "zor-test.file"
!define CLASSES "Software\Classes"
!define MENU "$SMPROGRAMS\ZOR Билки в България"

Name "${SHOWN_NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\zor-test"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "zor-test ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1026 "ProductName" "zor-test"
VIAddVersionKey /LANG=1026 "FileDescription" "Инсталиране на zor-test"
VIAddVersionKey /LANG=1026 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1026 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1026 "LegalCopyright" "GNU GPL"

!define MUI_ICON "${SOURCE}\zor-test.ico"
!define MUI_UNICON "${SOURCE}\zor-test.ico"
!define MUI_ABORTWARNING
; The program's name is long: the titles of the first and last pages take three lines.
!define MUI_WELCOMEPAGE_TITLE_3LINES
!define MUI_FINISHPAGE_TITLE_3LINES
!define MUI_FINISHPAGE_RUN "$INSTDIR\zor-test.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Започни теста „${SHOWN_NAME}“"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\examples"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Покажи примерните тестове"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Bulgarian"

; SHCTX below is HKCU for the user's own installation, HKLM for all users'.
Function .onInit
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/ALLUSERS" $R1
    ${IfNot} ${Errors}
        UserInfo::GetAccountType
        Pop $R2
        ${If} $R2 != "Admin"
            MessageBox MB_ICONSTOP "За инсталиране за всички потребители (/ALLUSERS) стартирайте инсталатора като администратор." /SD IDOK
            SetErrorLevel 740
            Quit
        ${EndIf}
        ; Unless /D chose a folder ($LOCALAPPDATA is the user's until the context changes).
        ${If} $INSTDIR == "$LOCALAPPDATA\Programs\zor-test"
            StrCpy $INSTDIR "$PROGRAMFILES64\zor-test"
        ${EndIf}
        SetShellVarContext all
    ${EndIf}
FunctionEnd

; The uninstaller finds out which installation it belongs to from the machine's list.
Function un.onInit
    ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 == $INSTDIR
        UserInfo::GetAccountType
        Pop $R2
        ${If} $R2 != "Admin"
            MessageBox MB_ICONSTOP "zor-test е инсталирана за всички потребители: премахнете я като администратор." /SD IDOK
            SetErrorLevel 740
            Quit
        ${EndIf}
        SetShellVarContext all
    ${EndIf}
FunctionEnd

Section "zor-test"
    !include "${LISTS}\install-files.nsh"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The Start menu: the built-in test, the editor, the class example's results, the
    ; example tests' folder and the uninstaller.
    CreateDirectory "${MENU}"
    CreateShortcut "${MENU}\ZOR Билки в България.lnk" "$INSTDIR\zor-test.exe" "" \
        "$INSTDIR\zor-test.exe" 0 SW_SHOWNORMAL "" "Тест: български и латински имена на лечебни билки"
    CreateShortcut "${MENU}\Редактор на тестове ZOR.lnk" "$INSTDIR\zor-test.exe" "--edit" \
        "$INSTDIR\zor-test.exe" 0 SW_SHOWNORMAL "" "Нов тест или промяна на тест (*.zor)"
    CreateShortcut "${MENU}\Резултати от примера „Столици на Европа“.lnk" \
        "$INSTDIR\zor-test.exe" '--results "$INSTDIR\examples\rezultati"' \
        "$INSTDIR\zor-test.exe" 0 SW_SHOWNORMAL "" "Резултатите на класа от примерния тест"
    CreateShortcut "${MENU}\Примерни тестове.lnk" "$INSTDIR\examples"
    CreateShortcut "${MENU}\Премахване на zor-test.lnk" "$INSTDIR\uninstall.exe"

    ; Test files (*.zor): a double click starts the test, "Редактирай" opens the editor.
    WriteRegStr SHCTX "${CLASSES}\.zor" "" "${FILE_TYPE}"
    WriteRegStr SHCTX "${CLASSES}\${FILE_TYPE}" "" "Тест за свързване на двойки"
    WriteRegStr SHCTX "${CLASSES}\${FILE_TYPE}\DefaultIcon" "" '"$INSTDIR\zor-test.exe",0'
    WriteRegStr SHCTX "${CLASSES}\${FILE_TYPE}\shell" "" "open"
    WriteRegStr SHCTX "${CLASSES}\${FILE_TYPE}\shell\open" "" "&Започни теста"
    WriteRegStr SHCTX "${CLASSES}\${FILE_TYPE}\shell\open\command" "" \
        '"$INSTDIR\zor-test.exe" -- "%1"'
    WriteRegStr SHCTX "${CLASSES}\${FILE_TYPE}\shell\edit" "" "&Редактирай"
    WriteRegStr SHCTX "${CLASSES}\${FILE_TYPE}\shell\edit\command" "" \
        '"$INSTDIR\zor-test.exe" --edit -- "%1"'
    ; Explorer shows the new icon and verbs at once.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    ; "Apps" / "Programs and Features" lists it, and removes it with the uninstaller.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${SHOWN_NAME} (zor-test)"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\zor-test.exe",0'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
    Delete "${MENU}\ZOR Билки в България.lnk"
    Delete "${MENU}\Редактор на тестове ZOR.lnk"
    Delete "${MENU}\Резултати от примера „Столици на Европа“.lnk"
    Delete "${MENU}\Примерни тестове.lnk"
    Delete "${MENU}\Премахване на zor-test.lnk"
    RMDir "${MENU}"

    ; The file type goes only while it is still this program's.
    ReadRegStr $0 SHCTX "${CLASSES}\.zor" ""
    ${If} $0 == "${FILE_TYPE}"
        DeleteRegKey SHCTX "${CLASSES}\.zor"
    ${EndIf}
    DeleteRegKey SHCTX "${CLASSES}\${FILE_TYPE}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"

    ; Exactly the installed files; folders go when empty, so that results kept in
    ; examples\rezultati (and the folder around them) stay.
    !include "${LISTS}\uninstall-files.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd

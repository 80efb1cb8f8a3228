@echo off
rem NETLOGON\corvane.bat: call it from each user's logon script.
rem Below 10 % free on the Windows drive, the user sees a box and the
rem administrator gets a record in the shared log.
if exist \\SERVER\NETLOGON\corvane.exe \\SERVER\NETLOGON\corvane.exe 2 10 \\SERVER\usrlogs\corvane.log

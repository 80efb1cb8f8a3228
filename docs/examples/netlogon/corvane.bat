@echo off
rem NETLOGON\corvane.bat: call it from each user's logon script.
rem Below 10 % free on the Windows drive, the user sees a box and the
rem administrator gets a record in the shared log. In modes 1 and 2 the
rem logon script waits here until the user has clicked OK.
rem Windows 95, 98 and ME do not set LOGONSERVER: there, write the name of
rem the server (\\SERVER) in its place.
if exist %LOGONSERVER%\NETLOGON\corvane.exe %LOGONSERVER%\NETLOGON\corvane.exe 2 10 %LOGONSERVER%\usrlogs\corvane.log

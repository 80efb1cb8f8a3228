@echo off
rem NETLOGON\corvane.bat: run it from each user's logon script with CALL, so
rem that the rest of the logon script runs after it:
rem   CALL %LOGONSERVER%\NETLOGON\corvane.bat    (Windows NT, 2000, XP and later)
rem   CALL \\DC1\NETLOGON\corvane.bat            (Windows 95, 98 and ME)
rem Below 10 % free on the Windows drive, the user sees a box and, once it is
rem closed, the record goes to the shared log. The logon script waits here
rem until the user has clicked OK.
rem
rem The log, on one file server for the whole domain (not on the logon
rem server, which differs from one domain controller to the next). A path
rem that ends with a backslash (\\FILESRV\usrlogs\) gives one log per computer.
set CORVANE_LOG=\\FILESRV\usrlogs\corvane.log
rem The domain controller whose NETLOGON share holds corvane.exe: the logon
rem server, or where Windows 95, 98 and ME leave LOGONSERVER unset, DC1.
set CORVANE_DC=%LOGONSERVER%
if "%CORVANE_DC%"=="" set CORVANE_DC=\\DC1
if exist %CORVANE_DC%\NETLOGON\corvane.exe %CORVANE_DC%\NETLOGON\corvane.exe 2 10 %CORVANE_LOG%
set CORVANE_LOG=
set CORVANE_DC=

@echo off
rem NETLOGON\corvane.bat: run it from each user's logon script with CALL, so
rem that the rest of the logon script runs after it:
rem   CALL %LOGONSERVER%\NETLOGON\corvane.bat    (Windows NT, 2000, XP and later)
rem   CALL \\DC1\NETLOGON\corvane.bat            (Windows 95, 98 and ME)
rem Below 10 % free on the Windows drive, the user sees a box and, once it is
rem closed, the record goes to the shared log. The logon script waits here
rem until the user has clicked OK.
rem
rem Two things to edit, each written once:
rem - the log, on one file server for the whole domain (not on the logon
rem   server, which differs from one domain controller to the next), at the
rem   end of the line that runs corvane.exe. A path that ends with a
rem   backslash (\\FILESRV\usrlogs\) gives one log per computer.
rem - DC1: the domain controller whose NETLOGON share holds corvane.exe for
rem   Windows 95, 98 and ME, which leave LOGONSERVER unset.
rem Nothing is kept in the environment (a Windows 9x logon script's is small
rem and refuses a SET that does not fit): the batch file calls itself with
rem the controller as its argument.
if not "%1"=="" goto run
if "%LOGONSERVER%"=="" call %0 \\DC1
if not "%LOGONSERVER%"=="" call %0 %LOGONSERVER%
goto end
:run
rem START /W: the next line of the logon script waits until corvane.exe has
rem ended, on COMMAND.COM (95, 98, ME) as on CMD.EXE.
if exist %1\NETLOGON\corvane.exe start /w %1\NETLOGON\corvane.exe 2 10 \\FILESRV\usrlogs\corvane.log
:end

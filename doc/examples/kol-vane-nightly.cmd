@echo off
rem Makes the Windows scheduled task of the board's nightly bulletins: every night at 04:30,
rem kol-vane.exe -R -I in the directory that holds the board's KOL-VANE.CFG. Run it once, in a
rem command prompt opened as the user the board runs as; change the two folders below first.
rem A board that has a nightly event of its own can call the same command line from that
rem event's batch file instead: use one or the other, not both, or the bulletins are made twice.
rem   schtasks /Query /TN "Kol-Vane nightly"     shows the task
rem   schtasks /Run /TN "Kol-Vane nightly"       runs it now, to try it
rem   schtasks /Delete /TN "Kol-Vane nightly"    removes it
set KOLVANE=C:\kol-vane\kol-vane.exe
set BOARD=C:\BBS\KOLVANE
schtasks /Create /F /TN "Kol-Vane nightly" /SC DAILY /ST 04:30 /TR "\"%KOLVANE%\" --directory=\"%BOARD%\" -R -I"

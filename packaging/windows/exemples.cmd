@echo off
rem Lance chaque programme sur son fichier de reponses de ce dossier et
rem affiche son code de sortie. Les transcriptions vont dans NOM-resultats.txt,
rem dans le dossier donne en argument, sinon dans le dossier
rem elemvec-gibbsfit-exemples du dossier temporaire
rem (jamais dans le dossier des programmes, qui peut etre en lecture seule et
rem que la desinstallation retire). Les programmes sont dans le dossier parent.
rem Lance d'un double-clic, il attend une touche avant de fermer sa fenetre.
setlocal
set "exemples=%~dp0"
set "programmes=%~dp0.."
if "%~1" == "" (
  set "resultats=%TEMP%\elemvec-gibbsfit-exemples"
) else (
  set "resultats=%~f1"
)
if not exist "%resultats%\" mkdir "%resultats%"
if not exist "%resultats%\" exit /b 1
for %%p in (@PROGRAMS@) do call :lancer %%p
rem Un double-clic lance "cmd /c" sur ce fichier : sa fenetre se fermerait
rem avant qu'on ait lu les codes. Depuis une invite, ou avec un argument,
rem rien n'attend.
if not "%~1" == "" exit /b 0
echo %cmdcmdline% | find /i "%~f0" >nul
if not errorlevel 1 pause
exit /b 0

:lancer
"%programmes%\%1.com" < "%exemples%%1.txt" > "%resultats%\%1-resultats.txt"
echo %1 : code de sortie %ERRORLEVEL%, transcription dans %resultats%\%1-resultats.txt
exit /b 0

@echo off
rem Lance chaque programme sur son fichier de reponses de ce dossier et
rem affiche son code de sortie ; la transcription va dans NOM-resultats.txt,
rem dans le dossier courant. Les programmes sont dans le dossier parent.
setlocal
set "exemples=%~dp0"
set "programmes=%~dp0.."
for %%p in (@PROGRAMS@) do call :lancer %%p
exit /b 0

:lancer
"%programmes%\%1.com" < "%exemples%%1.txt" > "%1-resultats.txt"
echo %1 : code de sortie %ERRORLEVEL%, transcription dans %1-resultats.txt
exit /b 0

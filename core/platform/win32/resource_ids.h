/* Resource numbers shared by the programs' resource script and the window
   code that loads them. Plain C: the resource compiler reads it too. */
#pragma once

/* The programs' icon group: the lowest number, so it is the one Explorer
   shows for the file. */
#define ORB_PROGRAM_ICON 1

# cmake -DINPUT=<file> -DOUTPUT=<file> -DKIND=<kind> -P windows_text.cmake
# A text file as Windows users open it: CR LF line ends, and by kind
#   text         UTF-8 with a byte-order mark, so that every Notepad shows the
#                accents (without it, older ones take UTF-8 for the ANSI code
#                page);
#   manual-page  the same, from a manual page formatted as plain text by
#                groff, without hyphenation or justification;
#   plain        no mark: a batch file (cmd would take the mark for part of
#                its first command) or an answers file (its bytes are the
#                answers).
if(KIND STREQUAL "manual-page")
  execute_process(COMMAND groff -k -man -Tutf8 -P-cbou -rHY=0 -dAD=l ${INPUT}
    OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
else()
  file(READ ${INPUT} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(KIND STREQUAL "plain")
  set(byte_order_mark "")
else()
  string(ASCII 239 187 191 byte_order_mark)
endif()
file(WRITE ${OUTPUT} "${byte_order_mark}${text}")

# The programs on Windows. NAME.exe is a window program: a double click opens
# its window and no console. Its console twin NAME.com is the same program
# linked for the console subsystem: cmd.exe and PowerShell wait for a console
# program and hand on its exit code (they do not wait for a window program),
# and a command without extension finds .com before .exe (PATHEXT). Both
# choose the window or the pipe at run time from their standard input.
#
# Every step below goes over this one list: a new program is one more word
# here and one line of description.
set(orb_windows_programs ELEMVEC GIBBSFIT VECELEM)
# What Explorer shows as each file's description (Properties, Details).
set(orb_description_ELEMVEC "ELEMVEC : vecteurs d’état d’une orbite à partir de ses éléments")
set(orb_description_GIBBSFIT "GIBBSFIT : orbite par la méthode de Gibbs à partir de trois positions")
set(orb_description_VECELEM "VECELEM : éléments d’une orbite à partir de ses vecteurs d’état")

# "ELEMVEC et GIBBSFIT", "ELEMVEC, GIBBSFIT et VECELEM", ...
set(orb_product_name "")
list(LENGTH orb_windows_programs program_count)
foreach(program IN LISTS orb_windows_programs)
  math(EXPR program_count "${program_count} - 1")
  if(orb_product_name STREQUAL "")
    set(orb_product_name ${program})
  elseif(program_count EQUAL 0)
    string(APPEND orb_product_name " et ${program}")
  else()
    string(APPEND orb_product_name ", ${program}")
  endif()
endforeach()
# "de" before the product's name, elided before a vowel as French wants it.
if(orb_product_name MATCHES "^[AEIOUYaeiouy]")
  set(orb_of_product_name "d'${orb_product_name}")
else()
  set(orb_of_product_name "de ${orb_product_name}")
endif()
set(orb_authors "Les auteurs ${orb_of_product_name}")
set(orb_copyright "© 2026 ${orb_authors}, licence MIT")
set(orb_licence_note "Logiciel libre sous licence MIT : voir LICENSE.txt.")

function(orb_add_console_twin program)
  get_target_property(sources ${program} SOURCES)
  get_target_property(source_dir ${program} SOURCE_DIR)
  get_target_property(binary_dir ${program} BINARY_DIR)
  get_target_property(libraries ${program} LINK_LIBRARIES)
  list(TRANSFORM sources PREPEND ${source_dir}/)
  add_executable(${program}_console ${sources})
  target_link_libraries(${program}_console PRIVATE ${libraries})
  set_target_properties(${program}_console PROPERTIES
    OUTPUT_NAME ${program} SUFFIX .com RUNTIME_OUTPUT_DIRECTORY ${binary_dir})
endfunction()

# Each executable's resources: the manifest (DPI awareness, common controls),
# the icon and its own version information.
function(orb_add_program_resources target program file_name)
  set(resource_ids ${PROJECT_SOURCE_DIR}/core/platform/win32/resource_ids.h)
  set(manifest ${PROJECT_SOURCE_DIR}/core/platform/win32/program.manifest)
  set(icon ${PROJECT_SOURCE_DIR}/packaging/windows/programs.ico)
  set(version_commas "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(description "${orb_description_${program}}")
  if(description STREQUAL "")
    message(FATAL_ERROR "no description for ${program}: set orb_description_${program} in ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  set(script ${CMAKE_BINARY_DIR}/resources/${file_name}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/core/platform/win32/program.rc.in ${script} @ONLY)
  target_sources(${target} PRIVATE ${script})
  set_property(SOURCE ${script} APPEND PROPERTY OBJECT_DEPENDS ${manifest} ${icon} ${resource_ids})
endfunction()

set(orb_windows_targets "")
foreach(program IN LISTS orb_windows_programs)
  set_target_properties(${program} PROPERTIES WIN32_EXECUTABLE ON)
  orb_add_console_twin(${program})
  orb_add_program_resources(${program} ${program} ${program}.exe)
  orb_add_program_resources(${program}_console ${program} ${program}.com)
  list(APPEND orb_windows_targets ${program} ${program}_console)
endforeach()

# What a Windows user gets, in the zip and from the installer alike: the
# programs with their twins, the French readme, the licence, an answers file
# per program with the command lines that use them, and the manual pages as
# text. Text files are made for Notepad: CR LF, UTF-8 with a byte-order mark.
install(TARGETS ${orb_windows_targets} RUNTIME DESTINATION .)

set(windows_text_dir ${CMAKE_BINARY_DIR}/windows-text)
set(windows_text_script ${PROJECT_SOURCE_DIR}/packaging/windows/windows_text.cmake)
set(windows_text_files "")
# orb_windows_text(<path in the zip> <source> <kind>), kind as in windows_text.cmake.
function(orb_windows_text output source kind)
  set(target_file ${windows_text_dir}/${output})
  add_custom_command(OUTPUT ${target_file}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${target_file} -DKIND=${kind} -P ${windows_text_script}
    DEPENDS ${source} ${windows_text_script}
    COMMENT "Windows text ${output}" VERBATIM)
  set(windows_text_files ${windows_text_files} ${target_file} PARENT_SCOPE)
endfunction()

set(windows_sources ${PROJECT_SOURCE_DIR}/packaging/windows)
# The readme and the examples' batch file name every program of the list.
set(TITLE "${orb_product_name} ${PROJECT_VERSION} pour Windows")
string(LENGTH "${TITLE}" title_length)
string(REPEAT "=" ${title_length} TITLE_RULE)
set(PROGRAM_LIST "")
foreach(program IN LISTS orb_windows_programs)
  string(APPEND PROGRAM_LIST "- ${orb_description_${program}}\n")
endforeach()
list(JOIN orb_windows_programs " " PROGRAMS)
set(PRODUCT_NAME "${orb_product_name}")
set(configured_dir ${CMAKE_BINARY_DIR}/windows-text-sources)
configure_file(${windows_sources}/LISEZMOI.txt ${configured_dir}/LISEZMOI.in.txt @ONLY)
configure_file(${windows_sources}/exemples.cmd ${configured_dir}/exemples.cmd @ONLY)

# LISEZMOI and the manual pages for Windows: the shared rules in their
# Windows form (the window, the .exe and .com pair, cmd and PowerShell).
include(${PROJECT_SOURCE_DIR}/doc/documents.cmake)
orb_render_document(${configured_dir}/LISEZMOI.txt ${configured_dir}/LISEZMOI.in.txt fr text windows text)
orb_windows_text(LISEZMOI.txt ${configured_dir}/LISEZMOI.txt text)
orb_windows_text(LICENSE.txt ${PROJECT_SOURCE_DIR}/LICENSE text)
orb_windows_text(exemples/exemples.cmd ${configured_dir}/exemples.cmd plain)
foreach(program IN LISTS orb_windows_programs)
  orb_windows_text(exemples/${program}.txt ${windows_sources}/answers/${program}.txt plain)
  orb_render_document(${configured_dir}/man/fr/${program}.1 ${PROJECT_SOURCE_DIR}/doc/man/fr/${program}.1
    fr roff windows man)
  orb_render_document(${configured_dir}/man/en/${program}.1 ${PROJECT_SOURCE_DIR}/doc/man/${program}.1
    en roff windows man)
  orb_windows_text(manuel/${program}.txt ${configured_dir}/man/fr/${program}.1 manual-page)
  orb_windows_text(manuel/en/${program}.txt ${configured_dir}/man/en/${program}.1 manual-page)
endforeach()
add_custom_target(windows_text ALL DEPENDS ${windows_text_files})

install(FILES ${windows_text_dir}/LISEZMOI.txt ${windows_text_dir}/LICENSE.txt DESTINATION .)
install(DIRECTORY ${windows_text_dir}/exemples ${windows_text_dir}/manuel DESTINATION .)

# The zip (cpack -G ZIP) and the per-user installer (cpack -G NSIS, a setup
# program of NSIS's 64-bit Unicode kind, built on Debian with makensis). The
# installer's script is packaging/windows/NSIS.template.in; CPack fills in the
# files to install and to remove.
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME elemvec-gibbsfit)
set(CPACK_PACKAGE_VENDOR "${orb_authors}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME elemvec-gibbsfit-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_MODULE_PATH ${windows_sources})
set(CPACK_PROJECT_CONFIG_FILE ${windows_sources}/cpack_generators.cmake)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_ORB_PRODUCT_NAME "${orb_product_name}")
set(CPACK_ORB_OF_PRODUCT_NAME "${orb_of_product_name}")
set(CPACK_ORB_COPYRIGHT "${orb_copyright}")
set(CPACK_ORB_ICON ${windows_sources}/programs.ico)
# The licence page wraps its text to its own width: the licence's paragraphs
# as one line each, so that they flow instead of breaking where the file's
# lines end. Plain ASCII: the page shows a byte-order mark as a character.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
string(REPLACE "\r" "" licence_text "${licence_text}")
string(STRIP "${licence_text}" licence_text)
string(REGEX REPLACE "\n\n+" "@PARAGRAPH@" licence_text "${licence_text}")
string(REPLACE "\n" " " licence_text "${licence_text}")
string(REPLACE "@PARAGRAPH@" "\r\n\r\n" licence_text "${licence_text}")
set(CPACK_ORB_LICENSE ${CMAKE_BINARY_DIR}/windows-installer/licence.txt)
file(WRITE ${CPACK_ORB_LICENSE} "${licence_text}\r\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
list(GET orb_windows_programs 0 CPACK_ORB_ICON_PROGRAM)  # the icon of the Settings entry
# The programs as the installer's script goes over them (a Start menu entry
# each, the check that none runs): lines of the template's PROGRAM macro in a
# file of their own, which CPack passes on unchanged.
set(start_menu_lines "")
foreach(program IN LISTS orb_windows_programs)
  string(APPEND start_menu_lines "!insertmacro PROGRAM ${program} \"${orb_description_${program}}\"\n")
endforeach()
set(CPACK_ORB_PROGRAMS_NSH ${CMAKE_BINARY_DIR}/windows-installer/programs.nsh)
file(WRITE ${CPACK_ORB_PROGRAMS_NSH} "${start_menu_lines}")
include(CPack)

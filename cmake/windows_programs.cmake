# The programs on Windows. NAME.exe is a window program: a double click opens
# its window and no console. Its console twin NAME.com is the same program
# linked for the console subsystem: cmd.exe and PowerShell wait for a console
# program and hand on its exit code (they do not wait for a window program),
# and a command without extension finds .com before .exe (PATHEXT). Both
# choose the window or the pipe at run time from their standard input.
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

foreach(program IN ITEMS ELEMVEC GIBBSFIT VECELEM)
  set_target_properties(${program} PROPERTIES WIN32_EXECUTABLE ON)
  orb_add_console_twin(${program})
  # The manifest: DPI awareness, common controls.
  target_sources(${program} PRIVATE ${PROJECT_SOURCE_DIR}/core/platform/win32/program.rc)
  target_sources(${program}_console PRIVATE ${PROJECT_SOURCE_DIR}/core/platform/win32/program.rc)
endforeach()

# What a Windows user downloads: the programs with their twins, the README.
install(TARGETS ELEMVEC GIBBSFIT VECELEM ELEMVEC_console GIBBSFIT_console VECELEM_console RUNTIME DESTINATION .)
install(FILES README.md DESTINATION .)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  install(FILES LICENSE DESTINATION .)
endif()
install(DIRECTORY docs/ DESTINATION docs OPTIONAL FILES_MATCHING PATTERN "*.png")
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME elemvec-gibbsfit)
set(CPACK_PACKAGE_FILE_NAME elemvec-gibbsfit-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)

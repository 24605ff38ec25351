# The packages of the POSIX build, made by CPack from the install rules: a
# Debian package and a .tar.gz of the installed tree. `cpack` in the build
# folder makes both; the package workflow configures a release build, builds
# it, runs cpack and then checks both packages (ORB_PACKAGE_CHECK).
set(CPACK_PACKAGE_NAME ${ORB_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The ELEMVEC and GIBBSFIT authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-body orbits at the console: state vectors, elements and Gibbs' method")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/description.txt)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(tarball_name "${ORB_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_PACKAGE_FILE_NAME ${tarball_name})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)

# Debian: the file name <name>_<version>-<revision>_<architecture>.deb, the
# architecture from dpkg, the library dependencies from dpkg-shlibdeps, control
# files 0644 whatever the umask. The staged tree gets the copyright file, the
# changelog and the compressed manual pages (debian_conventions.cmake).
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The ELEMVEC and GIBBSFIT authors <elemvec-gibbsfit@example.org>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_conventions.cmake)
# Read by debian_conventions.cmake (CPack passes on only CPACK_ variables).
set(CPACK_ORB_DEBIAN_FILES ${CMAKE_CURRENT_LIST_DIR}/debian)
set(CPACK_ORB_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_ORB_MAN_DIR ${CMAKE_INSTALL_MANDIR})

include(CPack)

# The check of the packages that cpack made in this build folder: it needs
# lintian, dpkg-deb and man, so only the package preset turns it on.
option(ORB_PACKAGE_CHECK "Test the packages made by cpack (needs lintian, dpkg-deb, man)" OFF)
if(ORB_PACKAGE_CHECK)
  execute_process(COMMAND dpkg --print-architecture
    OUTPUT_VARIABLE debian_architecture OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(debian_package
    "${CMAKE_BINARY_DIR}/${ORB_PACKAGE_NAME}_${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}_${debian_architecture}.deb")
  set(tarball "${CMAKE_BINARY_DIR}/${tarball_name}.tar.gz")
  enable_testing()
  add_test(NAME package_check
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-package.sh ${debian_package} ${tarball} ${PROJECT_SOURCE_DIR}/tests)
endif()

# Read by cpack before it packages: the commands that build the targets the
# package holds, with a job per core (or CMAKE_BUILD_PARALLEL_LEVEL), and
# install them into cpack's staging folder (cpack sets DESTDIR).
if(CPACK_INSTALLED_DIRECTORIES)
  return()  # a source package takes the sources as they are
endif()
if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  set(jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
else()
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
endif()
set(CPACK_INSTALL_COMMANDS
    "\"${CPACK_VUME_CMAKE}\" --build \"${CPACK_VUME_BUILD_DIR}\" --target vume --parallel ${jobs}"
    "\"${CPACK_VUME_CMAKE}\" --install \"${CPACK_VUME_BUILD_DIR}\" --prefix \"${CPACK_PACKAGING_INSTALL_PREFIX}\"")

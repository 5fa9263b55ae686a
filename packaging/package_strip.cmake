# Run by cpack on its staging folder before it makes the package, as
# Debian's builds strip a program: its debug symbols go to a file of their
# own, named by the program's build ID (for vume-dbgsym, made afterwards by
# package_dbgsym.cmake), and the program keeps neither them nor the
# compiler's notes (.comment).
set(debug_root "${CPACK_TOPLEVEL_DIRECTORY}/dbgsym")
file(REMOVE_RECURSE "${debug_root}")
file(GLOB programs
     "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    message(FATAL_ERROR "${ARGN}: ${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

foreach(program IN LISTS programs)
  set(link_options)
  run("${CPACK_VUME_READELF}" --section-headers --notes --wide "${program}")
  # A build without debug information (Release) has no symbols to keep.
  if(output MATCHES "\\.debug_info" AND
     output MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    set(directory "${debug_root}/usr/lib/debug/.build-id/${CMAKE_MATCH_1}")
    set(symbols "${directory}/${CMAKE_MATCH_2}.debug")
    file(MAKE_DIRECTORY "${directory}")
    run("${CPACK_VUME_OBJCOPY}" --only-keep-debug --compress-debug-sections
        "${program}" "${symbols}")
    file(CHMOD "${symbols}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE
         GROUP_READ WORLD_READ)
    set(link_options "--add-gnu-debuglink=${symbols}")
  endif()
  run("${CPACK_VUME_STRIP}" --remove-section=.comment --remove-section=.note
      "${program}")
  if(link_options)
    run("${CPACK_VUME_OBJCOPY}" ${link_options} "${program}")
  endif()
endforeach()

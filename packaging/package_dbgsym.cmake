# Run by cpack after it has made vume's package: makes vume-dbgsym, the
# package of the debug symbols package_strip.cmake split off, beside it,
# laid out as Debian's builds lay out theirs. Nothing without symbols.
set(debug_root "${CPACK_TOPLEVEL_DIRECTORY}/dbgsym")
file(GLOB_RECURSE symbols RELATIVE "${debug_root}"
     "${debug_root}/usr/lib/debug/*.debug")
if(NOT symbols)
  return()
endif()

set(package "${CPACK_PACKAGE_FILES}")
list(FILTER package INCLUDE REGEX "\\.deb$")
execute_process(COMMAND dpkg-deb --field "${package}" Architecture
                OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE)
set(name "${CPACK_PACKAGE_NAME}")
set(version "${CPACK_PACKAGE_VERSION}")

set(build_ids)
set(md5sums)
set(bytes 0)
foreach(file IN LISTS symbols)
  string(REGEX REPLACE ".*/([0-9a-f]+)/([0-9a-f]+)\\.debug$" "\\1\\2" id "${file}")
  list(APPEND build_ids "${id}")
  file(MD5 "${debug_root}/${file}" sum)
  string(APPEND md5sums "${sum}  ${file}\n")
  file(SIZE "${debug_root}/${file}" size)
  math(EXPR bytes "${bytes} + ${size}")
endforeach()
math(EXPR kibibytes "(${bytes} + 1023) / 1024")
list(JOIN build_ids " " build_ids)

# Its documentation is the program's, which it depends on.
file(MAKE_DIRECTORY "${debug_root}/usr/share/doc" "${debug_root}/DEBIAN")
file(CREATE_LINK "${name}" "${debug_root}/usr/share/doc/${name}-dbgsym" SYMBOLIC)
file(WRITE "${debug_root}/DEBIAN/md5sums" "${md5sums}")
file(WRITE "${debug_root}/DEBIAN/control"
"Package: ${name}-dbgsym
Source: ${name}
Version: ${version}
Auto-Built-Package: debug-symbols
Architecture: ${architecture}
Maintainer: ${CPACK_PACKAGE_CONTACT}
Installed-Size: ${kibibytes}
Depends: ${name} (= ${version})
Section: debug
Priority: optional
Description: debug symbols for ${name}
Build-Ids: ${build_ids}
")
set(ddeb "${CPACK_PACKAGE_DIRECTORY}/${name}-dbgsym_${version}_${architecture}.ddeb")
execute_process(COMMAND dpkg-deb --root-owner-group --build "${debug_root}" "${ddeb}"
                RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE error)
if(failed)
  message(FATAL_ERROR "dpkg-deb could not make ${ddeb}: ${error}")
endif()
message(STATUS "Debug symbols: ${ddeb}")

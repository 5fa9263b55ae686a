# The hardening a Debian build gives its programs, for every program and
# test built for a Linux host: stack protector, fortified calls, format
# strings checked, relocations read-only and bound at start, and position
# independent executables. VUME.COM sets its own options and keeps none.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# Fortified calls need optimisation, and they would stand between the
# sanitizers and the calls they watch.
if(NOT VUME_SANITIZE)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)

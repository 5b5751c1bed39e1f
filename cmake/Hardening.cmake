# Release builds (the packages' build among them) are hardened as Debian hardens its packages:
# the flags dpkg-buildflags gives with every hardening feature on, its CPPFLAGS folded into the C
# and C++ flags (CMake reads no CPPFLAGS), and the two that hardening-check looks for although
# Debian 12's dpkg-buildflags does not give them (Debian 13's does): -fstack-clash-protection
# and -fcf-protection. The build type still chooses the optimisation and the debug information,
# so dpkg's -g and -O2 are left out, and so is its file prefix map, which names the folder
# dpkg-buildflags happens to run in.
# Without dpkg-buildflags the flags it gives on Debian 12 stand in.
# The checking builds (build type Check) go without: the sanitizers do that work there.

set(ORVANTA_HARDENING_CPPFLAGS -Wdate-time -D_FORTIFY_SOURCE=2)
set(ORVANTA_HARDENING_CFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
set(ORVANTA_HARDENING_CXXFLAGS ${ORVANTA_HARDENING_CFLAGS})
set(ORVANTA_HARDENING_LDFLAGS -Wl,-z,relro -Wl,-z,now)

find_program(ORVANTA_DPKG_BUILDFLAGS dpkg-buildflags)
if(ORVANTA_DPKG_BUILDFLAGS)
  foreach(name CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${ORVANTA_DPKG_BUILDFLAGS} --get ${name}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-f(file|debug|macro)-prefix-map=.*)$")
    set(ORVANTA_HARDENING_${name} ${flags})
  endforeach()
endif()

set(cflags ${ORVANTA_HARDENING_CPPFLAGS} ${ORVANTA_HARDENING_CFLAGS})
set(cxxflags ${ORVANTA_HARDENING_CPPFLAGS} ${ORVANTA_HARDENING_CXXFLAGS})
include(CheckCCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "ORVANTA_HAVE${flag}" have)
  check_c_compiler_flag(${flag} ${have})
  if(${have})
    list(APPEND cflags ${flag})
    list(APPEND cxxflags ${flag})
  endif()
endforeach()
list(REMOVE_DUPLICATES cflags)
list(REMOVE_DUPLICATES cxxflags)
add_compile_options("$<$<AND:$<CONFIG:Release>,$<COMPILE_LANGUAGE:C>>:${cflags}>"
                    "$<$<AND:$<CONFIG:Release>,$<COMPILE_LANGUAGE:CXX>>:${cxxflags}>")
add_link_options("$<$<CONFIG:Release>:${ORVANTA_HARDENING_LDFLAGS}>")
unset(cflags)
unset(cxxflags)

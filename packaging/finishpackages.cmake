# Run by cpack once it has made the packages (CPACK_POST_BUILD_SCRIPTS; CPACK_PACKAGE_FILES
# lists them). Each package is unpacked as it stands and made again by dpkg-deb:
#  - its control file gets the Multi-Arch field that CPACK_DEBIAN_<COMPONENT>_PACKAGE_MULTIARCH
#    names, which this version of CPack does not write;
#  - a package with a symbols file is checked against it by dpkg-gensymbols: an export added or
#    gone without the file saying so stops the packaging;
#  - a package whose triggers file has dpkg run ldconfig loses the postinst and postrm that
#    cpack adds to call ldconfig itself (it adds them to any package with a library in the
#    loader's folders): the trigger runs it once for all packages dpkg installs, and Debian's
#    policy wants no maintainer script to call it;
#  - its Installed-Size is computed from its files' own sizes, as dpkg-gencontrol computes it:
#    cpack's counts the blocks its work folder's file system gives them, so that the same files
#    gave other sizes on ext4 and on a tmpfs.
# With SOURCE_DATE_EPOCH set, cpack dates every file by it and dpkg-deb the archive's members,
# so that the same sources give the same bytes; the owners are root.

find_program(DPKG_DEB dpkg-deb REQUIRED)
find_program(DPKG_GENSYMBOLS dpkg-gensymbols REQUIRED)

# The Multi-Arch value of each package, by its name.
set(multiarch_names)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  if(CPACK_DEBIAN_${upper}_PACKAGE_MULTIARCH)
    list(APPEND multiarch_names ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
    set(multiarch_${CPACK_DEBIAN_${upper}_PACKAGE_NAME} ${CPACK_DEBIAN_${upper}_PACKAGE_MULTIARCH})
  endif()
endforeach()

# Whether a maintainer script does nothing but run ldconfig (within an if on its argument).
function(only_runs_ldconfig script out)
  file(READ ${script} body)
  # Its lines as a list: the semicolon of "if ...; then" must not split one.
  string(REPLACE ";" "<semicolon>" body "${body}")
  string(REPLACE "\n" ";" lines "${body}")
  set(rest)
  set(calls OFF)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "ldconfig")
      set(calls ON)
    elseif(NOT line MATCHES "^(#!/bin/sh|set -e|if \\[ .* \\]<semicolon> then|fi|)$")
      list(APPEND rest "${line}")
    endif()
  endforeach()
  if(calls AND NOT rest)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

# Installed-Size in KiB as dpkg-gencontrol computes it over a package's tree: each regular file
# and link its size (a link's, its target's length) rounded up to whole KiB, every other entry
# 1 KiB, the tree's own folder and DEBIAN/ with the control files there when dpkg-gencontrol
# runs (not control, which it writes, nor md5sums, made after it). dpkg-gencontrol counts a
# hard link's file once; the install rules here make none.
function(installed_size tree out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${tree}/*")
  set(size 1)
  foreach(entry IN LISTS entries)
    if(entry STREQUAL "${tree}/DEBIAN/control" OR entry STREQUAL "${tree}/DEBIAN/md5sums")
      continue()
    endif()
    if(IS_SYMLINK "${entry}")
      file(READ_SYMLINK "${entry}" target)
      string(LENGTH "${target}" bytes)
    elseif(IS_DIRECTORY "${entry}")
      math(EXPR size "${size} + 1")
      continue()
    else()
      file(SIZE "${entry}" bytes)
    endif()
    math(EXPR size "${size} + (${bytes} + 1023) / 1024")
  endforeach()
  set(${out} ${size} PARENT_SCOPE)
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE errors
    OUTPUT_VARIABLE output)
  if(NOT status EQUAL 0)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "${command}:\n${output}${errors}")
  endif()
endfunction()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  run(${DPKG_DEB} --raw-extract ${deb} ${tree})

  # The control file, read here and written once the tree is final; nothing in between reads it.
  file(READ ${tree}/DEBIAN/control control)
  string(REGEX MATCH "(^|\n)Package: ([^\n]*)" line "${control}")
  set(package "${CMAKE_MATCH_2}")
  if(package IN_LIST multiarch_names AND NOT control MATCHES "(^|\n)Multi-Arch: ")
    # The field goes at the end of the one paragraph, which cpack ends with an empty line.
    string(STRIP "${control}" control)
    string(APPEND control "\nMulti-Arch: ${multiarch_${package}}\n")
  endif()

  if(EXISTS ${tree}/DEBIAN/symbols)
    run(${DPKG_GENSYMBOLS} -p${package} -v${CPACK_PACKAGE_VERSION} -P${tree}
      -I${tree}/DEBIAN/symbols -O${tree}.symbols -c4)
    file(REMOVE ${tree}.symbols)
  endif()

  if(EXISTS ${tree}/DEBIAN/triggers)
    file(STRINGS ${tree}/DEBIAN/triggers triggers REGEX "^activate(-noawait)? ldconfig$")
    foreach(script postinst postrm)
      if(triggers AND EXISTS ${tree}/DEBIAN/${script})
        only_runs_ldconfig(${tree}/DEBIAN/${script} only)
        if(only)
          file(REMOVE ${tree}/DEBIAN/${script})
        endif()
      endif()
    endforeach()
  endif()

  # Once the tree holds what the package will.
  installed_size(${tree} size)
  if(NOT control MATCHES "(^|\n)Installed-Size: [0-9]+\n")
    message(FATAL_ERROR "${deb}: the control file has no Installed-Size")
  endif()
  string(REGEX REPLACE "(^|\n)Installed-Size: [0-9]+\n" "\\1Installed-Size: ${size}\n"
    control "${control}")
  file(WRITE ${tree}/DEBIAN/control "${control}")

  run(${DPKG_DEB} --root-owner-group -Zgzip --build ${tree} ${deb})
  file(REMOVE_RECURSE ${tree})
endforeach()

# The version of a build, from packaging/changelog and the history of the source tree:
#  - the release is the version that the changelog's newest entry names ("orvanta (1.1.0) ...");
#  - its release point is the last commit that changed packaging/changelog, so that no tag is
#    needed (a landing may carry none);
#  - a build from a later commit is <release>+<commits since the release point>.g<short hash>,
#    which dpkg and apt sort after the release and after every earlier commit's build
#    (1.1.0 < 1.1.0+9.g... < 1.1.0+10.g... < 1.1.1);
#  - a tree without its history (a tarball, no git, a folder inside another checkout) and a
#    build of the release point itself are the release.
# Included, it defines the two functions below. Run as a script it prints the version of a
# tree, for the test of these rules: cmake -DSOURCE=folder -P cmake/ReleaseVersion.cmake

# The version of the changelog's newest entry in source, into out.
function(orvanta_changelog_version source out)
  file(STRINGS "${source}/packaging/changelog" first LIMIT_COUNT 1)
  if(NOT first MATCHES "^orvanta \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) ")
    message(FATAL_ERROR
      "${source}/packaging/changelog: its first line names no version: \"${first}\"")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# The version of a build of source whose changelog names release, into out.
function(orvanta_build_version source release out)
  set(${out} ${release} PARENT_SCOPE)
  find_package(Git QUIET)
  if(NOT GIT_EXECUTABLE OR NOT EXISTS "${GIT_EXECUTABLE}")
    return()
  endif()
  macro(orvanta_git)
    execute_process(COMMAND ${GIT_EXECUTABLE} ${ARGN} WORKING_DIRECTORY "${source}"
      RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors
      OUTPUT_STRIP_TRAILING_WHITESPACE)
  endmacro()
  orvanta_git(rev-parse --show-toplevel)
  if(NOT status EQUAL 0)
    # A checkout that git cannot read (another user's clone that it does not trust, a broken
    # repository) still builds, under the release's version: git's own message says why.
    if(EXISTS "${source}/.git")
      message(WARNING "git cannot read the history of ${source}, so this build takes the "
        "changelog's version ${release}, as a tree without history does:\n${errors}")
    endif()
    return()
  endif()
  file(REAL_PATH "${output}" top)
  file(REAL_PATH "${source}" tree)
  if(NOT top STREQUAL tree)
    return()
  endif()
  orvanta_git(log -1 --format=%H -- packaging/changelog)
  if(NOT status EQUAL 0 OR output STREQUAL "")
    return()
  endif()
  set(point ${output})
  orvanta_git(rev-list --count ${point}..HEAD)
  if(NOT status EQUAL 0 OR output EQUAL 0)
    return()
  endif()
  set(count ${output})
  orvanta_git(rev-parse --short HEAD)
  if(status EQUAL 0)
    set(${out} "${release}+${count}.g${output}" PARENT_SCOPE)
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED SOURCE)
    message(FATAL_ERROR "usage: cmake -DSOURCE=folder -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  orvanta_changelog_version("${SOURCE}" release)
  orvanta_build_version("${SOURCE}" ${release} version)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${version}")
endif()

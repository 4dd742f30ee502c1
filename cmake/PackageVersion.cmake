# The version a package of this tree carries (the .deb, the Windows zip, the
# AppStream release). The project's version in project() is its only
# source. A build from a commit that is not the release tag v<version> gets
# a suffix that sorts above the plain version and above every earlier
# commit's in dpkg's order, so that apt takes each new build as an upgrade:
#
#   1.0.0.3+git20261213.153012.80e7822
#
# (the commit's time in UTC, to the second, so two builds of one day still
# sort in the order they were made; then its short hash). Outside a git
# checkout of this very tree (a source tarball, even one unpacked inside
# some other repository) or on the tag: the plain version. Worked out when
# the build is configured; scripts/package configures every time.
#
# vadire_package_version(<base version> <source dir> <prefix>) sets
#   <prefix>_VERSION  the package version
#   <prefix>_DATE     the commit's date, YYYY-MM-DD (else today's, UTC, or
#                     that of SOURCE_DATE_EPOCH when set)
#   <prefix>_RFC2822  the same moment as a Debian changelog writes it
#   <prefix>_COMMIT   the short hash of a build between releases, else empty
#
# Script mode prints the four values, one a line:
#   cmake -DBASE=1.0.0.3 -DSOURCE_DIR=. -P cmake/PackageVersion.cmake

function(_vadire_git dir out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 LC_ALL=C ${GIT_EXECUTABLE} -C ${dir} ${ARGN}
    OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE status
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    set(text "")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
  set(${out}_ERROR "${error}" PARENT_SCOPE)
endfunction()

function(vadire_package_version base dir prefix)
  set(version ${base})
  set(commit "")
  string(TIMESTAMP date "%Y-%m-%d" UTC)
  string(TIMESTAMP rfc2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)

  find_package(Git QUIET)
  set(top "")
  if(GIT_FOUND AND EXISTS ${dir})
    _vadire_git(${dir} top rev-parse --show-toplevel)
  endif()
  file(REAL_PATH ${dir} real_dir)
  if(top)
    file(REAL_PATH ${top} top)
  endif()

  if(NOT top AND GIT_FOUND AND EXISTS ${dir}/.git)
    # A checkout git will not read (owned by another user, say): say so
    # rather than pass a build between releases off as the release.
    message(WARNING "git cannot read ${dir} (${top_ERROR}); the package is version ${base}")
  endif()

  if(top AND top STREQUAL real_dir)
    _vadire_git(${dir} stamp show -s --format=%cd%n%h%n%cD
                --date=format-local:%Y%m%d.%H%M%S HEAD)
    string(REPLACE "\n" ";" stamp "${stamp}")
    list(LENGTH stamp fields)
    if(NOT fields EQUAL 3)
      message(WARNING "git could not describe HEAD of ${dir} (${stamp_ERROR}); "
                      "the package is version ${base}")
    else()
      list(GET stamp 0 time)
      list(GET stamp 1 hash)
      list(GET stamp 2 rfc2822)
      string(REGEX REPLACE "^(....)(..)(..)\\..*" "\\1-\\2-\\3" date "${time}")
      _vadire_git(${dir} tag tag --points-at HEAD --list v${base})
      if(NOT tag)
        set(version "${base}+git${time}.${hash}")
        set(commit ${hash})
      endif()
    endif()
  endif()

  set(${prefix}_VERSION ${version} PARENT_SCOPE)
  set(${prefix}_DATE ${date} PARENT_SCOPE)
  set(${prefix}_RFC2822 "${rfc2822}" PARENT_SCOPE)
  set(${prefix}_COMMIT "${commit}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT BASE OR NOT SOURCE_DIR)
    message(FATAL_ERROR "usage: cmake -DBASE=<version> -DSOURCE_DIR=<dir> -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  vadire_package_version(${BASE} ${SOURCE_DIR} out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo
    "${out_VERSION}\n${out_DATE}\n${out_RFC2822}\n${out_COMMIT}")
endif()

# The package's version says the release it is built for, since it is built against that
# release's libraries (their names and versions differ: Debian 13 renamed many for its 64-bit
# time_t and carries another ICU). A Debian release with a number N gets <version>+debN, so that
# apt upgrades Debian 12's package to Debian 13's and a user sees which one a file is. A system
# without a release number (Debian testing or unstable, where os-release has no VERSION_ID) or
# another distribution gets <version>~<code name>, or ~unknown without one: it says what it was
# built on and sorts below every numbered release's package, which replaces it on upgrade.
#
# Included, it defines tolvane_package_version(OS_RELEASE VERSION OUT_VERSION OUT_SUITE), the
# suite being the release's code name (unstable without one), for the changelog. Run as a script,
#   cmake -DOS_RELEASE=FILE -DVERSION=2.0 -P package_version.cmake
# it prints the version for that os-release file.

function(tolvane_package_version os_release version out_version out_suite)
  set(ID "")
  set(VERSION_ID "")
  set(VERSION_CODENAME "")
  if(EXISTS "${os_release}")
    file(STRINGS "${os_release}" lines REGEX "^(ID|VERSION_ID|VERSION_CODENAME)=")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "^([A-Z_]+)=[\"']?([^\"']*)[\"']?$" matched "${line}")
      if(matched)
        set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
      endif()
    endforeach()
  endif()
  # A Debian version allows lower-case letters, digits and . + ~ after the upstream part.
  string(TOLOWER "${VERSION_CODENAME}" codename)
  string(REGEX REPLACE "[^a-z0-9.]" "" codename "${codename}")
  if(codename STREQUAL "")
    set(${out_suite} unstable PARENT_SCOPE)
  else()
    set(${out_suite} ${codename} PARENT_SCOPE)
  endif()
  if(ID STREQUAL "debian" AND VERSION_ID MATCHES "^[0-9]+$")
    set(${out_version} "${version}+deb${VERSION_ID}" PARENT_SCOPE)
  elseif(codename STREQUAL "")
    set(${out_version} "${version}~unknown" PARENT_SCOPE)
  else()
    set(${out_version} "${version}~${codename}" PARENT_SCOPE)
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  tolvane_package_version("${OS_RELEASE}" "${VERSION}" package_version suite)
  message("${package_version}")
endif()

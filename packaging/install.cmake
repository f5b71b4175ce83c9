# Install rules, laid out as a Debian package installs the program: the binary, its desktop entry
# and AppStream metadata, the Thunder handler and its desktop entry, its icon at every size and as
# SVG, the manual page in English and in Simplified Chinese, the copyright file and the changelog.
# A build that searches the demo site also carries the site and tolvane-demo, the command that runs
# the program with it; the desktop entry starts that command then.
include(GNUInstallDirs)
set(packaging_source ${CMAKE_CURRENT_LIST_DIR})
set(packaging_build ${PROJECT_BINARY_DIR}/packaging)
set(tolvane_app_id example.tolvane.tolvane)
set(tolvane_maintainer "The Tolvane developers <developers@tolvane.example>")
set(tolvane_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/tolvane)

if(TOLVANE_SITE_HOST STREQUAL TOLVANE_DEMO_SITE_ADDRESS OR TOLVANE_UPDATE_HOST STREQUAL TOLVANE_DEMO_SITE_ADDRESS)
  set(TOLVANE_WITH_DEMO_SITE ON)
  set(tolvane_launch_command tolvane-demo)
  set(tolvane_site_sentence "This build searches the bundled demo site, which the desktop menu starts\nand stops together with the program.")
  set(tolvane_demo_sentence "This build is one.")
  set(tolvane_site_sentence_zh "本构建搜索的是自带的演示网站，从桌面菜单启动时，网站随程序一起启动和停止。")
  set(tolvane_demo_sentence_zh "本构建就是这样的构建。")
else()
  set(TOLVANE_WITH_DEMO_SITE OFF)
  set(tolvane_launch_command tolvane)
  set(tolvane_site_sentence "This build searches ${TOLVANE_SITE_HOST}.")
  set(tolvane_demo_sentence "This build is not one: it carries neither the site nor tolvane\\-demo.")
  set(tolvane_site_sentence_zh "本构建搜索的是 ${TOLVANE_SITE_HOST}。")
  set(tolvane_demo_sentence_zh "本构建不是这样的构建：\\:它既不带演示网站，\\:也没有 tolvane\\-demo。")
endif()

# The newest changelog entry dates the release in the metadata and the manual page, read as
# scripts/package reads it; without a dated entry the configure stops.
execute_process(COMMAND ${packaging_source}/changelog-date ${packaging_source}/changelog +%Y-%m-%d
  OUTPUT_VARIABLE tolvane_release_date OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_VARIABLE changelog_date_error RESULT_VARIABLE changelog_date_result)
if(NOT changelog_date_result EQUAL 0)
  message(FATAL_ERROR "The release date cannot be read: ${changelog_date_error}")
endif()
set(tolvane_screenshot_name tolvane-results.png) # docs/ in the source, the home page's top folder

# The licence as a copyright-file field: the text after the copyright line, each line indented by
# one space and an empty line written as " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
set(tolvane_license_body "")
set(tolvane_copyright "")
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(tolvane_copyright "${CMAKE_MATCH_1}")
  elseif(tolvane_copyright)
    if(line STREQUAL "")
      if(tolvane_license_body)
        string(APPEND tolvane_license_body " .\n")
      endif()
    else()
      string(APPEND tolvane_license_body " ${line}\n")
    endif()
  endif()
endforeach()
string(STRIP "${tolvane_license_body}" tolvane_license_body)
set(tolvane_license_body " ${tolvane_license_body}")

configure_file(${packaging_source}/${tolvane_app_id}.desktop.in ${packaging_build}/${tolvane_app_id}.desktop @ONLY)
configure_file(${packaging_source}/${tolvane_app_id}.metainfo.xml.in ${packaging_build}/${tolvane_app_id}.metainfo.xml @ONLY)
configure_file(${packaging_source}/tolvane.1.in ${packaging_build}/tolvane.1 @ONLY)
configure_file(${packaging_source}/tolvane.zh_CN.1.in ${packaging_build}/zh_CN/tolvane.1 @ONLY)
configure_file(${packaging_source}/copyright.in ${packaging_build}/copyright @ONLY)
configure_file(${packaging_source}/description.txt.in ${packaging_build}/description.txt @ONLY)
# The package is built for the release it is built on, and its version says which. Its changelog
# begins with that build, as a rebuild for a release does, dated one second after the newest entry
# of the program's own below it: later than that entry, as an entry must be, and the same on every
# build of the commit.
include(${packaging_source}/package_version.cmake)
tolvane_package_version(/etc/os-release ${PROJECT_VERSION} tolvane_package_version tolvane_package_suite)
execute_process(COMMAND ${packaging_source}/changelog-date ${packaging_source}/changelog +%s
  OUTPUT_VARIABLE changelog_seconds OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
math(EXPR release_build_seconds "${changelog_seconds} + 1")
execute_process(COMMAND date -u -R -d "@${release_build_seconds}"
  OUTPUT_VARIABLE release_build_date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(READ ${packaging_source}/changelog changelog_entries)
file(WRITE ${packaging_build}/changelog
"tolvane (${tolvane_package_version}) ${tolvane_package_suite}; urgency=medium

  * Tolvane ${PROJECT_VERSION} built for ${tolvane_package_suite}.

 -- ${tolvane_maintainer}  ${release_build_date}

${changelog_entries}")
# Manual pages and changelogs are installed compressed, without a name or time in the header.
foreach(page tolvane.1 zh_CN/tolvane.1 changelog)
  execute_process(COMMAND gzip -9n -c ${packaging_build}/${page} OUTPUT_FILE ${packaging_build}/${page}.gz
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()

install(TARGETS tolvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The Thunder handler is started only through its desktop entry, so it goes where Debian puts a
# package's helper programs, and the entry names it by its full path.
set(tolvane_thunder_handler_dir ${CMAKE_INSTALL_LIBEXECDIR}/tolvane)
install(TARGETS tolvane_thunder_handler RUNTIME DESTINATION ${tolvane_thunder_handler_dir})
# A stripped install (the package's) also drops the sections a distribution's strip removes.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  foreach(program ${CMAKE_INSTALL_BINDIR}/tolvane ${tolvane_thunder_handler_dir}/tolvane-thunder)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endif()")
install(FILES ${packaging_build}/${tolvane_app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The handler's entry, registered for thunder: links. The prefix is known only when installing
# (CPack installs into /usr whatever the build was configured with), so it is written then.
set(tolvane_thunder_entry ${tolvane_app_id}.thunder.desktop)
install(CODE "set(tolvane_thunder_handler \"\${CMAKE_INSTALL_PREFIX}/${tolvane_thunder_handler_dir}/tolvane-thunder\")
  configure_file(\"${packaging_source}/${tolvane_thunder_entry}.in\" \"${packaging_build}/${tolvane_thunder_entry}\" @ONLY)
  file(INSTALL \"${packaging_build}/${tolvane_thunder_entry}\"
    DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")")
install(FILES ${packaging_build}/${tolvane_app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 96 128 256)
  install(FILES ${packaging_source}/icons/tolvane-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tolvane.png)
endforeach()
install(FILES ${packaging_source}/icons/tolvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${packaging_build}/tolvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_build}/zh_CN/tolvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)
install(FILES ${packaging_build}/copyright ${packaging_build}/changelog.gz DESTINATION ${tolvane_doc_dir})

if(TOLVANE_WITH_DEMO_SITE)
  set(tolvane_demo_site_path ${CMAKE_INSTALL_DATADIR}/tolvane/demo/site.py)
  string(REGEX REPLACE "^.*:" "" tolvane_demo_port "${TOLVANE_DEMO_SITE_ADDRESS}")
  configure_file(${packaging_source}/tolvane-demo.in ${packaging_build}/tolvane-demo @ONLY)
  file(WRITE ${packaging_build}/tolvane-demo.1 ".so man1/tolvane.1\n")
  execute_process(COMMAND gzip -9n -c ${packaging_build}/tolvane-demo.1 OUTPUT_FILE ${packaging_build}/tolvane-demo.1.gz
    COMMAND_ERROR_IS_FATAL ANY)
  install(PROGRAMS ${packaging_build}/tolvane-demo DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${packaging_build}/tolvane-demo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The link names the page of its own language tree: man reads it relative to zh_CN/.
  install(FILES ${packaging_build}/tolvane-demo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/demo/site.py DESTINATION ${CMAKE_INSTALL_DATADIR}/tolvane/demo)
endif()

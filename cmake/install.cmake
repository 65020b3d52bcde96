# What `cmake --install` puts in place, and the Debian package CPack makes of the same tree:
# both programs, their man pages, bash completion for vrdtool, the demo's name lists, the
# documents the programs name, and the package's copyright file and changelog.
include(GNUInstallDirs)

# packaging/changelog names the version and the maintainer of the package; its newest entry must
# be the project's version.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog vrd_changelog_top LIMIT_COUNT 1)
string(REGEX MATCH "\\(([^)]+)\\)" vrd_changelog_version "${vrd_changelog_top}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog starts with version ${CMAKE_MATCH_1}, the project is "
                      "${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog vrd_signature REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- (.*>).*" "\\1" VRD_MAINTAINER "${vrd_signature}")

# The man pages hold the version literally, so that `man -l docs/vrdview.1` shows it; it must be
# the project's. Like the changelog, they are installed gzipped without a time stamp.
set(VRD_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(vrd_gzipped "")
foreach(page vrdview.1 vrdtool.1)
  file(STRINGS ${CMAKE_SOURCE_DIR}/docs/${page} vrd_th REGEX "^\\.TH " LIMIT_COUNT 1)
  if(NOT vrd_th MATCHES "\"vrdview ([^\"]+)\"" OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "docs/${page} names version \"${CMAKE_MATCH_1}\" in its .TH line, the "
                        "project is ${PROJECT_VERSION}: make them agree")
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/docs/${page} ${VRD_MAN_DIR}/${page} COPYONLY)
  list(APPEND vrd_gzipped ${VRD_MAN_DIR}/${page})
endforeach()
list(APPEND vrd_gzipped ${CMAKE_SOURCE_DIR}/packaging/changelog)
set(vrd_gz_outputs "")
foreach(file IN LISTS vrd_gzipped)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${VRD_MAN_DIR}/${name}.gz
                     COMMAND gzip -9nc ${file} > ${VRD_MAN_DIR}/${name}.gz
                     DEPENDS ${file}
                     VERBATIM)
  list(APPEND vrd_gz_outputs ${VRD_MAN_DIR}/${name}.gz)
endforeach()
add_custom_target(man ALL DEPENDS ${vrd_gz_outputs})

install(TARGETS vrdview vrdtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The pages name the documents' folder as /usr/share/doc/vrdview; installed, they name the one of
# the prefix they are installed under (known only then: `cmake --install --prefix DIR`).
foreach(page vrdview.1 vrdtool.1)
  install(CODE "
    set(vrd_docdir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\")
    file(READ \"${VRD_MAN_DIR}/${page}\" vrd_page)
    string(REPLACE \"/usr/share/doc/vrdview\" \"\${vrd_docdir}\" vrd_page \"\${vrd_page}\")
    file(WRITE \"${VRD_MAN_DIR}/installed/${page}\" \"\${vrd_page}\")
    execute_process(COMMAND gzip -9nf \"${VRD_MAN_DIR}/installed/${page}\" COMMAND_ERROR_IS_FATAL ANY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\"
         TYPE FILE FILES \"${VRD_MAN_DIR}/installed/${page}.gz\")
  ")
endforeach()
# One file completes both programs; bash-completion loads it by the name of the command.
foreach(program IN ITEMS vrdtool vrdview)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/vrdtool.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()
# vrdtool demo looks for the lists in share/vrdview above its own folder.
install(FILES ${CMAKE_SOURCE_DIR}/data/surnames.txt ${CMAKE_SOURCE_DIR}/data/male-given.txt
              ${CMAKE_SOURCE_DIR}/data/female-given.txt
        DESTINATION share/vrdview)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${VRD_MAN_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The documents vrdtool's help and man page name.
set(VRD_DOCS source-format.md export.md import.md find.md)
list(TRANSFORM VRD_DOCS PREPEND ${CMAKE_SOURCE_DIR}/docs/)
install(FILES ${VRD_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vrdview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_CONTACT "${VRD_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VRD_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the libraries the programs link: the terminfo runtime (libtinfo6), libc, libstdc++.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode viewer for a genealogical database of event records")
# The summary is the first line of the Description field; this text follows it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "vrdview shows a database of event records (births and baptisms, marriages,
deaths, residences, parentage) on an 80x25 text screen: scroll through the
records from any letter, search for a name, or list the surnames that sound
alike. vrdtool builds such a database from readable UTF-8 text, dumps one
back, checks one, exports one and generates a demo database; vrdtool import
makes one of a family tree in GEDCOM or of a CSV sheet (Gramps' export, a
spreadsheet typed by hand), vrdtool stats counts its records and vrdtool find
searches them.")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

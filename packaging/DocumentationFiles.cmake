# What a Debian system expects beside the program: the copyright file, the changelog and the
# manual page, each compressed as Debian does it (gzip -9n: no name, no time stamp), and the user
# guide with its pictures.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quorvane)
set(generated ${CMAKE_CURRENT_BINARY_DIR})

# The machine-readable copyright file, made from the licence so that the two never differ.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/changelog)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.+[^\n])\n*$")
    message(FATAL_ERROR "LICENSE is not the MIT licence text that the copyright file expects")
endif()
set(copyright_holder ${CMAKE_MATCH_1})
# A licence paragraph is indented by one space, its empty lines are " .".
string(REPLACE "\n\n" "\n.\n" licence_text "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " licence_text " ${licence_text}")
file(WRITE ${generated}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${PROJECT_NAME}\n"
    "Source: ${PROJECT_HOMEPAGE_URL}\n"
    "\n"
    "Files: *\n"
    "Copyright: ${copyright_holder}\n"
    "License: Expat\n"
    "${licence_text}\n")

# The changelog's latest entry is the version being built.
file(STRINGS changelog latest_entry LIMIT_COUNT 1)
if(NOT latest_entry MATCHES "^quorvane \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog begins with '${latest_entry}': give version "
        "${PROJECT_VERSION} an entry")
endif()

configure_file(quorvane.1.in ${generated}/quorvane.1 @ONLY)
set(compressed)
foreach(source ${CMAKE_CURRENT_SOURCE_DIR}/changelog ${generated}/quorvane.1)
    get_filename_component(name ${source} NAME)
    set(copy ${generated}/gz/${name})
    add_custom_command(OUTPUT ${copy}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
        COMMAND gzip -9nf ${copy}
        DEPENDS ${source} VERBATIM)
    list(APPEND compressed ${copy}.gz)
endforeach()
add_custom_target(quorvane_documentation ALL DEPENDS ${compressed})

install(FILES ${generated}/copyright ${generated}/gz/changelog.gz DESTINATION ${doc_dir})
install(FILES ${generated}/gz/quorvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/docs/guide.md DESTINATION ${doc_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/guide DESTINATION ${doc_dir} FILES_MATCHING
    PATTERN "*.png")

# What a headless Qt test has in its environment. Under Wine a Windows program sees QT_*
# variables only by their WINEQT_* names, and Qt Test writes to the debugger, not to stderr,
# unless told: there is no console.
set(quorvane_offscreen_environment QT_QPA_PLATFORM=offscreen)
if(WIN32)
    # The offscreen platform on Windows reads fonts from one folder, not the system's list:
    # Wine's own fonts, Tahoma among them, which Wine gives its programs as the system's.
    list(APPEND quorvane_offscreen_environment
        WINEQT_QPA_PLATFORM=offscreen WINEQT_FORCE_STDERR_LOGGING=1
        WINEQT_QPA_FONTDIR=Z:/usr/share/wine/fonts)
endif()

# A static Qt (the Windows build's) links only the system's own platform plugin into a program:
# a headless test needs the offscreen one as well.
function(quorvane_offscreen_plugin target)
    get_target_property(qt_kind Qt6::Core TYPE)
    if(qt_kind STREQUAL "STATIC_LIBRARY")
        qt_import_plugins(${target} INCLUDE Qt6::QOffscreenIntegrationPlugin)
    endif()
endfunction()

# quorvane_qt_test(name sources...): a Qt Test of the window, run headless under CTest.
function(quorvane_qt_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE quorvane_ui Qt6::Test)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_precompile_headers(${name} REUSE_FROM quorvane_ui)
    # The test includes its moc output itself: moc's file of the target is empty, and loading the
    # precompiled headers would be all its compile time.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    quorvane_offscreen_plugin(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 120
        ENVIRONMENT "${quorvane_offscreen_environment};XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime;${quorvane_locale_environment};TZ=Europe/Berlin")
endfunction()

# Qt wants a private runtime folder; tests get one inside the build tree.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/xdg-runtime)
file(CHMOD ${CMAKE_BINARY_DIR}/xdg-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# The window started on a desktop of its own, shared by the window tests.
add_library(window_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/WindowFixture.cpp)
target_link_libraries(window_fixture PUBLIC quorvane_ui Qt6::Test)
target_include_directories(window_fixture PUBLIC ${PROJECT_SOURCE_DIR})
target_precompile_headers(window_fixture REUSE_FROM quorvane_ui)
if(NOT WIN32)
    target_sources(window_fixture PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ChangeFixture.cpp)
endif()

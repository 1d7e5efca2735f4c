# GoogleTest: Debian's prebuilt libgtest-dev where it fits; otherwise (the mingw-w64 cross build)
# built once per build tree from Debian's source package with our own compiler.
find_package(GTest CONFIG QUIET)
if(NOT GTest_FOUND AND NOT TARGET gtest_main)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
include(GoogleTest)
# Under Wine a test program is listed when CTest runs, with the Wine server it warmed up.
if(CMAKE_CROSSCOMPILING)
    set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()

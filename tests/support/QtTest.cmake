# quorvane_qt_test(name sources...): a Qt Test of the window, run headless under CTest.
function(quorvane_qt_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE quorvane_ui Qt6::Test)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 120
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime;LANG=C.UTF-8;TZ=Europe/Berlin")
endfunction()

# Qt wants a private runtime folder; tests get one inside the build tree.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/xdg-runtime)
file(CHMOD ${CMAKE_BINARY_DIR}/xdg-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# The window started on a desktop of its own, shared by the window tests.
add_library(window_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/WindowFixture.cpp)
target_link_libraries(window_fixture PUBLIC quorvane_ui Qt6::Test)
target_include_directories(window_fixture PUBLIC ${PROJECT_SOURCE_DIR})

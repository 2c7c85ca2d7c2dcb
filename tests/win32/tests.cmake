# The Windows tests and the programs they start; read by tests/CMakeLists.txt, so paths
# are from tests/.
file(GLOB win32_test_sources CONFIGURE_DEPENDS win32/*.cpp)
list(FILTER win32_test_sources EXCLUDE REGEX "/win32/decoy_program\\.cpp$")
target_sources(core_tests PRIVATE ${win32_test_sources})
target_link_libraries(core_tests PRIVATE version)
# A stand-in program that the launcher test plants where an unquoted command line would
# start it.
add_executable(decoy_program win32/decoy_program.cpp)
add_dependencies(core_tests decoy_program)
# The native window, with a fake in place of the system's browser control.
target_link_libraries(core_tests PRIVATE pellmora_win32_window)
# A bare window drawing text in given faces, for the window tests under Wine: the prefix's
# CJK font links and the dispatch-gap probe are checked on it.
add_executable(text_window WIN32 gui/text_window.cpp)
target_link_options(text_window PRIVATE -municode)

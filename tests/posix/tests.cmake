# The POSIX back end's tests, and those that start pellmora-scan as POSIX starts a
# program; read by tests/CMakeLists.txt, so paths are from tests/.
file(GLOB posix_test_sources CONFIGURE_DEPENDS posix/*.cpp)
target_sources(core_tests PRIVATE ${posix_test_sources})
add_subdirectory(scan)
# The real Del.sh, run only inside a throw-away root among decoy files.
add_test(NAME cleanup_script_sandbox
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/posix/cleanup_script_sandbox.sh
                 $<TARGET_FILE:pellmora-scan>)
set_tests_properties(cleanup_script_sandbox PROPERTIES SKIP_RETURN_CODE 77)
# The user service and timer the .deb ships.
add_test(NAME user_units_verify
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/posix/verify_user_units.sh ${PROJECT_SOURCE_DIR}
                 $<TARGET_FILE:pellmora-scan>)
set_tests_properties(user_units_verify PROPERTIES SKIP_RETURN_CODE 77)

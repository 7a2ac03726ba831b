# The WebAssembly build's tests: the same test sources, built with em++ and
# run by node, each test in a process of its own as natively. Left out are the
# tests that need what a page does not have (a window, a second thread, a
# socket, a child process, a named pipe); tests/web/excluded.txt names them
# with the reason, and ctest runs everything else.
file(GLOB_RECURSE web_test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*Test.cpp)
# The window tests; the fuzz corpus replay, whose address target asks libcurl
# where a request goes (the corpus replays in every native build); the layer
# test, which reads the source tree and is the same on every build; the
# build-time tools' tests (tools/ runs on the build machine only).
list(FILTER web_test_sources EXCLUDE REGEX "/tests/(app/desktop|fuzz|layers|tools)/")
# The tests of desktop-only code: libcurl's client (src/CMakeLists.txt lists
# the platform's).
list(FILTER web_test_sources EXCLUDE REGEX "/tests/platform/net/HttpClientTest\\.cpp$")

add_executable(brevanto_tests ${web_test_sources})
target_link_libraries(brevanto_tests PRIVATE
  brevanto_app brevanto_alloc_counter GTest::gtest_main GTest::gmock SQLite::SQLite3
  brevanto_warnings)
target_compile_definitions(brevanto_tests PRIVATE
  BREVANTO_BINARY="${CMAKE_BINARY_DIR}/brevanto-cli.js"
  BREVANTO_FONT_FILE="${BREVANTO_FONT_FILE}"
  BREVANTO_FONT_SUBSET_FILE="${BREVANTO_FONT_SUBSET_FILE}"
  BREVANTO_WINDOW_E2E="${PROJECT_SOURCE_DIR}/scripts/window-e2e.sh"
  BREVANTO_FUZZ_CORPUS="${PROJECT_SOURCE_DIR}/fuzz/corpus"
  BREVANTO_REPLAY_GOLDEN="${PROJECT_SOURCE_DIR}/tests/app/replays/golden.txt")
# EXPECT_THROW and GoogleTest's own failure handling need exceptions, which
# emscripten turns off by default; the game never throws, so only the tests
# pay for them.
target_compile_options(brevanto_tests PRIVATE -fexceptions)
target_link_options(brevanto_tests PRIVATE -fexceptions ${BREVANTO_NODE_LINK_OPTIONS}
)

# One negative filter from the list (a line: a test or a pattern, then its reason).
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/excluded.txt excluded_lines REGEX "^[A-Za-z*]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/excluded.txt)
set(excluded "")
foreach(line ${excluded_lines})
  string(REGEX REPLACE "[ \t].*$" "" name "${line}")
  list(APPEND excluded ${name})
endforeach()
list(JOIN excluded ":" excluded_filter)
gtest_discover_tests(brevanto_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
  TEST_FILTER "-${excluded_filter}" PROPERTIES LABELS web)

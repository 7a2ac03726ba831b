# The web build's libraries: scripts/web-deps.sh builds Box2D, SQLite, stb and
# GoogleTest for WebAssembly into a cache folder beside the build folders
# (quick when they are there already), and the find_package calls below look
# there first.
set(BREVANTO_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH
  "Folder the WebAssembly builds of the libraries are cached in")
execute_process(
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/web-deps.sh ${BREVANTO_WEB_DEPS}
  RESULT_VARIABLE web_deps_result)
if(NOT web_deps_result EQUAL 0)
  message(FATAL_ERROR "scripts/web-deps.sh failed (${web_deps_result})")
endif()
set(BREVANTO_WEB_PREFIX ${BREVANTO_WEB_DEPS}/prefix)
# Emscripten's toolchain searches its own sysroot only.
list(APPEND CMAKE_FIND_ROOT_PATH ${BREVANTO_WEB_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${BREVANTO_WEB_PREFIX})

# stb's implementations, compiled by the script from libstb-dev's headers
# (natively they come with Debian's libstb.so).
add_library(brevanto_stb INTERFACE)
target_include_directories(brevanto_stb SYSTEM INTERFACE ${BREVANTO_WEB_PREFIX}/include/stb)
target_link_libraries(brevanto_stb INTERFACE ${BREVANTO_WEB_PREFIX}/lib/libstb.a)

# The programs that run under node (the command-line program, the tests): the
# real file system, so scripts, data folders and outputs are the same files as
# natively; the exit status is the process's. Emscripten 3.1.6's socket
# emulation (its recvfrom/sendto) needs htons and ntohs, which its linker
# drops unless they are kept by name.
set(BREVANTO_NODE_LINK_OPTIONS
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_htons,_ntohs)

# The page (app/web/): a browser only; .html output at -O1 and above would
# need htmlmin, which Debian does not package, so the page is not minified.
set(BREVANTO_PAGE_LINK_OPTIONS
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sMINIFY_HTML=0
  -sEXPORTED_FUNCTIONS=_main,_htons,_ntohs)

# The installable, offline page around the web build's program.
#
#   brevanto_web_page(TARGET target START_PAGE brevanto.html)
#
# Once `target` is linked (into its folder, with the start page, .js and
# .wasm), its folder gets: the icons and manifest (written by the native
# brevanto_web_assets tool: a wasm program cannot run on the build machine),
# offline.js (registers the service worker) and service-worker.js, whose cache
# is named after a hash of everything above. The icons are re-deflated at
# zlib's best (scripts/repack-png.py): the tool's encoder favours speed.
set(BREVANTO_WEB_ASSETS_TOOL "${PROJECT_SOURCE_DIR}/build/release/brevanto_web_assets"
  CACHE FILEPATH "The native brevanto_web_assets tool (build it with the release preset)")

find_program(BREVANTO_PYTHON3 python3 REQUIRED)

function(brevanto_web_page)
  cmake_parse_arguments(arg "" "TARGET;START_PAGE" "" ${ARGN})
  if(NOT EXISTS "${BREVANTO_WEB_ASSETS_TOOL}")
    message(WARNING "${BREVANTO_WEB_ASSETS_TOOL} does not exist yet: build it first with "
      "`cmake --preset release && cmake --build --preset release --target brevanto_web_assets` "
      "(scripts/web.sh does)")
  endif()
  get_target_property(dir ${arg_TARGET} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dir)
    set(dir ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(web_src ${PROJECT_SOURCE_DIR}/src/app/web)
  set(page_files ${arg_START_PAGE} ${arg_TARGET}.js ${arg_TARGET}.wasm
    ${arg_TARGET}.data offline.js manifest.webmanifest icon-192.png icon-512.png)
  list(JOIN page_files "," page_files_arg)
  # A target that always runs (a second or less): the cache's name must follow
  # every change of the program, the page or these files.
  add_custom_target(${arg_TARGET}_page ALL
    COMMAND ${BREVANTO_WEB_ASSETS_TOOL} ${dir} ${arg_START_PAGE}
    # The icons are part of a first visit's download: deflated at zlib's best.
    COMMAND ${BREVANTO_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/repack-png.py
            ${dir}/icon-192.png ${dir}/icon-512.png
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_src}/offline.js ${dir}/offline.js
    COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -DTEMPLATE=${web_src}/service-worker.js.in
            -DSTART_PAGE=${arg_START_PAGE} "-DFILES=${page_files_arg}"
            -P ${PROJECT_SOURCE_DIR}/cmake/WebOffline.cmake
    COMMENT "Writing the page's icons, manifest and service worker"
    VERBATIM)
  add_dependencies(${arg_TARGET}_page ${arg_TARGET})
endfunction()

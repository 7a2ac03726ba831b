# The UI font's subset: only the characters the game can show, for builds that
# download the program (the web build), where the full font would be most of
# the download.
#
# What is kept: ASCII; Latin-1 and Latin Extended-A (names and ideas typed into
# the feedback form); general punctuation; and the marks the font atlas bakes
# beyond those (euro, trade mark, arrows, star, check, the replacement
# character). Any character the atlas bakes must be listed here: a test bakes
# the atlas from both fonts and fails when they differ.
set(BREVANTO_UI_FONT_RANGES "20-7E,A0-17F,2000-206F,20AC,2122,2190-2193,2605,2713,FFFD"
  CACHE STRING "Code points (hex) kept in the UI font's subset")

# A Python that has fontTools (Debian's python3-fonttools). Not necessarily the
# first python3 on PATH: a user's own Python often lacks Debian's modules.
function(brevanto_find_fonttools_python out)
  if(BREVANTO_FONTTOOLS_PYTHON)
    set(${out} ${BREVANTO_FONTTOOLS_PYTHON} PARENT_SCOPE)
    return()
  endif()
  find_program(python NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT python)
    find_program(python NAMES python3 NO_CMAKE_FIND_ROOT_PATH)
  endif()
  if(python)
    execute_process(COMMAND ${python} -c "import fontTools.subset"
      RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(NOT failed)
      set(BREVANTO_FONTTOOLS_PYTHON ${python} CACHE FILEPATH "python3 with fontTools")
      set(${out} ${python} PARENT_SCOPE)
      return()
    endif()
  endif()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Adds the build step that writes the subset of `font` to `output`.
function(brevanto_ui_font_subset font output python)
  add_custom_command(OUTPUT ${output}
    COMMAND ${python} ${PROJECT_SOURCE_DIR}/scripts/subset-font.py ${font} ${output}
            ${BREVANTO_UI_FONT_RANGES}
    DEPENDS ${font} ${PROJECT_SOURCE_DIR}/scripts/subset-font.py
    COMMENT "Cutting the UI font down to the characters the game shows")
endfunction()

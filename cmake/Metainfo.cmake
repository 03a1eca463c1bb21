# The AppStream metainfo from its template. Software centres take screenshots
# only as web addresses: the tour's pictures (app/desktop/screenshots/) are
# named under PRYX_SCREENSHOT_URL, the address where whoever publishes the
# game puts them; without one the metainfo names no screenshots.
#   pryx_write_metainfo(TEMPLATE OUTPUT ID SCREENSHOT_URL)
# or as a script: cmake -DTEMPLATE=... -DOUTPUT=... -DID=... -DSCREENSHOT_URL=... -P Metainfo.cmake

# file name (without .png), then its caption
set(PRYX_METAINFO_SHOTS
    selection "Choosing a question set and the number of teams"
    board "The board of a round, six categories of five values"
    answer "A clue on the TV panel"
    editor "The Question Editor/Creator")

function(pryx_write_metainfo template output id url)
  set(PRYX_APPSTREAM_ID ${id})
  set(PRYX_METAINFO_SCREENSHOTS "")
  set(PRYX_METAINFO_NOTE "Built without screenshot addresses (PRYX_SCREENSHOT_URL).")
  if(url)
    set(PRYX_METAINFO_NOTE "Screenshots from ${url}.")
    string(APPEND PRYX_METAINFO_SCREENSHOTS "  <screenshots>\n")
    set(_shots ${PRYX_METAINFO_SHOTS})
    set(_type " type=\"default\"")
    while(_shots)
      list(POP_FRONT _shots _name _caption)
      string(APPEND PRYX_METAINFO_SCREENSHOTS
             "    <screenshot${_type}>\n"
             "      <caption>${_caption}</caption>\n"
             "      <image type=\"source\" width=\"1280\" height=\"800\">${url}/${_name}.png</image>\n"
             "    </screenshot>\n")
      set(_type "")
    endwhile()
    string(APPEND PRYX_METAINFO_SCREENSHOTS "  </screenshots>\n")
  endif()
  configure_file(${template} ${output} @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  pryx_write_metainfo(${TEMPLATE} ${OUTPUT} ${ID} "${SCREENSHOT_URL}")
endif()

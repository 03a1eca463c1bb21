cmake_minimum_required(VERSION 3.25)
# The layers as folders: each folder may include only from the layers below
# it and from itself. Windows stand side by side and never include each
# other; the core sees nothing of Qt but Qt Core.
#   cmake -DSOURCE_DIR=<top of the tree> -P CheckLayers.cmake
# Fails with one line per include that breaks a rule.

set(_windows board select editor help console)
set(_services core platform dialogs game)

# folder -> the top folders its files may include from
set(_allowed_core core)
set(_allowed_platform core platform)
set(_allowed_dialogs core platform dialogs)
set(_allowed_game core platform game)
set(_allowed_buzzers core game buzzers)
set(_allowed_app ${_services} ${_windows} buzzers app)
set(_allowed_pryxsets core pryxsets)
set(_allowed_fuzz core game buzzers fuzz)
foreach(_w IN LISTS _windows)
  set(_allowed_${_w} ${_services} ${_w})
endforeach()

# Qt modules above Qt Core, by their headers' names.
set(_gui_headers "QtGui|QtWidgets|QWidget|QApplication|QGuiApplication|QPainter|QImage|QPixmap|QFont|QColor|QPalette|QScreen|QIcon|QLabel|QPushButton|QKeyEvent|QMouseEvent|QAccessible")

set(_broken "")
foreach(_folder core platform dialogs game buzzers ${_windows} app pryxsets fuzz)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${_folder})
    continue()
  endif()
  file(GLOB_RECURSE _files ${SOURCE_DIR}/${_folder}/*.h ${SOURCE_DIR}/${_folder}/*.cpp)
  foreach(_file IN LISTS _files)
    file(STRINGS ${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    file(RELATIVE_PATH _rel ${SOURCE_DIR} ${_file})
    foreach(_line IN LISTS _includes)
      if(_line MATCHES "#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/")
        set(_top ${CMAKE_MATCH_1})
        if(NOT _top IN_LIST _allowed_${_folder})
          string(APPEND _broken "  ${_rel}: ${_line} (${_folder}/ may include only from: ${_allowed_${_folder}})\n")
        endif()
      elseif(_folder STREQUAL "core" AND _line MATCHES "#[ \t]*include[ \t]*<(${_gui_headers})[>/]")
        string(APPEND _broken "  ${_rel}: ${_line} (the core uses Qt Core only)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

# The session owns the rules: above the core nothing writes the state of play
# (it is read through the session's const view) or casts the constness away.
set(_play_names "CurrentRound|ClearedCells|DailyDoubleCells|Scores")
set(_rule_writes "(${_play_names})(\\[[^]]*\\])?[ \t]*(=[^=]|\\+=|-=|\\+\\+|--)|(\\+\\+|--)[A-Za-z_.>()-]*(${_play_names})|const_cast<[^>]*(GameSession|PlayState)|PlayState[ \t]*&|PlayState[ \t]+[A-Za-z_]+[ \t]*[;{=]")
foreach(_folder platform dialogs game buzzers ${_windows} app)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${_folder})
    continue()
  endif()
  file(GLOB_RECURSE _files ${SOURCE_DIR}/${_folder}/*.h ${SOURCE_DIR}/${_folder}/*.cpp)
  foreach(_file IN LISTS _files)
    file(STRINGS ${_file} _lines REGEX "${_rule_writes}")
    file(RELATIVE_PATH _rel ${SOURCE_DIR} ${_file})
    foreach(_line IN LISTS _lines)
      if(_line MATCHES "^[ \t]*//" OR _line MATCHES "const (pryx::)?PlayState[ \t]*&")
        continue()
      endif()
      string(APPEND _broken "  ${_rel}: ${_line} (the state of play is the session's: send it a command)\n")
    endforeach()
  endforeach()
endforeach()

if(_broken)
  message(FATAL_ERROR "Includes that cross the layers, or rule state written outside the session:\n${_broken}")
endif()
message(STATUS "Layers hold: no window includes another, the core includes nothing above it, only the session writes the state of play")

# Each layer folder is one library; pryx_folder_library(<target> <deps>...)
# builds it from every .cpp/.h of the calling folder (main.cpp aside).
function(pryx_folder_library target)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} STATIC ${_src})
  target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()

# pryx_add_qtest(<name> SOURCES ... [LIBS ...] [ENV ...])
# A Qt Test executable registered with CTest, always headless.
function(pryx_add_qtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  # PRYX_LANGUAGE: a program a test starts speaks English, whatever the machine's language.
  set(_env QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null QTEST_DISABLE_STACK_DUMP=1 PRYX_LANGUAGE=en
           PRYX_PROGRAM_DIR=${PRYX_PROGRAM_DIR}
           LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp
           ${T_ENV})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 300)
endfunction()

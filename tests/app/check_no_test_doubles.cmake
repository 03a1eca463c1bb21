# Fails when the shipped program carries any of the tests' stand-ins.
execute_process(COMMAND ${NM} -C ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "[^\n]*(ScriptedPrompts|FakeClock|RecordingSleeper|ScriptedRandom|ScriptedFileDialogs|ScriptedSeams|FakeSound)[^\n]*"
       found "${symbols}")
if(found)
  string(REPLACE ";" "\n" found "${found}")
  message(FATAL_ERROR "test stand-ins in ${PROGRAM}:\n${found}")
endif()
message(STATUS "no test stand-ins in ${PROGRAM}")

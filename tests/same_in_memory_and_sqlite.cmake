# Runs one scenario on the in-memory store and on SQLite (`run --store
# sqlite`) and fails unless both runs pass and print the same, byte for byte.
foreach(store memory sqlite)
  execute_process(COMMAND ${LOOKUP_SIM} run --store ${store} ${SCENARIO}
    RESULT_VARIABLE status_${store} OUTPUT_VARIABLE out_${store} ERROR_VARIABLE err_${store})
endforeach()
if(NOT status_memory EQUAL 0)
  message(FATAL_ERROR "in memory: exit ${status_memory}\n${out_memory}${err_memory}")
endif()
if(NOT status_sqlite EQUAL status_memory OR NOT out_sqlite STREQUAL out_memory OR NOT err_sqlite STREQUAL err_memory)
  message(FATAL_ERROR "on SQLite (exit ${status_sqlite}):\n${out_sqlite}${err_sqlite}\nin memory:\n${out_memory}${err_memory}")
endif()

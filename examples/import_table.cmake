# A table of the examples made by lookup-sim import during the build. The
# lines the import prints for a scenario are what the examples declare
# already: the build does not show them (a build says only what it
# compiles, links, makes, and what is wrong).
#
#   cmake -DLOOKUP_SIM=... -DCSV=... -DDB=... -DTABLE=... -DOPTIONS=--key;name:nocase;... -P import_table.cmake
execute_process(
  COMMAND ${LOOKUP_SIM} import ${CSV} ${DB} ${TABLE} ${OPTIONS}
  OUTPUT_QUIET
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lookup-sim import of ${CSV} failed")
endif()

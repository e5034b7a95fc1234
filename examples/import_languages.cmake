# The demo form's language table, made by lookup-sim import during the
# build. The lines the import prints for a scenario are what
# form.scenario declares already; the build does not show them.
#
#   cmake -DLOOKUP_SIM=... -DCSV=... -DDB=... -P import_languages.cmake
execute_process(
  COMMAND ${LOOKUP_SIM} import ${CSV} ${DB} languages --key language:nocase
          --type language:string:58 --type code:string:3
  OUTPUT_QUIET
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lookup-sim import of ${CSV} failed")
endif()

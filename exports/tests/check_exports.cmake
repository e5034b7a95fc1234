# Checks the dynamic symbol table of the shared object: exactly the entry
# points under their exported names, plus the version definitions they use.
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(found "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
  list(APPEND found "${name}")
endforeach()
list(SORT found)
set(expected
  F FPURUPUBFBKPUOSBOULOS FUl
  HideLookupButton InitLookup@FUl LOOKUPFIELD@FPURUPUBFBKPUOSBOULOS LookupButton LookupVersion@F)
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported symbols:\n  ${found}\nexpected:\n  ${expected}")
endif()

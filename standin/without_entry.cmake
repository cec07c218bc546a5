# Writes DEF, a stand-in runtime's export definition without one entry: the
# full one (FULL_DEF) less the row that exports NAME.
file(READ ${FULL_DEF} text)
string(REGEX REPLACE "\n +_${NAME} = [^\n]*" "" lacking "${text}")
if(lacking STREQUAL text)
  message(FATAL_ERROR "${FULL_DEF} exports no _${NAME}")
endif()
file(WRITE ${DEF} "${lacking}")

# Writes DEF, the import definition of one export of Glide2x.dll by ordinal:
# NAME's ordinal as the library's own export definition (LIBRARY_DEF) gives it.
file(STRINGS ${LIBRARY_DEF} rows REGEX "^ +_${NAME} = ")
if(NOT rows MATCHES " @([0-9]+)$")
  message(FATAL_ERROR "${LIBRARY_DEF} exports no _${NAME}")
endif()
file(CONFIGURE OUTPUT ${DEF} CONTENT "LIBRARY \"Glide2x.dll\"\nEXPORTS\n    ${NAME} @${CMAKE_MATCH_1} NONAME\n")

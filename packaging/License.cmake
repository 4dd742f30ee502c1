# The licence as LICENSE at the top of the tree states it; the copyright
# file of the package and the metainfo's developer name take it from there.
#
# vadire_license(<prefix>) sets
#   <prefix>_NAME    the licence's SPDX name (MIT)
#   <prefix>_YEAR    the year of the copyright line
#   <prefix>_HOLDER  its holder
#   <prefix>_TERMS   the text after the copyright line
function(vadire_license prefix)
  file(READ ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../LICENSE text)
  if(NOT text MATCHES "^MIT License\n\nCopyright \\(c\\) ([0-9]+) ([^\n]+)\n\n(.*[^\n])\n*$")
    message(FATAL_ERROR "LICENSE does not begin with the MIT licence's heading and copyright line")
  endif()
  set(${prefix}_NAME MIT PARENT_SCOPE)
  set(${prefix}_YEAR ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${prefix}_HOLDER "${CMAKE_MATCH_2}" PARENT_SCOPE)
  set(${prefix}_TERMS "${CMAKE_MATCH_3}" PARENT_SCOPE)
endfunction()

# The AppStream metainfo of VADire (org.vadire.VADire), written when the
# build is configured. Homepage and screenshot are left out unless given.
#
# vadire_write_metainfo(<file> VERSION <v> DATE <YYYY-MM-DD>
#                       [HOMEPAGE <url>] [SCREENSHOT <url>])
#
# Script mode, for trying other values:
#   cmake -DOUT=<file> -DVERSION=<v> -DDATE=<d> [-DHOMEPAGE=<url>]
#         [-DSCREENSHOT=<url>] -P packaging/Metainfo.cmake
include(${CMAKE_CURRENT_LIST_DIR}/Description.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/License.cmake)

# Text as XML character data or attribute value.
function(_vadire_xml out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# <p> elements of paragraphs wrapped for the control file; a Chinese
# paragraph's lines join without a blank.
function(_vadire_paragraphs out joiner lang_attribute)
  set(xml "")
  foreach(paragraph IN LISTS ARGN)
    string(REPLACE "\n" "${joiner}" paragraph "${paragraph}")
    _vadire_xml(paragraph "${paragraph}")
    string(APPEND xml "    <p${lang_attribute}>${paragraph}</p>\n")
  endforeach()
  set(${out} "${xml}" PARENT_SCOPE)
endfunction()

function(vadire_write_metainfo file)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "VERSION;DATE;HOMEPAGE;SCREENSHOT" "")
  if(NOT arg_VERSION OR NOT arg_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
    message(FATAL_ERROR "vadire_write_metainfo: needs VERSION and DATE (YYYY-MM-DD)")
  endif()
  vadire_license(license)
  _vadire_xml(developer "${license_HOLDER}")
  _vadire_xml(summary "${VADIRE_SUMMARY}")
  _vadire_xml(summary_zh "${VADIRE_SUMMARY_ZH}")
  _vadire_paragraphs(english " " "" ${VADIRE_DESCRIPTION})
  _vadire_paragraphs(chinese "" " xml:lang=\"zh_CN\"" ${VADIRE_DESCRIPTION_ZH})
  set(description "${english}${chinese}")
  _vadire_xml(version "${arg_VERSION}")
  set(date ${arg_DATE})

  set(links "")
  if(arg_HOMEPAGE)
    _vadire_xml(url "${arg_HOMEPAGE}")
    string(APPEND links "  <url type=\"homepage\">${url}</url>\n")
  endif()
  if(arg_SCREENSHOT)
    _vadire_xml(url "${arg_SCREENSHOT}")
    string(APPEND links
      "  <screenshots>\n"
      "    <screenshot type=\"default\">\n"
      "      <caption>The dialog after reading the MAC address</caption>\n"
      "      <caption xml:lang=\"zh_CN\">读取 MAC 地址之后的对话框</caption>\n"
      "      <image>${url}</image>\n"
      "    </screenshot>\n"
      "  </screenshots>\n")
  endif()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/org.vadire.VADire.metainfo.xml.in
                 ${file} @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  vadire_write_metainfo(${OUT} VERSION "${VERSION}" DATE "${DATE}"
                        HOMEPAGE "${HOMEPAGE}" SCREENSHOT "${SCREENSHOT}")
endif()

# Registers the tests: every test program of every suite goes through
# vadire_add_test, so that ctest names and labels say what a test belongs
# to. `ctest -R '^device\.'` runs the device library's tests, `ctest -L pty`
# every test that talks over pseudo-terminals.
#
# vadire_add_test(<program>
#     PREFIX <library>.        each ctest name starts with it; <library> is also a label
#     [SOURCES <file>...]      without sources nothing is built: COMMAND names what runs
#     [LIBRARIES <target>...]
#     [GTEST]                  one ctest entry per GoogleTest case, <prefix><Suite>.<Case>
#     [QTEST]                  a QtTest program: moc, the offscreen platform
#     [NAME <name>]            otherwise one entry, <prefix><name> (default: <program>)
#     [COMMAND <arg>...]       what that entry runs instead of the program itself
#     TIMEOUT <seconds>        every test has its bound (scripts/run-suite relies on it)
#     [LABELS <label>...]      pty: exchanges over pseudo-terminals; gui: windows and
#                              input; wine: runs under Wine; memcheck; db: a database server
#     [ENVIRONMENT <VAR=value>...]
#     [RESOURCE_LOCK <name>]   tests holding the same lock never run side by side
#     [EMULATOR <program>])    runs the program through this (Wine); its GoogleTest
#                              cases are then listed when ctest runs, never at build time
#
# Programs are named <library>[_<subject>]_tests, such as device_posix_tests.
include(GoogleTest)

function(vadire_add_test program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GTEST;QTEST" "PREFIX;NAME;TIMEOUT;RESOURCE_LOCK;EMULATOR"
                        "SOURCES;LIBRARIES;COMMAND;LABELS;ENVIRONMENT")
  if(NOT arg_PREFIX MATCHES "^[a-z0-9]+\\.$")
    message(FATAL_ERROR "vadire_add_test(${program}): PREFIX is the library and a dot, such as device.")
  endif()
  if(NOT arg_TIMEOUT)
    message(FATAL_ERROR "vadire_add_test(${program}): every test needs a TIMEOUT")
  endif()
  string(REGEX REPLACE "\\.$" "" library "${arg_PREFIX}")

  if(arg_SOURCES)
    add_executable(${program} ${arg_SOURCES})
    target_link_libraries(${program} PRIVATE ${arg_LIBRARIES})
    if(arg_QTEST)
      set_target_properties(${program} PROPERTIES AUTOMOC ON)
      list(APPEND arg_ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    endif()
    if(arg_EMULATOR)
      set_target_properties(${program} PROPERTIES CROSSCOMPILING_EMULATOR ${arg_EMULATOR})
    endif()
  endif()

  set(labels ${library} ${arg_LABELS})
  # Each property once, its value a list where it holds several.
  set(property_names TIMEOUT LABELS)
  set(TIMEOUT_value ${arg_TIMEOUT})
  set(LABELS_value "${labels}")
  if(arg_ENVIRONMENT)
    list(APPEND property_names ENVIRONMENT)
    set(ENVIRONMENT_value "${arg_ENVIRONMENT}")
  endif()
  if(arg_RESOURCE_LOCK)
    list(APPEND property_names RESOURCE_LOCK)
    set(RESOURCE_LOCK_value ${arg_RESOURCE_LOCK})
  endif()

  if(arg_GTEST)
    set(discovery)
    if(arg_EMULATOR)
      set(discovery DISCOVERY_MODE PRE_TEST)
    endif()
    gtest_discover_tests(${program} ${discovery} DISCOVERY_TIMEOUT 60 TEST_PREFIX ${arg_PREFIX}
                         TEST_LIST ${program}_CASES)
    # The cases get their properties once they are listed (gtest_discover_tests
    # would flatten a value that holds a list, such as two labels).
    set(assignments)
    foreach(name IN LISTS property_names)
      string(APPEND assignments " ${name} [==[${${name}_value}]==]")
    endforeach()
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${program}_properties.cmake)
    file(WRITE ${script}
         "if(${program}_CASES)\n  set_tests_properties(\${${program}_CASES} PROPERTIES${assignments})\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
    return()
  endif()

  if(NOT arg_NAME)
    set(arg_NAME ${program})
  endif()
  if(NOT arg_COMMAND)
    set(arg_COMMAND ${program})
  endif()
  add_test(NAME ${arg_PREFIX}${arg_NAME} COMMAND ${arg_COMMAND})
  foreach(name IN LISTS property_names)
    set_tests_properties(${arg_PREFIX}${arg_NAME} PROPERTIES ${name} "${${name}_value}")
  endforeach()
endfunction()

# torv_add_qtest(NAME SOURCES... LIBS ... [APPLICATION QApplication|QGuiApplication]
#                [TIMEOUT s] [LABELS ...])
# A QtTest program: its sources register their test classes (tests/support/test_classes.h)
# and the one shared main (tests/support/test_main.cpp) runs them inside the application
# object they need, QCoreApplication unless APPLICATION names another. Every program runs on
# the offscreen platform.
function(torv_add_qtest name)
  cmake_parse_arguments(T "" "TIMEOUT;APPLICATION" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_APPLICATION)
    set(T_APPLICATION QCoreApplication)
  endif()
  add_executable(${name} ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp ${T_SOURCES})
  target_link_libraries(${name} PRIVATE torv_options Qt6::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE TORV_TEST_APPLICATION=${T_APPLICATION})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

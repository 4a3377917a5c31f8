# One test program for each folder of tests/, which mirrors src/.

find_package(GTest REQUIRED)
include(GoogleTest)

kelo_layer(test OPTIMISATION -O0 HEADERS ${KELO_GUI_HEADERS} <QTemporaryDir> <QTest> <gmock/gmock.h> <gtest/gtest.h>
    <support/printing.h>
    LIBRARIES Qt6::Widgets Qt6::PrintSupport Qt6::Sql Qt6::Svg Qt6::Network Qt6::DBus Qt6::Test GTest::gmock)
target_include_directories(test_layer INTERFACE ${PROJECT_SOURCE_DIR}/tests)

# Support comes in three levels, each with its own main(): for the lowest folders, the engine and the windows.
function(kelo_test_support level directory)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${directory}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/main.cpp$")
    add_library(support_${level} OBJECT ${sources})
    add_library(support_${level}_main OBJECT ${directory}/main.cpp)
    kelo_use_layer(support_${level} test)
    kelo_use_layer(support_${level}_main test)
endfunction()

kelo_test_support(basic tests/support)
kelo_test_support(engine tests/support/engine)
kelo_test_support(gui tests/support/gui)

foreach(folder IN LISTS KELO_FOLDERS KELO_STANDALONE_FOLDERS ITEMS e2e)
    kelo_sources(sources tests/${folder})
    if(NOT sources)
        continue()
    endif()
    string(REPLACE "/" "_" name test_${folder})
    add_executable(${name} ${sources})
    kelo_use_layer(${name} test)
    if(folder IN_LIST KELO_STANDALONE_FOLDERS)
        target_link_libraries(${name} PRIVATE support_basic support_basic_main ${folder} platform numlib)
    elseif(folder MATCHES "^(gui/|e2e)")
        target_link_libraries(${name} PRIVATE support_basic support_engine support_gui support_gui_main)
        kelo_link_up_to(${name} ${KELO_TOP_FOLDER})
    elseif(folder MATCHES "^engine/" AND NOT folder STREQUAL engine/model)
        target_link_libraries(${name} PRIVATE support_basic support_engine support_engine_main)
        kelo_link_up_to(${name} ${folder})
    else()
        target_link_libraries(${name} PRIVATE support_basic support_basic_main)
        kelo_link_up_to(${name} ${folder})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX ${folder}/)
endforeach()

if(TARGET test_e2e)
    add_dependencies(test_e2e kelo6)
endif()

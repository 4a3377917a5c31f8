# The source folders, lowest first. A folder includes only folders before it (tools/check-includes reads this list).
set(KELO_FOLDERS
    numlib
    platform
    engine/model
    engine/core
    engine/surface
    engine/services
    engine/xmlfiles
    engine/patternio
    engine/explorer
    engine/structures
    engine/processing
    engine/refdb
    engine/structuredb
    engine/simulation
    engine/searchmatch
    engine/fitting
    engine/wholefit
    engine/quant
    engine/stress
    engine/graphics
    engine/overlays
    engine/reports
    engine/indexing
    engine/workspace
    engine/macros
    gui/kit
    gui/core
    gui/services
    gui/mainwindow
    gui/patternio
    gui/processing
    gui/refdb
    gui/searchmatch
    gui/overlays
    gui/fitting
    gui/quant
    gui/stress
    gui/wholefit
    gui/simulation
    gui/indexing
    gui/structures
    gui/structuredb
    gui/reports
    gui/explorer
    gui/preferences
    gui/macros
    gui/xmlbrowser
)

# Folders of programs of their own that the main program shows too. Each includes only numlib and platform, and the
# folders of the main program's windows may include it; it is a library of its own, linked by whoever names it.
set(KELO_STANDALONE_FOLDERS
    xmlbrowser
)

# The few sources that speak with other programs, through local sockets (Qt Network) and D-Bus. They lie in their
# folders but make targets of their own (peers_engine_core), linked with their folders by the programs that need them:
# one without them loads neither library, nor the libraries that those load in turn.
set(KELO_PEER_SOURCES
    src/platform/loginmanager.cpp
    src/engine/core/shell/handover.cpp
    src/engine/workspace/link/talvernlink.cpp
)
list(TRANSFORM KELO_PEER_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)

function(kelo_sources result directory)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${directory}/*.cpp)
    list(REMOVE_ITEM sources ${KELO_PEER_SOURCES})
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

function(kelo_layer_of result folder)
    if(folder MATCHES "^gui/")
        set(${result} gui PARENT_SCOPE)
    else()
        set(${result} engine PARENT_SCOPE)
    endif()
endfunction()

# Links `target` with every folder up to `top`, and with their peer sources unless WITHOUT_PEERS follows, and has it
# wait for the shipped files that those folders read.
function(kelo_link_up_to target top)
    foreach(folder IN LISTS KELO_FOLDERS)
        string(REPLACE "/" "_" name ${folder})
        if(TARGET ${name})
            target_link_libraries(${target} PRIVATE ${name})
        endif()
        if(TARGET peers_${name} AND NOT ARGV2 STREQUAL WITHOUT_PEERS)
            target_link_libraries(${target} PRIVATE peers_${name})
        endif()
        get_property(shipped GLOBAL PROPERTY KELO_SHIPPED_FOR_${name})
        if(shipped)
            add_dependencies(${target} ${shipped})
        endif()
        if(folder STREQUAL top)
            break()
        endif()
    endforeach()
endfunction()

# A program made of the sources in DIRECTORY and the folders UP_TO the given one (all of them by default), with their
# peer sources unless WITHOUT_PEERS is given.
function(kelo_program name)
    cmake_parse_arguments(arg "WITHOUT_PEERS" "DIRECTORY;UP_TO" "" ${ARGN})
    if(NOT arg_UP_TO)
        set(arg_UP_TO ${KELO_TOP_FOLDER})
    endif()
    kelo_sources(sources ${arg_DIRECTORY})
    if(sources)
        add_executable(${name} ${sources})
        kelo_layer_of(layer ${arg_UP_TO})
        kelo_use_layer(${name} ${layer})
        if(arg_WITHOUT_PEERS)
            kelo_link_up_to(${name} ${arg_UP_TO} WITHOUT_PEERS)
        else()
            kelo_link_up_to(${name} ${arg_UP_TO})
        endif()
    endif()
endfunction()

kelo_sources(sources src/numlib)
add_library(numlib SHARED ${sources})
set_target_properties(numlib PROPERTIES OUTPUT_NAME kelo6)
target_compile_options(numlib PRIVATE -O2 -ftree-vectorize -fno-math-errno -fno-semantic-interposition)
target_link_libraries(numlib PRIVATE Eigen3::Eigen Threads::Threads)

# Object libraries, so that a file which only registers something is linked although nothing names it.
foreach(folder IN LISTS KELO_FOLDERS)
    string(REPLACE "/" "_" name ${folder})
    kelo_layer_of(layer ${folder})
    kelo_sources(sources src/${folder})
    if(sources AND NOT TARGET ${name})
        add_library(${name} OBJECT ${sources})
        kelo_use_layer(${name} ${layer})
    endif()
    set(KELO_TOP_FOLDER ${folder})
    if(layer STREQUAL engine)
        set(KELO_TOP_ENGINE_FOLDER ${folder})
    endif()
endforeach()

foreach(folder IN LISTS KELO_FOLDERS)
    set(peers ${KELO_PEER_SOURCES})
    list(FILTER peers INCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/${folder}/")
    if(peers)
        string(REPLACE "/" "_" name ${folder})
        add_library(peers_${name} OBJECT ${peers})
        kelo_use_layer(peers_${name} engine)
        target_link_libraries(peers_${name} PUBLIC Qt6::Network Qt6::DBus)
    endif()
endforeach()

foreach(folder IN LISTS KELO_STANDALONE_FOLDERS)
    kelo_sources(sources src/${folder})
    add_library(${folder} STATIC ${sources})
    kelo_use_layer(${folder} gui)
    # The main program's window of it, in gui/ under the same name.
    string(REPLACE "/" "_" window gui/${folder})
    if(TARGET ${window})
        target_link_libraries(${window} PUBLIC ${folder})
    endif()
endforeach()
# The explorer's preview draws metafiles with the XML browser's player.
target_link_libraries(gui_explorer PUBLIC xmlbrowser)

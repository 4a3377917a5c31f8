# Compiler settings, dependencies and the precompiled headers.

option(KELO_OPTIMISE "Optimise the whole program, not only the numeric library" ON)
option(KELO_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
option(KELO_FUZZ "Build the fuzzing target" OFF)

include(GNUInstallDirs)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})
set(CMAKE_INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
# The programs of the build tree, too, load the library that lies beside them, not the one at the path where they were
# built: a copy of the tree's bin and lib folders runs its own code, and a program copied without its library does not
# start at all. They are linked with the installed search path itself (the tree has the installed layout), so that no
# padding for a later rewrite is left in it: an empty entry there would make the loader search the working folder.
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Network Sql Svg DBus Test)
find_package(Eigen3 REQUIRED NO_MODULE)
find_package(Threads REQUIRED)

find_program(CCACHE ccache)
if(CCACHE)
    # These settings let checkouts in different folders share their results, precompiled headers included.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_DEPEND=1 CCACHE_INODECACHE=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# Designated initialisers may leave fields to their defaults.
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers)
# With optimisation, GCC 12 reports these inside the standard library for correct code.
add_compile_options("$<$<CXX_COMPILER_ID:GNU>:-Wno-restrict;-Wno-maybe-uninitialized;-Wno-array-bounds;-Wno-stringop-overflow>")
add_compile_definitions(_GLIBCXX_ASSERTIONS QT_NO_KEYWORDS)
include_directories(${PROJECT_SOURCE_DIR}/src)

if(KELO_SANITIZE)
    add_compile_options(-g1 -fsanitize=address,undefined -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
    add_library(sanitizer_options STATIC cmake/sanitizeroptions.cpp)
    link_libraries(sanitizer_options)
    add_link_options(LINKER:--undefined=__asan_default_options)
endif()

set(KELO_ENGINE_HEADERS
    <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <numbers> <numeric> <optional> <ranges> <span>
    <vector> <QByteArray> <QColor> <QDateTime> <QDir> <QFile> <QFileInfo> <QFont> <QHash> <QImage> <QList> <QObject>
    <QRectF> <QString> <QStringList> <QVariant>)
set(KELO_GUI_HEADERS ${KELO_ENGINE_HEADERS}
    <QAction> <QApplication> <QBoxLayout> <QCheckBox> <QClipboard> <QComboBox> <QDialog> <QDoubleSpinBox> <QGridLayout>
    <QGroupBox> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMenu> <QPainter> <QPlainTextEdit>
    <QPointer> <QPushButton> <QRadioButton> <QSplitter> <QTabWidget> <QTimer> <QToolButton> <QTreeView> <QTreeWidget>)

# A layer is a set of libraries and options, with a header precompiled once for all the targets that use it.
function(kelo_layer layer)
    cmake_parse_arguments(arg "" "OPTIMISATION" "LIBRARIES;HEADERS" ${ARGN})
    add_library(${layer}_layer INTERFACE)
    target_link_libraries(${layer}_layer INTERFACE ${arg_LIBRARIES})
    if(KELO_OPTIMISE)
        target_compile_options(${layer}_layer INTERFACE ${arg_OPTIMISATION})
    endif()
    file(CONFIGURE OUTPUT ${layer}_pch.cpp CONTENT "")
    add_library(${layer}_pch OBJECT ${PROJECT_BINARY_DIR}/${layer}_pch.cpp)
    target_link_libraries(${layer}_pch PRIVATE ${layer}_layer)
    target_precompile_headers(${layer}_pch PRIVATE ${arg_HEADERS})
endfunction()

function(kelo_use_layer target layer)
    target_link_libraries(${target} PRIVATE ${layer}_layer)
    target_precompile_headers(${target} REUSE_FROM ${layer}_pch)
endfunction()

kelo_layer(engine OPTIMISATION -O2 HEADERS ${KELO_ENGINE_HEADERS}
    LIBRARIES Qt6::Core Qt6::Gui Qt6::Sql Qt6::Svg Threads::Threads)
# Windows spend their time in Qt and in the engine, so little is gained by optimising them hard.
kelo_layer(gui OPTIMISATION -Og HEADERS ${KELO_GUI_HEADERS}
    LIBRARIES Qt6::Widgets Qt6::PrintSupport Qt6::Sql Qt6::Svg Qt6::Network Qt6::DBus Threads::Threads)

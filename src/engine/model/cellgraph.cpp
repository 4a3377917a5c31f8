/*
 * Defines the cell graph's settings, which LoadDefaults restores, and its point list, set name and
 * unread lines, which InitGlobals empties. Each registration copies the current value, so it
 * follows its variable's definition.
 */
#include "engine/model/cellgraph.h"

#include "engine/model/globals.h"
#include "engine/model/strings.h"

namespace kelo {

CellGraphRec::CellGraphRec() : Title(Str::GraphTitleTip), XTitle(Str::XAxisCaption) {}

CellGraphRec CellGraphSet;
const SettingsData resetCellGraph{CellGraphSet};

NumberedList<CellDataRec> CellData;
QString CellDataFile;
const WorkData resetCellData{CellData};
const WorkData resetCellDataFile{CellDataFile};
QStringList CellDataUnread;
const WorkData resetCellDataUnread{CellDataUnread};

} // namespace kelo

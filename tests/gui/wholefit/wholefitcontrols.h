// What the tests of the fitting window share: the structures of the shared data, the mouse on its lists, the window
// over the round-robin pattern and a cell handed over from indexing.
#pragma once

#include "engine/model/peaks.h"
#include "engine/model/wholefit.h"
#include "engine/structures/files/cifreader.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/wholefit.h"
#include "gui/wholefit/indexhandover.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/shareddata.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTest>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace kelo {

/// A structure of the shared data by the name of its CIF.
inline Structure SharedStructure(const QString& name)
{
    return ReadCif(SharedData("structures/" + name + ".cif"), StructRec{}).Value;
}

/// Clicks the heading of a column of a list.
inline void ClickHeading(const QString& name, int column)
{
    auto& list = Find<TableView>(name);
    QHeaderView& header = *list.horizontalHeader();
    list.scrollTo(list.model()->index(0, column));
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                      {header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2});
    Settle();
}

/// The cells of column `column` of a list.
inline QStringList ColumnOf(const QString& name, int column)
{
    QStringList cells;
    for (const TableRow& row : Find<TableView>(name).Shown().Rows)
        cells << row.Cells.value(column);
    return cells;
}

/// The FWHM that phase `phase` takes from the pattern's peaks while its widths are those it joined with.
inline float SeededWidth(int phase)
{
    WPFModel model = CurrentWPFModel;
    model.Global.MaxFWHM = 0;
    const auto fwhm =
        NearestPeakFwhm(CurrentSeedPeaks(model), model.Phases[phase].Model.MaxLine2T, CurrentWPFData().Ka2Lines);
    return fwhm ? float(*fwhm) : DefaultFWHM;
}

/// Double-clicks a cell of a list, as the mouse does.
inline void DoubleClickCell(const QString& name, int row, int column)
{
    auto& list = Find<TableView>(name);
    const QModelIndex cell = list.model()->index(row - 1, column);
    list.scrollTo(cell);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(cell).center());
    Settle();
}

/// The cell of LaB6, a little off, with ten reflections matched to peaks at their places, as indexing hands it over.
inline bool HandOverLab6Cell()
{
    CellRec cell;
    cell.CrystalSystem = CrystalSystem::Cubic;
    cell.Lengths = {4.150F, 4.150F, 4.150F};
    cell.Angles = {90, 90, 90};
    const std::vector<std::array<int, 3>> hkls{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}, {2, 1, 0},
                                               {2, 1, 1}, {2, 2, 0}, {3, 0, 0}, {3, 1, 0}, {3, 1, 1}};
    PeakList.Clear();
    NumberedList<ReflRec> refl;
    for (const auto& hkl : hkls) {
        const double d = 4.1569 / std::sqrt(hkl[0] * hkl[0] + hkl[1] * hkl[1] + hkl[2] * hkl[2]);
        PeakRec& peak = PeakList.Add();
        peak.TwoTheta = float(2 * std::asin(1.5406 / (2 * d)) * 180 / std::numbers::pi);
        peak.Height = 5000;
        peak.Background = 500;
        refl.Add(ReflRec{.H = hkl[0], .K = hkl[1], .L = hkl[2], .PeakIndex = PeakList.Count()});
    }
    return LoadIndexCell(cell, refl, {PeakList, 0.2F, false});
}

/// The fitting window over the round-robin pattern, with the phases of those structure files, on its Phase tab.
inline void OpenOnPhaseTab(const QStringList& structures)
{
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    QStringList files;
    for (const QString& name : structures)
        files << SharedData("structures/" + name + ".cif");
    DropFiles(WindowId::xWhole, files);
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
}

} // namespace kelo

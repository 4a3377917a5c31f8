#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/windows.h"
#include "engine/model/overlays.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/builder/icsdpatterns.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/icsd/icsdlog.h"
#include "gui/kit/controls/fields.h"
#include "gui/mainwindow/panes/toolpane.h"
#include "platform/textfile.h"
#include "structurewindowtest.h"
#include "support/engine/smallicsd.h"
#include "support/gui/mainwindow.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <map>

namespace kelo {
namespace {

/// What the main plot showed each time it was painted.
struct Painted {
    int Overlays = 0;
    int Card = 0;       // the collection code of the first overlay's entry
    bool Curve = false; // the simulated curve beside the pattern
    QString Pattern;    // its title
    QString Caption;    // of the first overlay
    QImage Picture;
};

class PaintWatch : public QObject {
public:
    explicit PaintWatch(ToolPane& pane) : m_pane(pane) { pane.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Seen.push_back({OverlayCount(), OverlayCount() > 0 ? RefOverlay[1].Id.Flags : 0,
                            IsPending(DerivedKind::Simulation), CurrentScan.Title,
                            OverlayCount() > 0 ? RefOverlayCaption(RefOverlay[1], false) : QString(),
                            m_pane.Picture().copy()});
        return false;
    }

    std::vector<Painted> Seen;

private:
    ToolPane& m_pane;
};

TEST_F(StructureWindow, TheCheckOfTheIcsdPatternsShowsEachCardAndBothPatternsOnTheMainPlot)
{
    StartMainWindow();
    const IcsdConversion c = SmallIcsdConversion();
    RefDbPaths.CsdFolder = c.Folder;
    RefDbPaths.IcsdPath = c.IcsdPath;
    BuildIcsdDatabases(c, true);
    CloseIcsd();
    ShowWindow(WindowId::xTrace);

    PaintWatch watch(Find<ToolPane>("wZoom"));
    auto& z = Find<NumberField>("txtZZZ");
    z.setFocus();
    QTest::keyClick(&z, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&z, "pdf");
    QTest::keyClick(&z, Qt::Key_Return);
    Settle();
    CloseIcsd();
    ASSERT_EQ(ReadText(IcsdLogPath()).count("<R%>"), 2);

    // Of the two entries with a card (sodium chloride, periclase), each was drawn alone with its card's pattern, and
    // then with the entry's pattern beside it.
    std::map<std::pair<int, bool>, QImage> shown;
    for (const Painted& p : watch.Seen) {
        if (p.Card == 0)
            continue;
        EXPECT_EQ(p.Overlays, 1) << "the card before is taken off";
        EXPECT_EQ(p.Pattern, p.Caption) << "the pattern is the card's";
        shown.emplace(std::pair(p.Card, p.Curve), p.Picture);
    }
    for (const int code : {99, 60000}) {
        ASSERT_TRUE(shown.contains({code, false})) << code;
        ASSERT_TRUE(shown.contains({code, true})) << code;
        EXPECT_NE(shown.at({code, false}), shown.at({code, true})) << "the entry's curve is drawn";
    }
    EXPECT_NE(shown.at({99, false}), shown.at({60000, false}));
    const auto first = std::ranges::find_if(watch.Seen, [](const Painted& p) { return p.Card == 99; });
    const auto second = std::ranges::find_if(watch.Seen, [](const Painted& p) { return p.Card == 60000; });
    EXPECT_LT(first, second) << "in the order of the collection codes";

    // The last entry stays on the plot: its card, its pattern and the curve calculated again.
    ASSERT_EQ(OverlayCount(), 1);
    EXPECT_EQ(RefOverlay[1].Id.Flags, 60000);
    EXPECT_EQ(CurrentScan.Simulated, Simulation::FromLines);
    EXPECT_TRUE(IsPending(DerivedKind::Simulation));
    CloseWindow(WindowId::xTrace);
    CloseWindow(WindowId::xTrace);
    {
        int a = 0, b = 0, ia = 0, ib = 0;
        for (int i = 0; i < CurrentScan.Counts.Count(); ++i) {
            if (CurrentScan.Counts[i] > a) {
                a = CurrentScan.Counts[i];
                ia = i;
            }
        }
        for (int i = 0; i < UndoCounts.Count(); ++i) {
            if (UndoCounts[i] > b) {
                b = UndoCounts[i];
                ib = i;
            }
        }
        std::printf("max %d at %d, undo %d at %d, n %d %d, lines %d\n", a, ia, b, ib, int(CurrentScan.Counts.Count()),
                    int(UndoCounts.Count()), RefOverlay[1].LineCount());
    }
    Shoot("icsd-check-plot");
}

} // namespace
} // namespace kelo

/*
 * Opens the program's windows one after another, measures what they show and checks that their
 * help leads to the right page. Inspect is the path that each window takes: help first, then the
 * size, then the texts of each visible tab. A modal window holds up the call that opens it, so a
 * repeating timer inspects and rejects it from within the window's own event loop. The timer
 * shares LeftToTheStep and ModalsInspected with the last test, whose steps must clear the first
 * again when they are done.
 */
#include "e2e/startwith.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/helppages.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/viewfile.h"
#include "engine/model/refdatabases.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/filters/fourier.h"
#include "engine/processing/peaks/paints.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "gui/macros/xlist.h"
#include "gui/stress/graphattributes.h"
#include "gui/structuredb/newspacegroup.h"
#include "gui/structuredb/structurelegend.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

namespace kelo {
namespace {

/// That of an old monitor or a small laptop, less its panels; a desktop with a large font comes with a wider one.
const QSize SmallestScreen = qEnvironmentVariable("KELO_LOOK").contains("large") ? QSize{1280, 720} : QSize{1024, 720};

// Checks the buttons that are visible at the moment, nested ones too, since findChildren searches
// the whole tree below the window. Buttons on a tab that is not in front are hidden and passed
// over, which is why Inspect calls this again for each page.
void ExpectLegible(const Window& window)
{
    for (const auto* button : window.findChildren<QAbstractButton*>()) {
        // The steps of a scale of radio buttons need no words.
        if (!button->isVisible() || button->objectName().startsWith("qt_") || button->inherits("QRadioButton") ||
            button->inherits("QTableCornerButton"))
            continue;
        // Joined, so that any one of the three is enough; a button with none of them still passes
        // if it has an icon.
        const QString caption = button->text() + button->toolTip() + button->accessibleName();
        EXPECT_FALSE(caption.isEmpty() && button->icon().isNull()) << button->objectName() << " is blank";
        // One that ignores its own size shortens its text on purpose.
        if (button->icon().isNull() && button->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored) {
            // TextShowMnemonic leaves the ampersand of a shortcut out of the width: "&Save" is
            // measured as "Save". The text is compared with the whole width of the button, its
            // frame included.
            EXPECT_GE(button->width(), button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width())
                << button->objectName() << " is clipped";
        }
    }
}

/// A label of one line shows its text whole, unless it gives way to its neighbours on purpose.
void ExpectLabelsWhole(Window& window)
{
    // The tests' screen is narrower than the smallest one the windows are made for, where a window that the screen
    // bounds would take at least the width that its contents ask.
    const int wanted = std::min(window.sizeHint().width(), SmallestScreen.width());
    // With a size hint of 1100 and a smallest screen of 1024, a window 800 wide grows to 1024,
    // while one that is 1050 wide stays as it is. The height is kept.
    if (window.width() < wanted) {
        window.resize(wanted, window.height());
        // Carries out the pending layout at once, so that the labels are measured at their new
        // width and not at the old one.
        if (window.layout())
            window.layout()->activate();
    }
    for (const auto* label : window.findChildren<QLabel*>()) {
        // Labels that wrap, have several lines or hold markup are left out, because the width of
        // their raw text says nothing about the room they need.
        if (!label->isVisible() || label->wordWrap() || label->text().contains('\n') || label->text().contains('<') ||
            label->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored || label->text().isEmpty())
            continue;
        const int needed = label->fontMetrics().size(Qt::TextShowMnemonic, label->text()).width();
        // QLabel's indent is -1 unless it has been set, and the lower bound of 0 keeps that from
        // adding a pixel. Contents 100 wide with a margin of 2 leave 96.
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
        EXPECT_GE(room, needed) << label->objectName() << " \"" << label->text() << "\" is clipped";
    }
}

/// A number box shows its number whole: a number cut at the edge reads as another one.
void ExpectNumbersWhole(const Window& window)
{
    for (const auto* box : window.findChildren<QAbstractSpinBox*>()) {
        // The number is drawn by the line edit inside the box, so the room is measured there,
        // without the arrows beside it. An empty box has nothing to cut.
        const auto* edit = box->findChild<QLineEdit*>();
        if (!box->isVisible() || !edit || edit->text().isEmpty())
            continue;
        const QMargins margins = edit->textMargins();
        // The contents rectangle leaves out the frame but still includes the text margins, so
        // these are taken off separately.
        const int room = edit->contentsRect().width() - margins.left() - margins.right();
        EXPECT_GE(room, edit->fontMetrics().horizontalAdvance(edit->text()))
            << box->objectName() << " \"" << edit->text() << "\" is cut";
    }
}

// Recognises a Help button by its text, or by its tooltip if it has no text, as with a button that
// shows an icon. Ampersands are stripped so that a shortcut letter does not spoil the comparison.
bool IsHelpButton(const QAbstractButton& button)
{
    return StripAmpersand(button.text()) == StripAmpersand(Str::Help) ||
           (button.text().isEmpty() && button.toolTip() == StripAmpersand(Str::Help));
}

/// F1 and every Help button of the window open the window's own page, and no other.
void ExpectHelpOpens(Window& window)
{
    // Read on the first call and kept for the rest of the run, as this function is called for many
    // windows.
    static const std::vector<HelpPage> pages = ReadHelpPages();
    const int topic = window.HelpTopic();
    // A window whose topic is 0 has no page of its own, and its help is not tried.
    if (topic == 0)
        return;
    const auto page = std::ranges::find(pages, topic, &HelpPage::Topic);
    ASSERT_NE(page, pages.end()) << "no help page " << topic;
    // Compares the first line of the page shown with the title listed for the topic, then closes
    // the help, so that the next way of opening it cannot pass on a window left from the one
    // before. A failed ASSERT leaves this lambda but not the function around it.
    const auto expectPage = [&](const QString& how) {
        Settle();
        Window* help = FindWindow(WindowId::xHelp);
        ASSERT_NE(help, nullptr) << how.toStdString() << " opens no help";
        const auto* browser = help->findChild<QTextBrowser*>("Page");
        EXPECT_EQ(browser->toPlainText().section('\n', 0, 0), page->Title) << how.toStdString();
        help->reject();
        Settle();
    };
    // The window is made the active one before the key is sent, since Qt matches shortcuts against
    // the active window.
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_F1);
    expectPage("F1");
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // findChildren also finds buttons in dialogs that are children of this window; comparing
        // window() leaves those to their own inspection.
        if (button->window() == &window && button->isVisible() && button->isEnabled() && IsHelpButton(*button)) {
            button->click();
            expectPage(button->objectName());
        }
    }
}

void Inspect(Window& window)
{
    SCOPED_TRACE(window.windowTitle().toStdString());
    ExpectHelpOpens(window);
    // Bounding changes a size that is too large in either direction, so equality means that it
    // fits: 1100 x 600 becomes 1024 x 600 on the smaller screen and fails.
    EXPECT_EQ(window.minimumSizeHint().boundedTo(SmallestScreen), window.minimumSizeHint());

    // Number and title together, for example "07-PeakList" for window 7 titled "Peak List": two
    // digits at least, then up to 24 characters without spaces or punctuation.
    const QString name = QString::number(int(window.Id())).rightJustified(2, '0') + '-' +
                         window.windowTitle().remove(QRegularExpression("\\W")).left(24);
    auto* tabs = window.findChild<QTabWidget*>();
    // A window without tabs goes through the loop once, as a single page.
    for (int page = 0; page < (tabs ? tabs->count() : 1); ++page) {
        if (tabs && !tabs->isTabVisible(page))
            continue;
        if (tabs)
            tabs->setCurrentIndex(page);
        // Comes before the checks because ExpectLabelsWhole may widen the window. The page number
        // is the tab's position plus one, so a hidden tab leaves a gap in the numbering.
        Shoot(tabs ? name + '-' + QString::number(page + 1) : name);
        ExpectLegible(window);
        ExpectLabelsWhole(window);
        ExpectNumbersWhole(window);
    }
}

/// A modal window through which a step reaches another, and which the step closes itself.
WindowId LeftToTheStep = WindowId::None;
/// How many modal windows have been looked at.
int ModalsInspected = 0;

/// Answers each modal window after looking at it.
void InspectEachModal(QTimer& modal)
{
    modal.callOnTimeout([] {
        // A modal widget that is not a Window gives null here and is left for the step itself to
        // answer.
        if (auto* window = dynamic_cast<Window*>(QApplication::activeModalWidget());
            window && (LeftToTheStep == WindowId::None || window->Id() != LeftToTheStep)) {
            Inspect(*window);
            ++ModalsInspected;
            // Ends the modal loop, so that the call which opened the window returns and the test
            // goes on.
            window->reject();
        }
    });
    modal.start(10);
}

TEST(EveryWindow, HasItsHelpAndShowsItsTextsWhole)
{
    QTimer modal;
    InspectEachModal(modal);

    // WindowId::None comes after the numbers tried here; numbers without a registered window are
    // skipped before the costlier fresh start.
    for (int number = 0; number < int(WindowId::None); ++number) {
        const auto id = WindowId(number);
        if (!HasWindow(id))
            continue;
        StartWith(Work::Analyses);
        ShowWindow(id);
        if (Window* window = FindWindow(id))
            Inspect(*window);
    }
}

TEST(EveryWindow, ThatAStepOpensShowsItsTextsWhole)
{
    QTimer modal;
    InspectEachModal(modal);

    // Each window is paired with the step that prepares and opens it, for windows that show more
    // once there is something to show.
    const std::pair<WindowId, std::function<void()>> steps[] = {
        {WindowId::xFFT, [] { FFTZoomRange(FFTSpace::Theta); }},
        {WindowId::xArea,
         [] {
             EXPECT_TRUE(MakePaint({27.8F, 28.8F}) && MakePaint({46.6F, 47.5F}));
             ShowWindow(WindowId::xArea);
         }},
        {WindowId::xCSRM,
         [] {
             AutoCalibrate();
             ShowWindow(WindowId::xCSRM);
         }},
        {WindowId::xCData,
         [] {
             ASSERT_FALSE(LoadSGTables(true));
             ASSERT_TRUE(LoadAtomData());
             // With their cell contents, Z and density as a structure file read gives them.
             const auto read = [](Structure s, const QString& formula, int first, int second) {
                 // The structure is taken by value, so these changes touch a copy. The atomic
                 // numbers are set before the cell contents are completed: 11 and 17 for sodium
                 // and chlorine, 13 and 8 for aluminium and oxygen.
                 s.Atoms[1].AtomicNumber = first;
                 s.Atoms[2].AtomicNumber = second;
                 s.Formula = formula;
                 CompleteCellContents(s, false, {});
                 return s;
             };
             CreateGcsd(CsdFile("shots.csd"), 1);
             AddCSDPhase(CsdFile("shots.csd"), read(RockSalt(), "Na Cl", 11, 17), {"Halite", "Na Cl"});
             AddCSDPhase(CsdFile("shots.csd"), read(Corundum(), "Al2 O3", 13, 8), {"Corundum", "Al2 O3"});
             // Set before the window is shown, so that it finds the database just filled.
             RefDbPaths.GcsdFile = "shots.csd";
             ShowWindow(WindowId::xCData);
         }},
        {WindowId::xQuant,
         [] {
             ShowWindow(WindowId::xQuant);
             Click("CalcWTP");
             Click("GraphOK");
         }},
    };
    for (const auto& [id, step] : steps) {
        StartWith(Work::Analyses);
        step();
        Window* window = FindWindow(id);
        // A step that fails an ASSERT returns from its own lambda alone; a window that did not
        // open stops the whole test here.
        ASSERT_NE(window, nullptr) << int(id);
        Inspect(*window);
    }
}

TEST(EveryWindow, ThatAnotherWindowOpensShowsItsTextsWhole)
{
    QTimer modal;
    InspectEachModal(modal);

    const std::pair<const char*, std::function<void()>> steps[] = {
        {"listing filter",
         [] {
             // Tells the timer to pass over xOpen, which would otherwise be rejected before its
             // button could be clicked. The window behind that button is inspected instead.
             LeftToTheStep = WindowId::xOpen;
             InNextDialog([] {
                 Click("OpenMisc");
                 Click("OpenQuit");
             });
             ShowWindow(WindowId::xOpen);
             LeftToTheStep = WindowId::None;
         }},
        {"entry editor",
         [] {
             LeftToTheStep = WindowId::xData;
             InNextDialog([] {
                 Type("DataCard", "99-2425");
                 Press("DataCard", "Return");
                 Click("DataEdit");
                 // Without the question whether to keep the list.
                 FindWindow(WindowId::xData)->QDialog::done(QDialog::Rejected);
             });
             ShowWindow(WindowId::xData);
             LeftToTheStep = WindowId::None;
         }},
        {"removal of a project", [] { RemoveProjectFolder(AddSlash(Scratch())); }},
        {"viewer", [] { Command::ShowViewer({.Path = WriteScratch("notes.txt", "Corundum\r\nZincite\r\n")}); }},
        {"graph attributes",
         [] {
             ShowWindow(WindowId::xGraph);
             OpenGraphAttributes(FindWindow(WindowId::xGraph));
         }},
        {"space-group picker",
         [] {
             ShowWindow(WindowId::xTrace);
             Click("SGPick");
         }},
        {"new space group",
         [] {
             ShowWindow(WindowId::xTrace);
             OpenNewSpaceGroup(225);
         }},
        {"login", [] { Command::AskCredentials("ICSD"); }},
        {"structure colours",
         [] {
             OpenStructureLegend({"Minerals", "Zeolites"});
         }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        StartWith(Work::Analyses);
        // Just one more modal window must have been inspected: no increase means that the step
        // opened none, an increase of two that a second one followed. The window named in
        // LeftToTheStep does not count.
        const int before = ModalsInspected;
        step();
        EXPECT_EQ(ModalsInspected, before + 1);
    }
}

} // namespace
} // namespace kelo

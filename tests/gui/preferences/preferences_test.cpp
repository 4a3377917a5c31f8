/*
 * Works the preferences and colour windows by the names of their controls and checks the outcome
 * in the global settings, the texts of the fields and the settings file. A test puts the globals
 * it relies on into a known state, hands its clicks and typing to InDialog, and looks at the
 * results inside the window or after it has closed. Two helpers carry the common steps: one opens
 * and closes a window around the work, the other sends the settings through the file and back.
 * Prompts take their replies from User(), which must be filled before the click that raises them.
 */
#include "engine/core/changes.h"
#include "engine/core/commands/preferences.h"
#include "engine/core/folders.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/settings/namedsettings.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/model/anodes.h"
#include "engine/model/colortables.h"
#include "engine/model/globals.h"
#include "engine/model/instrument.h"
#include "engine/model/prefs.h"
#include "engine/model/printlayout.h"
#include "platform/numberparse.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// Queues the work first and shows the window second, since the queued step has to be waiting when
// the window opens. A failed ASSERT inside the work leaves only the work: QuitOK is still clicked,
// so the window does not stay open.
void InDialog(WindowId window, const std::function<void()>& work)
{
    InNextDialog([&] {
        work();
        Click("QuitOK");
    });
    ShowWindow(window);
}

// Imitates a restart by writing the settings, resetting memory and reading the file. Without
// LoadDefaults in between, a setting that the file lacks would keep its value in memory and pass
// unnoticed.
void ExpectTheSameAfterARestart()
{
    const QStringList before = SettingsLines();
    WriteSettings();
    LoadDefaults();
    ReadSettings();
    const QStringList after = SettingsLines();
    // Equal lengths are required before the loop, which indexes both lists with the same number;
    // comparing line by line then names the setting that differs.
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype line = 0; line < after.size(); ++line)
        EXPECT_EQ(after[line], before[line]);
}

} // namespace

TEST(Preferences, EveryCheckBoxChangesASettingThatSurvivesARestart)
{
    InDialog(WindowId::xSetup, [] {
        for (const QCheckBox* box : OpenWindows().back()->findChildren<QCheckBox*>()) {
            // Taken anew for each box, so that a box has to change something by itself and cannot
            // pass on the change made by the one before.
            const QStringList before = SettingsLines();
            Click(box->objectName());
            EXPECT_NE(SettingsLines(), before) << box->text();
        }
    });
    // By now the boxes have been switched from their starting state, so a setting missing from the
    // file would come back as its default and show up here.
    ExpectTheSameAfterARestart();
}

TEST(Preferences, EveryOptionAndListChangesASettingThatSurvivesARestart)
{
    InDialog(WindowId::xSetup, [] {
        const Window& window = *OpenWindows().back();
        for (const QRadioButton* option : window.findChildren<QRadioButton*>()) {
            // The ruler's unit is not kept: each run starts with the one of the interface's language.
            if (option->isChecked() || !option->isEnabled() || option->objectName().startsWith("optUnit"))
                continue;
            const QStringList before = SettingsLines();
            Click(option->objectName());
            EXPECT_NE(SettingsLines(), before) << option->objectName().toStdString();
        }
        // The last entry serves as the new choice, which counts as a change only if it is not the
        // current one already.
        for (const QString name : {"AnodeList", "fwList", "LogFile", "AutoLoad"}) {
            const auto& list = Find<QComboBox>(name);
            const QStringList before = SettingsLines();
            Pick(name, list.itemText(list.count() - 1));
            EXPECT_NE(SettingsLines(), before) << name.toStdString();
        }
    });
    ExpectTheSameAfterARestart();
}

TEST(Preferences, TheLimitsOfEveryFieldSurviveARestart)
{
    // The limits are kept as text because they are typed into the fields just as a user would type
    // them.
    struct Typed {
        const char* Field;
        const char* Lowest;
        const char* Highest;
    };
    const Typed fields[] = {
        {"Energy", "1", "89.5"},  {"DSpace", "1", "10"},      {"txtKeV", "0", "999"},    {"txtMAM", "0", "999"},
        {"DeadTime", "0", "500"}, {"gRadius", "50", "10000"}, {"txtFWHM", "0", "5"},     {"txtPKFW", "0.5", "2"},
        {"txtBall", "0.5", "2"},  {"Digits(0)", "2", "4"},    {"Digits(1)", "3", "5"},   {"Digits(2)", "0", "2"},
        {"Digits(3)", "0", "2"},  {"Digits(4)", "1", "4"},    {"Digits(5)", "1", "2"},   {"TextOff", "-99", "99"},
        {"Margins(0)", "0", "2"}, {"Margins(3)", "0", "2"},   {"PageFont", "6", "14"},   {"Err2T", "0.05", "2"},
        {"FWHMExp", "1", "3"},    {"DataEdit", "0", "99"},    {"txtCut", "0", "50"},     {"Shorten", "0", "999"},
        {"Marker", "1", "50"},    {"txtNum", "0", "100"},     {"Offset", "-150", "150"},
    };
    // Runs the table twice, with a pointer to member choosing the column: DeadTime gets 0 in the
    // first pass and 500 in the second. Each pass starts from the defaults. A reader stricter than
    // the field would turn a limit into the default, and the comparison would show it.
    for (const auto limit : {&Typed::Lowest, &Typed::Highest}) {
        LoadDefaults();
        InDialog(WindowId::xSetup, [&] {
            for (const Typed& field : fields)
                Type(field.Field, field.*limit);
        });
        // The helper reports the same source lines in both passes, so the trace tells which pass
        // failed.
        SCOPED_TRACE(limit == &Typed::Lowest ? "lowest" : "highest");
        ExpectTheSameAfterARestart();
    }
}

TEST(Preferences, TheCaptionsOfTheMiscNumbersKeepClearOfTheirBoxes)
{
    InDialog(WindowId::xSetup, [] {
        // The page is turned and the events are settled first, because the positions measured
        // below are those of the finished layout.
        Find<QTabWidget>("Tabs").setCurrentIndex(3);
        Settle();
        for (const char* name : {"Err2T", "FWHMExp", "DataEdit", "Shorten"}) {
            QWidget& field = Find(name);
            const QLabel* caption = nullptr;
            // The caption is found through its buddy, the field it belongs to, so the test does
            // not depend on the caption's wording.
            for (const QLabel* label : field.window()->findChildren<QLabel*>())
                caption = label->buddy() == &field ? label : caption;
            ASSERT_TRUE(caption) << name;
            // Measures where the text ends and not where the label ends, as a label can be wider
            // than its text. Both positions are mapped to the window so that they can be
            // subtracted.
            const int textEnd = caption->mapTo(field.window(), caption->contentsRect().topLeft()).x() +
                                caption->fontMetrics().horizontalAdvance(caption->text());
            const int gap = field.mapTo(field.window(), QPoint()).x() - textEnd;
            // The least gap is one and a half average characters in whole pixels: with a width of
            // 7 it is 7 * 3 / 2 = 10.
            EXPECT_GE(gap, caption->fontMetrics().averageCharWidth() * 3 / 2)
                << name << ": " << caption->text().toStdString();
        }
    });
}

TEST(Preferences, TheVerticalOffsetOfLabelsIsKeptWithinItsLimits)
{
    InDialog(WindowId::xSetup, [] {
        // This field moves a number beyond its limits to the nearest limit, 200 to 150 and -500 to
        // -150, whereas TextOff refuses such a number and keeps the old one.
        Type("Offset", "200");
        EXPECT_EQ(Prefs.LabelOffset, 150);
        Type("Offset", "-500");
        EXPECT_EQ(Prefs.LabelOffset, -150);
    });
}

TEST(Preferences, EachTypedNumberIsTakenOnlyWithinItsLimitsAndLeastStep)
{
    // Known starting values let a refused number be told from an accepted one, since a refusal
    // must leave exactly these in place.
    Prefs.EdxAngle = 20;
    Prefs.WdxDSpacing = 2;
    Prefs.MarkerHeight = 7;
    Prefs.XmlPointsPerTag = 10;
    Prefs.ScherrerK = 0.9f;
    // Profile 0 is the constant width, so InstrumentFWHM(40) below returns ConstantFWHM whatever
    // the angle.
    FwhmCurveIndex = 0;
    InDialog(WindowId::xSetup, [] {
        Type("Energy", "20.005"); // a digit beyond the hundredths moves nothing
        EXPECT_FLOAT_EQ(Prefs.EdxAngle, 20);
        Type("Energy", "2.5");
        EXPECT_FLOAT_EQ(Prefs.EdxAngle, 2.5);
        Type("Energy", "-3");
        EXPECT_FLOAT_EQ(Prefs.EdxAngle, 2.5);
        // A change of 0.00005 is too small for the spacing to take. The float comparison would
        // notice it, as its tolerance near 2 is about a millionth.
        Type("DSpace", "2.00005");
        EXPECT_FLOAT_EQ(Prefs.WdxDSpacing, 2);
        // An angle, a spacing or a constant width that the axes, the widths and the settings file would take for
        // the default is not taken either: the field shows what stays in use.
        Type("Energy", "0.5");
        EXPECT_FLOAT_EQ(Prefs.EdxAngle, 2.5);
        EXPECT_EQ(TextOf("Energy"), "2.5");
        Type("DSpace", "0.5");
        EXPECT_FLOAT_EQ(Prefs.WdxDSpacing, 2);
        EXPECT_EQ(TextOf("DSpace"), "2.0000");
        // Too large a width is not refused but lowered to the limit of 5, and the width in use at
        // an angle follows it.
        Type("txtFWHM", "5.5");
        EXPECT_FLOAT_EQ(ConstantFWHM, 5);
        EXPECT_FLOAT_EQ(InstrumentFWHM(40), 5);
        // Differs from 0.9 by only 0.0005, which is below the least step of this field.
        Type("txtBall", "0.9005");
        EXPECT_FLOAT_EQ(Prefs.ScherrerK, 0.9f);

        // Any radius below the least real one stands for an unknown one; only one too large is refused.
        Type("gRadius", "-5");
        EXPECT_FLOAT_EQ(Prefs.GonioRadius, -5);
        EXPECT_EQ(TextOf("gRadius"), "?");
        Type("gRadius", "20000");
        EXPECT_FLOAT_EQ(Prefs.GonioRadius, -5);

        // These two keep a rejected text as typed, where the others show the setting again.
        Type("Marker", "0");
        EXPECT_EQ(Prefs.MarkerHeight, 7);
        EXPECT_EQ(TextOf("Marker"), "0");
        Type("txtNum", "101");
        EXPECT_EQ(Prefs.XmlPointsPerTag, 10);
        EXPECT_EQ(TextOf("txtNum"), "101");
    });
}

TEST(Preferences, TheSpacingAndTheConstantWidthShowFewerOrMoreDecimalsOnceTyped)
{
    // The fields have two ways of showing a number. On opening, up to four decimals appear without
    // trailing zeros; after typing, the spacing has exactly four and the width two.
    Prefs.WdxDSpacing = 2.013f;
    ConstantFWHM = 0.1f;
    InDialog(WindowId::xSetup, [] {
        EXPECT_EQ(TextOf("DSpace"), "2.013");
        EXPECT_EQ(TextOf("txtFWHM"), "0.1");
        Type("DSpace", "2.5");
        EXPECT_EQ(TextOf("DSpace"), "2.5000");
        Type("txtFWHM", "0.12345");
        // The typed digits are stored in full even though the field then shows only 0.12.
        EXPECT_FLOAT_EQ(ConstantFWHM, 0.12345f);
        EXPECT_EQ(TextOf("txtFWHM"), "0.12");
    });
    // Opening the window again returns to the first form: 2.5 loses its zeros, and the stored
    // 0.12345 appears as 0.1235, which shows that the rounding to 0.12 touched only the text.
    InDialog(WindowId::xSetup, [] {
        EXPECT_EQ(TextOf("DSpace"), "2.5");
        EXPECT_EQ(TextOf("txtFWHM"), "0.1235");
    });
}

TEST(Preferences, AWholeNumberIsRoundedBeforeItsLimitsJudgeIt)
{
    // The lower limits of Marker and PageFont are 1 and 6. Judged before rounding, 0.6 and 5.6
    // would be refused and the old 7 and 9 would remain; rounded first, they become 1 and 6 and
    // are accepted.
    Prefs.MarkerHeight = 7;
    Prefs.PrintCopies = 3;
    Prefs.CurrentPageLayout().FontSize = 9;
    InDialog(WindowId::xSetup, [] {
        Type("Marker", "0.6");
        Type("Copies", "0.6");
        Type("PageFont", "5.6");
        EXPECT_EQ((std::array{Prefs.MarkerHeight, Prefs.PrintCopies, Prefs.CurrentPageLayout().FontSize}),
                  (std::array{1, 1, 6}));
    });
}

TEST(Preferences, ADecimalPlaceTypedBeyondItsLimitsShowsTheLimitWhileStillTyping)
{
    Prefs.DecimalPlaces.DSpacing = 4;
    InDialog(WindowId::xSetup, [] {
        Find<QTabWidget>("Tabs").setCurrentIndex(2);
        auto& field = Find<QAbstractSpinBox>("Digits(1)");
        // Sends the keys without leaving the field and checks that the focus is still there, so
        // the correction must have come during typing and not on leaving. Ctrl+A selects the old
        // digit so that the new one replaces it.
        const auto typed = [&field](const QString& text) {
            field.setFocus();
            QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(&field, text);
            Settle();
            EXPECT_TRUE(field.hasFocus());
        };
        // Digits(1) allows 3 to 5, so 9 becomes 5 and 0 becomes 3. The 4 comes last to show that a
        // number within the limits is still taken after two corrections.
        const struct {
            QString Typed;
            int Stored;
        } cases[] = {{"9", 5}, {"0", 3}, {"4", 4}};
        for (const auto& c : cases) {
            typed(c.Typed);
            EXPECT_EQ(Prefs.DecimalPlaces.DSpacing, c.Stored) << c.Typed.toStdString();
            EXPECT_EQ(field.text(), QString::number(c.Stored)) << c.Typed.toStdString();
        }
        field.clearFocus();
    });
}

TEST(Preferences, EqualGradientColoursArePartedWhenShownAndWhenPainted)
{
    // With the fade switched off, the colours must be parted all the same. The second one is moved
    // to light blue, while the first stays as chosen.
    WindowColors.GraphFade = false;
    WindowColors.GraphFadeColor1 = WindowColors.GraphFadeColor2 = Colors::Black;
    InDialog(WindowId::xSetup, [] {
        EXPECT_EQ(WindowColors.GraphFadeColor2, Colors::LightBlue); // shown so on opening
        Find<QTabWidget>("Tabs").setCurrentIndex(0);
        WindowColors.GraphFadeColor2 = Colors::Black; // as when chosen equal to the first
        Notify(Changed::Appearance);
        // repaint() paints at once, but only a visible widget, so the page is turned first. The
        // colour was set behind the window's back, which leaves the painting to part the pair
        // again.
        Find<QWidget>("PicBox").repaint();
        EXPECT_EQ(WindowColors.GraphFadeColor2, Colors::LightBlue);
        EXPECT_EQ(WindowColors.GraphFadeColor1, Colors::Black);
    });
}

TEST(Preferences, AValueThatNoListHoldsLeavesTheOthersAlone)
{
    // Valid indexes end at Count() - 1, so no entry of the list matches this one. KeepOverlays is
    // the witness that opening and closing the window changes nothing else, and no message may
    // appear.
    FwhmCurveIndex = InstrumentProfiles.Count() + 3; // as from a settings set without its display file
    Prefs.KeepOverlays = false;
    InDialog(WindowId::xSetup, [] {
        Click("Tabs");
        EXPECT_FALSE(IsEnabled("EraseOK"));
    });
    EXPECT_EQ(User().Messages, QStringList());
    EXPECT_FALSE(Prefs.KeepOverlays);
}

TEST(Preferences, AStoredValueBeyondItsFieldIsReadAsItsDefault)
{
    const PrefsRec defaults;
    // These values lie outside what the fields accept, such as an angle of 0.5 below the least of
    // 1 and a font size of 15 above the greatest of 14.
    Prefs.EdxAngle = 0.5F;
    Prefs.WdxDSpacing = 50;
    Prefs.ScherrerK = 2.5F;
    Prefs.AreaWidthFactor = 0.3F;
    Prefs.CurrentPageLayout().FontSize = 15;
    WriteSettings();
    // Replaces the values in memory with valid ones that are not the defaults. If reading merely
    // skipped a bad entry, the angle would stay at 30; it has to be set to the default of 20.
    Prefs.EdxAngle = 30;
    Prefs.WdxDSpacing = 3;
    Prefs.ScherrerK = 1.5F;
    Prefs.AreaWidthFactor = 1.5F;
    Prefs.CurrentPageLayout().FontSize = 12;
    ReadSettings();

    EXPECT_EQ(Prefs.EdxAngle, defaults.EdxAngle);
    EXPECT_EQ(Prefs.WdxDSpacing, defaults.WdxDSpacing);
    EXPECT_EQ(Prefs.ScherrerK, defaults.ScherrerK);
    EXPECT_EQ(Prefs.AreaWidthFactor, defaults.AreaWidthFactor);
    EXPECT_EQ(Prefs.CurrentPageLayout().FontSize, 9);
    InDialog(WindowId::xSetup, [] {
        EXPECT_EQ(TextOf("Energy"), "20.0");
        EXPECT_EQ(TextOf("txtBall"), "0.9");
        EXPECT_EQ(TextOf("PageFont"), "9");
    });
}

TEST(Preferences, ThePlotFontIsMarkedAsTheDefaultWhenItIsTheFaceOfTheWindows)
{
    const QString windows = QApplication::font().family();
    // An empty name stands for the windows' own face, so it must be shown just like that face
    // chosen by name.
    for (const QString& chosen : {QString(), windows}) {
        FontSet[PageFontUse::Report].Name = chosen;
        InDialog(WindowId::xSetup, [&] { EXPECT_EQ(TextOf("FontID"), windows + "(Default)") << chosen.toStdString(); });
    }
    FontSet[PageFontUse::Report].Name = "Courier";
    InDialog(WindowId::xSetup, [] { EXPECT_EQ(TextOf("FontID"), "Courier"); });
}

TEST(Preferences, MarginsAreStoredInTwipsForEachOrientation)
{
    InDialog(WindowId::xSetup, [] {
        // Inches are in use here, at 1440 twips each: 1.5 gives 2160, and 3 is cut to the limit of
        // 2, giving 2880.
        Type("Margins(0)", "1.5");
        Type("Margins(1)", "3");
        EXPECT_EQ(TextOf("Margins(1)"), "2.0");
        // From here on the fields are in centimetres, where 3 is within the limit: 3 / 2.54 * 1440
        // is 1701 twips when rounded.
        Click("optUnit(1)");
        Type("Margins(2)", "3");
        Shoot("preferences-report");
        // Turns to the other orientation, whose margin was not touched by the typing: 1.587 cm is
        // its 900 twips, or 0.625 inch.
        Click("PageOrnt(0)");
        EXPECT_EQ(TextOf("Margins(2)"), "1.587");
    });
    EXPECT_EQ(Prefs.PageLayout[1].Margins, (std::array{2160, 2880, 1701, 900}));
}

TEST(Preferences, ANumberTypedBeyondItsLimitsLeavesTheOneBefore)
{
    // Typed a key at a time, 11 begins with a 1 that is a wavelength, 0.6 with a 0 that is an extra width, 95 with an
    // angle of 9 and -100 with an offset of -10.
    Prefs.WaveLine = AnodeLine::KAlpha1;
    Prefs.EdxAngle = 20;
    Prefs.TextOffset = 5;
    InDialog(WindowId::xSetup, [] {
        Pick("AnodeList", "Cu");
        Type("Lambda(0)", "1.5406");
        EXPECT_FLOAT_EQ(AnodeTable[0].KAlpha1, 1.5406F);
        EXPECT_FLOAT_EQ(Lambda(), 1.5406F);
        // The pointer to member names the part of the anode record that a field edits, so one loop
        // can compare the stored number and the shown text for different fields.
        const struct {
            const char* Field;
            const char* Typed;
            float AnodeRec::*Value;
            // The order of the rows matters for Lambda(5): 0.5 is accepted and becomes the value
            // that must remain when 0.6 is refused in the next row.
            float Kept;
        } refused[] = {
            {"Lambda(0)", "11", &AnodeRec::KAlpha1, 1.5406F}, {"Lambda(1)", "0.04", &AnodeRec::KAlpha2, 1.54439F},
            {"Lambda(4)", "0.5", &AnodeRec::Ratio, 2},        {"Lambda(5)", "0.5", &AnodeRec::Extra, 0.5F},
            {"Lambda(5)", "0.6", &AnodeRec::Extra, 0.5F},
        };
        for (const auto& [field, typed, value, kept] : refused) {
            Type(field, typed);
            EXPECT_FLOAT_EQ(AnodeTable[0].*value, kept) << field << " " << typed;
            EXPECT_FLOAT_EQ(float(Val(TextOf(field))), kept) << field << " " << typed;
        }
        EXPECT_FLOAT_EQ(Lambda(), 1.5406F);
        Type("Energy", "95");
        EXPECT_FLOAT_EQ(Prefs.EdxAngle, 20);
        Type("TextOff", "-100");
        EXPECT_EQ(Prefs.TextOffset, 5);
        // The limit itself is still accepted, which places the refusal exactly between -99 and
        // -100.
        Type("TextOff", "-99");
        EXPECT_EQ(Prefs.TextOffset, -99);

        Pick("AnodeList", "Mo");
        // The wavelength and the chosen line are both disturbed so that AnodeOK has something to
        // put back: 0.7093 for Mo and KAlpha1 as the line in use.
        Type("Lambda(0)", "0.8");
        Click("DspWave(3)");
        Click("AnodeOK");
        EXPECT_FLOAT_EQ(AnodeTable[1].KAlpha1, 0.7093F);
        EXPECT_EQ(Prefs.WaveLine, AnodeLine::KAlpha1);
        EXPECT_FLOAT_EQ(Lambda(), 0.7093F);
    });
}

TEST(Preferences, TheUserAnodeHasOneWavelengthAndTheListsFollowIt)
{
    // Records the wavelength at the moment of the notice. Ending at 1.79 shows that the new value
    // was already in place when the listeners were told.
    float listedFor = 0;
    const Subscription list(Changed::Wavelength, [&] { listedFor = Lambda(); });
    InDialog(WindowId::xSetup, [] {
        Pick("AnodeList", "US");
        Type("Lambda(0)", "1.79");
        // The user anode has a single wavelength, so the fourth field repeats the first and cannot
        // be edited.
        EXPECT_EQ(TextOf("Lambda(3)"), "1.79");
        EXPECT_FALSE(IsEnabled("Lambda(3)"));
        Shoot("preferences-instrument");
        Pick("fwList", "Diffractometer");
        Click("ViewCurve");
        Shoot("preferences-curve");
    });
    EXPECT_EQ(listedFor, 1.79F);
}

TEST(Preferences, ShowingOtherSettingsPutsTheGoniometerBackInPlaceOfTheWidthCurve)
{
    // The set named Other is saved with curve 1, and the current settings go back to curve 0, so
    // that picking Other really changes the curve.
    FwhmCurveIndex = 1;
    ASSERT_TRUE(SaveSettingsTo(UserFolder + "Other.ini"));
    FwhmCurveIndex = 0;
    InDialog(WindowId::xSetup, [] {
        const auto& graph = Find<QWidget>("CurvePanel");
        // Can be called in either state, as the button is clicked only while the graph is hidden.
        // A failed ASSERT in here ends this helper but not the test.
        const auto showCurve = [&graph] {
            Pick("fwList", "Diffractometer");
            if (!!graph.isHidden())
                Click("ViewCurve");
            ASSERT_TRUE(!graph.isHidden());
        };
        showCurve();
        // Taking over a whole set closes the graph, whereas changing one unrelated setting further
        // down must leave it open.
        Pick("sList", "Other");
        EXPECT_EQ(TextOf("fwList"), "Diffractometer");
        EXPECT_FALSE(!graph.isHidden()) << "a named set";
        showCurve();
        Click("dCheck(3)");
        EXPECT_TRUE(!graph.isHidden()) << "another setting";
    });
}

TEST(Preferences, TheWidthCurveButtonsFollowTheChosenCurve)
{
    InDialog(WindowId::xSetup, [] {
        // isHidden() reports the widget's own state; isVisible() would also be false for a widget
        // on a page that is not in front.
        const auto& view = Find<QWidget>("ViewCurve");
        const auto& graph = Find<QWidget>("CurvePanel");
        Pick("fwList", "Diffractometer");
        EXPECT_FALSE(view.isHidden());
        EXPECT_FALSE(IsEnabled("txtFWHM"));
        EXPECT_FALSE(IsEnabled("EraseOK")) << "a built-in curve";
        Click("ViewCurve");
        EXPECT_FALSE(graph.isHidden());

        // The graph is still open at this point, so choosing the constant width has to hide it
        // along with its button. The name is trimmed to match the text in the list.
        Pick("fwList", InstrumentProfiles[0].ProfileName.trimmed());
        EXPECT_TRUE(view.isHidden()) << "a constant width has no curve to view";
        EXPECT_TRUE(graph.isHidden());
        EXPECT_TRUE(IsEnabled("txtFWHM"));
        EXPECT_FALSE(IsEnabled("EraseOK"));
    });
}

TEST(Preferences, CtrlTabTurnsToTheNextPageWhereverTheFocusIs)
{
    InDialog(WindowId::xSetup, [] {
        const auto& pages = Find<QTabWidget>("Tabs");
        // Counts from whichever page is in front: starting at 2, the four presses lead to 3, 0, 1
        // and 2.
        const int first = pages.currentIndex();
        Press("sList", "Ctrl+Tab");
        EXPECT_EQ(pages.currentIndex(), (first + 1) % 4);
        Press("QuitOK", "Ctrl+Tab");
        EXPECT_EQ(pages.currentIndex(), (first + 2) % 4);
        // QTabWidget handles Ctrl+Tab itself, so a press on it checks that the page turns once and
        // not twice.
        Press("Tabs", "Ctrl+Tab");
        EXPECT_EQ(pages.currentIndex(), (first + 3) % 4);
        Press("Tabs", "Ctrl+Tab");
        EXPECT_EQ(pages.currentIndex(), first) << "after the last page the first";
    });
}

TEST(Preferences, ANamedSetAndThenTheCurrentSettingsRestoreEverything)
{
    InDialog(WindowId::xSetup, [] {
        // Beyond the limit of 2, so the set is saved with 2, which is what the field shows when
        // Wide is picked later.
        Type("Err2T", "5");
        Shoot("preferences-misc");
        User().Texts = {"Wide"};
        Click("SaveOK");
        Click("HomeOK");
        Click("dCheck(3)");
        Shoot("preferences-display");
        // Taken after further changes made since saving, so it stands for the settings in use and
        // not for the saved set. Deleting the set in use must return to exactly these lines.
        const QStringList current = SettingsLines();

        Pick("sList", "Wide");
        EXPECT_EQ(TextOf("Err2T"), "2.0");
        Click("KillOK");
        EXPECT_EQ(SettingsLines(), current);
        EXPECT_FALSE(QFile::exists(UserFolder + "Wide.ini"));
    });
}

// The set in use, saved under another name, is in use under that name: leaving it keeps the program's own set.
TEST(Preferences, ANamedSetSavedAgainUnderANewNameLeavesTheCurrentSettingsToComeBackTo)
{
    // The site name marks whose settings are in use: the file holds "Wide lab" and memory "Own
    // lab". If saving under the second name replaced the settings kept aside, "Wide lab" would
    // come back at the end.
    Prefs.SiteName = "Wide lab";
    ASSERT_TRUE(SaveSettingsTo(UserFolder + "Wide.ini"));
    Prefs.SiteName = "Own lab";
    InDialog(WindowId::xSetup, [] {
        Pick("sList", "Wide");
        User().Texts = {"Wider"};
        Click("SaveOK");
        EXPECT_EQ(Find<QComboBox>("sList").currentText(), "Wider");
        EXPECT_TRUE(Find<QWidget>("KillOK").isEnabled());
        // The leading space belongs to the text of the entry, and Pick is given it as it stands.
        Pick("sList", " [Current Settings]");
        EXPECT_EQ(TextOf("Where"), "Own lab");
    });
    EXPECT_EQ(Prefs.SiteName, "Own lab");
}

TEST(Preferences, TheCurrentSettingsOfAProjectTakeNothingOverFromANamedSet)
{
    ASSERT_TRUE(SetupFolders("clays"));
    // Changes a plain setting, an anode and the number of profiles, because each is held in a
    // different global and could be left behind separately.
    Prefs.SiteName = "Elsewhere";
    AnodeTable[0].KAlpha1 = 1.5F;
    InstrumentProfiles.push_back({});
    ASSERT_TRUE(SaveSettingsTo(UserFolder + "Other.ini"));
    // Undone in memory after saving, so that only the file holds these values and finding them
    // later means they leaked from it.
    Prefs.SiteName.clear();
    AnodeTable[0].KAlpha1 = 1.54F;
    InstrumentProfiles.resize(BuiltInProfileCount);

    InDialog(WindowId::xSetup, [] {
        Pick("sList", "Other");
        // Confirms that the set really took effect; without this, the return to the current
        // settings would have nothing to prove.
        EXPECT_EQ(TextOf("Lambda(0)"), "1.5");
        Pick("sList", " [Current Settings]");
    });
    EXPECT_EQ(Prefs.SiteName, "");
    EXPECT_EQ(AnodeTable[0].KAlpha1, 1.54F);
    EXPECT_EQ(InstrumentProfiles.Count(), BuiltInProfileCount);
}

TEST(Preferences, ThePrintedPlotKeepsItsMarginsWhenCentimetresAreForgotten)
{
    // The margin is held in the unit in use, so it is multiplied into twips to compare it across
    // units. One twip of difference is allowed for rounding.
    const auto marginTwips = [] { return PrintLayout.MarginLeft * float(TwipsPerUnit()); };
    const float before = marginTwips();
    InDialog(WindowId::xSetup, [] { Click("optUnit(1)"); });
    WriteSettings();
    ReadSettings();
    EXPECT_NEAR(marginTwips(), before, 1) << "read back in centimetres";

    // The right click asks before resetting, so the answer has to be waiting.
    User().Answers = {Answer::Ok};
    InDialog(WindowId::xSetup, [] { RightClick("HomeOK"); });
    EXPECT_EQ(Prefs.PageUnits, PageUnit::Inch);
    EXPECT_NEAR(marginTwips(), before, 1) << "after resetting all";

    LoadDefaults();
    ReadSettings();
    EXPECT_NEAR(marginTwips(), before, 1) << "after a restart";
}

TEST(ColorEditor, AChangeIsUndoneAndASchemeComesBack)
{
    int repaints = 0;
    const Subscription plot(Changed::Appearance, [&] { ++repaints; });
    InDialog(WindowId::xColor, [&] {
        // A reference into the live palette, so the later checks see each change, while the
        // original is a copy to compare the undo with.
        ColorRef& markers = DisplayColors.Palette[PlotColor::PeakMarkers];
        const ColorRef original = markers;
        Pick("cList", "Peak Markers");
        Click("cReady(17)");
        EXPECT_EQ(markers, MakeRgb(255, 0, 0));
        // Exactly one notice: choosing an entry in the list must not cause a repaint, only the new
        // colour.
        EXPECT_EQ(repaints, 1);
        Shoot("colors");

        User().Answers = {Answer::Yes};
        RightClick("cUser(1)");
        EXPECT_EQ(BytesOf(ProgFileName("cs1")).size(), 1250);
        // The undo comes between storing the scheme and loading it; otherwise the markers would
        // still be red and loading would prove nothing.
        Click("cUndo");
        EXPECT_EQ(markers, original);
        Click("cUser(1)");
        EXPECT_EQ(markers, MakeRgb(255, 0, 0));
    });
}

TEST(ColorEditor, ThePageDefaultsSetOnlyThePatternEntriesOfThePalettesInUse)
{
    // In black and white both palettes are in use, so both must change. They are filled with an
    // odd colour first, which shows afterwards the entries that were left alone.
    PrintLayout.PrintColorMode = PrintColoring::BlackAndWhite;
    for (PlotPalette* palette : {&PrintColors.Grey, &PrintColors.Color})
        palette->Entries.fill(MakeRgb(1, 2, 3));
    // InDialog does not fit here because the window is opened by the command and not by
    // ShowWindow.
    InNextDialog([] {
        EXPECT_FALSE(IsEnabled("cHome(1)"));
        Click("cHome(0)");
        Click("QuitOK");
    });
    Command::EditPrintColors();

    for (const PlotPalette* palette : {&PrintColors.Grey, &PrintColors.Color}) {
        EXPECT_EQ(palette->Entries[1], MakeRgb(255, 255, 255));
        EXPECT_EQ(palette->Entries[13], MakeRgb(0, 0, 0));
        EXPECT_EQ(palette->Entries[14], MakeRgb(1, 2, 3)) << "left as it was";
        EXPECT_EQ(palette->Entries[15], MakeRgb(1, 2, 3));
    }
    EXPECT_EQ(PrintColors.Grey.Entries[5], MakeRgb(238, 238, 238));
    EXPECT_EQ(PrintColors.Color.Entries[0], MakeRgb(255, 0, 0));

    PrintLayout.PrintColorMode = PrintColoring::GreyScale;
    // The first half left defaults in this palette, so it is filled again; in grey scale it must
    // come through untouched.
    PrintColors.Color.Entries.fill(MakeRgb(1, 2, 3));
    InNextDialog([] {
        Click("cHome(0)");
        Click("QuitOK");
    });
    Command::EditPrintColors();
    EXPECT_EQ(PrintColors.Color.Entries[0], MakeRgb(1, 2, 3)) << "the colour palette is not in use";
}

} // namespace kelo

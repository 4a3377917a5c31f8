/*
 * Drives the window kit through small windows made for the purpose: bound fields, commands, window
 * sizes and places, wrapping rows, labels, the status line, lists, dialogs and the launch log. The
 * windows hold references to data owned by the test or its fixture, so input changes the data, and
 * a change made directly in the data reaches the controls after a Notify. Tests find controls by
 * object name and act on them through the driver, with Settle where pending events have to run
 * first. Dialogs hold up their opener, so what is to happen inside one is queued with InNextDialog
 * before it opens. Windows are discarded before the fixture's data go, and changed
 * application-wide settings such as font and palette are put back.
 */
#include "engine/core/status.h"
#include "engine/model/formplaces.h"
#include "engine/model/prefs.h"
#include "engine/services/files/logfile.h"
#include "engine/surface/style.h"
#include "gui/kit/lists/listwindow.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"
#include "support/gui/driver.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// The entry of FormPlaces that most of these windows share. A window's stored position is looked
// up by this number, so a test can set the entry beforehand or expect a reopened window where the
// last one was left.
constexpr int TestPlace = 100;

// The order counts: option buttons are numbered from 0 in the order of their captions, so
// "Outline(1)" stores Square.
enum class Shape { Round, Square };

// The data behind ParameterWindow and RefineWindow. The controls write straight into it and do not
// work on a copy, so it has to outlive the windows.
struct Parameters {
    float Sigmas = 3;
    int Points = 7;
    // Ticking "Flag" gives the value 4 here, as the 4 passed to Bit is a mask and not the position
    // of a bit, which would give 16.
    unsigned Flags = 0;
    Shape Outline = Shape::Round;
    // The answer that ParameterWindow gives when asked whether it may close; false keeps it open.
    bool MayClose = true;
};

// Outlives each test. With no handler its button is disabled; a test that sets a handler has to
// clear it again, since the handler may refer to the test's own variables.
Action<> TestCommand{"TestCommand"};

// One window with a control of each common sort: a masked number, a stepped number, a tick box,
// option buttons that depend on another field, and a button tied to a command.
class ParameterWindow : public ToolWindow {
public:
    // The lambdas in the layout capture the reference parameter by reference, which binds them to
    // the caller's object itself, so they stay valid after the constructor returns and for as long
    // as that object lives.
    explicit ParameterWindow(Parameters& data) : ToolWindow(WindowId::None, "Parameters", TestPlace), m_data(data)
    {
        // Points steps by 2 from 5 to 9 and wraps, so from 7 the Up key gives 9 and then 5. The
        // outline buttons are enabled while Flags is not zero, which in this window means while
        // the box is ticked.
        SetLayout(Column{
            Form{{QString("Sigmas"), Number("Sigmas", data.Sigmas).Range(0, 99).Mask("#0.00")},
                 {QString("Points"), Number("Points", data.Points).Range(5, 9).Spin(2).Wrap()},
                 Check("Flag", "Flag", Bit(data.Flags, 4))},
            Options("Outline", {"Round", "Square"}, data.Outline).EnabledIf([&data] { return data.Flags != 0; }),
            Row{Button("Run", "Run", TestCommand).OnRightClick([&data] { data.Sigmas = 1; }), CloseButton()},
        });
    }

private:
    // Asked on each way of closing that the tests use, the close button and Esc; the data decide
    // at that moment, so a test can change the answer while the window is open.
    bool QueryUnload(bool) override { return m_data.MayClose; }

    // Not owned; the same object that the controls are bound to.
    Parameters& m_data;
};

// Guards the reading of a float through a Bound of double. A plain conversion of 999.99F gives
// 999.98999..., which would show up as extra digits; Get has to return the double nearest to the
// number as typed.
TEST(Bound, ASingleShowsTheNumberThatWasTyped)
{
    float value = 999.99F;
    const Bound<double> bound(value);
    EXPECT_EQ(bound.Get(), 999.99);
    EXPECT_EQ(FormatNum(bound.Get(), 5), "999.99");
    // The way back rounds to the nearest float, so the stored value equals the float literal
    // exactly and the comparison needs no tolerance.
    bound.Set(62.857);
    EXPECT_EQ(value, 62.857F);
}

// Describes a list bound to names: Fill builds the whole table from the strings as they stand at
// the call, and OnDelete changes them. Both lambdas keep a reference, so names has to outlive
// every list made from this content.
ListContent NameList(QStringList& names)
{
    return {.Fill =
                [&names] {
                    // Column 0 holds the running number and column 1 the name, which is why the
                    // tests read and click column 1.
                    Table table{.Columns = {{"#"}, {"Name", Align::Left}}};
                    for (const QString& name : names)
                        table.AddRow({QString::number(table.RowCount() + 1), name});
                    return table;
                },
            .Follows = Changed::Peaks,
            .OnDelete =
                [&names](const QList<int>& rows) {
                    // List rows count from 1 and the strings from 0: deleting row 3 removes index
                    // 2. At least one row has to be given, as first() needs an element.
                    names.removeAt(rows.first() - 1);
                    // The list follows Changed::Peaks, so this is what makes it fill itself again.
                    // Without it the deleted name would stay on show.
                    Notify(Changed::Peaks);
                }};
}

// A list window over a few names. Tests that need several selected rows, dragging or moving pass a
// ListContent of their own, usually NameList with a member or two changed.
class NameWindow : public ListWindow {
public:
    // A content without a Fill function counts as not given, and the plain list of names is used
    // in its place.
    explicit NameWindow(QStringList& names, ListContent content = {})
        : ListWindow(WindowId::None, "Names", TestPlace, content.Fill ? content : NameList(names), SideList::Peaks)
    {
        SetButtons({CloseButton(), EraseButton()});
    }
};

/// A window of two pages, the second a list of names in which a name stays chosen.
class PagesWindow : public ToolWindow {
public:
    // Both arguments are kept by reference: a test changes the names or the chosen one while the
    // window is open and then notifies.
    PagesWindow(QStringList& names, const QString& chosen) : ToolWindow(WindowId::None, "Pages", TestPlace)
    {
        ListContent content = NameList(names);
        // Rows count from 1, so "Calcite" at index 1 gives row 2. A name that is not in the list
        // gives -1 + 1 = 0, which is no row.
        content.CurrentRow = [&names, &chosen] { return int(names.indexOf(chosen)) + 1; };
        // The page "Form" comes first and is the one shown on opening, so the list on the second
        // page starts out hidden.
        SetLayout(
            Column{Tabs("Tabs", {{"Form", Label("Note", QString("Names"))}, {"Names", ListView("pList", content)}})});
    }
};

/// A window with a narrow drop-down list.
class ChoiceWindow : public ToolWindow {
public:
    // Public, so that the test can measure this very text in the font of the opened list.
    static constexpr const char* Longest = "A rather long entry that a narrow box would cut";

    ChoiceWindow() : ToolWindow(WindowId::None, "Choice", TestPlace)
    {
        // The width of 6 keeps the box itself narrower than the long entry; without it the box
        // might grow to fit and the test would show nothing.
        SetLayout(Column{Choice("Narrow", QStringList{"Short", Longest}, m_chosen).Width(6)});
    }

private:
    // Index of the chosen entry. At 0 the box shows "Short", and the long entry is seen in the
    // opened list alone.
    int m_chosen = 0;
};

/// A folder whose name is longer than the window need be.
class FolderWindow : public ToolWindow {
public:
    // Compared with both the label's text and its tip, so it has to be the exact string that the
    // label is given.
    static constexpr const char* Folder = "/home/someone/measurements/2026/december/the long series/sample ten/";

    FolderWindow() : ToolWindow(WindowId::None, "Folder", TestPlace)
    {
        // The label takes the width that the button leaves, and being elided it does not force its
        // full text width on the window.
        SetLayout(Column{Row{Button("Pick", "Pick", [] {}), Grow(Label("Path", QString(Folder)).Elided())}});
        Sizable(200, 60);
    }
};

/// As large as its controls, with more buttons in a row than a screen has room for.
class ManyButtonsWindow : public ToolWindow {
public:
    // No call of Sizable, so the window takes its size from its controls. The sixteen captions in
    // one row have to be wider than the screen, which the test asserts before it checks anything
    // else.
    ManyButtonsWindow() : ToolWindow(WindowId::None, "Many buttons", TestPlace)
    {
        std::vector<Item> buttons;
        for (int i = 0; i < 16; ++i)
            buttons.emplace_back(Button(QString("Button%1").arg(i), QString("Button number %1").arg(i), [] {}));
        // The label under the wrapping row shows whether the window reserved the height of all the
        // lines: if it did not, the label would overlap the buttons or be cut off.
        SetLayout(Column{Wrap(buttons), Label("Below", "Below the buttons")});
    }
};

/// A read-out whose text turns light blue while a switch is on.
class TintWindow : public ToolWindow {
public:
    // The colour is a function and not a fixed value, so it is worked out afresh when the controls
    // refresh. NoColor leaves the label with the look's own text colour, the same as "Plain". A
    // click flips the caller's bool.
    explicit TintWindow(bool& on) : ToolWindow(WindowId::None, "Tint", TestPlace)
    {
        SetLayout(
            Column{Label("Plain", "Plain").Framed(), Label("Tinted", "Tinted")
                                                         .Framed()
                                                         .TextColor([&on] { return on ? Colors::LightBlue : NoColor; })
                                                         .OnClick([&on] { on = !on; })});
    }
};

/// A message with an ampersand: in a wrapped label, a computed one and an elided one, and in plain labels beside them.
class MessageWindow : public ToolWindow {
public:
    static constexpr const char* Text = "Counts Changed by the LP & Absorption Correction After the Fit";

    MessageWindow() : ToolWindow(WindowId::None, "Message", TestPlace)
    {
        // Makes the label to compare against: a bare QLabel outside the kit's own handling of
        // text, with the format fixed to plain text so that Qt does not guess whether it is rich
        // text.
        const auto plain = [](const char* name, bool wrapped) {
            auto* label = new QLabel(Text);
            label->setObjectName(name);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(wrapped);
            return label;
        };
        // Each kit label has a bare one laid out in the same way: "PlainMessage" wraps as
        // "Message" does, and "PlainLine" stays on one line as "Computed" and "Elided" do.
        SetLayout(Column{Label("Message", QString(Text)).Wrapped(), plain("PlainMessage", true),
                         Label("Computed", [] { return QString(Text); }), Label("Elided", QString(Text)).Elided(),
                         plain("PlainLine", false)});
    }
};

/// A sizable window whose first size is too small for its texts, which may still be cut when it is made narrower.
class StatusWindow : public ToolWindow {
public:
    // NoPlace means that no stored position or size is used, so each opening counts as a first
    // one.
    StatusWindow() : ToolWindow(WindowId::None, "Status", NoPlace)
    {
        std::vector<Item> panels;
        for (const QString text : {"Total Area = 1114438 (5567)", "Residual Error of Fit = 7.76%"}) {
            // The panel is added to the list after it is named, so the count is 0 and then 1, and
            // the names are Panel1 and Panel2.
            auto& panel = Label(QString("Panel%1").arg(CountOf(panels) + 1), text).Framed();
            // Takes away the minimum that the text would impose. It lets the user narrow the
            // window later, and it also means that the first size has to look at the texts
            // themselves.
            panel.setMinimumWidth(1);
            panels.emplace_back(panel);
        }
        SetLayout(Row(panels));
        // Far too small for the two texts on purpose, so that the first opening has to enlarge it.
        Sizable(40, 20);
    }
};

/// A window whose openings go into the activity log.
class LoggedWindow : public ToolWindow {
public:
    LoggedWindow() : ToolWindow(WindowId::None, "Logged Window", NoPlace)
    {
        // Asks for a line in the log at each opening; StatusWindow, which does not call this,
        // leaves none.
        LogsLaunch();
        SetLayout(Column{CloseButton()});
    }
};

/// The window that owns the others.
class Frame : public Window {
public:
    // Has a number field but no default button, so a Return typed here has nothing of its own to
    // press.
    Frame() : Window(Kind::Frame, WindowId::xMain, "Frame", NoPlace) { SetLayout(Column{Number("Points", m_points)}); }

private:
    int m_points = 5;
};

// Both buttons close it. Its size is fixed, in contrast to Notes, which has the same buttons.
class Question : public Dialog {
public:
    Question() : Dialog(WindowId::None, "Question") { SetLayout(Row{OkButton("Yes"), CancelButton("No")}); }
};

/// A dialog whose one button is far narrower than its title.
class Confirmation : public Dialog {
public:
    // The long title and the short button make the title bar the part that needs the most width.
    Confirmation() : Dialog(WindowId::None, "Remove the Background of Every Pattern Before the Search?")
    {
        SetLayout(Column{OkButton("Yes")});
    }
};

// Sizable to 200 by 120, the size that the font test expects to see scaled, and the reason why the
// status line shows the resizing tip while it is open.
class Notes : public Dialog {
public:
    Notes() : Dialog(WindowId::None, "Notes")
    {
        SetLayout(Row{OkButton("Yes"), CancelButton("No")});
        Sizable(200, 120);
    }
};

/// A window whose default button counts its runs, and one that asks a question first.
class RefineWindow : public ToolWindow {
public:
    // Each press of "Refine", by mouse or by Return, adds one to runs. "Ask" does not return until
    // the question is closed, so a test has to queue the answer before it clicks.
    RefineWindow(Parameters& data, int& runs) : ToolWindow(WindowId::None, "Refine", TestPlace)
    {
        SetLayout(Column{
            Number("Sigmas", data.Sigmas),
            Row{Button("Refine", "Refine", [&runs] { ++runs; }).Default(),
                Button("Ask", "Ask", [] { OpenWindow<Question>(); })},
        });
    }
};

// Sends the key to the native window and not to a widget, so it takes the path of a real key press
// and the focus decides who gets it. The flag marks an automatic repeat, which is how a key held
// down arrives.
void SendKey(QWidget& window, QEvent::Type type, Qt::Key key, bool repeated)
{
    QTest::simulateEvent(window.windowHandle(), type == QEvent::KeyPress, key, {}, {}, repeated);
    Settle();
}

// Sends one mouse event to the middle of a control with a time of the caller's choosing, which the
// usual click helpers do not offer. A release carries no pressed buttons, as in a real one.
void SendMouse(QWidget& control, QEvent::Type type, quint64 time)
{
    const QPoint middle = control.rect().center();
    QMouseEvent event(type, middle, control.mapToGlobal(middle), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
    // In milliseconds. The test of double clicks sets its events 60, 120 and 2000 apart, so the
    // outcome rests on these numbers and not on the speed of the machine.
    event.setTimestamp(time);
    QCoreApplication::sendEvent(&control, &event);
    Settle();
}

// Each test gets a new fixture, so changes to the data do not carry over to the next test; global
// state does.
class Kit : public testing::Test {
protected:
    void TearDown() override { DiscardWindows(); } // Before the data that they are bound to.

    Parameters m_data;
    // Rows 1 to 3 of the lists. Many tests count on this order and on there being three.
    QStringList m_names{"Quartz", "Calcite", "Halite"};
};

} // namespace

// Return in a field must not close the window, as no button is the default here. Shift+Tab from
// the first field goes round to the last control, the close button, and there Return does press
// it.
TEST_F(Kit, EnterPressesTheButtonThatTheKeyboardHasReached)
{
    OpenWindow<ParameterWindow>(m_data);
    Press("Sigmas", "Return");
    Press("Sigmas", "Shift+Tab");
    ASSERT_TRUE(Find("QuitOK").hasFocus());
    Press("QuitOK", "Return");
    EXPECT_TRUE(OpenWindows().empty());
}

// A number out of range leaves the data alone, and the field goes back to the last good value in
// its mask: 4.5 shows as "4.50" after -2 is refused.
TEST_F(Kit, ANumberIsStoredOnlyWithinItsRange)
{
    OpenWindow<ParameterWindow>(m_data);
    Type("Sigmas", "4.5");
    EXPECT_EQ(m_data.Sigmas, 4.5F);
    Type("Sigmas", "-2");
    EXPECT_EQ(TextOf("Sigmas"), "4.50");

    // From 7 up to 9, the top of the range, and then round to 5.
    Press("Points", "Up");
    EXPECT_EQ(m_data.Points, 9);
    Press("Points", "Up");
    EXPECT_EQ(m_data.Points, 5);
}

// Covers both directions: a click changes the data and enables what depends on them, and a change
// made in the data shows in the field.
TEST_F(Kit, ControlsFollowTheData)
{
    OpenWindow<ParameterWindow>(m_data);
    EXPECT_FALSE(IsEnabled("Outline(1)"));
    Click("Flag");
    Click("Outline(1)");
    Shoot("kit-fields");
    EXPECT_EQ(m_data.Flags, 4U);
    EXPECT_EQ(m_data.Outline, Shape::Square);
    EXPECT_FALSE(Find<QRadioButton>("Outline(0)").isChecked());

    // An assignment to the struct is not noticed by itself; the field reads it when the Notify
    // comes.
    m_data.Points = 5;
    Notify(Changed::Settings);
    EXPECT_EQ(TextOf("Points"), "5");
}

TEST_F(Kit, AButtonFollowsItsCommand)
{
    OpenWindow<ParameterWindow>(m_data);
    EXPECT_FALSE(IsEnabled("Run"));

    int runs = 0;
    // The condition turns false as soon as the handler has run once, so the button has to switch
    // itself off after the click.
    TestCommand.Handle([&] { ++runs; }).EnabledIf([&] { return runs == 0; });
    Notify(Changed::Settings);
    // The right click changes Sigmas with no Notify from the test, so the kit itself has to
    // refresh the controls after running the handler.
    RightClick("Run");
    EXPECT_EQ(TextOf("Sigmas"), "1.00");
    Click("Run");
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(IsEnabled("Run"));
    // The handler refers to the local runs, and the command outlives this test, so both functions
    // have to go before the test returns.
    TestCommand.Handle({}).EnabledIf({});
}

// A second opening finds the window that is already there, and the position of a closed one is
// kept for its next opening.
TEST_F(Kit, AWindowOpensOnceMayRefuseToCloseAndComesBackInPlace)
{
    OpenWindow<ParameterWindow>(m_data);
    OpenWindow<ParameterWindow>(m_data);
    ASSERT_EQ(OpenWindows().size(), 1U);
    OpenWindows()[0]->move(120, 80);

    // The refusal has to be tried first: once the window has closed there is nothing left to ask.
    // The second attempt uses Esc, so both ways of closing are covered.
    m_data.MayClose = false;
    Click("QuitOK");
    ASSERT_EQ(OpenWindows().size(), 1U);
    m_data.MayClose = true;
    Press("Flag", "Esc");
    ASSERT_TRUE(OpenWindows().empty());

    OpenWindow<ParameterWindow>(m_data);
    EXPECT_EQ(OpenWindows()[0]->pos(), QPoint(120, 80));
}

// The size asked for is 40 by 20, but both texts have to be readable in full at first.
TEST_F(Kit, ASizableWindowFirstOpensLargeEnoughForItsTexts)
{
    OpenWindow<StatusWindow>();
    for (const QString name : {"Panel1", "Panel2"}) {
        const auto& panel = Find<QLabel>(name);
        EXPECT_GE(panel.width(), panel.fontMetrics().horizontalAdvance(panel.text())) << name.toStdString();
    }
    // The enlarged size is a first size and not a minimum: there must be room left to make the
    // window narrower.
    EXPECT_LT(OpenWindows()[0]->minimumSizeHint().width(), OpenWindows()[0]->width());
}

TEST_F(Kit, AWindowAsLargeAsItsControlsThatTheyWouldMakeWiderThanTheScreenTakesTheScreensWidth)
{
    OpenWindow<ManyButtonsWindow>();
    Settle();
    QWidget& window = *OpenWindows()[0];
    const int screen = window.screen()->availableGeometry().width();
    // The precondition: laid out in one row the buttons would not fit. On a screen wide enough for
    // all of them the rest would prove nothing, so the test stops here.
    ASSERT_GT(window.layout()->totalSizeHint().width(), screen);
    EXPECT_LE(window.width(), screen);
    const QRect inside = window.rect();
    // Has to match the number of buttons that ManyButtonsWindow makes. Each has to lie inside the
    // window and be at least as wide as its caption asks.
    for (int i = 0; i < 16; ++i) {
        const auto& button = Find<QPushButton>(QString("Button%1").arg(i));
        EXPECT_TRUE(inside.contains(button.geometry())) << i;
        EXPECT_GE(button.width(), button.sizeHint().width()) << i;
    }
    const auto& below = Find<QLabel>("Below");
    // Button15 is the last one and so lies in the lowest line; the label has to begin beneath it
    // and still end inside the window.
    EXPECT_GT(below.y(), Find<QPushButton>("Button15").geometry().bottom());
    EXPECT_LE(below.geometry().bottom(), inside.bottom());
}

TEST_F(Kit, ADialogAsLargeAsItsControlsIsAsWideAsItsTitleBarNeeds)
{
    // Queued before the opening below, which does not return until "Yes" is clicked.
    InNextDialog([] {
        const QWidget& dialog = *QApplication::activeModalWidget();
        EXPECT_GE(dialog.width(), TitleBarWidth(dialog, dialog.windowTitle()));
        // Shows that the title set the width: the button alone would need less than half of it.
        EXPECT_GT(dialog.width(), 2 * Find<QPushButton>("Yes").sizeHint().width());
        Click("Yes");
    });
    OpenWindow<Confirmation>();
}

TEST_F(Kit, ASizableWindowFirstOpensInProportionToALargeFont)
{
    // The font belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const QFont usual = QApplication::font();
    for (const double scale : {1.0, 1.5}) {
        // First sizes are chosen for a font of 9 points, whatever the desktop's own font is.
        QFont font = usual;
        // 9 points leave the size at 200 by 120; 13.5 points have to give 300 by 180.
        font.setPointSizeF(9 * scale);
        QApplication::setFont(font);
        QSize opened;
        // The size is read while the dialog is still open, since after the click on "No" there is
        // no window left to measure.
        InNextDialog([&opened] {
            opened = OpenWindows().back()->size();
            Click("No");
        });
        OpenWindow<Notes>();
        EXPECT_EQ(opened, QSize(200, 120) * scale) << scale;
    }
    QApplication::setFont(usual);
}

TEST_F(Kit, ANarrowDropDownListShowsItsLongestEntryWhole)
{
    OpenWindow<ChoiceWindow>();
    auto& box = Find<QComboBox>("Narrow");
    // A style whose drop-down lists are only as wide as their boxes.
    const std::unique_ptr<QStyle> style(QStyleFactory::create("Windows"));
    // A widget does not take ownership of a style set on it, so the pointer above keeps it alive.
    box.setStyle(style.get());
    box.showPopup();
    ASSERT_TRUE(box.view()->isVisible());
    const int longest = box.view()->fontMetrics().horizontalAdvance(ChoiceWindow::Longest);
    // Confirms that the box is too narrow for the entry, so that the wide list in the next check
    // is due to the kit.
    EXPECT_LT(box.width(), longest);
    EXPECT_GT(box.view()->width(), longest);
    box.hidePopup();
    // The box lives until TearDown, but the style is destroyed when this function ends; without
    // this line the box would be left with a dangling style.
    box.setStyle(nullptr);
}

TEST_F(Kit, AnElidedLabelLetsTheWindowBeNarrowerThanItsTextAndShowsTheTextWholeInItsTip)
{
    OpenWindow<FolderWindow>();
    auto& label = Find<QLabel>("Path");
    QWidget& window = *label.window();
    // The width of the text uncut, in the label's own font.
    const int whole = label.fontMetrics().horizontalAdvance(FolderWindow::Folder);
    EXPECT_LT(window.minimumSizeHint().width(), whole);
    window.resize(window.minimumSizeHint().width(), window.height());
    Settle();
    EXPECT_NE(label.text(), FolderWindow::Folder);
    // The cut is made in the middle: the start and the end of the path both stay readable.
    EXPECT_TRUE(label.text().startsWith("/ho") && label.text().endsWith("n/")) << qPrintable(label.text());
    EXPECT_EQ(label.toolTip(), FolderWindow::Folder);
    // The extra 200 leave room for the button and the margins beside the whole text. With the text
    // shown in full, the tip has nothing to add and has to go.
    window.resize(whole + 200, window.height());
    Settle();
    EXPECT_EQ(label.text(), FolderWindow::Folder);
    EXPECT_TRUE(label.toolTip().isEmpty());
}

TEST_F(Kit, AWrappingRowLiesAsARowWhereItHasRoomAndGoesOnInLinesBelowWhereItHasNot)
{
    // Fills a widget with the same items either as a plain row or as a wrapping one, and returns
    // the child widgets so that those at equal positions in the two lists can be compared.
    const auto build = [](QWidget& widget, bool wraps) {
        std::vector<Item> items;
        for (const char* caption : {"First button", "Second", "A rather longer third button"})
            items.emplace_back(new QPushButton(caption));
        // Puts the stretch between the second and the third button, to check that spare width goes
        // to the same place in both kinds of row.
        items.insert(items.begin() + 2, Stretch{});
        items.emplace_back(new QLineEdit);
        LayOut(widget, Column{wraps ? Item(Wrap(items)) : Item(Row(items)), Stretch{}}, 4);
        return widget.findChildren<QWidget*>();
    };
    QWidget row, wrap;
    const QList<QWidget*> rowParts = build(row, false), parts = build(wrap, true);
    row.show();
    wrap.show();
    // The preferred width, the smallest that a plain row can take, and one with 150 to spare. At
    // all three the wrapping row has to match the plain one exactly.
    for (const int width : {row.sizeHint().width(), row.minimumSizeHint().width(), row.sizeHint().width() + 150}) {
        row.resize(width, 100);
        wrap.resize(width, 100);
        Settle();
        for (int i = 0; i < parts.size(); ++i)
            EXPECT_EQ(parts[i]->geometry(), rowParts[i]->geometry()) << width << ' ' << i;
    }

    EXPECT_LT(wrap.minimumSizeHint().width(), row.minimumSizeHint().width() * 2 / 3);
    // 40 less than the plain row can shrink to, so the items cannot stay in one line.
    const int narrow = row.minimumSizeHint().width() - 40;
    wrap.resize(narrow, 200);
    Settle();
    const QRect first = parts[0]->geometry(), second = parts[1]->geometry(), third = parts[2]->geometry();
    EXPECT_EQ(second.top(), first.top());
    EXPECT_GT(third.top(), first.bottom()) << "the third button goes on in a line below";
    // No item may be squeezed below its minimum or stick out on the right, in whichever line it
    // lies.
    for (QWidget* part : parts) {
        EXPECT_GE(part->width(), part->minimumSizeHint().width()) << qPrintable(part->metaObject()->className());
        EXPECT_LE(part->geometry().right(), narrow) << qPrintable(part->metaObject()->className());
    }
    EXPECT_GE(third.width(), parts[2]->sizeHint().width()) << "its text whole";
    // The layout has to report the height of all its lines for this width; what encloses it relies
    // on that figure to make room.
    EXPECT_GT(wrap.layout()->heightForWidth(narrow), row.sizeHint().height());
    EXPECT_GT(wrap.height(), third.bottom()) << "the widget has grown to take the lines";
}

TEST_F(Kit, AWrappingRowThatGoesOnInLinesKeepsThemClearOfWhatLiesBelowInAWindowAndInASplitter)
{
    // A window made as small as it goes, and one part of a splitter whose divider is dragged as far as it goes: the
    // lines of buttons keep the height they need, and the widget below starts below the last of them.
    const auto build = [](QWidget& widget, bool split) {
        std::vector<Item> items;
        for (const char* caption : {"First button", "Second", "A rather longer third button", "Fourth"})
            items.emplace_back(new QPushButton(caption));
        auto* below = new QLabel("Below the buttons");
        below->setFrameStyle(QFrame::Box);
        // Gives the label below a height worth defending, so that a lack of space shows up as an
        // overlap or as fewer than 60 pixels.
        below->setMinimumHeight(60);
        const Item lines = Column{Wrap(items), Grow(below)};
        LayOut(widget, split ? Column{Split(Qt::Vertical, new QLabel("Above"), lines)} : Column{lines}, 4);
        return std::pair(widget.findChildren<QPushButton*>(), below);
    };
    for (const bool split : {false, true}) {
        QWidget window;
        // Button and label positions are relative to their parent, so the comparisons below hold
        // because the two lie in the same widget, with a splitter or without.
        const auto [buttons, below] = build(window, split);
        window.show();
        // The smallest width forces the buttons onto several lines; the height is still ample
        // here.
        window.resize(window.minimumSizeHint().width(), 400);
        Settle();
        if (auto* splitter = window.findChild<QSplitter*>())
            splitter->setSizes({1000, 1});
        // A height of 1 asks for the impossible; the window has to stop at the minimum that its
        // lines need.
        window.resize(window.width(), 1);
        Settle();
        int bottom = 0;
        for (const QPushButton* button : buttons)
            bottom = std::max(bottom, button->geometry().bottom());
        // Makes sure that the buttons did wrap. In a single line the checks after this one would
        // pass without testing anything.
        EXPECT_GT(buttons.back()->geometry().top(), buttons.front()->geometry().bottom()) << split;
        EXPECT_GT(below->geometry().top(), bottom) << (split ? "in a splitter" : "in a window");
        EXPECT_GE(below->height(), 60) << split;
        EXPECT_GE(window.height(), window.minimumHeight()) << split;
    }
}

TEST_F(Kit, ALabelTakesTheColourOfItsDataLegibleInEveryLook)
{
    bool on = false;
    OpenWindow<TintWindow>(on);
    const auto textColor = [](const char* name) { return Find<QLabel>(name).palette().color(QPalette::WindowText); };
    // Compares grey values: against the dark ground used below, whose grey is 30, a text needs a
    // grey above 130. QPalette() takes the application's colours, so the measure follows the look
    // in force.
    const auto standsOut = [](const QColor& color) {
        return std::abs(qGray(color.rgb()) - qGray(QPalette().color(QPalette::Base).rgb())) > 100;
    };
    EXPECT_EQ(textColor("Tinted"), textColor("Plain"));
    Click("Tinted");
    EXPECT_EQ(textColor("Tinted"), Legible(ToQColor(Colors::LightBlue)));
    EXPECT_TRUE(standsOut(textColor("Tinted")));

    // A dark look: the blue is lightened until it reads on the dark ground, and the window's own colour follows.
    const QPalette look = QApplication::palette();
    const QColor ground(30, 30, 32), text(230, 230, 230);
    // The arguments are, in order, window text, button, light, dark, mid, text, bright text, base
    // and window.
    QPalette dark(text, QColor(45, 45, 48), QColor(70, 70, 72), QColor(20, 20, 22), QColor(38, 38, 40), text, text,
                  ground, QColor(45, 45, 48));
    QApplication::setPalette(dark);
    // The label's colour was worked out for the former look, so it has to be computed again
    // against the new ground.
    RefreshControls();
    EXPECT_NE(textColor("Tinted"), ToQColor(Colors::LightBlue));
    EXPECT_TRUE(standsOut(textColor("Tinted"))) << textColor("Tinted").name().toStdString();
    // Switched off again, the label has to take the text colour of the dark look and not one
    // remembered from the former look.
    Click("Tinted");
    EXPECT_EQ(textColor("Tinted"), text);
    QApplication::setPalette(look);
}

// A wrapped, computed or elided label holds a message, a name or a status, whose "&" is a character of it, not the
// mark of a shortcut letter: it shows as in a label that has no shortcut, where a caption's "&" underlined the
// letter after it and was not shown.
TEST_F(Kit, AMessageLabelShowsTheAmpersandOfItsText)
{
    OpenWindow<MessageWindow>();
    // A wrapped label is paired with a wrapped one and single lines with the single line, since a
    // different line break alone would make the pictures differ.
    const std::vector<std::pair<const char*, const char*>> shown{
        {"Message", "PlainMessage"}, {"Computed", "PlainLine"}, {"Elided", "PlainLine"}};
    for (const auto& [name, plainName] : shown) {
        auto& label = Find<QLabel>(name);
        auto& plain = Find<QLabel>(plainName);
        // Pictures of different size are never equal, so both labels get the same one, with the
        // height of two lines for the wrapped pair.
        for (QLabel* each : {&label, &plain})
            each->setFixedSize(500, 2 * each->fontMetrics().height());
        Settle();
        // Compares what is drawn. The text property would hold the same string whether or not the
        // ampersand is visible.
        EXPECT_EQ(label.grab().toImage(), plain.grab().toImage()) << name;
    }
}

TEST_F(Kit, AWindowThatCanBeSizedSaysSoOnTheStatusLineAndADialogLeavesTheIdleHint)
{
    const QString tip = "Tip: you can resize this dialog if desired";
    // Clears what an earlier test left, so that a tip found below comes from this one.
    ResetStatusLine();
    OpenWindow<ParameterWindow>(m_data);
    Settle();
    EXPECT_NE(StatusLine().Text, tip) << "A window of fixed size";
    OpenWindow<StatusWindow>();
    Settle();
    EXPECT_EQ(StatusLine().Text, tip);
    // Overwrites the tip, so that finding it again shows that the second opening of the same
    // window wrote it anew.
    ShowStatus(Status::Plain, "Peaks found");
    OpenWindow<StatusWindow>();
    EXPECT_EQ(StatusLine().Text, tip) << "Brought to the front";
    // The window has to be gone, so that the next opening makes a new one and does not just raise
    // the old.
    DiscardWindows();
    // What the opener says right after the window opens stays, as a tool's tip after its window.
    OpenWindow<StatusWindow>();
    ShowStatus(Status::Transient, "Magnify on Mouse");
    Settle();
    EXPECT_EQ(StatusLine().Text, "Magnify on Mouse");
    DiscardWindows();

    for (const bool sizable : {false, true}) {
        ShowStatus(Status::Plain, "Peaks found");
        // Has to be captured inside the dialog: closing it sets the status line to the idle hint,
        // whatever stood there before.
        QString whileOpen;
        InNextDialog([&whileOpen] {
            whileOpen = StatusLine().Text;
            Click("Yes");
        });
        sizable ? OpenWindow<Notes>() : OpenWindow<Question>();
        // A dialog of fixed size leaves the earlier message alone while it is open; a sizable one
        // replaces it with the tip.
        EXPECT_EQ(whileOpen, sizable ? tip : "Peaks found") << sizable;
        EXPECT_EQ(StatusLine().Text, IdleHint()) << sizable;
        EXPECT_EQ(StatusLine().Tone, StatusTone::Idle) << sizable;
    }
}

TEST_F(Kit, AWindowStoredOnAVanishedMonitorComesBackToTheScreen)
{
    // Written before the window opens, as the stored place is read on opening. It lies far to the
    // right of any screen, as if a monitor there had been unplugged.
    FormPlaces[TestPlace] = {.Left = 900000, .Top = 300, .Width = 3000, .Height = 3000};
    OpenWindow<ParameterWindow>(m_data);
    // screenAt gives null for a point that is on no screen, so this asks that the upper left
    // corner be back in view.
    EXPECT_NE(QGuiApplication::screenAt(OpenWindows()[0]->pos()), nullptr);
}

TEST_F(Kit, AListFollowsItsDataRollsUpAndDocks)
{
    OpenWindow<NameWindow>(m_names);
    // A view may ask for the data of an invalid index, and the model has to answer with an empty
    // value instead of reading a row.
    EXPECT_FALSE(Find<TableView>("pList").model()->data({}).isValid());
    ClickRow("pList", 3);
    Shoot("kit-list");
    // Deleting the last of three rows leaves two, and the selection moves to row 2, the new last
    // one, instead of vanishing.
    Press("pList", "Del");
    EXPECT_EQ(Find<TableView>("pList").Shown().RowCount(), 2);
    EXPECT_EQ(Find<TableView>("pList").SelectedRow(), 2);

    // Rolled up, the window keeps less than a quarter of its height; a second click has to bring
    // back the exact former height.
    const int height = OpenWindows()[0]->height();
    Click("FlipWH");
    EXPECT_LT(OpenWindows()[0]->height(), height / 4);
    Click("FlipWH");
    EXPECT_EQ(OpenWindows()[0]->height(), height);

    // The right click docks the list: the mode names the side list to show, and the floating
    // window closes.
    RightClick("FlipWH");
    EXPECT_EQ(ListMode, SideList::Peaks);
    EXPECT_TRUE(OpenWindows().empty());
}

// A list on a page that is not shown gives the rows of its data as they stand when it is asked for them or its page is
// shown, with the row that its data chose, after changes in between; a window that is not on the screen, as a macro
// runs it, fills its lists as they change.
TEST_F(Kit, AListOnAPageNotShownShowsItsDataAsItStandsWhenAskedOrShown)
{
    QString chosen = "Calcite";
    // Reads the rows through the model and not through Shown(), so it does not itself ask the list
    // to bring its rows up to date.
    const auto rowsOf = [](const TableView& list) {
        QStringList rows;
        for (int row = 0; row < list.model()->rowCount(); ++row)
            rows << list.model()->index(row, 1).data().toString();
        return rows;
    };
    {
        // Built directly and not through OpenWindow, so it is never shown. RefreshControls is
        // given this window, and its list has to be filled even so.
        const auto window = std::make_unique<PagesWindow>(m_names, chosen);
        auto& list = *window->findChild<TableView*>("pList");
        m_names.prepend("Zincite");
        Notify(Changed::Peaks);
        RefreshControls(window.get());
        EXPECT_EQ(rowsOf(list), m_names) << "a window not on the screen";
    }

    OpenWindow<PagesWindow>(m_names, chosen);
    auto& list = Find<TableView>("pList");
    ASSERT_FALSE(list.isVisible());
    // The names are now Zincite, Quartz, Calcite, Halite and Corundum: five rows, with Calcite in
    // row 3.
    m_names.append("Corundum");
    Notify(Changed::Peaks);
    Settle();
    // Asking for the rows is enough to bring the hidden list up to date, along with its chosen
    // row.
    EXPECT_EQ(list.Shown().RowCount(), 5);
    EXPECT_EQ(list.SelectedRow(), 3) << "Calcite";

    // Two changes follow with the page still hidden. Without Quartz, Corundum is in row 4; with
    // Gypsum put in front it is in row 5, which is where the list has to stand when its page is
    // shown.
    m_names.removeAll("Quartz");
    chosen = "Corundum";
    Notify(Changed::Peaks);
    Settle();
    m_names.prepend("Gypsum");
    Notify(Changed::Peaks);
    Settle();
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    ASSERT_TRUE(list.isVisible());
    // Read through the model, so showing the page has to have filled the list already.
    EXPECT_EQ(rowsOf(list), m_names);
    EXPECT_EQ(list.currentIndex().row() + 1, 5) << "Corundum";
}

TEST_F(Kit, HomeAndEndGoToTheFirstAndTheLastRowOfAList)
{
    // Starts in the middle row, so that both keys have to move the selection.
    OpenWindow<NameWindow>(m_names);
    ClickRow("pList", 2);
    Press("pList", "End");
    EXPECT_EQ(Find<TableView>("pList").SelectedRow(), 3);
    Press("pList", "Home");
    EXPECT_EQ(Find<TableView>("pList").SelectedRow(), 1);
}

TEST_F(Kit, WithCtrlTheWheelStepsThroughTheRowsButATurnSidewaysDoesNot)
{
    OpenWindow<NameWindow>(m_names);
    auto& list = Find<TableView>("pList");
    ClickRow("pList", 2);
    // Sends a wheel turn with Ctrl held to the viewport, which is where the list gets its wheel
    // events. Qt counts 120 for one notch; x is a turn sideways, y one up or down.
    const auto turn = [&list](QPoint notches) {
        QWheelEvent wheel(QPointF(5, 5), list.viewport()->mapToGlobal(QPointF(5, 5)), {}, notches * 120, Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list.viewport(), &wheel);
    };
    turn({1, 0});
    EXPECT_EQ(list.SelectedRow(), 2);
    turn({0, -1});
    EXPECT_EQ(list.SelectedRow(), 3);
    // Already in the last row: a further notch must neither wrap to the first row nor clear the
    // selection.
    turn({0, -1});
    EXPECT_EQ(list.SelectedRow(), 3);
    turn({0, 1});
    EXPECT_EQ(list.SelectedRow(), 2);
}

TEST_F(Kit, AColumnKeepsItsWidthInTwipsButShowsItsHeadingWhole)
{
    OpenWindow<NameWindow>(m_names);
    auto& list = Find<TableView>("pList");
    // At 15 twips to the pixel, 3000 twips are 200 pixels.
    list.SetColumnTwips(0, 3000);
    EXPECT_EQ(list.columnWidth(0), 200);
    // 30 twips would be 2 pixels, too narrow for the heading "#", so the column stops at the width
    // that the heading asks for. The last check makes sure that this width really is more than 2.
    list.SetColumnTwips(0, 30);
    EXPECT_EQ(list.columnWidth(0), list.horizontalHeader()->sectionSizeHint(0));
    EXPECT_GT(list.columnWidth(0), 2);
}

TEST_F(Kit, AListWhoseCurrentRowIsNotSelectedErasesNothing)
{
    OpenWindow<NameWindow>(m_names);
    ClickRow("pList", 2);
    auto& list = Find<TableView>("pList");
    // Ctrl+click takes the row out of the selection, and it stays current.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list.visualRect(list.model()->index(1, 1)).center());
    Settle();
    // The two calls differ: SelectedRows gives the highlighted rows, SelectedRow the current one.
    // Erasing has to go by the first, or a row that does not look chosen would be deleted.
    ASSERT_TRUE(list.SelectedRows().isEmpty());
    ASSERT_EQ(list.SelectedRow(), 2);
    EXPECT_FALSE(IsEnabled("ListErase"));
    Press("pList", "Del");
    EXPECT_EQ(m_names, QStringList({"Quartz", "Calcite", "Halite"}));
}

TEST_F(Kit, ARowDraggedOutOfAListTakesTheOtherSelectedRowsAlong)
{
    std::vector<std::pair<int, QList<int>>> drags;
    ListContent content = NameList(m_names);
    content.MultiSelect = true;
    // Records each drag as the row where it began and the rows that go with it.
    content.OnDrag = [&drags](int row, const QList<int>& rows) { drags.emplace_back(row, rows); };
    OpenWindow<NameWindow>(m_names, content);
    auto& list = Find<TableView>("pList");
    // Takes a row counted from 1, as the list does, and converts it to the model's count from 0.
    const auto rowAt = [&list](int row) { return list.visualRect(list.model()->index(row - 1, 1)).center(); };
    ClickRow("pList", 1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, rowAt(3));
    ASSERT_EQ(list.SelectedRows(), (QList<int>{1, 3}));

    // The pointer wanders a little before it has gone far enough for a drag.
    const int far = QApplication::startDragDistance() + 2;
    // Pressing on a row that is already selected must not drop the others at once, because the
    // press may begin a drag. Otherwise row 3 would travel alone.
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, rowAt(3));
    QTest::mouseMove(list.viewport(), rowAt(3) + QPoint(1, 0));
    QTest::mouseMove(list.viewport(), rowAt(3) + QPoint(far, 0));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, rowAt(3) + QPoint(far, 0));
    ASSERT_EQ(drags.size(), 1U);
    EXPECT_EQ(drags[0].first, 3);
    EXPECT_EQ(drags[0].second, (QList<int>{1, 3}));

    // A click on one of the selected rows, with no drag, selects it alone.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowAt(1));
    // The selection that the press left alone is reduced on release, when it is clear that no drag
    // came of it.
    EXPECT_EQ(list.SelectedRows(), QList<int>{1});
    EXPECT_EQ(drags.size(), 1U);
}

// A cell shown alone changes that cell and leaves the chosen rows chosen; a list whose data are to be filled anyway, or
// that has no such cell, is filled whole from its data.
TEST_F(Kit, ACellShownAloneChangesItAndKeepsTheChosenRowsElseTheListIsFilledWhole)
{
    ListContent content = NameList(m_names);
    content.MultiSelect = true;
    OpenWindow<NameWindow>(m_names, content);
    auto& list = Find<TableView>("pList");
    // The names in the list's own table, whose rows count from 1; value(1) is the name column.
    const auto names = [&list] {
        QStringList shown;
        for (int row = 1; row <= list.Shown().RowCount(); ++row)
            shown << list.Shown().Row(row).Cells.value(1);
        return shown;
    };
    ClickRow("pList", 1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list.visualRect(list.model()->index(2, 1)).center());
    ASSERT_EQ(list.SelectedRows(), (QList<int>{1, 3}));

    m_names[1] = "Aragonite";
    // The row counts from 1 and the column from 0, so this is the second name. Both the list's
    // table and its model have to show the change.
    list.ShowCell(2, 1, m_names[1]);
    EXPECT_EQ(names(), QStringList({"Quartz", "Aragonite", "Halite"}));
    EXPECT_EQ(list.model()->index(1, 1).data().toString(), "Aragonite");
    EXPECT_EQ(list.SelectedRows(), (QList<int>{1, 3}));
    EXPECT_EQ(list.SelectedRow(), 3);

    // Data changed elsewhere too: the fill that is due shows them all.
    m_names[0] = "Gypsum";
    m_names << "Zincite";
    // Asks for a fill. The single cell shown next must not cancel it, or Zincite and the changes
    // outside that cell would be missing.
    list.FillpList();
    list.ShowCell(1, 1, m_names[0]);
    EXPECT_EQ(names(), m_names);
    // With four rows and two columns, each pair names a cell that does not exist: a row too high,
    // row 0, a column too high and a negative one.
    for (const auto& [row, column] : {std::pair{9, 1}, {0, 1}, {1, 5}, {1, -1}}) {
        // A new name in each round, so that the list can match only if it was filled again in that
        // round; "none" must not appear anywhere.
        m_names.last() = QString("Spinel %1 %2").arg(row).arg(column);
        list.ShowCell(row, column, "none");
        EXPECT_EQ(names(), m_names) << row << ' ' << column;
    }
}

TEST_F(Kit, ARowLetGoBelowTheLastOneMovesToTheEndAndAClickThereKeepsTheChosenRow)
{
    std::vector<std::pair<int, int>> moves;
    ListContent content = NameList(m_names);
    content.OnMove = [&moves](int row, int target) { moves.emplace_back(row, target); };
    OpenWindow<NameWindow>(m_names, content);
    auto& list = Find<TableView>("pList");
    const QPoint first = list.visualRect(list.model()->index(0, 1)).center();
    // 20 pixels under the last row, in the empty part of the list; the assertion after it checks
    // that the point is still inside the viewport.
    const QPoint belowLast = list.visualRect(list.model()->index(2, 1)).bottomLeft() + QPoint(10, 20);
    ASSERT_TRUE(list.viewport()->rect().contains(belowLast));
    const QPoint outside(first.x(), list.viewport()->height() + 40);
    for (const QPoint& to : {belowLast, outside}) {
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, first);
        QTest::mouseMove(list.viewport(), to);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, to);
    }
    // One move out of two attempts: letting go in the empty part takes row 1 to row 3, the last,
    // while letting go outside the list does nothing.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 3}}));

    // A click beside the rows leaves the row that counts shown as chosen.
    ClickRow("pList", 2);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, belowLast);
    EXPECT_EQ(list.SelectedRow(), 2);
    EXPECT_EQ(list.SelectedRows(), QList<int>{2});
}

TEST_F(Kit, EnterPressesTheDefaultButtonOfItsOwnWindowOnly)
{
    int runs = 0;
    OpenWindow<Frame>();
    OpenWindow<RefineWindow>(m_data, runs);
    // The Frame owns the tool window. The link matters because a Return in one of them could
    // otherwise reach the default button of the other.
    ASSERT_EQ(OpenWindows()[1]->parentWidget(), OpenWindows()[0]);
    Press("Points", "Return");
    EXPECT_EQ(runs, 0);
    Press("Sigmas", "Return");
    EXPECT_EQ(runs, 1);
}

TEST_F(Kit, AKeyHeldOrADoubleClickThatClosesAQuestionDoesNotGoOnInTheWindowBelow)
{
    int runs = 0;
    OpenWindow<RefineWindow>(m_data, runs);
    QWidget& refine = *OpenWindows()[0];
    refine.activateWindow();
    Find("Sigmas").setFocus();
    Settle();
    // The first press runs the button once and the repeat a second time, so runs is 2. This is the
    // base for the checks below.
    SendKey(refine, QEvent::KeyPress, Qt::Key_Return, false);
    SendKey(refine, QEvent::KeyPress, Qt::Key_Return, true);
    SendKey(refine, QEvent::KeyRelease, Qt::Key_Return, false);
    ASSERT_EQ(runs, 2) << "A key held in its own window repeats";

    // The Return that answers the question is held on after the question has closed.
    InNextDialog([] {
        QWidget& question = *QApplication::activeModalWidget();
        SendKey(question, QEvent::KeyPress, Qt::Key_Return, false);
    });
    Click("Ask");
    refine.activateWindow(); // As the desktop does when the question closes.
    Find("Sigmas").setFocus();
    Settle();
    ASSERT_TRUE(refine.isActiveWindow());
    // A repeat of the press that answered the question. It arrives in a window that never saw the
    // key go down, so it must not run anything.
    SendKey(refine, QEvent::KeyPress, Qt::Key_Return, true);
    SendKey(refine, QEvent::KeyRelease, Qt::Key_Return, false);
    EXPECT_EQ(runs, 2);

    // A double click on the answer, which lies above the default button.
    QWidget& button = Find("Refine");
    // An arbitrary start; the differences between the times are what counts.
    constexpr quint64 time = 1000000;
    InNextDialog([&button] {
        QWidget& question = *QApplication::activeModalWidget();
        auto& yes = *question.findChild<QWidget*>("Yes");
        const QPoint middle = yes.rect().center();
        // Moves the question by the distance between the two centres, so that "Yes" lies exactly
        // over "Refine" and the second click of a double click would land on that button.
        question.move(question.pos() + button.mapToGlobal(button.rect().center()) - yes.mapToGlobal(middle));
        Settle();
        SendMouse(yes, QEvent::MouseButtonPress, time);
        SendMouse(yes, QEvent::MouseButtonRelease, time + 60);
    });
    Click("Ask");
    // The rest of the double click, 60 after the release that closed the question, now meets the
    // button that was underneath. It has to be swallowed.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        SendMouse(button, type, time + 120);
    EXPECT_EQ(runs, 2);
    // Two seconds after the first press this is a click of its own and has to count, so the
    // blocking must not last.
    SendMouse(button, QEvent::MouseButtonPress, time + 2000);
    SendMouse(button, QEvent::MouseButtonRelease, time + 2060);
    EXPECT_EQ(runs, 3);
}

TEST_F(Kit, AnUntickedBoxAndAnOptionButtonStandOutOfADarkList)
{
    const QColor base(30, 30, 32);
    QPalette dark;
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130)); // as dark desktops dim it
    // How far the brightest of its pixels stands out of the list.
    const auto contrast = [&](QStyle::PrimitiveElement element, bool enabled) {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(base);
        QStyleOptionButton option;
        option.rect = QRect(3, 3, 13, 13);
        option.palette = dark;
        // Selects the set of colours to draw with. The state flags alone do not switch the
        // palette, so both have to agree on whether the control is enabled.
        option.palette.setCurrentColorGroup(enabled ? QPalette::Active : QPalette::Disabled);
        option.state = (enabled ? QStyle::State_Enabled : QStyle::State_None) | QStyle::State_Off;
        QPainter painter(&image);
        QApplication::style()->drawPrimitive(element, &option, &painter, nullptr);
        painter.end();
        int brightest = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                brightest = std::max(brightest, qGray(image.pixel(x, y)));
        }
        return brightest - qGray(base.rgb());
    };
    for (const auto element : {QStyle::PE_IndicatorCheckBox, QStyle::PE_IndicatorRadioButton}) {
        // In grey values the brightest pixel has to pass 90 when enabled and 70 when disabled, on
        // a ground of 30.
        EXPECT_GT(contrast(element, true), 60) << "element " << element;
        // A disabled one is dimmer, but still seen.
        EXPECT_GT(contrast(element, false), 40) << "element " << element;
        EXPECT_LT(contrast(element, false), contrast(element, true)) << "element " << element;
    }
}

TEST_F(Kit, AWindowThatLogsItsLaunchWritesItsCaptionEachTimeItOpens)
{
    Prefs.LogMode = LogKind::PerUser;
    // Without times the lines are the same on every run and can be compared as whole strings.
    Prefs.LogNoTimeStamp = true;
    // Removes lines from earlier runs, since the check below is for the exact content of the file.
    QFile::remove(LogFileName());
    OpenWindow<LoggedWindow>();
    Click("QuitOK");
    // Opened between the two as a counter-check: it does not ask to be logged, so exactly two
    // lines are expected.
    OpenWindow<StatusWindow>();
    OpenWindows()[0]->close();
    OpenWindow<LoggedWindow>();
    EXPECT_EQ(ReadLines(LogFileName()), (QStringList{"Launch -> Logged Window", "Launch -> Logged Window"}));
    QFile::remove(LogFileName());
    // The preferences are global; left on, later tests would go on writing to the log.
    Prefs.LogMode = LogKind::Off;
    Prefs.LogNoTimeStamp = false;
}

} // namespace kelo

#include "engine/model/formplaces.h"
#include "gui/kit/lists/listwindow.h"
#include "support/gui/driver.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

constexpr int TestPlace = 100;

enum class Shape { Round, Square };

struct Parameters {
    float Sigmas = 3;
    int Points = 7;
    unsigned Flags = 0;
    Shape Outline = Shape::Round;
    bool MayClose = true;
};

Action<> TestCommand{"TestCommand"};

class ParameterWindow : public ToolWindow {
public:
    explicit ParameterWindow(Parameters& data) : ToolWindow(WindowId::None, "Parameters", TestPlace), m_data(data)
    {
        SetLayout(Column{
            Form{{QString("Sigmas"), Number("Sigmas", data.Sigmas).Range(0, 99).Mask("#0.00")},
                 {QString("Points"), Number("Points", data.Points).Range(5, 9).Spin(2).Wrap()},
                 Check("Flag", "Flag", Bit(data.Flags, 4))},
            Options("Outline", {"Round", "Square"}, data.Outline).EnabledIf([&data] { return data.Flags != 0; }),
            Row{Button("Run", "Run", TestCommand).OnRightClick([&data] { data.Sigmas = 1; }), CloseButton()},
        });
    }

private:
    bool QueryUnload(bool) override { return m_data.MayClose; }

    Parameters& m_data;
};

ListContent NameList(QStringList& names)
{
    return {.Fill =
                [&names] {
                    Table table{.Columns = {{"#"}, {"Name", Align::Left}}};
                    for (const QString& name : names)
                        table.AddRow({QString::number(table.RowCount() + 1), name});
                    return table;
                },
            .Follows = Changed::Peaks,
            .OnDelete =
                [&names](const QList<int>& rows) {
                    names.removeAt(rows.first() - 1);
                    Notify(Changed::Peaks);
                }};
}

class NameWindow : public ListWindow {
public:
    explicit NameWindow(QStringList& names)
        : ListWindow(WindowId::None, "Names", TestPlace, NameList(names), SideList::Peaks)
    {
        SetButtons({CloseButton(), EraseButton()});
    }
};

/// A sizable window whose first size is too small for its texts, which may still be cut when it is made narrower.
class StatusWindow : public ToolWindow {
public:
    StatusWindow() : ToolWindow(WindowId::None, "Status", NoPlace)
    {
        std::vector<Item> panels;
        for (const QString text : {"Total Area = 1114438 (5567)", "Residual Error of Fit = 7.76%"}) {
            auto& panel = Label(QString("Panel%1").arg(CountOf(panels) + 1), text).Framed();
            panel.setMinimumWidth(1);
            panels.emplace_back(panel);
        }
        SetLayout(Row(panels));
        Sizable(40, 20);
    }
};

class Kit : public testing::Test {
protected:
    void TearDown() override { DiscardWindows(); } // Before the data that they are bound to.

    Parameters m_data;
    QStringList m_names{"Quartz", "Calcite", "Halite"};
};

} // namespace

TEST_F(Kit, EnterPressesTheButtonThatTheKeyboardHasReached)
{
    OpenWindow<ParameterWindow>(m_data);
    Press("Sigmas", "Return");
    Press("Sigmas", "Shift+Tab");
    ASSERT_TRUE(Find("QuitOK").hasFocus());
    Press("QuitOK", "Return");
    EXPECT_TRUE(OpenWindows().empty());
}

TEST_F(Kit, ANumberIsStoredOnlyWithinItsRange)
{
    OpenWindow<ParameterWindow>(m_data);
    Type("Sigmas", "4.5");
    EXPECT_EQ(m_data.Sigmas, 4.5F);
    Type("Sigmas", "-2");
    EXPECT_EQ(TextOf("Sigmas"), "4.50");

    Press("Points", "Up");
    EXPECT_EQ(m_data.Points, 9);
    Press("Points", "Up");
    EXPECT_EQ(m_data.Points, 5);
}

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

    m_data.Points = 5;
    Notify(Changed::Settings);
    EXPECT_EQ(TextOf("Points"), "5");
}

TEST_F(Kit, AButtonFollowsItsCommand)
{
    OpenWindow<ParameterWindow>(m_data);
    EXPECT_FALSE(IsEnabled("Run"));

    int runs = 0;
    TestCommand.Handle([&] { ++runs; }).EnabledIf([&] { return runs == 0; });
    Notify(Changed::Settings);
    RightClick("Run");
    EXPECT_EQ(TextOf("Sigmas"), "1.00");
    Click("Run");
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(IsEnabled("Run"));
    TestCommand.Handle({}).EnabledIf({});
}

TEST_F(Kit, AWindowOpensOnceMayRefuseToCloseAndComesBackInPlace)
{
    OpenWindow<ParameterWindow>(m_data);
    OpenWindow<ParameterWindow>(m_data);
    ASSERT_EQ(OpenWindows().size(), 1U);
    OpenWindows()[0]->move(120, 80);

    m_data.MayClose = false;
    Click("QuitOK");
    ASSERT_EQ(OpenWindows().size(), 1U);
    m_data.MayClose = true;
    Press("Flag", "Esc");
    ASSERT_TRUE(OpenWindows().empty());

    OpenWindow<ParameterWindow>(m_data);
    EXPECT_EQ(OpenWindows()[0]->pos(), QPoint(120, 80));
}

TEST_F(Kit, ASizableWindowFirstOpensLargeEnoughForItsTexts)
{
    OpenWindow<StatusWindow>();
    for (const QString name : {"Panel1", "Panel2"}) {
        const auto& panel = Find<QLabel>(name);
        EXPECT_GE(panel.width(), panel.fontMetrics().horizontalAdvance(panel.text())) << name.toStdString();
    }
    EXPECT_LT(OpenWindows()[0]->minimumSizeHint().width(), OpenWindows()[0]->width());
}

TEST_F(Kit, AWindowStoredOnAVanishedMonitorComesBackToTheScreen)
{
    FormPlaces[TestPlace] = {.Left = 900000, .Top = 300, .Width = 3000, .Height = 3000};
    OpenWindow<ParameterWindow>(m_data);
    EXPECT_NE(QGuiApplication::screenAt(OpenWindows()[0]->pos()), nullptr);
}

TEST_F(Kit, AListFollowsItsDataRollsUpAndDocks)
{
    OpenWindow<NameWindow>(m_names);
    EXPECT_FALSE(Find<TableView>("pList").model()->data({}).isValid());
    ClickRow("pList", 3);
    Shoot("kit-list");
    Press("pList", "Del");
    EXPECT_EQ(Find<TableView>("pList").Shown().RowCount(), 2);
    EXPECT_EQ(Find<TableView>("pList").SelectedRow(), 2);

    const int height = OpenWindows()[0]->height();
    Click("FlipWH");
    EXPECT_LT(OpenWindows()[0]->height(), height / 4);
    Click("FlipWH");
    EXPECT_EQ(OpenWindows()[0]->height(), height);

    RightClick("FlipWH");
    EXPECT_EQ(ListMode, SideList::Peaks);
    EXPECT_TRUE(OpenWindows().empty());
}

} // namespace kelo

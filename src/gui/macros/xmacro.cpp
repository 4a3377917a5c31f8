// The task macro editor: the catalogue of tasks beside the steps of one macro.

#include "engine/core/keystate.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/registration.h"
#include "engine/core/viewfile.h"
#include "engine/macros/macroeditor.h"
#include "engine/macros/stepoptions.h"
#include "engine/macros/steps.h"
#include "engine/surface/twips.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/macros/strings.h"
#include "platform/files.h"
#include "platform/text.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QSplitter>

namespace kelo {
namespace {

// Index into FormPlaces; the help topic follows from it as 100 + 63 = 163.
constexpr int MacroPlace = 63;
constexpr int NarrowestList = 900; // twips
constexpr double LargeFontFactor = 1.25;

/// One of the two lists. A row that is dragged from the other one and dropped here runs `onDrop`.
class TaskList : public TableView {
public:
    TaskList(const QString& name, ListContent content, Handler onDrop) : TableView(name), m_onDrop(std::move(onDrop))
    {
        content.OnDrag = [this](int, const QList<int>&) {
            auto* data = new QMimeData;
            // The payload is empty: the receiving list knows the drag by its source, and its
            // handler looks up the selected row itself.
            data->setData("application/x-kelo-task", {});
            auto* drag = new QDrag(this);
            drag->setMimeData(data);
            drag->exec(Qt::MoveAction);
        };
        SetContent(std::move(content));
        WithoutHeader();
        setAcceptDrops(true);
        setMinimumWidth(ToInt(ToPixels(NarrowestList)));
    }

    // Starts from the window's font, not the list's own, so repeated calls do not add up: with 8
    // points in the window, large is 10 however often it is set.
    void ShowLargeFont(bool large)
    {
        QFont wanted = window()->font();
        wanted.setPointSizeF(wanted.pointSizeF() * (large ? LargeFontFactor : 1));
        setFont(wanted);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { dragMoveEvent(event); }

    void dragMoveEvent(QDragMoveEvent* event) override
    {
        // Refuses a drag within the same list and one from elsewhere; source() is null for another
        // application, and the cast then gives null too.
        event->setAccepted(event->source() != this && dynamic_cast<TaskList*>(event->source()));
    }

    // The queued call has this list as its context, so it is dropped if the list is deleted first.
    void dropEvent(QDropEvent* event) override
    {
        event->accept();
        // After the drag has ended, since a task may ask for its options.
        QMetaObject::invokeMethod(
            this, [this] { m_onDrop.Run(); }, Qt::QueuedConnection);
    }

private:
    Handler m_onDrop;
};

// The steps, the options and the selected step live in m_editor, and the lists only show them.
// Code that alters the steps must therefore fill dList afterwards, which Changing() does.
class xMacro : public ToolWindow {
public:
    xMacro();

protected:
    // A running macro disables the window, and it then refuses to close without asking about
    // saving.
    bool QueryUnload(bool) override { return isEnabled() && m_editor.ConfirmSaveMacro(); }
    void Loaded() override;
    void Unloaded() override { m_editor.DropEmptyNewMacro(); }
    void changeEvent(QEvent* event) override;

private:
    Item TopRow(QWidget& body);
    Item OptionButtons();
    ComboBox& MacroList();
    QSplitter& Lists();
    QString MacroName() const;
    QString SelectedFile() const;
    void Relist();
    void Changing(const std::function<void()>& change);
    void AddTask();
    void RemoveTask();
    void OfferChoices();
    void FlipFont();
    void ShowFont();

    MacroEditor m_editor;
    // Row n of sList is entry n - 1 here, so the two must be renewed together, as Relist() does.
    Catalogue m_catalogue;
    std::vector<SavedMacro> m_macros; ///< The new macro first.
    // Null until Lists() has run in the constructor; the methods use these pointers unchecked.
    TaskList* sList = nullptr;
    TaskList* dList = nullptr;
    QSplitter* Border = nullptr;
};

// An unavailable task keeps its row, greyed and with a tip, so that row numbers stay in step with
// the catalogue and the macro.
void AddTaskRow(Table& table, int task, const QString& text)
{
    TableRow& row = table.AddRow({text});
    if (!IsTaskAvailable(task)) {
        row.Color = QPalette().color(QPalette::Disabled, QPalette::Text);
        row.Tip = Str::UnavailableTaskTip;
    }
}

xMacro::xMacro()
    : ToolWindow(
          WindowId::xMacro, [this] { return Str::MacroEditorTitle + SpInBrackets(MacroName()); }, MacroPlace)
{
    LogsLaunch();
    // Opening the editor resets these options, but not under a macro that is running.
    if (!MacroRunning)
        PeakCharOptions = {};
    m_editor.LoadMacro(MacroIndex);
    // Lists() comes first: Relist() and ShowFont() need the lists it makes, and TopRow() needs the
    // splitter as the body to roll up.
    Border = &Lists();
    Relist();
    SetLayout(Column{TopRow(*Border), Grow(*Border)});
    Sizable(860, 520);
    ShowFont();
    On(Changed::Presets | Changed::Calibration | Changed::Settings, [this] { Relist(); });
    // QueryUnload() and changeEvent() read this enabled state as the sign that no macro is
    // running.
    On(Changed::Activity, [this] { setEnabled(!MacroRunning); });
}

Item xMacro::TopRow(QWidget& body)
{
    const auto hasSteps = [this] { return m_editor.HasSteps(); };
    // SortCatalogue lives outside the window, so the chosen order outlasts it. Relist() must
    // follow, since the order is applied only when the catalogue is listed.
    const auto flipOrder = [this] {
        SortCatalogue = !SortCatalogue;
        Relist();
    };
    // Works out the name at each call, so the button and the tip that use it follow the macro that
    // is loaded.
    const auto macroFile = [this] { return MacroFileName(m_editor.Number()); };
    return Tight(
        Row{
            CloseButton("ExitOK"),
            Button("SortOK", Str::SortTasks, flipOrder).CheckedIf([] { return SortCatalogue; }),
            IconButton("FlipMac", "font-size", [this] { FlipFont(); }).Tip(Str::FlipFontTip),
            RollUpButton(body),
            Button("SaveMac", Str::Save, [this] { m_editor.Save(); }).EnabledIf(hasSteps),
            Button("RunMac", Str::Apply, [this] { m_editor.Run(); }).EnabledIf(hasSteps),
            Button("EditOK", Str::EditEntry, [=] { ViewFile(macroFile()); }).EnabledIf([=] {
                return FileExists(macroFile());
            }),
            IconButton("ViewOK", "find", [this] { ViewFile(SelectedFile()); })
                .Tip(Str::ViewTaskFileTip)
                .EnabledIf([this] { return !SelectedFile().isEmpty(); }),
            HelpButton(),
            OptionButtons(),
            Grow(MacroList().Tip(macroFile)),
            IconButton("KillMac", "erase", [this] { Changing([this] { m_editor.Delete(); }); })
                .Tip(Str::DeleteMacroTip)
                .EnabledIf([this] { return m_editor.Number() != 0; }),
        },
        4);
}

Item xMacro::OptionButtons()
{
    // The member pointer lets one function build all four toggles. Each looks up the macro at
    // every use instead of keeping a reference, which loading another macro could leave stale.
    const auto option = [this](const char* name, const char* icon, ResText tip, bool MacroOptionsRec::*flag) -> Item {
        const Bound<bool> value([this, flag] { return m_editor.Macro().Options.*flag; },
                                [this, flag](bool on) { m_editor.Edit().Options.*flag = on; });
        return IconToggle(name, icon, value).Tip(tip);
    };
    return Tight(Row{
        option("ShutOK", "power", Str::ShutDownTip, &MacroOptionsRec::ShutDown),
        option("QuitOK", "quit", Str::QuitAfterTip, &MacroOptionsRec::QuitAfter),
        option("OverOK", "overwrite", Str::OverwriteTip, &MacroOptionsRec::Overwrite),
        option("StopOK", "pause", Str::PauseTip, &MacroOptionsRec::Pause),
    });
}

ComboBox& xMacro::MacroList()
{
    const auto titles = [this] {
        QStringList entries;
        for (const SavedMacro& macro : m_macros)
            entries << macro.Title;
        return entries;
    };
    const auto position = [this] {
        // With the numbers 0, 3 and 7 listed and macro 7 loaded, the answer is entry 2. A number
        // that is not listed falls back to entry 0, the new macro.
        const auto shown = std::ranges::find(m_macros, m_editor.Number(), &SavedMacro::Number);
        return shown == m_macros.end() ? 0 : int(shown - m_macros.begin());
    };
    const auto choose = [this](int entry) {
        // Taken before the question is asked, because a Relist() in the meantime would replace
        // m_macros and could shift its entries. If the user declines, the present macro stays
        // loaded.
        const int number = m_macros.at(size_t(entry)).Number;
        if (m_editor.ConfirmSaveMacro())
            Changing([=, this] { m_editor.LoadMacro(number); });
    };
    return Choice("mList", titles, {position, choose}).Width(14);
}

QSplitter& xMacro::Lists()
{
    const auto tasks = [this] {
        Table table{.Columns = {{{}, Align::Left}}};
        for (const CatalogueRow& row : m_catalogue)
            AddTaskRow(table, row.Task, row.Text());
        return table;
    };
    const auto steps = [this] {
        Table table{.Columns = {{{}, Align::Left}}};
        for (const MacroTaskRec& step : m_editor.Macro().Steps)
            AddTaskRow(table, step.TaskID, StepText(step));
        return table;
    };
    // These two take any arguments and ignore them, so that one function fits callbacks with
    // different parameters.
    const auto add = [this](auto&&...) { AddTask(); };
    const auto remove = [this](auto&&...) { RemoveTask(); };
    // The drop handlers are crosswise: a step dropped on the catalogue is removed, and a task
    // dropped on the steps is added.
    sList = new TaskList("sList", {.Fill = tasks, .OnDoubleClick = add, .OnEnter = add}, remove);
    // The selection is kept by the editor: the list reads it through CurrentRow and reports clicks
    // through OnSelect, so RemoveTask() needs no row.
    dList = new TaskList("dList",
                         {.Fill = steps,
                          .CurrentRow = [this] { return m_editor.Selected(); },
                          .OnSelect = [this](int row) { m_editor.Select(row); },
                          .OnDoubleClick = remove,
                          .OnDelete = remove},
                         add);

    const Split split(Qt::Horizontal, Grow(Column{Str::AvailableTasks, Grow(sList)}),
                      Grow(Column{Str::TasksInMacro, Grow(dList)}));
    auto& splitter = dynamic_cast<QSplitter&>(*split.Widget);
    // Stored in twips, as Loaded() expects when it converts the width back to pixels.
    connect(&splitter, &QSplitter::splitterMoved, this,
            [](int position) { MacroSplitWidth = ToInt(ToTwips(position)); });
    return splitter;
}

// The split waits until the window is on the screen, since it depends on the splitter's real
// width. With a width of 860, a handle of 4 and nothing stored, the lists get 430 and 426 pixels.
void xMacro::Loaded()
{
    const int left = MacroSplitWidth > 0 ? ToInt(ToPixels(MacroSplitWidth)) : Border->width() / 2;
    Border->setSizes({left, Border->width() - Border->handleWidth() - left});
}

/// The user may come back from editing the macro's file.
void xMacro::changeEvent(QEvent* event)
{
    ToolWindow::changeEvent(event);
    // The event also comes when the window loses the focus, which isActiveWindow() rules out;
    // isEnabled() leaves the macro alone while one runs.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isEnabled())
        Handler([this] { Changing([this] { m_editor.FollowFile(); }); }).Run();
}

QString xMacro::MacroName() const
{
    return m_editor.Number() == 0 ? Str::NewMacro : m_editor.Macro().Options.Title;
}

QString xMacro::SelectedFile() const
{
    return StepFile(m_editor.Macro().Steps[m_editor.Selected()]);
}

// Renews the catalogue and the macro names but leaves the steps alone, so a notice from elsewhere
// does not touch the macro being edited.
void xMacro::Relist()
{
    m_catalogue = SortCatalogue ? SortMacroTasks(ListMacroTasks()) : ListMacroTasks();
    m_macros = ListSavedMacros();
    // Number 0 means the new macro, here as in MacroName() and for the delete button. At the front
    // it is also the entry that MacroList() falls back to.
    m_macros.insert(m_macros.begin(), {0, SpInBrackets(Str::NewMacro)});
    sList->FillpList();
}

// For changes to the macro or its steps; the list is filled only after the change, as it reads
// from the editor.
void xMacro::Changing(const std::function<void()>& change)
{
    change();
    dList->FillpList();
}

void xMacro::AddTask()
{
    using enum MacroEditor::Place;
    // 0 when no row is selected, and nothing is added then. Otherwise row 3 is catalogue entry 2,
    // placed after the selected step, or before it with Shift held.
    const int row = sList->SelectedRow();
    // A copy, since the catalogue may be listed anew while a question is open.
    if (row > 0 && m_editor.AddTask(Catalogue(m_catalogue), row - 1, ShiftDown() ? BeforeSelected : AfterSelected)) {
        // The new step is on show before its menu opens. OfferChoices() asks for the selected
        // step, so it counts on the editor having selected the one just added.
        dList->FillpList();
        OfferChoices();
    }
}

void xMacro::RemoveTask()
{
    Changing([this] { m_editor.RemoveTask(); });
}

void xMacro::OfferChoices()
{
    // Fixed now and copied into the menu's actions, so a choice goes to this step even if the
    // selection moves meanwhile.
    const int step = m_editor.Selected();
    const StepChoices choices = ChoicesOf(m_editor.Macro().Steps[step]);
    // A task without choices gets no menu.
    if (choices.Captions.isEmpty())
        return;
    PopUpMenu(this, [=, this](Menu& menu) {
        // The heading is a disabled entry, there to be read and not chosen.
        if (!choices.Heading.isEmpty())
            menu.addAction(choices.Heading)->setEnabled(false);
        for (int choice = 0; choice < choices.Captions.size(); ++choice) {
            const auto choose = [=, this] {
                Changing([=, this] { ChooseForStep(m_editor.Edit().Steps[step], choice); });
            };
            menu.Add(Indexed("optTask", choice), choices.Captions[choice], choose).CheckedIf([=] {
                return choice == choices.Chosen;
            });
        }
    });
}

/// MacroLargeFont keeps the small size for as long as the large one is in use.
void xMacro::FlipFont()
{
    // One value serves as switch and memory: at 8 points it becomes 8 and the lists go to 10, and
    // the next flip makes it 0. The window's own font is never enlarged, so the size read here is
    // the small one.
    MacroLargeFont = MacroLargeFont > 0 ? 0 : float(font().pointSizeF());
    ShowFont();
}

// The constructor calls this too, so a reopened window shows the size chosen before.
void xMacro::ShowFont()
{
    for (TaskList* list : {sList, dList})
        list->ShowLargeFont(MacroLargeFont > 0);
}

// Lets ShowWindow() open the editor by its id; an editor that is already open comes to the front
// instead of a second one being made.
const Registration registration{[] { RegisterWindow<xMacro>(WindowId::xMacro); }};

} // namespace
} // namespace kelo

// The thumbnails of the listed pattern files, a page of them at a time: the user checks some and reads them, adds
// them, runs the task macro over them, prints them, or writes their notes in the pads beside the pictures.

#include "engine/core/activitylog.h"
#include "engine/core/commands/largeview.h"
#include "engine/core/commands/opendialog.h"
#include "engine/core/folders.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/registration.h"
#include "engine/core/shell/launch.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/model/openoptions.h"
#include "engine/model/scans.h"
#include "engine/patternio/datafolder.h"
#include "engine/patternio/patternfile.h"
#include "engine/patternio/scanid.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/files/thumbnails.h"
#include "engine/services/work/patternnotes.h"
#include "engine/workspace/files/opencommands.h"
#include "gui/explorer/thumbnails/strings.h"
#include "gui/explorer/thumbnails/thumbprint.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/thumbnailpicture.h"
#include "gui/kit/windows/window.h"
#include "gui/patternio/open/workpanels.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <optional>

namespace kelo {
namespace {

constexpr int ThumbPlace = 8;
constexpr int LeastPadWidth = 60;       // pixels, 900 twips
constexpr QPoint PeakNoiseInset(10, 2); // pixels from the picture's top right corner, 150 and 30 twips

/// "a.raw: Quartz", or the name alone for a pattern without an ID.
QString NameAndId(const QString& name, const QString& id)
{
    // An ID of blanks alone counts as none. Any other ID is joined as it is, without trimming.
    return id.trimmed().isEmpty() ? name : name + ": " + id;
}

// Gives a reference into the caller's record, so the same function serves for reading a note and
// for replacing it. A NotePart other than 1 means the private note.
QString& NotePartOf(PatternNotesRec& notes)
{
    return OpenOptions.NotePart == 1 ? notes.Printed : notes.Private;
}

/// One cell of the grid: the check box with the file name, the picture with the peak-to-noise text in its top right
/// corner and, with the notes, the note pad to the right of the picture, as high as the picture, over the rest of the
/// row.
/// Lays its controls out left to right and, where the row has too little room for them, goes on in a line below.
class WrapLayout : public QLayout {
public:
    WrapLayout(std::initializer_list<QWidget*> widgets)
    {
        setContentsMargins(0, 0, 0, 0);
        for (QWidget* widget : widgets) {
            // addItem only stores the item. addChildWidget also takes the widget out of a layout
            // that manages it already.
            addChildWidget(widget);
            addItem(new QWidgetItem(widget));
        }
    }
    ~WrapLayout() override
    {
        // QLayout leaves its items to the subclass. Deleting a QWidgetItem does not delete its
        // widget, and takeAt gives null once the list is empty, which ends the loop.
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    // value() gives null for an index outside the list, which is how Qt's walks over a layout find
    // the end.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Arrange does not read the rectangle's height, so 0 will do for measuring.
    int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override
    {
        // The wish is for a single line: widths of 80 and 50 with a spacing of 6 give 136. Lines
        // that wrap are accounted for by heightForWidth.
        QSize size(0, 0);
        for (const QLayoutItem* item : m_items) {
            const QSize hint = item->sizeHint();
            size = {size.width() + (size.width() > 0 ? Spacing() : 0) + hint.width(),
                    std::max(size.height(), hint.height())};
        }
        return size;
    }
    QSize minimumSize() const override
    {
        // Each control may stand on a line of its own, so the widest one sets the least width.
        QSize size(0, 0);
        for (const QLayoutItem* item : m_items)
            size = size.expandedTo(item->sizeHint());
        return size;
    }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        Arrange(rect, true);
    }

private:
    // QLayout can give a negative spacing when none is set, and that would make the controls
    // overlap.
    int Spacing() const { return std::max(spacing(), 0); }

    /// Places the controls in the rectangle, or only measures, and gives the height that they take.
    int Arrange(const QRect& rect, bool place) const
    {
        int x = rect.x(), y = rect.y(), lineHeight = 0;
        for (QLayoutItem* item : m_items) {
            const QSize hint = item->sizeHint();
            // QRect::right() is the last pixel inside, hence the + 1. In a width of 100 with a
            // spacing of 6, a control of 60 moves x to 66, and one of 40 would end at 106, so it
            // wraps. The first control of a line never wraps, so one that is too wide does not
            // leave an empty line above it.
            if (x > rect.x() && x + hint.width() > rect.right() + 1) {
                x = rect.x();
                y += lineHeight + Spacing();
                lineHeight = 0;
            }
            if (place)
                item->setGeometry(QRect(QPoint(x, y), hint));
            x += hint.width() + Spacing();
            lineHeight = std::max(lineHeight, hint.height());
        }
        // Two lines, each 20 high, with a spacing of 6 give 26 + 20 = 46.
        return y + lineHeight - rect.y();
    }

    QList<QLayoutItem*> m_items;
};

// A cell knows nothing of the list or of its own position in it. Show gives it its content, and
// the four functions report what the user does. They are called without a test, and an empty
// std::function throws, so the owner has to set all four before events arrive.
class ThumbCell : public QWidget {
public:
    std::function<void(int button, Qt::KeyboardModifiers)> Clicked;
    std::function<void()> DoubleClicked;
    std::function<void(bool)> Checked;
    std::function<void()> PadEdited;

    ThumbCell()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(1);
        m_check->setObjectName("ArrCHK");
        m_picture->setObjectName("ArrBMP");
        m_picture->setFixedSize(ThumbWidth + 4, ThumbHeight + 4);
        m_picture->setToolTip(Str::ThumbReadTip);
        m_pn->setObjectName("ArrPNR");
        m_pn->setToolTip(Str::PeakToNoiseTip);
        m_pad->setObjectName("ArrPAD");
        m_pad->setToolTip(Str::Notepad);
        m_pad->setFixedHeight(ThumbHeight + 4);
        m_pad->setMinimumWidth(LeastPadWidth);
        auto* body = new QHBoxLayout;
        body->setSpacing(2);
        body->addWidget(m_picture, 0, Qt::AlignLeft | Qt::AlignTop);
        body->addWidget(m_pad, 1);
        layout->addWidget(m_check);
        layout->addLayout(body);
        // The picture is a plain widget without a class of its own, so the cell does its painting
        // and takes its clicks in eventFilter.
        m_picture->installEventFilter(this);
        m_pn->installEventFilter(this);
        // clicked comes only from the user, unlike toggled, so the setChecked in Show does not
        // report back.
        connect(m_check, &QCheckBox::clicked, this, [this](bool on) { Checked(on); });
        connect(m_pad, &QPlainTextEdit::textChanged, this, [this] {
            // textChanged also fires when Show fills the pad. Without this test each refill would
            // mark the pad as edited and have it written to its file.
            if (!m_filling)
                PadEdited();
        });
    }

    void Show(const QString& path, const QString& caption, bool checked, bool current, const QString& note)
    {
        // The flag returns to its former value on every way out of the function.
        const QScopedValueRollback filling(m_filling, true);
        m_check->setText(caption);
        m_check->setChecked(checked);
        m_shown.Follow(path, *m_picture);
        m_pn->setText(ThumbnailPN(path));
        // The label is in no layout, so it is sized to its text and placed by hand. A longer text
        // grows to the left and keeps the same distance from the right edge.
        m_pn->adjustSize();
        m_pn->move(m_picture->width() - m_pn->width() - PeakNoiseInset.x(), PeakNoiseInset.y());
        m_pn->setVisible(OpenOptions.ShowPeakNoise);
        m_pad->setVisible(OpenOptions.ThumbNotes);
        // setPlainText drops the undo history and moves the cursor to the start, so a pad that
        // already has the right text is left alone and the user can go on typing after a refill.
        if (m_pad->toPlainText() != note)
            m_pad->setPlainText(note);
        setStyleSheet(current ? "ThumbCell { border: 2px solid palette(highlight); }" : QString());
        m_frame = current;
        update();
    }

    QString Pad() const { return m_pad->toPlainText(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The peak-to-noise text lies on the picture, and clicks on it are the picture's.
        if (watched != m_picture && watched != m_pn)
            return false;
        // Returning true keeps the plain widget's own paint handler from running after the
        // thumbnail is drawn.
        if (event->type() == QEvent::Paint && watched == m_picture) {
            m_shown.Paint(*m_picture);
            return true;
        }
        // Qt sends press, release, double click, release, so Clicked has already made the cell
        // current when DoubleClicked runs. Any button but the right one counts as 1.
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            Clicked(mouse->button() == Qt::RightButton ? 2 : 1, mouse->modifiers());
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            // Only the left button reads; a right one browses, as its clicks do.
            if (static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton)
                DoubleClicked();
            return true;
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        if (!m_frame)
            return;
        QPainter painter(this);
        painter.setPen(QPen(palette().highlight(), 2));
        // A pen two pixels wide straddles its line, so the rectangle is drawn inward to keep the
        // frame within the widget.
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }

private:
    QCheckBox* m_check = new QCheckBox(this);
    QWidget* m_picture = new QWidget(this);
    // As a child of the picture, the label moves with it and is drawn over it.
    QLabel* m_pn = new QLabel(m_picture);
    QPlainTextEdit* m_pad = new QPlainTextEdit(this);
    ThumbnailPicture m_shown;
    bool m_filling = false;
    bool m_frame = false;
};

// A position is an index into m_files, and m_checked and m_ids run parallel to it. Cell i shows
// position m_first + i, and m_first is the first position of a row. Methods that move m_first,
// replace the cells or switch the note part save the edited pad first, because SavePad finds the
// pad's text through all three.
class xImage : public Dialog {
public:
    xImage(PatternSources files, int current);

    // Stays as constructed unless Act closes the window with a choice.
    OpenChoice Answer() const { return m_answer; }

protected:
    bool QueryUnload(bool) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Act(OpenAction action, bool fromDoubleClick = false);
    void Browse(bool note);
    void Print();
    void Page(int direction);
    void Arrange();
    void Refill();
    void MakeCurrent(int position);
    void FollowCurrent();
    QString CurrentText() const;
    void SavePad();
    QString NoteOf(int position) const;
    QString CaptionOf(int position);
    PatternSources Selection() const;
    std::vector<Item> StatusPanels();
    QString PathOf(int position) const { return m_files[std::size_t(position)].Path; }

    // The list does not change after construction, so positions stay valid as long as the window
    // lives.
    PatternSources m_files;
    std::vector<bool> m_checked;
    int m_current = 0;
    int m_first = 0; // the first shown
    int m_columns = 1;
    int m_rows = 1;
    // It is -1 when no pad has any.
    int m_dirtyPad = -1;                       // the position whose pad has unsaved edits
    bool m_notesShown = false;                 // the layout of the cells
    std::vector<std::optional<QString>> m_ids; // scan IDs of the captions beside the notes, read when first shown
    // True while Print runs. QueryUnload then asks for a stop and does not close the window.
    bool m_busy = false;
    bool m_stopPrinting = false;
    QString m_shownPath; // of the current one, whose scan ID and saved results are known
    QString m_shownId;
    WorkParts m_parts;
    OpenChoice m_answer;
    // Children of m_grid, deleted and made anew by Arrange when the grid changes shape.
    std::vector<ThumbCell*> m_cells;
    QWidget* m_grid = new QWidget;
    QScrollBar* m_scroll = new QScrollBar(Qt::Vertical);
};

QString ThumbnailsTitle(const PatternSources& files)
{
    return ResTextNum(Str::ThumbnailsInFolder, double(files.size())) + " [" + CommonFolder(files) + "*.gip]";
}

// The title is built from the list before m_files takes it over, as a base class is initialised
// first. m_checked and m_ids take their size from m_files, so they must be declared after it. Only
// a negative current is corrected here; the caller must keep it below the number of files.
xImage::xImage(PatternSources files, int current)
    : Dialog(WindowId::xImage, ThumbnailsTitle(files), ThumbPlace), m_files(std::move(files)),
      m_checked(m_files.size(), false), m_current(std::max(current, 0)), m_ids(m_files.size())
{
    m_scroll->setObjectName("VScroll");
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int row) {
        // The bar counts rows and m_first counts files: row 2 of a grid with 4 columns begins at
        // position 8. When the two agree already, nothing needs to be filled again.
        if (row * m_columns != m_first) {
            // Must come before m_first changes, since SavePad finds the edited cell by its
            // distance from m_first.
            SavePad();
            m_first = row * m_columns;
            Refill();
        }
    });

    auto& browse = Button("CmdBttn(4)", Str::Browse, [this] { Browse(false); }).Tip(Str::BrowseChosenTip);
    // With the pads hidden, a right click asks for the notes. With the pads shown, it views the
    // file as a left click does.
    browse.OnRightClick([this] { Browse(!OpenOptions.ThumbNotes); });
    auto& scroll = Button("CmdBttn(6)", Str::ScrollButton, [this] { Page(1); });
    scroll.OnRightClick([this] { Page(-1); });
    const Bound<int> notes{[] { return OpenOptions.ThumbNotes ? 1 : 0; },
                           [this](int on) {
                               SavePad();
                               OpenOptions.ThumbNotes = on == 1;
                               Arrange();
                           }};
    const Bound<int> part{[] { return OpenOptions.NotePart; },
                          [this](int value) {
                              // The pad still holds the part chosen before. Saved after the
                              // change, its text would go into the pattern's other note.
                              SavePad();
                              OpenOptions.NotePart = value;
                              Refill();
                          }};
    auto& layout = Options("ToolBox(1)", {Str::ThumbnailsOnly, Str::ThumbnailsAndNotes}, notes).Across();
    auto& notePart = Options("ToolBox(4)", {Str::PrivateNoteTip, Str::PrintedNoteTip}, part).Across();
    notePart.EnabledIf([] { return OpenOptions.ThumbNotes; });
    // The grid is laid out for the room it is given, so its cells must not hold the window at its size.
    m_grid->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Room for one cell, with the same margins around the picture as Arrange reckons with.
    m_grid->setMinimumSize(ThumbWidth + 16, ThumbHeight + 34);
    SetLayout(Column{
        Tight(Row{
            CloseButton("CmdBttn(0)"),
            Button("CmdBttn(1)", Str::Read, [this] { Act(OpenAction::Load); }).Default(),
            Button("CmdBttn(2)", Str::AddCurve, [this] { Act(OpenAction::Overlay); }),
            Button("CmdBttn(3)", Str::Macro, [this] { Act(OpenAction::RunMacro); }).EnabledIf(CurMacroExists),
            browse,
            Button("CmdBttn(5)", Str::Print, [this] { Print(); }),
            scroll,
            Stretch{},
        }),
        Tight(Row{Tight(new WrapLayout{&layout, &notePart}), Stretch{}, HelpButton("ToolBox(11)")}),
        Tight(Row{Check("ToolBox(7)", Str::PeakToNoiseTip,
                        Bound<bool>([] { return OpenOptions.ShowPeakNoise; },
                                    [this](bool on) {
                                        OpenOptions.ShowPeakNoise = on;
                                        Refill();
                                    })),
                  Check("ToolBox(8)", Str::KeepOpenOnDblClick, OpenOptions.KeepOpen),
                  Button("ToolBox(10)", Str::ReadPatternDialog, [this] { Act(OpenAction::ShowOpenDialog); }),
                  Stretch{}}),
        Grow(Row{Grow(m_grid), m_scroll}),
        Tight(Row(StatusPanels())),
    });
    Sizable(900, 620);
    WriteLog(ThumbnailsTitle(m_files));
    ShowStatus(Status::Logged, QString());
}

std::vector<Item> xImage::StatusPanels()
{
    // Shortened in its middle where the panels leave too little room, and whole in its tip.
    auto& name = Label("HelloBar(1)", [this] { return CurrentText(); }).Framed().Elided().OnClick([] {
        OpenOptions.ThumbNameShown = !OpenOptions.ThumbNameShown;
    });
    // The width of a long name is ignored, so it cannot widen the window.
    name.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    std::vector<Item> panels{Grow(name)};
    // The panels receive a function and not a fixed pattern, so what it gives follows m_current.
    for (const Item& panel : WorkPartPanels(2, m_parts, [this] {
             return m_files.empty() ? WorkPanelPattern{} : WorkPanelPattern{PathOf(m_current), m_shownId};
         }))
        panels.push_back(panel);
    return panels;
}

QString xImage::CurrentText() const
{
    if (m_files.empty())
        return {};
    if (!OpenOptions.ThumbNameShown)
        return " ...";
    const QString name = FilePart(PathOf(m_current));
    // With the notes shown, the captions of the cells carry the ID already, so it is left out
    // here.
    return ' ' + (OpenOptions.ThumbNotes ? name : NameAndId(name, m_shownId));
}

void xImage::FollowCurrent()
{
    const QString path = m_files.empty() ? QString() : PathOf(m_current);
    // Refill comes here after every page and resize. The scan ID and the saved results are read
    // again only when another pattern has become current.
    if (path == m_shownPath)
        return;
    m_shownPath = path;
    m_shownId = path.isEmpty() ? QString() : ReadScanID(path);
    m_parts = path.isEmpty() ? WorkParts() : ListWorkParts(path);
}

bool xImage::QueryUnload(bool)
{
    // A print that runs stops after the thumbnail in hand, and the window stays.
    if (m_busy) {
        m_stopPrinting = true;
        return false;
    }
    SavePad();
    return true;
}

void xImage::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    Arrange();
}

void xImage::Arrange()
{
    // With the notes, one thumbnail to a row, its pad beside it.
    const QSize cell(ThumbWidth + 16, ThumbHeight + 34);
    // Whole cells only: a grid with room for three and a half gets three columns, and one too
    // narrow for a single cell still gets one.
    const int columns = OpenOptions.ThumbNotes ? 1 : std::max(1, m_grid->width() / cell.width());
    const int rows = std::max(1, m_grid->height() / cell.height());
    // A resize that changes neither count keeps the cells, and with them the page and the cursor
    // in a pad. The first call finds no cells and always builds them.
    const bool newGrid =
        columns != m_columns || rows != m_rows || m_cells.empty() || m_notesShown != OpenOptions.ThumbNotes;
    if (newGrid) {
        // Unsaved text exists only in the cell, so it has to be written before the cells are
        // deleted.
        SavePad();
        m_columns = columns;
        m_rows = rows;
        m_notesShown = OpenOptions.ThumbNotes;
        qDeleteAll(m_cells);
        m_cells.clear();
        // A widget accepts a new layout only when it has none.
        delete m_grid->layout();
        auto* grid = new QGridLayout(m_grid);
        grid->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < columns * rows; ++i) {
            auto* view = new ThumbCell;
            // The handlers keep the cell's index and work out the position at each event, because
            // scrolling changes m_first under the same cells.
            view->Clicked = [this, i](int button, Qt::KeyboardModifiers keys) {
                const int position = m_first + i;
                if (position >= int(m_files.size()))
                    return;
                MakeCurrent(position);
                if (button == 2)
                    Browse(!OpenOptions.ThumbNotes);
                else if (keys == Qt::ControlModifier)
                    if (const PatternFile file = ReadPatternFile(PathOf(position)); file)
                        Command::ShowLargeView(file.Scans.front().Scan, file.Scans.front().Wavelength);
            };
            view->DoubleClicked = [this, i] {
                if (m_first + i >= int(m_files.size()))
                    return;
                // Shift leaves here, so only Ctrl or Alt can still be held when Act handles a
                // double click.
                if (ShiftDown())
                    return StartNewCopy(PathOf(m_first + i));
                Act(OpenAction::Load, true);
            };
            view->Checked = [this, i](bool on) {
                if (m_first + i < int(m_files.size()))
                    m_checked[std::size_t(m_first) + std::size_t(i)] = on;
            };
            view->PadEdited = [this, i] {
                // One pad at a time holds unsaved edits: those of the pad edited before are written first.
                if (m_dirtyPad != m_first + i)
                    SavePad();
                // Set after SavePad, which resets the mark. Typing writes nothing to the file; the
                // text waits for the next SavePad.
                m_dirtyPad = m_first + i;
            };
            // Beside the notes a cell is not aligned left, so that it fills the row and its pad
            // gets the width.
            grid->addWidget(view, i / columns, i % columns, m_notesShown ? Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
            m_cells.push_back(view);
        }
        // The empty row below takes up the height left over and keeps the cells together at the
        // top. The extra column does the same for the width.
        grid->setRowStretch(rows, 1);
        if (!m_notesShown)
            grid->setColumnStretch(columns, 1);
    }
    // Rounds up, so that a part-filled row counts: 10 files in 4 columns give 13 / 4 = 3 rows.
    // With 2 rows in view the bar then runs from 0 to 1.
    const int totalRows = (int(m_files.size()) + m_columns - 1) / m_columns;
    m_scroll->setRange(0, std::max(0, totalRows - m_rows));
    m_scroll->setPageStep(m_rows);
    // A new grid begins with the row of the current thumbnail, unless that would leave the last page short; a grid
    // that stays keeps its page.
    if (newGrid) {
        // The bar's handler would refill the cells, which happens below in any case, so it is
        // silenced and m_first is set by hand. With 10 files, 4 columns and 2 rows, position 9
        // lies in row 2, but the bar ends at 1, so the page holds positions 4 to 9.
        const QSignalBlocker quiet(m_scroll);
        m_scroll->setValue(std::min(m_current / m_columns, m_scroll->maximum()));
        m_first = m_scroll->value() * m_columns;
    }
    Refill();
}

QString xImage::CaptionOf(int position)
{
    const QString name = FilePart(PathOf(position));
    if (!OpenOptions.ThumbNotes)
        return name;
    // A reference, so the ID read below stays in m_ids. An optional without a value means not yet
    // read, while an empty string means read and found empty, and such a file is not read again.
    std::optional<QString>& id = m_ids[std::size_t(position)];
    if (!id)
        id = ReadScanID(PathOf(position));
    return NameAndId(name, *id);
}

QString xImage::NoteOf(int position) const
{
    std::optional<PatternNotesRec> notes = ReadNoteFile(ThumbNoteFile(PathOf(position)));
    // A pattern whose note file gives no notes gets an empty pad.
    return notes ? NotePartOf(*notes) : QString();
}

// Saving has to come first, because Show replaces the text of any pad that differs from its note
// file.
void xImage::Refill()
{
    // The cells take their notes from the files again.
    SavePad();
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const int position = m_first + int(i);
        const bool shown = position < int(m_files.size());
        m_cells[i]->setVisible(shown);
        if (shown)
            m_cells[i]->Show(PathOf(position), CaptionOf(position), m_checked[std::size_t(position)],
                             position == m_current, OpenOptions.ThumbNotes ? NoteOf(position) : QString());
    }
    // The status panels draw on what FollowCurrent reads, so it runs before the controls are
    // refreshed.
    FollowCurrent();
    RefreshControls(this);
}

void xImage::SavePad()
{
    // The mark is cleared before anything else, so a second call finds nothing to do. The -1 of a
    // clean pad lies below any m_first and ends the function at the next test.
    const int position = std::exchange(m_dirtyPad, -1);
    if (position < m_first || position >= m_first + int(m_cells.size()) || position >= int(m_files.size()))
        return;
    // Only the part that the pad shows changes; the pattern's other note stays as it is.
    const QString path = ThumbNoteFile(PathOf(position));
    const std::optional<PatternNotesRec> read = ReadNoteFile(path);
    // A note file that holds something but cannot be read is not written over: its other part would be lost.
    if (!read && SafeFileLen(path) > 0)
        return ShowMsg(ResTextSub(Str::UnableToRead, path), Msg::Exclamation);
    // Without a note file the edit goes into an empty record, and a new file is written.
    PatternNotesRec notes = read.value_or(PatternNotesRec{});
    NotePartOf(notes) = m_cells[std::size_t(position - m_first)]->Pad();
    WriteNotes(path, notes);
}

void xImage::MakeCurrent(int position)
{
    // Needs at least one file, since std::clamp must not get an upper bound below the lower one.
    // Callers may pass positions beyond either end: a step left of the first thumbnail becomes 0,
    // equals the current one and beeps.
    position = std::clamp(position, 0, int(m_files.size()) - 1);
    if (position == m_current)
        return Beep();
    m_current = position;
    if (m_current < m_first || m_current >= m_first + m_columns * m_rows) {
        SavePad();
        // Going back puts the new current one in the top row, going forward in the bottom row.
        // With 4 columns and 2 rows, position 9 gives 9 / 4 - 1 = 1, so rows 1 and 2 are shown.
        m_scroll->setValue(m_current / m_columns - (m_current < m_first ? 0 : m_rows - 1));
    }
    // Also needed when the bar did not move, to draw the frame around the new current cell and
    // take it off the old one.
    Refill();
}

void xImage::Page(int direction)
{
    // A page keeps its last row in view; past the last thumbnail, or before the first, there is no page.
    const bool atEnd = direction > 0 ? m_first + m_columns * m_rows >= int(m_files.size()) : m_first == 0;
    if (atEnd)
        return Beep();
    // Three rows in view move by two. A single row still moves by one, as it would otherwise stay
    // where it is.
    m_scroll->setValue(m_scroll->value() + direction * std::max(m_rows - 1, 1));
}

void xImage::keyPressEvent(QKeyEvent* event)
{
    // Other modifiers, such as the one Qt sets for keypad keys, are left out of the comparison.
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    // Exactly one of Shift and Ctrl has to be held. With neither or both, the key goes to the
    // dialog as usual.
    if (held != Qt::ShiftModifier && held != Qt::ControlModifier)
        return Dialog::keyPressEvent(event);
    const int page = (m_rows - 1) * m_columns;
    int position = m_current;
    switch (event->key()) {
    case Qt::Key_PageUp:
        position -= page;
        break;
    case Qt::Key_PageDown:
        position += page;
        break;
    case Qt::Key_End:
        position = int(m_files.size()) - 1;
        break;
    case Qt::Key_Home:
        position = 0;
        break;
    case Qt::Key_Left:
        --position;
        break;
    case Qt::Key_Right:
        ++position;
        break;
    case Qt::Key_Up:
        position -= m_columns;
        break;
    case Qt::Key_Down:
        position += m_columns;
        break;
    default:
        return Dialog::keyPressEvent(event);
    }
    // The position may lie outside the list here: from 8 of 10 files in 4 columns, Down gives 12,
    // which MakeCurrent turns into 9.
    MakeCurrent(position);
}

PatternSources xImage::Selection() const
{
    // The current one always belongs to it.
    PatternSources chosen;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        // One test for both conditions, so a current file that is also checked is not taken twice.
        // The listed order is kept.
        if (m_checked[i] || int(i) == m_current)
            chosen.push_back(m_files[i]);
    }
    return chosen;
}

void xImage::Act(OpenAction action, bool fromDoubleClick)
{
    SavePad();
    // For a button, a held key only asks that the window stay open. For a double click it also
    // turns reading into adding, and KeepOpen can hold the window open without a key.
    bool keep = ShiftDown() || CtrlDown() || AltDown();
    if (fromDoubleClick) {
        action = keep ? OpenAction::Overlay : OpenAction::Load;
        keep = keep || OpenOptions.KeepOpen;
    }
    // The window stays only for reading or adding, and only if a pattern is loaded already. In all
    // other cases it closes and leaves the action to whoever opened it.
    if (action != OpenAction::ShowOpenDialog && ScanCount() > 0 && keep &&
        (action == OpenAction::Load || action == OpenAction::Overlay)) {
        ReadXRDFile(Selection(), action == OpenAction::Load ? Placement::Replace : Placement::Overlay);
        return;
    }
    // Set before accept, because the caller takes the answer once the window has closed. The open
    // dialog gets no files from here.
    m_answer = {action, action == OpenAction::ShowOpenDialog ? PatternSources{} : Selection()};
    accept();
}

void xImage::Browse(bool note)
{
    if (m_files.empty())
        return;
    const QString path = PathOf(m_current);
    // If the notes are asked for but ShowNotesOf gives false, the pattern file is shown in their
    // place.
    if (!note || !ShowNotesOf(path, ThumbNoteFile(path)))
        ViewFile(path);
}

void xImage::Print()
{
    // Brings the note files up to date before anything is printed.
    SavePad();
    if (!ShowWindow(WindowId::xPage))
        return;
    const QScopedValueRollback busy(m_busy, true);
    // A stop left over from an earlier print would otherwise end this one at its start.
    m_stopPrinting = false;
    setEnabled(false);
    // The function reads the member anew at each call, so a stop that QueryUnload sets during the
    // print is seen.
    PrintThumbnails(m_files, m_checked, [this] { return m_stopPrinting; });
    setEnabled(true);
}

OpenChoice ChooseThumbnails()
{
    PatternSources listed = Command::ListedPatterns();
    // The data folder serves only when the command lists nothing.
    if (listed.empty())
        listed = DataFolderPatterns();
    if (listed.empty()) {
        ShowStatus(Status::Logged, Str::NoFileInDataFolder);
        return {};
    }
    PatternSources withThumbs;
    int current = 0;
    for (const PatternSource& file : listed) {
        // One older than its file, which shows what the file held before it was measured again, is none.
        if (!HasUpToDateThumbnail(file.Path))
            continue;
        if (ScanCount() > 0 && SamePath(file.Path, CurrentScan.Path()))
            current = int(withThumbs.size());
        // The size taken just before this line is the index the file gets here. If the loaded
        // pattern has no thumbnail that is up to date, the first file stays current.
        withThumbs.push_back(file);
    }
    if (withThumbs.empty()) {
        ShowStatus(Status::Logged, Str::NoThumbnailInFolder);
        return {};
    }
    ShowBusy(Status::Plain, Str::LoadingThumbnails);
    xImage window(std::move(withThumbs), current);
    ShowIdle();
    window.Open();
    return window.Answer();
}

const Registration registration{[] {
    Command::ChooseThumbnails.Handle(ChooseThumbnails);
    // The command hands the choice back to its caller. Opened by its id, the window has its choice
    // carried out here, and the result tells whether there was one.
    RegisterWindow(WindowId::xImage, [] {
        const OpenChoice choice = ChooseThumbnails();
        ActOnOpenChoice(choice);
        return choice.What != OpenAction::None;
    });
}};

} // namespace
} // namespace kelo

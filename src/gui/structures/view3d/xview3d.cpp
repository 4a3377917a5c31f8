// A structure in 3D, the current one or a clone of it: balls and sticks that the mouse and the arrow keys turn.

#include "engine/core/commands/structureview.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/model/structure.h"
#include "engine/structures/geometry/ballsticks.h"
#include "engine/structures/geometry/viewpage.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/surface/surface.h"
#include "engine/surface/twips.h"
#include "gui/kit/controls.h"
#include "gui/kit/plotpane.h"
#include "gui/kit/windows/window.h"
#include "gui/structures/strings.h"
#include "gui/structures/view3d/view3d.h"
#include "platform/programs.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace kelo {
namespace {

// At this step 72 presses of one arrow key make a full turn.
constexpr double KeyStep = 5; // degrees
// A drag of 100 pixels turns the picture by 50 degrees, and one of 720 pixels by a full turn.
constexpr double DegreesPerPixel = 0.5;

// Keeps the model apart from the angles it is seen at. Turning changes only the angles and
// repaints, while Rebuild() replaces only the model, so the view keeps its direction when the
// structure changes.
class BallStickPane : public PlotPane {
public:
    /// Shows `frozen`, or the current structure without one.
    explicit BallStickPane(const Structure* frozen) : PlotPane("Pic3D", Changed::Structure), m_frozen(frozen)
    {
        setMinimumSize(240, 200);
        // A plain widget takes no keyboard focus; with this policy a click or the Tab key gives
        // it, and keyPressEvent() can receive the arrow keys.
        setFocusPolicy(Qt::StrongFocus);
        Rebuild();
    }

    const ViewTurn& Turn() const { return m_turn; }
    bool Empty() const { return m_model.Balls.empty(); }

    void Rebuild()
    {
        // Cleared before anything can end the work early, so a structure without a listed space
        // group leaves an empty picture and not the balls of the one before.
        m_model = {};
        const Structure& s = m_frozen ? *m_frozen : CurrentStructure;
        if (!SpaceGroupTable.Has(s.Cell.SpaceGroup))
            return;
        Guarded("c3d", [this, &s] {
            const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
            m_model = MakeBallStickModel(s, ViewSites(s, ops, ReadRadiiText()));
        });
    }

    void TurnBy(double yaw, double pitch)
    {
        // The remainder keeps the angle within -180 to 180 degrees, so it does not grow with long
        // turning: 178 + 5 = 183 becomes -177, the same direction. The pitch has no stop either
        // and can go over the top.
        m_turn.Yaw = std::remainder(m_turn.Yaw + yaw, 360.0);
        m_turn.Pitch = std::remainder(m_turn.Pitch + pitch, 360.0);
        Invalidate();
        update();
    }

private:
    void DrawPicture(Surface& surface) override
    {
        // The background goes first, as it would cover the balls otherwise. The pane's size is in
        // pixels and the surface draws in twips, hence the conversion.
        surface.FillRect(QRectF(QPointF(), ToTwips(QSizeF(size()))), QColor(255, 255, 225));
        DrawBallsAndSticks(surface, QRectF(QPointF(), ToTwips(QSizeF(size()))), m_model, m_turn);
    }

    // Gives the drag its starting point; without it the first move would turn the picture by the
    // whole distance from where the last drag ended.
    void mousePressEvent(QMouseEvent* event) override { m_last = event->position(); }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A move event carries the buttons held down in buttons(); its button() is always
        // NoButton.
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const QPointF step = event->position() - m_last;
        m_last = event->position();
        // Widget y grows downwards, so the sign is turned: dragging 10 pixels up adds 5 degrees of
        // pitch, in the same sense as the Up key.
        TurnBy(step.x() * DegreesPerPixel, -step.y() * DegreesPerPixel);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Left:
            return TurnBy(-KeyStep, 0);
        case Qt::Key_Right:
            return TurnBy(KeyStep, 0);
        case Qt::Key_Up:
            return TurnBy(0, KeyStep);
        case Qt::Key_Down:
            return TurnBy(0, -KeyStep);
        default:
            // Keys without a meaning here go on to the base class, so the pane does not swallow
            // them.
            PlotPane::keyPressEvent(event);
        }
    }

    // Not owned: it points into the window that holds the pane, and null means that each rebuild
    // reads the current structure afresh.
    const Structure* m_frozen;
    BallStickModel m_model;
    ViewTurn m_turn;
    QPointF m_last;
};

class xView3D : public ToolWindow {
public:
    /// A view of `frozen` stays as it is; one of the current structure follows it.
    explicit xView3D(std::optional<Structure> frozen = {})
        : ToolWindow(WindowId::None, Str::View3DTitle, NoPlace), m_frozen(std::move(frozen)),
          m_pane(new BallStickPane(m_frozen ? &*m_frozen : nullptr))
    {
        auto& hint = Label("Hint", QString(Str::View3DHint));
        SetLayout(Column{Grow(*m_pane), Row{hint, Stretch{}, CloseButton()}});
        Sizable(520, 460);
        // Only a view of the current structure listens for changes; the copy in a frozen view
        // cannot change, so its model is built once.
        if (!m_frozen)
            On(Changed::Structure, [this] {
                m_pane->Rebuild();
                m_pane->Invalidate();
            });
        // These four repeat the steps and signs of the pane's keyPressEvent(); change both
        // together.
        Key("Left", [this] { m_pane->TurnBy(-KeyStep, 0); });
        Key("Right", [this] { m_pane->TurnBy(KeyStep, 0); });
        Key("Up", [this] { m_pane->TurnBy(0, KeyStep); });
        Key("Down", [this] { m_pane->TurnBy(0, -KeyStep); });
    }

private:
    // Must stay declared before m_pane: members are initialized in this order, and the pane gets
    // the address of this copy and builds its model from it in its constructor.
    std::optional<Structure> m_frozen;
    BallStickPane* m_pane;
};

/// Writes the page of the structure; empty when it has no group to show it in.
QString WritePage(const Structure& s, const QString& title)
{
    if (!SpaceGroupTable.Has(s.Cell.SpaceGroup)) {
        MsgNote(Str::NothingToView);
        return {};
    }
    QString page;
    // The page stays empty when the writing fails before the assignment, and the callers take an
    // empty page as the sign to stop.
    Guarded("c3d", [&] { page = Write3DPage(s, ReadSymmetryOps(s.Cell.SpaceGroup), 0, title); });
    return page;
}

/// Hands the page to the desktop's web browser, or says that there is none.
void OpenInBrowser(const QString& page)
{
    if (!OpenWithDesktop(page))
        ShowMsg(Str::BrowserRequired, Msg::Exclamation);
}

void Show3DView(bool inBrowser)
{
    // Written for the window too, where only its being non-empty counts: a structure that gives no
    // page opens no window.
    const QString page = WritePage(CurrentStructure, CurrentStructure.Name);
    if (page.isEmpty())
        return;
    if (inBrowser)
        OpenInBrowser(page);
    else
        OpenWindow<xView3D>();
}

const Registration registration{[] {
    Command::Show3DView.Handle(Show3DView);
    Command::ShowStructureIn3D.Handle(ShowFrozenIn3D);
}};

} // namespace

void ShowFrozenIn3D(const Structure& structure, const QString& title, bool inBrowser)
{
    const QString page = WritePage(structure, title);
    if (page.isEmpty())
        return;
    if (inBrowser)
        OpenInBrowser(page);
    else
        (new xView3D(structure))->Open();
}

} // namespace kelo

// The transformation of atomic coordinates, typed as three operator components, with the matrix rows they give.

#include "engine/core/status.h"
#include "engine/structures/symmetry/operators.h"
#include "gui/kit/windows/window.h"
#include "gui/structures/strings.h"
#include "gui/structures/transform.h"

namespace kelo {
namespace {

constexpr int TransformPlace = 79;

class xTran : public Dialog {
public:
    xTran() : Dialog(WindowId::None, Str::TransformTitle, TransformPlace)
    {
        static const char* const tips[] = {"e.g. y-x+1/3", "e.g. x-y+1/2", "e.g. -z+1/4"};
        std::vector<std::vector<Item>> rows{{Item(Str::OperatorsHeading), Item(Str::MatrixHeading)}};
        for (int i = 0; i < 3; ++i) {
            auto& text = TextBox(Indexed("txtXYZ", i), m_texts.at(std::size_t(i))).Tip(tips[i]);
            rows.push_back({text, Label(Indexed("Labels", i + 2), [this, i] { return RowText(i); })});
        }
        SetLayout(Column{Grid(rows), Row{Stretch{}, OkButton("TranOK"), CancelButton("QuitOK"), HelpButton()}});
    }

    /// The three components as typed; none when one of them is empty, which hands over no transformation.
    std::optional<std::array<QString, 3>> Components() const
    {
        const std::array<QString, 3> components{m_texts[0].trimmed(), m_texts[1].trimmed(), m_texts[2].trimmed()};
        if (std::ranges::any_of(components, &QString::isEmpty))
            return std::nullopt;
        return components;
    }

private:
    /// The row of a component as it parses, in either case of x, y and z as the transformation reads it; one that
    /// does not parse keeps the row shown before.
    QString RowText(int i)
    {
        SymOpRow row;
        if (ParseSymOp(m_texts.at(std::size_t(i)).trimmed().toLower(), true, row))
            m_rows.at(std::size_t(i)) = MatrixRowText(row);
        return m_rows.at(std::size_t(i));
    }

    std::array<QString, 3> m_texts{"x", "y", "z"};
    std::array<QString, 3> m_rows{"( 1  0  0 ) + 0.0", "( 0  1  0 ) + 0.0", "( 0  0  1 ) + 0.0"};
};

/// The three components of a transformation that the user types and confirms; none when cancelled.
std::optional<std::array<QString, 3>> AskTransformation()
{
    xTran dialog;
    if (!dialog.Open())
        return std::nullopt;
    return dialog.Components();
}

} // namespace

bool TransformCoordinates(Structure& structure)
{
    const std::optional<std::array<QString, 3>> components = AskTransformation();
    if (!components)
        return false;
    switch (TransformAtoms(*components, structure)) {
    case Transformation::Applied:
        return true;
    case Transformation::Identity:
        return false;
    case Transformation::Unreadable: {
        SymOpRow row;
        const auto unread = std::ranges::find_if(
            *components, [&row](const QString& component) { return !ParseSymOp(component.toLower(), true, row); });
        ShowStatus(Status::Logged, ResTextSub(Str::TransformUnreadable, unread != components->end() ? *unread : ""));
        return false;
    }
    case Transformation::Singular:
        ShowStatus(Status::Logged, Str::TransformSingular);
        return false;
    }
    return false;
}

} // namespace kelo

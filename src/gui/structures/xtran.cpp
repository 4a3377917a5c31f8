// The transformation of atomic coordinates, typed as three operator components, with the matrix rows they give.

#include "engine/structures/symmetry/operators.h"
#include "gui/kit/windows/window.h"
#include "gui/structures/strings.h"
#include "gui/structures/transform.h"

namespace kelo {
namespace {

constexpr int TransformPlace = 79;

QString CoefText(int c)
{
    return (c >= 0 ? " " : "") + QString::number(c);
}

QString ShiftText(const SymOpRow& row)
{
    if (row.TransNum == 0 || row.TransDen == 0)
        return "+ 0.0";
    const int numerator = std::abs(row.TransNum);
    const QString value = QString::number(numerator) + "/" + QString::number(row.TransDen);
    return (row.TransNum < 0 ? "-- " : "+ ") + value;
}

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
    /// The row of a component as it parses; one that does not parse keeps the row shown before.
    QString RowText(int i)
    {
        SymOpRow row;
        if (ParseSymOp(m_texts.at(std::size_t(i)).trimmed(), true, row))
            m_rows.at(std::size_t(i)) =
                "(" + CoefText(row.Cx) + " " + CoefText(row.Cy) + " " + CoefText(row.Cz) + " ) " + ShiftText(row);
        return m_rows.at(std::size_t(i));
    }

    std::array<QString, 3> m_texts{"x", "y", "z"};
    std::array<QString, 3> m_rows{"( 1  0  0 ) + 0.0", "( 0  1  0 ) + 0.0", "( 0  0  1 ) + 0.0"};
};

} // namespace

std::optional<std::array<QString, 3>> AskTransformation()
{
    xTran dialog;
    if (!dialog.Open())
        return std::nullopt;
    return dialog.Components();
}

} // namespace kelo

// The scattering curves of the table, and the curves that the user adds to it.

#include "engine/core/errorhandler.h"
#include "engine/core/status.h"
#include "engine/structures/geometry/structuretext.h"
#include "engine/structures/scattering.h"
#include "engine/structures/scatteringcurves.h"
#include "engine/structures/structureedits.h"
#include "gui/kit/windows/window.h"
#include "gui/structures/newcurve.h"
#include "gui/structures/strings.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

constexpr int CurvePlace = 75;
constexpr int ValuesPerRow = 6;

class xNewSF : public Dialog {
public:
    explicit xNewSF(int entry) : Dialog(WindowId::None, Str::NewCurvesTitle, CurvePlace)
    {
        // A new work empties the table, and the structure window may not have needed it since.
        ReadSFTable();
        if (!Show(entry))
            Show(0);
        const auto names = [] {
            QStringList list;
            for (int i = 0; i < CountOf(ScatFactorTable); ++i)
                list << ScatEntryText(i);
            return list;
        };
        std::vector<std::vector<Item>> rows;
        for (int i = 0; i < 29; ++i) {
            if (i % ValuesPerRow == 0)
                rows.push_back({Item(QString("x=%1:").arg(FormatFixed(0.05 * i, 1)))});
            rows.back().push_back(Number(Indexed("txtNum", i), m_values.at(std::size_t(i))).Decimals(4).Width(7));
        }
        SetLayout(Column{
            Choice("cList", names, {[this] { return m_entry; }, [this](int e) { Show(e); }}),
            Group(Str::CurveValues, Grid(rows)),
            Row{TextBox("txtWho", m_name).Width(4).Tip(Str::AtomNameTip),
                TextBox("txtOXS", m_charge).Width(3).Tip(Str::OxidationTip),
                Button("cRatio", Str::RatioButton, [this] { Ratio(); }).Tip(Str::RatioTip), Stretch{}},
            Row{Button("AddOne", Str::AddCurve, [this] { Add(); }),
                Button("KillOK", Str::DeleteCurve, [this] { Delete(); }).EnabledIf([this] { return IsUsers(); }),
                Button("ZeroOK", Str::ClearCurve, [this] { Clear(); }), Stretch{}, HelpButton(), CloseButton()},
        });
    }

protected:
    bool QueryUnload(bool) override
    {
        if (m_changed)
            Guarded("scf", SaveScatteringTable);
        return true;
    }

private:
    bool IsUsers() const
    {
        return ScatFactorTable.Has(m_entry) && ScatFactorTable[m_entry].Source.trimmed() == UserCurveSource;
    }

    bool Show(int entry)
    {
        if (!ScatFactorTable.Has(entry))
            return false;
        m_entry = entry;
        const ScatFactorRec& record = ScatFactorTable[entry];
        m_values = record.F;
        m_name = record.Species.left(2).trimmed();
        m_charge = record.Species.mid(2, 2).trimmed();
        if (m_charge.isEmpty())
            m_charge = "0";
        m_shownCharge = m_charge;
        return true;
    }

    void Ratio()
    {
        if (!ScatFactorTable.Has(m_entry))
            return Beep();
        const ScatFactorRec& record = ScatFactorTable[m_entry];
        const int from = ToInt(Val(m_shownCharge));
        const int to = ToInt(Val(m_charge));
        const float r = from == to ? 1 : OxidationRatio(record, from, to);
        if (r == 0)
            return Beep();
        m_values = RatioedCurve(record, r);
        RefreshControls(this);
    }

    void Add()
    {
        if (m_name.trimmed().isEmpty())
            return Beep();
        m_entry = AddScatteringCurve(m_name, ToInt(Val(m_charge)), m_values);
        m_changed = true;
        Show(m_entry);
        RefreshControls(this);
    }

    void Delete()
    {
        if (!DeleteScatteringCurve(m_entry, CurrentStructure))
            return;
        m_changed = true;
        Show(std::min(m_entry, CountOf(ScatFactorTable) - 1));
        StructureChanged(CurrentStructure);
        RefreshControls(this);
    }

    void Clear()
    {
        m_values.fill(0);
        m_name.clear();
        m_charge = m_shownCharge = "0";
        RefreshControls(this);
    }

    int m_entry = -1; // none while the table is empty
    std::array<float, 29> m_values{};
    QString m_name;
    QString m_charge;
    QString m_shownCharge; // the oxidation state of the entry shown, from which a ratio starts
    bool m_changed = false;
};

} // namespace

void OpenNewCurves(int entry)
{
    xNewSF(entry).Open();
}

} // namespace kelo

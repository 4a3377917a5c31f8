// The lattice-constant window: six peaks with their Miller indices, the internal standard, and the constants.

#include "engine/core/changes.h"
#include "engine/core/clipboard.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/fitting/fittexts.h"
#include "engine/model/fits.h"
#include "engine/model/latticeset.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/stress/latticereport.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/view/zeroshiftwatch.h"
#include "engine/stress/lattice.h"
#include "engine/stress/latticefiles.h"
#include "gui/kit/controls.h"
#include "gui/kit/presets.h"
#include "gui/kit/windows/window.h"
#include "gui/stress/strings.h"
#include "platform/numbertext.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

#include <utility>

namespace kelo {
namespace {

// Turns a table of peaks with Miller indices into lattice constants, optionally with an internal
// standard. The shared state is LatticeSet: the fields write into it, and the result texts are
// read anew from it or from LatticeAverages(). After a change, one of two routes runs. Recalculate
// refines the rows as they stand, while Rebuild collects the peaks first and then does the same. A
// change to what counts as a peak or to the standard needs Rebuild; a change to the indices, the
// cell type or a typed angle needs Recalculate alone.
constexpr int Place = 31;

/// Computes the constants anew, and hands a complete cell over.
void Recalculate()
{
    // A message from the refinement does not stop the run. The averages are still handed over and
    // the change is still announced, so that the rest of the program follows the state the rows
    // are in now.
    if (const QString message = RefineLattice(); !message.isEmpty())
        ShowStatus(Status::Held, message);
    HandOverCell(LatticeAverages());
    // Announcing Fits or Peaks here would start Rebuild again from inside itself, as the window
    // answers both with it.
    Notify(Changed::Cell);
}

void Rebuild()
{
    // The collection comes first because Recalculate refines whatever rows LatticeSet holds; in
    // the other order the constants would belong to the previous peaks.
    CollectLatticePeaks();
    Recalculate();
    Notify(Changed::View); // the zoom pane shows the standard's line
}

bool ReadPreset(const QString& path)
{
    // A preset that was read is refined as it stands, through Recalculate and not Rebuild, so no
    // peaks are collected again on top of its rows. After a failed read nothing is recalculated,
    // and false tells the preset list so.
    const bool read = ReadLatticePreset(path).has_value();
    if (read)
        Recalculate();
    return read;
}

/// The texts of a row's boxes, as the report, the page and the clipboard have them.
enum class RowBox { TwoTheta, D, A, B, C };

// Gives an empty text for a row without a usable angle, and for a constant that is not positive or
// that the cell type does not list row by row.
QString RowText(int row, RowBox box)
{
    // The text functions below are passed no switch for the ESD, so this window's own choice
    // stands in FitSetup for the length of the call. The rollback puts the old value back at
    // whichever return the function leaves by.
    const QScopedValueRollback hide(FitSetup.HideEsd, LatticeSet.HideEsd);
    const LatticeRowRec& r = LatticeSet.Rows[row];
    // Written as a negated range, so that an angle that is not a number also ends here with an
    // empty text. Both ends, 0 and 180, are excluded.
    if (!(r.TwoTheta > 0 && r.TwoTheta < 180))
        return {};
    // The cell type decides which constants a row shows: A for types 0 to 3, C for 1 to 3, B for
    // 3. With type 2, A and C appear and B stays blank; with type 4 the three are blank, while the
    // angle and the spacing are still shown.
    const bool oblique = LatticeSet.CellType > 3;
    switch (box) {
    case RowBox::TwoTheta:
        return TwoThetaEsdText(r.TwoTheta, r.TwoThetaVar);
    case RowBox::D:
        return DEsdText(r.TwoTheta, r.TwoThetaVar);
    case RowBox::A:
        return r.A > 0 && !oblique ? LatticeEsdText(r.A, r.AVar) : QString();
    case RowBox::B:
        return r.B > 0 && LatticeSet.CellType > 2 && !oblique ? LatticeEsdText(r.B, r.BVar) : QString();
    case RowBox::C:
        break;
    }
    return r.C > 0 && LatticeSet.CellType > 0 && !oblique ? LatticeEsdText(r.C, r.CVar) : QString();
}

/// A row without a peak, or a peak without indices, shows no indices.
bool RowHasIndices(int row)
{
    // A single zero is a valid index, so 2 0 0 counts and its zeros are shown; 0 0 0 stands for a
    // row not yet indexed.
    const LatticeRowRec& r = LatticeSet.Rows[row];
    return r.TwoTheta > 0 && r.TwoTheta < 180 && (r.H != 0 || r.K != 0 || r.L != 0);
}

// The axis is 0, 1 or 2 for a, b or c. Without a row that contributes to the axis the text is
// empty, so that a missing mean is not read as a constant of zero.
QString MeanText(int axis)
{
    const LatticeMeans means = LatticeAverages();
    return means.Count[axis] > 0 ? LatticeEsdText(means.Value[axis], means.Variance[axis]) : QString();
}

class xLattice : public ToolWindow {
public:
    xLattice() : ToolWindow(WindowId::xLattice, Str::LatticeTitle, Place)
    {
        LogsLaunch();
        // Has to come before Rebuild, which computes from these settings, and before the controls
        // below are bound to them.
        ClampLatticeSet(LatticeSet);
        Rebuild();
        const Presets presets("fList", {"p6c", Str::NewLatticeCalculation, ReadPreset, WriteLatticePreset});
        m_presets = presets.Box;
        // The doubts are worked out at each reading, one to a line. The label takes up room just
        // while there is some text, since its visibility asks the same function.
        const auto doubts = [] { return LatticeDoubts(LatticeAverages()).join('\n'); };
        auto& doubted = Label("Doubts", doubts).Wrapped().VisibleIf([doubts] { return !doubts().isEmpty(); });
        auto& body = Panel("Body", Column{PeakTable(), Means(), doubted, Standard()});
        // The higher-order check decides which peaks enter the table, so it needs Rebuild. The
        // cell type and the ESD check leave the peaks alone and need Recalculate.
        SetLayout(Column{
            Row{Choice("cList", LatticeSystemNames(), LatticeSet.CellType).OnChange(Recalculate),
                Check("SkipOK", Str::HigherOrderPeaks, LatticeSet.HigherOrders).OnChange(Rebuild),
                Check("HideESD", Str::HideEsdValues, LatticeSet.HideEsd).OnChange(Recalculate), Str::ErrorWindowCaption,
                Number("ErrWin", LatticeSet.ErrWindow).Range(0.1, 5).Decimals(2).Spin(0.1).Tip(Str::ErrWindowTip),
                Stretch{}},
            body,
            Wrap{Grow(presets), Buttons(), HelpButton(), RollUpButton(body), CloseButton("ExitOK")},
        });
        On(Changed::Fits | Changed::Peaks, Rebuild);
        // The rows take the peaks at their shown angles. Another wavelength gives the peaks other spacings, and them
        // other lines of the overlay; a zero shift, announced as a new wavelength too, builds the rows once, below.
        On(Changed::Wavelength, [this] {
            // Equal values mean that the zero shift has not moved, so the notice is about a real
            // change of wavelength. Otherwise m_shift is left as it is, for the next handler to
            // see the difference.
            if (m_shift == PlotState.ZeroShift)
                Rebuild();
        });
        On(ZeroShiftNotices, [this] {
            // The exchange stores the new shift and compares the old one in one step. When the
            // shift goes from 0 to 0.02, the first notice stores 0.02 and rebuilds; a repeated
            // notice finds 0.02 on both sides and does nothing.
            if (std::exchange(m_shift, PlotState.ZeroShift) != PlotState.ZeroShift)
                Rebuild();
        });
        // The Delete key in a 2-theta box takes its peak out of the table, which a shortcut would never see: the box
        // keeps the key for its text.
        for (int i = 0; i < LatticeRows; ++i)
            findChild<QWidget*>(Indexed("txtFit", i))->installEventFilter(this);
    }

protected:
    // Takes the plain Delete key away from the angle boxes and empties the row instead. True keeps
    // the key from reaching the box, which would otherwise delete a character too.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return ToolWindow::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Delete together with Ctrl or Shift stays with the box as a key for editing text.
        if (key->key() != Qt::Key_Delete || key->modifiers() != Qt::NoModifier)
            return false;
        // The box stores its value when it is left. If the focus were cleared after the removal,
        // an angle still being typed could be stored in the row that had just been taken out.
        auto* box = static_cast<QWidget*>(watched);
        box->clearFocus(); // what was typed there is taken first
        // The row number is cut from the object's name: txtFit(3) without its first seven
        // characters is "3)", and without its last one "3". Renaming the boxes to a prefix of
        // another length breaks this.
        RemoveLatticeRow(box->objectName().mid(7).chopped(1).toInt());
        Recalculate();
        // The focus returns to the same box, so that work with the keys can go on from there.
        box->setFocus();
        return true;
    }

private:
    Item PeakTable()
    {
        std::vector<std::vector<Item>> rows{{Str::TwoTheta, Str::DSpacing, QString("h"), QString("k"), QString("l"),
                                             Str::AAxis, Str::BAxis, Str::CAxis}};
        for (int i = 0; i < LatticeRows; ++i) {
            LatticeRowRec& row = LatticeSet.Rows[i];
            // One maker serves the three index boxes, with a pointer to the member choosing H, K
            // or L. The row is captured by number and looked up at each reading and writing.
            const auto index = [i](float LatticeRowRec::*field, const QString& name) -> NumberField& {
                // Indices are stored as floats but typed ones are rounded to whole numbers, so 2.7
                // becomes 3. A half goes to the even neighbour in the usual rounding mode, so 2.5
                // becomes 2.
                const Bound<double> value(
                    [i, field] { return double(LatticeSet.Rows[i].*field); },
                    [i, field](double typed) { LatticeSet.Rows[i].*field = float(std::nearbyint(typed)); });
                return Number(Indexed(name, i), value)
                    .Format([i](double index) { return RowHasIndices(i) ? QString::number(index, 'g', 7) : QString(); })
                    .Range(-49, 49)
                    .Width(3)
                    .Tip(Str::MillerTip)
                    .OnChange(Recalculate);
            };
            // The format ignores the bare number and shows the angle with its ESD from RowText.
            // Zero lies within the range but is not accepted, so a row is emptied with the Delete
            // key and not by typing 0. Storing on leaving keeps a half-typed angle out of the
            // refinement.
            rows.push_back({Number(Indexed("txtFit", i), row.TwoTheta)
                                .Range(0, 179.999)
                                .Format([i](double) { return RowText(i, RowBox::TwoTheta); })
                                .Width(14) // with its ESD
                                .Accept([](double twoTheta) { return twoTheta > 0; })
                                .StoreOnLeaving()
                                .Tip(Str::FilterListTip)
                                .OnChange([i] {
                                    // The mark must be set before the rows close up, since
                                    // afterwards number i may belong to another row. An angle
                                    // typed in row 4 while row 2 is the first empty one moves to
                                    // row 2 and takes its mark along.
                                    LatticeSet.Rows[i].Typed = true;
                                    // A peak typed below an empty row takes the first empty one.
                                    CloseLatticeRows();
                                    Recalculate();
                                }),
                            Label(Indexed("txtDsp", i), [i] { return RowText(i, RowBox::D); }),
                            index(&LatticeRowRec::H, "txtHHH"), index(&LatticeRowRec::K, "txtKKK"),
                            index(&LatticeRowRec::L, "txtLLL"),
                            Label(Indexed("txtAAA", i), [i] { return RowText(i, RowBox::A); }),
                            Label(Indexed("txtBBB", i), [i] { return RowText(i, RowBox::B); }),
                            Label(Indexed("txtCCC", i), [i] { return RowText(i, RowBox::C); })});
        }
        return Grid(rows);
    }

    static Item Means()
    {
        // Returns a function that reads the field and not the value itself, so that the labels
        // show the angles of the moment. The lengths beside them come from the averages over the
        // rows.
        const auto angle = [](float LatticeRec::*field) { return [field] { return FormatNum(LatticeSet.*field, 2); }; };
        return Row{Str::AverageConstants,
                   Grow(Label("txtABC(0)", [] { return MeanText(0); }).Framed()),
                   Grow(Label("txtABC(1)", [] { return MeanText(1); }).Framed()),
                   Grow(Label("txtABC(2)", [] { return MeanText(2); }).Framed()),
                   QString("αβγ ="),
                   Label("txtABG(0)", angle(&LatticeRec::Alpha)).Framed(),
                   Label("txtABG(1)", angle(&LatticeRec::Beta)).Framed(),
                   Label("txtABG(2)", angle(&LatticeRec::Gamma)).Framed()};
    }

    static Item Standard()
    {
        // StdD is kept in ångströms whatever unit is displayed. In the other unit it is divided by
        // 10 for show and multiplied by 10 when typed: 4 appears as 0.4, and 0.4 is stored as 4.
        const Bound<double> d(
            [] { return Prefs.DSpacingUnit == LengthUnit::Angstrom ? LatticeSet.StdD : LatticeSet.StdD / 10; },
            [](double value) {
                LatticeSet.StdD = float(Prefs.DSpacingUnit == LengthUnit::Angstrom ? value : 10 * value);
            });
        // A second view of StdD, with no storage of its own, so the spacing and the angle cannot
        // disagree. A typed angle becomes a spacing; an angle of 0 clears the standard to 0, which
        // is shown as 0 again instead of being converted.
        const Bound<double> angle(
            [] { return LatticeSet.StdD > 0 ? double(StandardTwoTheta(false)) : 0.0; },
            [](double twoTheta) { LatticeSet.StdD = twoTheta > 0 && twoTheta < 180 ? TwoThetaToD(twoTheta) : 0; });
        // Observed minus calculated: 28.50 against 28.44 gives 0.06. Without an observed angle the
        // text is empty, where a plain subtraction would show a large false difference.
        const auto delta = [] {
            return LatticeSet.StdObs > 0 && LatticeSet.StdObs < 180
                       ? Format2Theta(LatticeSet.StdObs - StandardTwoTheta(false))
                       : QString();
        };
        return Row{Check("Internal", Str::InternalStandard, LatticeSet.UseInternal).OnChange(Rebuild),
                   QString("d="),
                   Number("txtInt", d).Range(0, 100).Decimals(5).StoreOnLeaving().OnChange(Rebuild),
                   QString("2T(C)="),
                   Number("txtAng", angle).Range(0, 179.999).Decimals(3).StoreOnLeaving().OnChange(Rebuild),
                   QString("2T(O)="),
                   Grow(Label("txtObs", StandardObservedText).Framed()),
                   Str::Delta2T,
                   Grow(Label("txtDel", delta).Framed())};
    }

    Item Buttons()
    {
        // Export, copy and print wait for a result in the averages; Apply asks the stricter
        // question of its own, CanApplyLattice.
        const auto found = [] { return LatticeAverages().Found(); };
        // The report file follows a page that was really printed: if the printer setup or the
        // printing returns false, no file is written. CompanionMissing yields a path just when
        // there is something to write.
        const auto print = [this](bool setUpFirst) {
            if (SetUpReportPrinter(setUpFirst) && PrintLatticeReport(PresetInUse()))
                if (const auto path = CompanionMissing("lcc"))
                    SaveLatticeReport(*path, PresetInUse());
        };
        return Tight(Row{
            Button("PFitOK", Str::Refine,
                   [] {
                       // A fit that does not run, such as one of too many profiles, still takes the rows anew.
                       if (FitLatticePeaks())
                           Recalculate();
                   })
                .EnabledIf([] { return ScanCount() > 0; }),
            Button("CalcOK", Str::Apply, ApplyLatticeToOverlay).EnabledIf([] {
                return CanApplyLattice(LatticeAverages());
            }),
            Button("KillOK", Str::Clear,
                   [] {
                       // Clears the indices alone; the peaks and their angles stay, ready to be
                       // indexed anew. The refinement after it keeps the old constants from
                       // outliving the indices they came from.
                       for (LatticeRowRec& row : LatticeSet.Rows)
                           row.H = row.K = row.L = 0;
                       Recalculate();
                   }),
            Button("FileOK", Str::Export,
                   [this] {
                       if (const auto path = AskFileName("*.lcc", Str::KindLatticeReport, XmlChoice::Offered))
                           SaveLatticeReport(*path, PresetInUse());
                   })
                .EnabledIf(found),
            Button("CopyOK", Str::Copy, [] { ClipText(Str::ListCopied, LatticeClipboardText()); }).EnabledIf(found),
            Button("PrntOK", Str::Print, [print] { print(false); })
                .OnRightClick([print] { print(true); })
                .Tip(Str::SetupPrinterTip)
                .EnabledIf(found),
        });
    }

    /// The name of the preset picked in the list; empty while its first entry, which stands for none, is.
    QString PresetInUse() const { return m_presets->currentIndex() > 0 ? m_presets->currentText() : QString(); }

    // Set in the constructor from the preset controls, before a button can call PresetInUse, which
    // uses it without a test.
    ComboBox* m_presets = nullptr;
    // Initialised before the constructor's body runs Rebuild, so it matches the shift those first
    // rows are built with.
    float m_shift = PlotState.ZeroShift; // as the rows last took it
};

const Registration registration{[] { RegisterWindow<xLattice>(WindowId::xLattice); }};

} // namespace
} // namespace kelo

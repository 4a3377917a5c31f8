// The three calibration windows, one frame: the mixtures of known composition of a phase, which the user ticks and
// gives weights, and the plot of every phase's calibration with the sample read off it.

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/keystate.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/registration.h"
#include "engine/graphics/page/printing.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/graphics/quant/calibrationplot.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/model/quantsetup.h"
#include "engine/quant/calibration.h"
#include "engine/quant/quantfile.h"
#include "engine/quant/rir.h"
#include "engine/reports/quantcalibration.h"
#include "engine/reports/quantreport.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/textreports.h"
#include "engine/services/view/coloritems.h"
#include "engine/services/view/plotimage.h"
#include "engine/surface/surface.h"
#include "engine/surface/twips.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/colors.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/lists/typeover.h"
#include "gui/kit/plotpane.h"
#include "gui/kit/splitlength.h"
#include "gui/kit/windows/window.h"
#include "gui/quant/strings.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QAbstractSpinBox>
#include <QMouseEvent>
#include <QSplitter>

#include <optional>

namespace kelo {
namespace {

constexpr Changes Follows = Changed::Overlays | Changed::Fits | Changed::Settings;

struct MethodTraits {
    WindowId Id;
    int Place;
    const char* Extension;
};

MethodTraits Traits(QuantSource method)
{
    switch (method) {
    case QuantSource::Internal:
        return {WindowId::xInternal, 11, "int"};
    case QuantSource::Spiking:
        return {WindowId::xSpiking, 38, "spk"};
    default:
        return {WindowId::xExternal, 12, "ext"};
    }
}

class xCalibration;

/// The plot; the mouse reads its values off the axes, and a click on a legend line picks the phase's colour.
class CalibrationPane : public PlotPane {
public:
    explicit CalibrationPane(const xCalibration& window);

    QString Readout() const { return m_readout; }

protected:
    void DrawPicture(Surface& surface) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// "X=", "Wt%=" or "Wt%(s)=": what the pointer's place along the axis of weights is called.
    QString XName() const;
    QString Unknown() const { return XName() + "?  Y=?"; }

    const xCalibration& m_window;
    CalibrationFrame m_frame;
    QString m_readout;
};

class xCalibration : public ToolWindow {
    friend class CalibrationPane;

public:
    explicit xCalibration(QuantSource method)
        : ToolWindow(
              Traits(method).Id, [method] { return Caption(method); }, Traits(method).Place),
          m_method(method)
    {
        LogsLaunch();
        for (const WindowId other : {WindowId::xInternal, WindowId::xExternal, WindowId::xSpiking})
            if (other != Traits(method).Id)
                CloseWindow(other);
        TakeSample();
        m_phase = FirstPhase();
        Recalibrate();
        On(Follows, [this] { Recalibrate(); });
        // Profiles fitted again, in whatever window, measure the sample anew; another anode gives it another
        // wavelength, which the mixtures are judged against.
        On(Changed::Fits | Changed::Wavelength, [this] {
            TakeSample();
            Recalibrate();
        });
        auto* plot = new CalibrationPane(*this);
        m_split = new QSplitter;
        m_split->setChildrenCollapsible(false);
        m_split->addWidget(&MixtureList());
        auto* plotPanel = new QWidget;
        LayOut(*plotPanel, Column{Grow(plot), PlotOptions()});
        m_split->addWidget(plotPanel);
        m_split->setStretchFactor(1, 2);
        connect(m_split, &QSplitter::splitterMoved, this, [this] { KeepPaneSize(); });
        auto& layout = Label("HelloBar(1)", [] { return GetResText(Str::DialogLayout) + "  "; })
                           .Framed()
                           .Tip(Str::ClickToToggle)
                           .OnClick([this] {
                               QuantSetup.ListAbovePlot = !QuantSetup.ListAbovePlot;
                               ArrangePanes();
                           });
        // Rolled up, the window keeps its row of buttons.
        auto* body = new QWidget;
        auto& doubts = Label("Doubts", [this] { return m_doubts.join('\n'); }).Wrapped().VisibleIf([this] {
            return !m_doubts.isEmpty();
        });
        LayOut(*body, Column{Grow(*m_split), doubts,
                             Row{layout, Label("HelloBar", [this] { return StatusText(); }), Stretch{},
                                 Label("Readout", [plot] { return plot->Readout(); })}});
        SetLayout(Column{TopRow(*body), Grow(*body)});
        Sizable(760, 560);
        ArrangePanes();
    }

private:
    /// The title, and the phase that serves as the standard.
    static QString Caption(QuantSource method) { return CalibrationCaption(method); }

    /// The current pattern, with its fits, is the sample.
    static void TakeSample()
    {
        if (QuantPhaseCount() > 0 && FitCount() > 0)
            StoreSampleTotals();
    }

    int Standard() const { return MethodStandard(m_method); }
    /// The phase of the reference in standard addition; 0 means the added phase itself.
    int Reference() const { return m_method == QuantSource::Spiking ? m_phase : 0; }
    /// The phase whose use flags and weights the list shows.
    int RecordPhase() const { return kelo::RecordPhase(m_method, m_phase); }

    QList<int> Phases() const
    {
        QList<int> phases;
        for (int p = 1; p <= QuantPhaseCount(); ++p)
            if (p != Standard())
                phases << p;
        return phases;
    }

    int FirstPhase() const { return Phases().value(0); }

    /// Whether the list has mixtures to show: standard addition needs the phase that was added.
    bool HasMixtures() const { return RecordPhase() > 0 && (m_method != QuantSource::Spiking || Standard() > 0); }

    void Recalibrate()
    {
        if (!Phases().contains(m_phase))
            m_phase = FirstPhase();
        m_result = Calibrate(m_method, Reference());
        m_doubts = CalibrationDoubts(m_method, m_result);
    }

    void Changed() { Notify(Changed::Settings); }

    QuantSplitters& PaneSizes() const
    {
        switch (m_method) {
        case QuantSource::Internal:
            return QuantSetup.InternalWindow;
        case QuantSource::Spiking:
            return QuantSetup.SpikingWindow;
        default:
            return QuantSetup.ExternalWindow;
        }
    }

    static constexpr std::pair WidthLimits{600, 9000};  // twips of the list beside the plot
    static constexpr std::pair HeightLimits{600, 3000}; // and above it

    /// The list above the plot at its kept height, or beside it at its kept width.
    void ArrangePanes()
    {
        QuantSplitters& sizes = PaneSizes();
        sizes.PaneWidth = std::clamp(sizes.PaneWidth, WidthLimits.first, WidthLimits.second);
        sizes.ListHeight = std::clamp(sizes.ListHeight, HeightLimits.first, HeightLimits.second);
        const bool stacked = QuantSetup.ListAbovePlot;
        m_split->setOrientation(stacked ? Qt::Vertical : Qt::Horizontal);
        PlaceFirstLength(*m_split, stacked ? sizes.ListHeight : sizes.PaneWidth);
    }

    /// The length that the list is dragged to, kept within what the window offers.
    void KeepPaneSize()
    {
        const int list = ToInt(ToTwips(m_split->sizes().value(0)));
        const auto [least, most] = QuantSetup.ListAbovePlot ? HeightLimits : WidthLimits;
        (QuantSetup.ListAbovePlot ? PaneSizes().ListHeight : PaneSizes().PaneWidth) = std::clamp(list, least, most);
    }

    Item TopRow(QWidget& body)
    {
        // With Ctrl, the page shows the current pattern too; the report file follows if the user wants one.
        const auto print = [this](PrinterDialog dialog) {
            const bool withPattern = CtrlDown();
            if (!PrinterSetup(dialog, Prefs.ReportOrientation) ||
                !PrintCalibrationReport(m_method, m_phase, withPattern))
                return;
            if (const auto path = CompanionMissing(Traits(m_method).Extension))
                SaveCalibrationReport(*path, m_method, m_phase);
        };
        const auto copy = [this] { CopyCalibrationGraph(m_method, m_phase); };
        const auto save = [this] {
            if (const auto path = AskImageFile(ImageChoice::VectorOnly))
                SaveCalibrationGraph(*path, m_method, m_phase);
        };
        const auto file = [this] {
            const QString mask = QString("*.") + Traits(m_method).Extension;
            if (const auto path = AskFileName(mask, Str::QuantPlot, XmlChoice::Offered))
                SaveCalibrationReport(*path, m_method, m_phase);
        };
        const Predicate drawn = [this] { return HasOutput(); };
        const Bound<int> phase{[this] { return int(Phases().indexOf(m_phase)); },
                               [this](int position) {
                                   // Another phase's mixtures are listed from the sample on.
                                   m_phase = Phases().value(position);
                                   m_row = 0;
                                   m_typedFrom.reset();
                                   Changed();
                               }};
        const Bound<int> marker{[this] { return RecordPhase() > 0 ? QuantSetup.PhaseCal.at(RecordPhase()).Marker : 0; },
                                [this](int symbol) {
                                    if (RecordPhase() > 0)
                                        QuantSetup.PhaseCal.at(RecordPhase()).Marker = symbol;
                                    Changed();
                                }};
        const auto captions = [this] {
            QStringList entries;
            for (const int p : Phases())
                entries << RefOverlayCaption(RefOverlay[p], true);
            return entries;
        };
        const Bound<double> weight{[this] { return SelectedWeight() * 100; },
                                   [this](double typed) {
                                       if (!m_typedFrom)
                                           m_typedFrom = SelectedWeight();
                                       SetSelectedWeight(typed / 100, *m_typedFrom);
                                   }};
        return Tight(
            Row{CloseButton(),
                Button("PrntOK", Str::Print, [print] { print(PrinterDialog::Skipped); })
                    .OnRightClick([print] { print(PrinterDialog::Shown); })
                    .Tip(Str::PrintSizeTip)
                    .EnabledIf(drawn),
                Button("CopyOK", Str::Copy, copy)
                    .OnRightClick([this] { CopyMixtures(); })
                    .Tip(Str::CopyPlotTip)
                    .EnabledIf(drawn),
                Button("FileOK", Str::Export, save).OnRightClick(file).Tip(Str::FilePlotTip).EnabledIf(drawn),
                HelpButton(), RollUpButton(body), WeightField(weight),
                Choice("gList", SymbolNames(), marker).Tip(Str::SymbolsTip).EnabledIf([this] { return HasMixtures(); }),
                Grow(Choice("pList", captions, phase).EnabledIf([this] { return !Phases().isEmpty(); }))},
            2);
    }

    /// The list, headed by the title of the analysis and where it comes from.
    void CopyMixtures() const
    {
        Table table = CalibrationTable(m_method, m_phase);
        table.Title = QuantReportTitle();
        CopyListToClipboard(table, {.Note = CalibrationProcedure(m_method)});
    }

    /// The weight in per cent, as the list shows it: to three decimals for the external standard, otherwise with the
    /// decimals of the percentages.
    NumberField& WeightField(const Bound<double>& weight)
    {
        auto& field = Number("txtWTP", weight)
                          .Range(0, m_method == QuantSource::External ? 1e6 : 100)
                          .Width(7)
                          .Tip([this] { return CalibrationXCaption(m_method); })
                          .EnabledIf([this] { return HasMixtures(); });
        // The typing ends where the field is left or Enter is pressed: the next begins from the weight then stored.
        QObject::connect(&field, &QAbstractSpinBox::editingFinished, &field, [this] { m_typedFrom.reset(); });
        if (m_method == QuantSource::External)
            return field.Decimals(3);
        return field.Format([](double percent) { return FormatPercent(float(percent / 100)); });
    }

    /// The weight of the current phase in the selected mixture; in standard addition, of the phase added.
    float& WeightOf(int mixture) const
    {
        const int phase = m_method == QuantSource::Spiking ? Standard() : m_phase;
        return QuantSamples.at(mixture).WtFrac.at(phase - 1);
    }

    double SelectedWeight() const
    {
        const int phase = m_method == QuantSource::Spiking ? Standard() : m_phase;
        return phase > 0 && m_row <= LastMixture() ? WeightOf(m_row) : 0;
    }

    /// Stores a weight typed for the selected row. Under an internal standard a number within 0.001 of `before`, the
    /// weight that the row had before the typing began, leaves that weight: so a weight typed digit by digit ends as
    /// the same number entered at once would (32.89 after 25 is 32.89, 12.38 after 12.34 stays 12.34); measured
    /// against what the key before stored, each key would cut the last digit (32.89 would stay 32.8).
    void SetSelectedWeight(double fraction, double before)
    {
        const int phase = m_method == QuantSource::Spiking ? Standard() : m_phase;
        if (phase <= 0 || m_row > LastMixture() || fraction < 0)
            return;
        float& stored = WeightOf(m_row);
        if (m_method == QuantSource::Internal) {
            const float weight = std::abs(fraction - before) <= 0.001 ? float(before) : float(fraction);
            if (weight == stored)
                return;
            stored = weight;
        } else {
            if (std::abs(fraction - stored) <= 1e-5)
                return;
            stored = float(fraction);
        }
        Changed();
    }

    /// The weights of the rows can be typed over.
    Table Mixtures() const
    {
        Table table = CalibrationTable(m_method, m_phase);
        if (!table.Columns.empty())
            table.Columns.front().Editable = true;
        return table;
    }

    TableView& MixtureList()
    {
        ListContent content{.Fill = [this] { return Mixtures(); }, .Follows = Follows};
        // A number typed over the list goes to the weight of the selected mixture.
        content.OnKey = TypeInto("txtWTP");
        content.OnSelect = [this](int row) {
            m_row = row - 1;
            m_typedFrom.reset();
            Changed();
        };
        content.OnCheck = [this](int row, bool checked) {
            if (RecordPhase() > 0 && row >= 1 && row - 1 <= LastMixture())
                QuantSamples.at(row - 1).Use.at(RecordPhase() - 1) = checked;
            Changed();
        };
        content.OnEdit = [this](int row, int, const QString& text) {
            const std::optional<double> typed = TypedNumber(text);
            if (!typed || row < 1 || row - 1 > LastMixture())
                return;
            m_row = row - 1;
            SetSelectedWeight(*typed / 100, SelectedWeight());
        };
        // The sample, row 1, stays; the row after those deleted becomes the selected mixture, whose weight the field
        // shows.
        content.OnDelete = [this](const QList<int>& rows) {
            int first = LastMixture() + 1;
            for (auto row = rows.rbegin(); row != rows.rend(); ++row)
                if (*row > 1 && *row - 1 <= LastMixture()) {
                    QuantSamples.erase(QuantSamples.begin() + (*row - 1));
                    first = std::min(first, *row - 1);
                }
            m_row = std::min(first, LastMixture());
            Changed();
        };
        content.CurrentRow = [this] { return m_row + 1; };
        return ListView("rList", content);
    }

    Item PlotOptions()
    {
        const auto check = [this](const QString& name, ResText caption, bool& value) -> Item {
            return Check(name, caption, value).OnChange([this] { Changed(); });
        };
        std::vector<Item> items;
        if (m_method != QuantSource::Spiking) {
            // They hide parts of a drawn curve.
            const Predicate drawn = [this] { return HasOutput(); };
            items.push_back(Check("HairOK", Str::HideCrosshair, QuantSetup.HideCross)
                                .OnChange([this] { Changed(); })
                                .EnabledIf(drawn));
            items.push_back(
                Check("HideOK", Str::HideDots, QuantSetup.HideDots).OnChange([this] { Changed(); }).EnabledIf(drawn));
        }
        if (m_method == QuantSource::Internal)
            items.push_back(check("Origin", Str::WithIntercept, QuantSetup.IntLine));
        if (m_method != QuantSource::External) {
            items.push_back(Stretch{});
            return Tight(Row(items), 2);
        }
        // The curve's options get a line of their own, so that the caption of the axis keeps room beside the list.
        items.push_back(check("ZeroOK", Str::ThroughOrigin, QuantSetup.ExtZero));
        items.push_back(Stretch{});
        const Item curve =
            Row{Options("optFit", {"A+B*X", "A+B*X+C*X^2"}, QuantSetup.ExtParabolic).Across().OnChange([this] {
                    Changed();
                }),
                Grow(TextBox("AxisID", AxisCaption()).MaxLength(ExtAxisCaptionLength).Tip(Str::XAxisCaption))};
        return Tight(Column{Row(items), curve}, 2);
    }

    /// The caption of the X axis as it is typed; a caption of blanks only leaves the one there was.
    Bound<QString> AxisCaption()
    {
        return {[] { return QuantSetup.ExtAxisCaption.trimmed(); },
                [this](const QString& text) {
                    const QString caption = text.trimmed();
                    if (caption.isEmpty() || caption == QuantSetup.ExtAxisCaption.trimmed())
                        return;
                    QuantSetup.ExtAxisCaption = caption.left(ExtAxisCaptionLength);
                    Changed();
                }};
    }

    QString StatusText() const { return CalibrationStatus(m_method, m_phase); }

    bool HasOutput() const { return CalibrationHasOutput(m_method, m_phase, m_result); }

    QuantSource m_method;
    int m_phase = 0;
    int m_row = 0;                     // the selected mixture
    std::optional<double> m_typedFrom; // the weight of the selected mixture before the typing in the field began
    std::vector<PhaseCalibration> m_result;
    QStringList m_doubts; // what the calibration says against itself
    QSplitter* m_split = nullptr;
};

CalibrationPane::CalibrationPane(const xCalibration& window)
    : PlotPane("PicBox", Follows), m_window(window), m_readout(Unknown())
{
    setMinimumSize(420, 260);
    setMouseTracking(true);
}

QString CalibrationPane::XName() const
{
    switch (m_window.m_method) {
    case QuantSource::Internal:
        return GetResText(Str::WtPctLabel);
    case QuantSource::Spiking:
        return CalibrationXCaption(QuantSource::Spiking) + "=";
    default:
        return "X=";
    }
}

void CalibrationPane::DrawPicture(Surface& surface)
{
    PaintGraphBack(surface, surface.Bounds());
    m_frame = DrawCalibrationPlot(surface, surface.Bounds(), m_window.m_method, m_window.m_result, m_window.Reference(),
                                  {.Points = font().pointSizeF()});
}

void CalibrationPane::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = ToTwips(event->position());
    const QString before = m_readout;
    if (m_frame.XScale <= 0 || m_frame.YScale <= 0 || !m_frame.Box.contains(at)) {
        m_readout = Unknown();
    } else {
        const double x = (at.x() - m_frame.Box.left()) / m_frame.XScale;
        const double y = (m_frame.Box.bottom() - at.y()) / m_frame.YScale;
        // The external standard's intensities are counts; the others plot ratios of them.
        const bool counts = m_window.m_method == QuantSource::External;
        m_readout = XName() + (counts ? WtPercentText(x) : FormatPercent(float(x))) +
                    "  Y=" + Format(y, counts ? "#0" : "#0.000");
    }
    if (m_readout != before)
        RefreshControls(window());
}

void CalibrationPane::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF at = ToTwips(event->position());
    for (const auto& [phase, line] : m_frame.Legend) {
        if (!line.contains(at) || !RefOverlay.Has(phase))
            continue;
        if (const auto color = ChooseColor(RefOverlay[phase].Color, this)) {
            RefOverlay[phase].Color = *color;
            Notify(Changed::Overlays);
        }
        return;
    }
}

template <QuantSource Method>
class xMethod : public xCalibration {
public:
    xMethod() : xCalibration(Method) {}
};

const Registration registration{[] {
    RegisterWindow<xMethod<QuantSource::External>>(WindowId::xExternal);
    RegisterWindow<xMethod<QuantSource::Internal>>(WindowId::xInternal);
    RegisterWindow<xMethod<QuantSource::Spiking>>(WindowId::xSpiking);
}};

} // namespace
} // namespace kelo

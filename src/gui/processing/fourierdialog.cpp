// The Fourier filter of the range in FFTData. Every change offers the filtered pattern as the derived one.

#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/processing/undocopy.h"
#include "engine/services/files/companions.h"
#include "gui/kit/windows/window.h"
#include "gui/processing/spectrumpane.h"
#include "gui/processing/strings.h"

namespace kelo {

namespace {

constexpr int Place = 14;
// Itself still allowed: Propose() turns down only what lies above it or below zero.
constexpr float StrongestDamping = 10;

QString Caption()
{
    return FFTCaption(FFTData.Space) + " - " + PatternCaption();
}

class xFFT : public ToolWindow {
public:
    // Starts with a window of half the terms; for 100 terms that is 50. The caption is made once
    // here and does not follow later changes.
    xFFT() : ToolWindow(WindowId::xFFT, Caption(), Place), m_filter{.Window = FFTData.Terms() / 2}
    {
        auto* spectrum = new SpectrumPane(m_filter, [this](FFTFilter filter) { Propose(filter); });
        auto& damping = Label("DampingLabel", Str::Damping);
        // Starts from a fresh palette each time, so that damping set back to 0 gives the label its
        // usual colour again.
        const auto tintLikeItsCurve = [this, &damping] {
            QPalette colors;
            if (m_filter.Damping > 0)
                colors.setColor(QPalette::WindowText, ToQColor(Colors::LightBlue));
            damping.setPalette(colors);
        };
        const auto zoomCaption = [spectrum] { return spectrum->Zoomed() ? Str::Unzoom : Str::Zoom; };
        SetLayout(Column{
            Row{Str::BaseTerm, Field("fftBase", &FFTFilter::Base), Str::WindowTerms,
                Field("fftBand", &FFTFilter::Window),
                Label("fftTerm", QString::number(FFTData.Terms())).Framed().Tip(Str::TermsTip), damping,
                Field("fftDamp", &FFTFilter::Damping).OnChange(tintLikeItsCurve), Stretch{},
                Button("fftZoom", zoomCaption, [spectrum] { spectrum->ToggleSpectrumZoom(); }), CloseButton()},
            Grow(spectrum),
        });
        Sizable(640, 300);

        // The filtered pattern is offered on opening, before the listener below is set up. The
        // listener closes the window once the pending pattern is no longer a Fourier filter's.
        ApplyFFTFilter(m_filter);
        On(Changed::Scans, [this] {
            if (!IsPending(DerivedKind::FourierFilter))
                reject(); // the spectrum may no longer be that of the counts
        });
    }

private:
    template <class Value>
    NumberField& Field(const QString& name, Value FFTFilter::*field)
    {
        // The typed value goes into a copy of the filter, and Propose() decides on the whole.
        // After a refusal m_filter is untouched, and the field reads its old value from there.
        const auto propose = [this, field](double typed) {
            FFTFilter filter = m_filter;
            Bound<double>(filter.*field).Set(typed);
            Propose(filter);
        };
        return Number(name, {[this, field] { return m_filter.*field; }, propose}).Width(4).StoreOnLeaving();
    }

    // The one way to change the filter after opening, for the fields and the spectrum alike. A
    // filter that does not fit the data beeps and changes nothing; an accepted one is stored and
    // applied at once.
    void Propose(const FFTFilter& filter)
    {
        if (!filter.Fits(FFTData) || filter.Damping < 0 || filter.Damping > StrongestDamping)
            return Beep();
        m_filter = filter;
        ApplyFFTFilter(m_filter);
    }

    FFTFilter m_filter;
};

// Without Fourier records the window is not made, and the opening function returns false.
const Registration registration{
    [] { RegisterWindow(WindowId::xFFT, [] { return !FFTData.Records.empty() && OpenWindow<xFFT>(); }); }};

} // namespace

} // namespace kelo

#pragma once

#include "engine/core/changes.h"
#include "engine/graphics/match/matchplots.h"
#include "engine/model/scans.h"
#include "engine/searchmatch/hits/similarphases.h"
#include "engine/searchmatch/unmatchedpeaks.h"
#include "engine/services/view/readouts.h"

#include <QStringList>

namespace kelo {

/// The status line names the selected hit, however it came to be selected; without hits it is idle.
void ShowSelectedHitCaption();

/// What the parts of the results window share while it is open, and the commands that need more than the hits.
/// The pattern's counts are never touched for a view: the residual is a curve of its own.
class MatchSession {
public:
    MatchSession();
    ~MatchSession();
    Q_DISABLE_COPY_MOVE(MatchSession)

    MatchView View;
    bool CardPanelShown = false;
    bool StickBarHidden = false;

    /// What follows the mouse; a change notifies Changed::Marks.
    struct Tracking {
        struct Line {
            float TwoTheta = 0;
            double Counts = 0;
        };
        std::optional<double> CursorX;                 ///< Twips.
        std::optional<Line> LineMarker;                ///< The line of a ribbon that the mouse is on.
        std::optional<std::pair<float, float>> Region; ///< Of the hit profile, in data angles.
        CursorReadout Readout{"2T=?", "d=?", "I=?"};
    } Track;

    void ClearTrackMarks();
    void ShowCardPanel();

    /// The simulation, the residual and the unmatched peaks, as the checked hits now have them.
    void UpdateCheckedHits();

    // The unmatched peaks.
    enum class Side { Left, Right };
    std::optional<Side> UnmatchedSide; ///< Of the hit list, while they are listed.
    std::vector<UnmatchedPeak> Unmatched;
    int UnmatchedRow = -1;

    void ToggleUnmatchedList(Side side);
    void EraseUnmatchedPeak();

    // Searching.
    Similarity FindKind = Similarity::Close;
    int FindDb;

    /// Turns what the search left into hits and lists them. Returns false when it left candidates and none of them
    /// came through.
    bool ListSearchResult();
    void SearchAgain();
    void NewSearchSetup();
    void FindSimilar();

    // Cards from elsewhere.
    QString CardText;      ///< Of the card box, whose entries are those of the main window's.
    QStringList ListFiles; ///< The phase lists of the work folder.

    void EnterPDFCard();
    void FillListCombo();

private:
    void UpdateResidual();
    void FillUnmatchedList();
    void SetSearchFocus();
    void RunRequestedSearch();

    bool m_allMatched = false; ///< The user has been told that no peak is left.
    CountArray m_comparison;   ///< The main window's, for which the simulation stands in meanwhile.
    CountArray m_subtracted;   ///< The simulation that the residual was made with.
    /// The selected hit, then the hits in their order, as the status line last named them.
    std::vector<std::pair<int, QString>> m_named;
    void NameSelectedHit();
    // Before the other listeners, whose messages about the checked hits are to stay in view.
    Subscription m_caption{Changed::Hits | Changed::Card, [this] { NameSelectedHit(); }};
    Subscription m_changes;
    Subscription m_simulationChanges{Changed::View, [this] {
                                         if (ComparisonCounts != m_subtracted)
                                             UpdateResidual();
                                     }};
};

/// Puts the cards of PhaseIdList before the user: as accepted phases if those are shown, else in the retrieval window.
void ShowFoundCards();

/// The retrieval window, and then the search among its cards if the user asks for that.
void ShowRetrievalWindow();

/// Reads a phase list, whose cards replace the hits unless they are too many or the accepted phases are shown.
bool LoadListToHits(const QString& name);

/// Asks for a chemistry until it retrieves something.
void RetrieveByFilter();

void ShowSimilarResult(bool found);

} // namespace kelo

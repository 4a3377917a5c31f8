// The window that searches folders and volumes for pattern files like the current one.

#include "engine/core/commands/fitting.h"
#include "engine/core/commands/idreport.h"
#include "engine/core/commands/largeview.h"
#include "engine/core/folders.h"
#include "engine/core/keystate.h"
#include "engine/core/prompts.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/model/filetypes.h"
#include "engine/model/openoptions.h"
#include "engine/model/scans.h"
#include "engine/patternio/listing/drives.h"
#include "engine/patternio/patternfile.h"
#include "engine/refdb/similar/similarsearch.h"
#include "engine/reports/similarfilesreport.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/thumbnails.h"
#include "engine/services/work/patternnotes.h"
#include "engine/workspace/files/loader.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/thumbnailpicture.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/files/folderbox.h"
#include "gui/refdb/similar/strings.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QThread>

#include <atomic>
#include <exception>
#include <span>

namespace kelo {
namespace {

constexpr int FindPlace = 58;
/// The hit list's columns after the row number, which sorts as the file name does.
constexpr int FileNameColumn = 1;
// Entry i is the key of list column i + FileNameColumn, so the order here must follow the columns
// of SimilarFilesTable. A click on column 4 arrives in SortBy as 3 and sorts by Fm; a click on
// column 0, the row number, arrives as -1 and is clamped to 0, the file name.
constexpr std::array ColumnKeys{FindSortKey::FileName, FindSortKey::Folder, FindSortKey::ScanId, FindSortKey::Fm,
                                FindSortKey::N0,       FindSortKey::N1,     FindSortKey::N2,     FindSortKey::Stamp};

/// The thumbnail of the current pattern or of the selected hit. A click shows that pattern enlarged, a right click
/// opens its file in the viewer.
class HitThumbnail : public ButtonOf<HitThumbnail, QToolButton> {
public:
    // Takes a function instead of a path, so that each click asks again which pattern is meant and
    // follows the selection. An empty path means that there is none. The base is built before
    // m_wanted is set, so the click action handed to it must not run during construction.
    explicit HitThumbnail(std::function<QString()> path)
        : ButtonOf("Image1", [this] { Enlarge(); }), m_wanted(std::move(path))
    {
        setFixedSize(ThumbWidth + 4, ThumbHeight + 5);
        OnRightClick([this] {
            if (!m_wanted().isEmpty())
                ViewFile(m_wanted());
        });
        Tip(Str::MagnifyBrowseTip);
    }

protected:
    void ShowValue() override { m_picture.Follow(m_wanted(), *this); }
    void paintEvent(QPaintEvent*) override { m_picture.Paint(*this); }

private:
    // Reads the whole file again and uses its first scan, both for the new thumbnail and for the
    // enlarged view. A file that cannot be read changes nothing. A PatternFile that tests true is
    // taken to hold at least one scan.
    void Enlarge()
    {
        if (m_wanted().isEmpty())
            return;
        // Its thumbnail is made anew on the way.
        if (const PatternFile file = ReadPatternFile(m_wanted()); file) {
            WriteIconBmp(m_wanted(), file.Scans.front().Scan);
            Command::ShowLargeView(file.Scans.front().Scan, file.Scans.front().Wavelength);
            // Comes after WriteIconBmp, so that the refreshed controls of the window find the new
            // picture on disk.
            RefreshControls(window());
        }
    }

    std::function<QString()> m_wanted;
    ThumbnailPicture m_picture;
};

/// The values of the peak-location box, as typed.
struct PeakBoxValues {
    // In degrees. Zero marks an unused row, which Request passes over.
    std::array<double, 3> Angles{};
    std::array<double, 3> Intensities{};
    double Tolerance = 0.1; // degrees
    // The lower and upper bound. They count when the upper is the greater, so the starting pair of
    // zeros sets no condition.
    std::array<double, 2> PeakToNoise{};
};

/// The tolerance of the peak targets starts from the program's 2-theta window.
PeakBoxValues StartingPeakBox()
{
    // The settings hold the tolerance in hundredths of a degree and the box shows degrees: 10
    // becomes 0.10. Request multiplies by 100 again.
    return {.Tolerance = FindRequestFromSettings().Criteria.Tolerance / 100.0};
}

// A search goes from Search to SearchOnThread on a worker thread, which posts status and partial
// hits back, and ends in FinishSearch on the program's thread. SimilarFiles, FindSpec and the
// controls are changed on the program's thread; of the members, the worker itself reads just
// m_stop and otherwise uses its own copies. The hits live in SimilarFiles, outside the window,
// where the copy, print and save functions also get them.
class xFind : public ToolWindow {
public:
    xFind();
    ~xFind() override;

protected:
    /// A search that runs is asked to stop, and the window stays with the hits found so far.
    bool QueryUnload(bool) override
    {
        // The worker sees the flag at its next progress report. Closing is refused until
        // FinishSearch has cleared m_running, so the window has to be closed once more after the
        // search has stopped.
        m_stop = m_running;
        return !m_running;
    }
    // SimilarFiles outlives the window, so its hits would otherwise stay behind after closing.
    void Unloaded() override { SimilarFiles = {}; }

private:
    Item Buttons(QWidget& body);
    Item Settings();
    Item PeakBox();
    ListContent HitList();
    ListContent MismatchList();
    ListContent FolderFiles();

    bool HasHits() const { return SimilarFiles.HasHits(); }
    // Null when no hit is selected; the callers test for that. Rows count from 1, and
    // SimilarFiles.Selected is 0 when there is no selection.
    const FindHit* Selected() const { return SimilarFiles.SelectedHit(); }
    QString SelectedPath() const { return Selected() ? Selected()->Path() : QString(); }
    // With hits listed this is the selected one, and without hits the current pattern.
    QString ShownThumbnail() const { return HasHits() ? SelectedPath() : PatternFilePath(); }

    FindRequest Request(FindScope scope);
    void Search(FindScope scope);
    FindResult SearchOnThread(const QString& reference, const FindRequest& request);
    void FinishSearch(const FindRequest& request, FindResult result);
    void ForgetHits();
    void FollowCurrentPattern();
    void ShowPartialHits(std::vector<FindHit> hits, int count);
    void SortBy(int column);
    void Select(int row);
    void ChooseFileType(int position);
    void ChooseFolder(const QString& folder);
    void FlipMismatches(const QString& label);
    std::span<const PeakPair> ShownMismatches() const;
    QStringList ListingFiles() const;
    void Overlay();
    void ShowNotes();
    void ShowReport();
    void SaveHits();

    // Keeps what was typed while the box is hidden, but Request uses it just while the box is
    // shown.
    PeakBoxValues m_peaks = StartingPeakBox();
    QString m_status = Str::FindLegend;
    QString m_doubts;     // of the last search, on a line of their own: the status line shortens its text to its room
    QString m_mismatches; // "n1" or "n2" while the mismatch list shows; empty while it is hidden
    QStringList m_roots = DriveRoots();
    QStringList m_types;
    std::vector<int> m_typeEntries; ///< Of FileTypes, one for each of m_types.
    // Must stay below m_roots, from which it is initialised. A negative answer from NearestRoot
    // becomes 0, the first root.
    int m_drive = std::max(NearestRoot(m_roots, PatternFileFolder()), 0);
    bool m_running = false;
    int m_hitCount = -1; // while a search runs, the hits it has found; the list shows the best of them
    // Set on the program's thread and read on the worker's, hence atomic.
    std::atomic<bool> m_stop = false;
    // Owned by the window. It is set from Search until FinishSearch, or the destructor, deletes
    // it.
    QThread* m_search = nullptr;
    bool m_peakBoxShown = false;
    bool m_buffer = false;
    bool m_thumbnailShown = true;
    bool m_foldersShown = false;
    // Whether the current pattern has a thumbnail to compare with. Without one both search buttons
    // stay disabled. It is worked out again when another pattern becomes current.
    bool m_thumbnailUsable = false;
    QString m_searchedFor = PatternFilePath(); // the pattern whose hits the list has
    // The lists are declared below the members that their callbacks read, such as m_hitCount and
    // m_mismatches, so a callback that runs as soon as a list is built finds these initialised.
    TableView& m_hits = ListView("fList", HitList());
    TableView& m_misses = ListView("pList", MismatchList()).WithoutHeader();
    TableView& m_files = ListView("rList", FolderFiles()).WithoutHeader();
    FolderBox* m_folders = nullptr;
};

/// The caption names the current pattern, or says how to stop a running search.
QString FindCaption(bool running)
{
    return GetResText(Str::FindSimilarTitle) + (running ? GetResText(Str::EscToStop) : " - " + PatternCaption());
}

xFind::xFind()
    : ToolWindow(
          WindowId::xFind, [this] { return FindCaption(m_running); }, FindPlace)
{
    m_thumbnailUsable = PrepareReferenceThumbnail();
    if (!m_thumbnailUsable)
        m_status = ResTextSub(Str::UnableToCreateThumbnail, ThumbFile(PatternFilePath()));
    // FindSpec outlives the window, so its folder may be unset or gone by now. A path shorter than
    // a drive root such as "C:\", which has three characters, or a folder that lists no files
    // gives way to the folder of the current pattern.
    if (FindSpec.Folder.size() < 3 || ListFiles(FindSpec.Folder).isEmpty())
        FindSpec.Folder = PatternFileFolder();
    // The program's own text format, and those that the user lets the lists offer.
    for (int entry = 1; entry < int(FileTypes.size()); ++entry) {
        const FileTypeRec& type = FileTypes.at(std::size_t(entry));
        if (entry == 1 || type.Enabled) {
            // Both lists grow together, so that a position in the drop-down leads back to
            // FileTypes: if entries 1, 4 and 7 are offered, position 2 means entry 7.
            m_typeEntries.push_back(entry);
            m_types << FileTypeText(type.Code);
        }
    }

    // ChooseFolder ignores the choice while a search runs. Showing FindSpec.Folder afterwards puts
    // the box back on the folder really in use.
    auto& folders = *(m_folders = new FolderBox("dList", [this](const QString& folder) {
                          ChooseFolder(folder);
                          m_folders->Show(FindSpec.Folder);
                      }));
    folders.Show(FindSpec.Folder);
    // The folder lists and the mismatch list share the room beside the hits. The mismatch list has
    // precedence: while m_mismatches is set, the other two are hidden even if m_foldersShown is
    // true.
    folders.VisibleIf([this] { return m_foldersShown && m_mismatches.isEmpty(); });
    m_files.VisibleIf([this] { return m_foldersShown && m_mismatches.isEmpty(); });
    m_misses.VisibleIf([this] { return !m_mismatches.isEmpty(); });

    auto& thumbnail = *new HitThumbnail([this] { return ShownThumbnail(); });
    thumbnail.VisibleIf([this] { return m_thumbnailShown; });
    auto& peakToNoise = Label("MaxPN", [this] { return ThumbnailPN(ShownThumbnail()); }).Tip(Str::PeakToNoiseTip);
    peakToNoise.VisibleIf([this] { return m_thumbnailShown && OpenOptions.ShowPeakNoise && !m_running; });

    auto& similarity =
        Options("Similar", {Str::CloseMatch, Str::CloserMatch, Str::ClosestMatch}, OpenOptions.FindLevel).Across();
    auto& body =
        Panel("FindBody",
              Column{
                  Row{Column{Settings(), Panel("PeakBox", PeakBox()).VisibleIf([this] { return m_peakBoxShown; })},
                      Column{thumbnail, peakToNoise, Stretch{}}},
                  Grow(Row{Grow(m_hits, 3), Grow(Row{folders, m_files, m_misses}, 1)}),
                  Row{Str::SimilarityLabel, similarity, Grow(Label("HelloBar", [this] { return m_status; }).Elided())},
                  Label("FindDoubts", [this] { return m_doubts; }).Wrapped().VisibleIf([this] {
                      return !m_doubts.isEmpty();
                  }),
              });
    SetLayout(Column{Buttons(body), Grow(body)});
    Sizable(1000, 520);
    Key("Ctrl+C", [] { CopySimilarFiles(SimilarFiles); });
    Key("Ctrl+P", [] { PrintSimilarFiles(SimilarFiles); });
    Key("Ctrl+S", [this] { SaveHits(); });
    On(Changed::Files, [this] { m_hits.FillpList(); });
    On(Changed::Scans, [this] { FollowCurrentPattern(); });
}

Item xFind::Buttons(QWidget& body)
{
    // During a search the list holds partial hits that the next batch replaces, so the buttons
    // that act on hits wait for the end.
    const Predicate hasHits = [this] { return HasHits() && !m_running; };
    const Predicate canSearch = [this] { return m_thumbnailUsable && !m_running; };
    auto& print = Button("PrntOK", Str::Print, [] { PrintSimilarFiles(SimilarFiles); }).Tip(Str::PrintHitListTip);
    print.OnRightClick([] { PrintSimilarFiles(SimilarFiles, PrinterDialog::Shown); });
    // Two rows: the searches and what the window shows, then what can be done with the hits.
    const Item searches = Row{
        CloseButton("QuitOK"),
        Button("OneDir", Str::SearchOneFolder, [this] { Search(FindScope::Folder); })
            .Tip([] {
                return GetResText(Str::SearchOneFolder) +
                       SpInBrackets(FindSpec.Folder + FileTypeMask(SearchedFileType()).trimmed());
            })
            .EnabledIf(canSearch),
        Button("OneDrv", Str::SearchOneDrive, [this] { Search(FindScope::Volume); })
            .Tip([this] { return GetResText(Str::SearchOneDrive) + " [" + m_roots.value(m_drive) + "]"; })
            .EnabledIf(canSearch),
        Button("PeakOK", Str::FindByPeaks, [this] { m_peakBoxShown = !m_peakBoxShown; }).CheckedIf([this] {
            return m_peakBoxShown;
        }),
        Button("FlipOK", Str::ThumbnailButton, [this] { m_thumbnailShown = !m_thumbnailShown; })
            .Tip(Str::ShowThumbnailTip)
            .CheckedIf([this] { return m_thumbnailShown; }),
        Stretch{},
        RollUpButton(body),
        HelpButton(),
    };
    const Item hits = Row{
        Button("OverOK", Str::Overlay, [this] { Overlay(); }).Tip(Str::OverlayHighlighted).EnabledIf(hasHits),
        Button("Browse", Str::Browse, [this] { ViewFile(SelectedPath()); })
            .Tip(Str::BrowseListingTip)
            .EnabledIf(hasHits),
        Button("NoteOK", Str::Notepad, [this] { ShowNotes(); }).EnabledIf([this] {
            // Notes lie beside the pattern file under its name: for quartz.raw the button looks
            // for quartz.not. The report button does the same with the extension rpt.
            return Selected() && FileExists(SetFileExt(SelectedPath(), "not"));
        }),
        Button("Report", Str::PhaseIdReport, [this] { ShowReport(); }).EnabledIf([this] {
            return Selected() && FileExists(SetFileExt(SelectedPath(), "rpt"));
        }),
        Button("CopyOK", Str::Copy, [] { CopySimilarFiles(SimilarFiles); }).Tip(Str::CopyListingTip).EnabledIf(hasHits),
        Button("SaveOK", Str::Save, [this] { SaveHits(); }).Tip(Str::SaveListTip).EnabledIf(hasHits),
        print.EnabledIf(hasHits),
        Button("FlipN1", "n1", [this] { FlipMismatches("n1"); }).Tip(Str::UnmatchedPeaksTip).EnabledIf([this] {
            return Selected() && Selected()->Comparison.N1 > 0;
        }),
        Button("FlipN2", "n2", [this] { FlipMismatches("n2"); }).Tip(Str::UnmatchedPeaksTip).EnabledIf([this] {
            return Selected() && Selected()->Comparison.N2 > 0;
        }),
        Stretch{},
    };
    return Tight(Column{searches, hits});
}

Item xFind::Settings()
{
    // Translates between the type code in the settings and the position in the drop-down. A type
    // that is not offered shows as position 0, and the setting stays as it is until the user
    // chooses.
    const Bound<int> type{[this] {
                              const auto shown = std::ranges::find(m_typeEntries, FileTypeIndex(SearchedFileType()));
                              return shown == m_typeEntries.end() ? 0 : int(shown - m_typeEntries.begin());
                          },
                          [this](int position) { ChooseFileType(position); }};
    // Position 0 is the entry for all files and is stored as an empty mask. An empty or unknown
    // mask is not found, and the resulting -1 becomes 0 again. The real listing files start at
    // position 1.
    const Bound<int> listing{
        [this] { return std::max(int(ListingFiles().indexOf(FindSpec.Mask, 0)), 0); },
        [this](int position) { FindSpec.Mask = position > 0 ? ListingFiles().value(position) : QString(); }};
    const Predicate listed = [] { return !FindSpec.Mask.isEmpty(); };
    auto& folderButton = Button("FlipFD", Str::FolderButton,
                                [this] {
                                    // While a mismatch list is open the folder lists are hidden,
                                    // so it has to go first or the button would show nothing.
                                    m_mismatches.clear();
                                    m_folders->Show(FindSpec.Folder);
                                    m_foldersShown = !m_foldersShown;
                                    m_files.FillpList();
                                })
                             .Tip(Str::ChooseFolderTip)
                             .EnabledIf([this] { return m_thumbnailUsable; });
    // Goes back to the folder of the current pattern. During a search ChooseFolder refuses, and
    // the box is set to the unchanged folder.
    folderButton.OnRightClick([this] {
        ChooseFolder(PatternFileFolder());
        m_folders->Show(FindSpec.Folder);
    });
    // The folder moves to the drive chosen.
    const Bound<int> drive{[this] { return m_drive; },
                           [this](int chosen) {
                               // This index also gives the root from which a volume search starts,
                               // see Request.
                               m_drive = chosen;
                               ChooseFolder(m_roots.value(chosen, QDir::rootPath()));
                               m_folders->Show(FindSpec.Folder);
                           }};
    // The number box works with doubles and the option is an integer, so a fraction is cut off:
    // 12.9 is stored as 12.
    const Bound<double> topHits{[] { return OpenOptions.FindTopHits; },
                                [](double hits) { OpenOptions.FindTopHits = static_cast<int>(hits); }};
    return Grid{
        {Choice("cList", m_types, type).Width(32, 16).EnabledIf([this] { return !m_running; }).VisibleIf([this] {
             return m_thumbnailUsable;
         }),
         Choice(
             "vList",
             [this] {
                 QStringList names;
                 for (const QString& root : m_roots)
                     names << DriveCaption(root);
                 return names;
             },
             drive)
             .Width(24, 12)
             .EnabledIf([this] { return m_thumbnailUsable; }),
         Row{folderButton, Grow(Label("FindFolder", [] { return FindSpec.Folder; }).Elided())}},
        {Choice(
             "qList", [this] { return ListingFiles(); }, listing)
             .Width(32, 12)
             .Tip(Str::ListingFileTip),
         Button("ViewOK", Str::BrowseListing, [] { ViewFile(FindSpec.Folder + FindSpec.Mask); }).EnabledIf(listed),
         TextBox("txtKey", FindSpec.Text).Tip(Str::KeywordTip).EnabledIf(listed)},
        // The options one above the other, so that their long captions do not widen the columns above.
        {Check("AllHit", Str::AllKeywordTip, OpenOptions.FindAllKeyword),
         Row{Str::TopHitsToList, Number("txtNum", topHits).Range(0, 9999).Mask("###0").Width(5), Stretch{}}},
        {Check("MissOK", Str::SaveMissesTip, OpenOptions.FindSaveMisses)},
        {Check("Buffer", Str::BufferThumbnailsTip, m_buffer)},
    };
}

Item xFind::PeakBox()
{
    std::vector<std::vector<Item>> rows{{QString(), Str::AngleEquals, Str::IntensityAbove}};
    // One caption for each target row. The loop uses its index for Angles and Intensities too, so
    // all three arrays must have the same length.
    const std::array captions{Str::PeakRow1, Str::PeakRow2, Str::PeakRow3};
    for (std::size_t i = 0; i < captions.size(); ++i)
        rows.push_back({captions[i], Number(QString("P3P(%1)").arg(i), m_peaks.Angles[i]).Range(0, 180).Mask("##0.00"),
                        Number(QString("I3I(%1)").arg(i), m_peaks.Intensities[i]).Range(0, 100).Mask("##0")});
    // The limits are the same as those of the clamp in Request; change both together.
    rows.push_back({Str::Delta2T, Number("ErrWin", m_peaks.Tolerance).Range(0.1, 9).Mask("0.00")});
    rows.push_back({Str::PeakToNoiseRange, Number("Ratio(0)", m_peaks.PeakToNoise[0]).Range(0, 9999).Mask("###0.0"),
                    Number("Ratio(1)", m_peaks.PeakToNoise[1]).Range(0, 9999).Mask("###0.0")});
    return Group{Str::FindByPeaks, Grid(rows)};
}

ListContent xFind::HitList()
{
    return {.Fill =
                [this] {
                    // SimilarFilesTable puts the number of its rows into the caption of the file
                    // name column. With 9 rows shown out of 40 found so far, the bracketed 9 is
                    // replaced by a bracketed 40.
                    Table table = SimilarFilesTable(SimilarFiles);
                    // While a search runs the list has the best hits, and the title counts all.
                    if (m_hitCount >= 0 && table.ColumnCount() > FileNameColumn)
                        table.Columns[FileNameColumn].Caption.replace(AddParen(NumText(table.RowCount())),
                                                                      AddParen(NumText(m_hitCount)));
                    return table;
                },
            .CurrentRow = [] { return SimilarFiles.Selected; },
            .OnSelect = [this](int row) { Select(row); },
            .OnDoubleClick = [this](int) { Overlay(); },
            .OnRightClick =
                [](int row, int) {
                    // Opens the row under the mouse, which need not be the selected one. Rows
                    // count from 1; max keeps a zero or negative row from turning into a huge
                    // unsigned number before row > 0 rejects it.
                    if (SimilarFiles.Result.Hits.size() >= std::size_t(std::max(row, 1)) && row > 0)
                        ViewFile(SimilarFiles.Result.Hits[std::size_t(row - 1)].Path());
                },
            .OnHeaderClick = [this](int column) { SortBy(column - FileNameColumn); }};
}

ListContent xFind::MismatchList()
{
    return {.Fill =
                [this] {
                    Table table{.Columns = {{QString(), Align::Left}}};
                    const auto peaks = ShownMismatches();
                    if (peaks.empty())
                        return table;
                    table.AddRow({GetResText(Str::Mismatch) + " (" + m_mismatches + "):"});
                    // Angles are kept in hundredths of a degree: a first peak with Angle 2665 and
                    // Pct 40 reads "01: 26.65 (40%)".
                    for (int k = 0; k < CountOf(peaks); ++k)
                        table.AddRow({Format(k + 1, "00") + ": " + FormatFixed(peaks[k].Angle / 100.0, 2) + " (" +
                                      NumText(peaks[k].Pct) + "%)"});
                    return table;
                },
            .OnSelect =
                [this](int row) {
                    // The heading is row 1; each further row is one peak.
                    const auto peaks = ShownMismatches();
                    if (row >= 2 && row - 2 < CountOf(peaks))
                        Command::IdenPeak(float(peaks[std::size_t(row - 2)].Angle) / 100);
                },
            .OnDoubleClick = [this](int) { m_mismatches.clear(); }};
}

/// The files of the search folder that are of the type searched; a double click shows one in the viewer.
ListContent xFind::FolderFiles()
{
    const auto names = [] { return ListFiles(FindSpec.Folder, FileTypeMask(FindRequestFromSettings().FileType)); };
    return {.Fill =
                [names] {
                    Table table{.Columns = {{QString(), Align::Left}}};
                    for (const QString& name : names())
                        table.AddRow({name});
                    return table;
                },
            .OnDoubleClick =
                [names](int row) {
                    // The folder is listed anew for each call, and value() gives an empty name for
                    // a row outside the list, which then opens nothing.
                    if (const QString name = names().value(row - 1); !name.isEmpty())
                        ViewFile(FindSpec.Folder + name);
                }};
}

// Starts from the program's settings and lays the choices made in this window over them. The peak
// box counts just while it is shown, so Search has to call this before it hides the box.
FindRequest xFind::Request(FindScope scope)
{
    FindRequest request = FindRequestFromSettings(scope);
    request.BufferNetwork = m_buffer;
    if (scope == FindScope::Volume)
        request.Folder = m_roots.value(m_drive, QDir::rootPath());
    if (m_peakBoxShown) {
        // Degrees become hundredths, as the criteria expect: 0.1 gives 10 and a target angle of
        // 26.65 gives 2665. Rounding matters, because 0.29 * 100 is slightly below 29 in floating
        // point and would be cut to 28. The clamp keeps the tolerance between 10 and 900.
        request.Criteria.Tolerance = static_cast<int>(std::lround(std::clamp(m_peaks.Tolerance, 0.1, 9.0) * 100));
        // A row is a target at any angle that a pattern can have a peak at: thumbnails keep peaks of every angle,
        // and a target left out would have the peak lists compared instead without a word.
        for (std::size_t i = 0; i < m_peaks.Angles.size(); ++i)
            if (m_peaks.Angles[i] > 0 && m_peaks.Angles[i] < 180)
                request.Criteria.Targets.push_back({static_cast<int>(std::lround(m_peaks.Angles[i] * 100)),
                                                    static_cast<int>(std::lround(m_peaks.Intensities[i]))});
        if (m_peaks.PeakToNoise[1] > m_peaks.PeakToNoise[0]) {
            request.Criteria.PeakToNoise = std::array{float(m_peaks.PeakToNoise[0]), float(m_peaks.PeakToNoise[1])};
            // Makes the label under the thumbnail show the ratio that hits are now chosen by. The
            // option stays on after the search.
            OpenOptions.ShowPeakNoise = true;
        }
    }
    return request;
}

/// The search runs on a thread of its own, and the window shows the hits as they come: the nine best, and their
/// count. What reads the program's settings is done here, on the program's thread.
void xFind::Search(FindScope scope)
{
    // Must come before the next line, since Request leaves out the peak targets once the box is
    // hidden.
    const FindRequest request = Request(scope);
    m_peakBoxShown = false;
    m_mismatches.clear();
    m_foldersShown = false;
    m_running = true;
    // Cleared before the thread starts; a stop request left from the last search would end this
    // one at its first progress report.
    m_stop = false;
    SimilarFiles.Result = {};
    // A row number of the old list means nothing in the new one.
    SimilarFiles.Selected = 0;
    m_status = WorkingText(EscHint::Shown);
    m_doubts.clear();
    setWindowTitle(FindCaption(true));
    m_hits.FillpList();
    // Remembered so that FollowCurrentPattern can tell later whether the hits still belong to the
    // current pattern.
    const QString reference = m_searchedFor = PatternFilePath();
    // The path and the request are captured by value, so the worker does not depend on settings
    // that the user changes meanwhile. Its last act is to post the result to the program's thread.
    // Calls posted from one thread to the same object run in order, so FinishSearch comes after
    // the status texts and partial hits of this search.
    m_search = QThread::create([this, reference, request] {
        FindResult result = SearchOnThread(reference, request);
        QMetaObject::invokeMethod(
            this, [this, request, found = std::move(result)]() mutable { FinishSearch(request, std::move(found)); },
            Qt::QueuedConnection);
    });
    m_search->start();
}

FindResult xFind::SearchOnThread(const QString& reference, const FindRequest& request)
{
    const FindProgress progress = [this](const QString& status) {
        QMetaObject::invokeMethod(
            this,
            [this, status] {
                m_status = status;
                RefreshControls(this);
            },
            Qt::QueuedConnection);
        // Returning false is how a stop request reaches the search.
        return !m_stop;
    };
    constexpr std::size_t Shown = 9;
    FindHooks hooks{.Hits =
                        [this, Shown](const std::vector<FindHit>& hits) {
                            // Takes the front of the list, which is expected to be sorted with the
                            // best hit first. The minimum covers short lists: with 4 hits, 4 are
                            // copied.
                            std::vector<FindHit> best(hits.begin(),
                                                      hits.begin() + std::ptrdiff_t(std::min(hits.size(), Shown)));
                            // Sends a copy, because the worker goes on changing its own list while
                            // the window shows this one.
                            QMetaObject::invokeMethod(
                                this, [this, best, count = int(hits.size())] { ShowPartialHits(best, count); },
                                Qt::QueuedConnection);
                        },
                    .OnProgramThread =
                        [this](const std::function<void()>& work) {
                            // The worker waits here until the program's thread has done the work,
                            // so the lambda may use its local variables by reference. An exception
                            // must not pass through Qt's event loop; it is caught there, carried
                            // over and thrown again on the worker. Calling this hook from the
                            // program's thread itself would block for ever.
                            std::exception_ptr fault;
                            QMetaObject::invokeMethod(
                                this,
                                [&] {
                                    try {
                                        work();
                                    } catch (...) {
                                        fault = std::current_exception();
                                    }
                                },
                                Qt::BlockingQueuedConnection);
                            if (fault)
                                std::rethrow_exception(fault);
                        }};
    return FindSimilarFiles(reference, request, progress, hooks);
}

void xFind::ShowPartialHits(std::vector<FindHit> hits, int count)
{
    // Once the search is over, a partial batch would replace the full list with nine hits at most.
    if (!m_running)
        return;
    SimilarFiles.Result.Hits = std::move(hits);
    // Set before the list is filled, because the fill function reads it for the caption.
    m_hitCount = count;
    m_hits.FillpList();
}

void xFind::FinishSearch(const FindRequest& request, FindResult result)
{
    // The thread posted this call as its last act and may not have ended yet, and a QThread must
    // not be deleted while it runs.
    m_search->wait();
    // Leaves m_search null, so that the destructor neither waits for the thread nor deletes it a
    // second time.
    delete std::exchange(m_search, nullptr);
    KeepSimilarSearch(request, std::move(result));
    m_running = false;
    // Reset before the list is filled below, so that the caption shows the table's own row count
    // again.
    m_hitCount = -1;
    setWindowTitle(FindCaption(false));
    m_status = FindSummaryText(SimilarFiles);
    m_doubts = HitDoubts(SimilarFiles.Result).join(" - ");
    m_hits.FillpList();
    // Another pattern may have become current during the search, which this method ignores while
    // m_running is set. Called now, it catches up, and in that case drops the hits just found.
    FollowCurrentPattern();
    RefreshControls(this);
}

// Replaces SimilarFiles as a whole, so the sort key, the direction and the selection return to
// their starting values along with the hits.
void xFind::ForgetHits()
{
    SimilarFiles = {};
    m_mismatches.clear();
    m_status = Str::FindLegend;
    m_doubts.clear();
    m_hits.FillpList();
}

/// The hits are those of the pattern that was current when the search began. Another made current, as by a swap
/// with an overlaid scan, empties the list, which would otherwise name that pattern in its files and printouts and
/// may list the pattern as a hit of its own.
void xFind::FollowCurrentPattern()
{
    if (m_running || PatternFilePath() == m_searchedFor)
        return;
    m_searchedFor = PatternFilePath();
    m_thumbnailUsable = PrepareReferenceThumbnail();
    ForgetHits();
    setWindowTitle(FindCaption(false));
}

xFind::~xFind()
{
    // The thread may be waiting for this one.
    m_stop = true;
    // A plain wait would never end if the worker sat in a blocking call to this thread. Waits of
    // 10 ms therefore alternate with event handling. FinishSearch may run in between and set
    // m_search to null, which is why the pointer is tested on each round.
    while (m_search && !m_search->wait(10))
        QCoreApplication::processEvents();
    // Either null by now or a thread that has ended. If FinishSearch had not run yet, Qt discards
    // its pending call together with the window.
    delete m_search;
}

void xFind::SortBy(int column)
{
    const FindSortKey key = ColumnKeys.at(static_cast<std::size_t>(std::clamp(column, 0, int(ColumnKeys.size()) - 1)));
    // Compares with the old key before that is overwritten. A first click on a column sorts
    // upwards, a second on the same column downwards, a third upwards again.
    SimilarFiles.Descending = key == SimilarFiles.SortKey && !SimilarFiles.Descending;
    SimilarFiles.SortKey = key;
    SortFindHits(SimilarFiles.Result.Hits, key, SimilarFiles.Descending);
    // The rows have moved, so the selection goes to the first row, and the open mismatch list,
    // which belonged to the former selection, closes.
    m_mismatches.clear();
    SimilarFiles.Selected = HasHits() ? 1 : 0;
    m_hits.FillpList();
}

// The span points into the selected hit and lasts until SimilarFiles changes, so callers use it at
// once and do not keep it. It is empty when no hit is selected, when no list is open or when N0 is
// 0. A label other than "n1" is read as "n2".
std::span<const PeakPair> xFind::ShownMismatches() const
{
    const FindHit* hit = Selected();
    if (!hit || m_mismatches.isEmpty() || hit->Comparison.N0 == 0)
        return {};
    return m_mismatches == "n1" ? hit->Comparison.UnmatchedReference : hit->Comparison.UnmatchedCandidate;
}

void xFind::Select(int row)
{
    // Set first, because ShownMismatches looks at the selected hit.
    SimilarFiles.Selected = row;
    // The list of unmatched peaks follows the current hit, and hides where that hit has none of the kind shown.
    if (ShownMismatches().empty())
        m_mismatches.clear();
    m_misses.FillpList();
}

void xFind::ChooseFileType(int position)
{
    const int entry = m_typeEntries.at(static_cast<std::size_t>(position));
    // Stores the code of the type and not its position, since positions shift with the types that
    // are enabled. The hits are then dropped, as they were found for the former type.
    OpenOptions.FindFileType = static_cast<int>(FileTypes.at(static_cast<std::size_t>(entry)).Code);
    ForgetHits();
    m_files.FillpList();
}

void xFind::ChooseFolder(const QString& folder)
{
    // The folder stays put during a search. Callers that show it afterwards read FindSpec.Folder
    // again instead of trusting their argument.
    if (m_running)
        return;
    FindSpec.Folder = AddSlash(folder);
    // The chosen listing file belongs to the old folder. It is kept if the new folder has one of
    // the same name, in upper or lower case; otherwise the mask is emptied, which means all files.
    if (!ListingFiles().contains(FindSpec.Mask, Qt::CaseInsensitive))
        FindSpec.Mask.clear();
    m_files.FillpList();
}

void xFind::FlipMismatches(const QString& label)
{
    // The same button again closes the list, the other one switches it: with "n1" open, n1 empties
    // the label and n2 sets "n2". Without hits the label is emptied in either case.
    m_mismatches = m_mismatches == label || !HasHits() ? QString() : label;
    m_misses.FillpList();
}

QStringList xFind::ListingFiles() const
{
    return QStringList{GetResText(Str::SearchAllFiles)} + ListFiles(FindSpec.Folder, "*.sff");
}

void xFind::Overlay()
{
    if (const FindHit* hit = Selected())
        OverlayFile({hit->Path(), hit->Code});
}

void xFind::ShowNotes()
{
    ShowNotesOf(SelectedPath(), SetFileExt(SelectedPath(), "not"));
}

void xFind::ShowReport()
{
    Command::ShowStoredReport(SelectedPath());
}

void xFind::SaveHits()
{
    // Ctrl+S comes here directly, without the enabled test that guards the Save button.
    if (!HasHits())
        return;
    const auto path = FileDialog({.Mode = FileDialogMode::Save,
                                  .Folder = WorkFolder,
                                  .FileName = FilePart(ProgFileName("sfs")),
                                  .Extension = "*.sfs",
                                  .Filter = Str::PatternFileListing,
                                  .Title = Str::PatternFileListing});
    // A cancelled dialog gives no path, and nothing is written.
    if (path)
        SaveSimilarFiles(*path, SimilarFiles, OpenOptions.FindSaveMisses);
}

// Constructed at program start, which makes the window known under its id without other code
// naming the class. The opener refuses when no scan is loaded, because the search needs a current
// pattern to compare with.
const Registration registration{
    [] { RegisterWindow(WindowId::xFind, [] { return ScanCount() > 0 && OpenWindow<xFind>(); }); }};

} // namespace
} // namespace kelo

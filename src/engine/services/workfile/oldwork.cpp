/*
 * Decodes the three old layouts of work files into one OldWork. Each layout has its own method,
 * which walks the bytes from front to back: it reads the counts, uses them to work out how much to
 * skip, and reads the records that are still wanted. All steps share one read position, so each
 * must consume exactly its own bytes, or everything behind it is misread. What a layout does not
 * supply keeps its default in the result.
 */
#include "engine/services/workfile/oldwork.h"

#include "engine/model/background.h"
#include "engine/model/overlays.h"
#include "engine/model/scans.h"
#include "engine/services/formats/checks.h"
#include "engine/services/formats/fitfile.h"
#include "engine/services/formats/pagelayouts.h"
#include "platform/codec.h"
#include "platform/paths.h"

namespace kelo {
namespace {

constexpr int MaxFolders = 99;
constexpr int MaxPageItems = 999;
// As the upper limit of a 16-bit count it lets every value through that is not negative.
constexpr int AnyCount = std::numeric_limits<std::int16_t>::max();

/// Where the file's name stands in a scan record, behind the record's first eight bytes.
struct ScanRecordLayout {
    int Before;
    int NameWidth;
    int After;
};

// The fields and gaps add up to 38 bytes. No tag is read here, unlike in the other two layouts.
void ReadPeakRecK3(Codec& c, PeakRec& p)
{
    c.F32(p.TwoTheta).Pad(4).I32(p.Height, p.Area, p.Background).F32(p.FWHM).Pad(4).I16(p.H, p.K, p.L).Pad(4);
}

// Also 38 bytes, the size of the empty record that ReadWorkFileZ4 skips ahead of the peaks.
void ReadPeakRecZ4(Codec& c, PeakRec& p)
{
    c.I32(p.Height, p.Area, p.Background).F32(p.TwoTheta, p.FWHM).Pad(4).I16(p.H, p.K, p.L).Pad(4).I16(p.Tag).Pad(2);
}

// 40 bytes, again the size of the empty record skipped before the list.
void ReadPeakRecG5(Codec& c, PeakRec& p)
{
    c.F32(p.TwoTheta, p.FWHM).I32(p.Height, p.Area, p.Background).Pad(12).I16(p.H, p.K, p.L, p.Tag);
}

// The type of the box coordinates sets the record's size: 44 bytes with 16-bit ones, 48 with
// 32-bit ones.
template <class BoxCoordinate>
void ReadPaint(Codec& c, PaintRec& p)
{
    c.F32(p.LeftAngle, p.RightAngle).I32(p.LeftCounts, p.RightCounts, p.PaintArea, p.PaintHeight, p.PaintColor);
    c.F32(p.PaintFwhm, p.CentroidAngle).I16(p.CrystalSize, p.PaintStyle).As<BoxCoordinate>(p.InfoBoxX, p.InfoBoxY);
    Require(c, Finite(p.LeftAngle, p.RightAngle) && UpTo(p.PaintStyle, FillStyle::DiagonalCross));
}

void ReadPageTextK3(Codec& c, TextLabel& t)
{
    c.Pad(2).F32(t.X, t.Y).I16(t.Width, t.Height).I32(t.Color).I16(t.Size, t.Bold, t.Italic, t.Underline, t.Charset);
    c.Text(t.FontName, 32).Text(t.Text, TextLabel::MaxLength);
    Require(c, Finite(t.X, t.Y));
}

// 26 bytes, which is what ReadWorkFileZ4 passes as the size of the empty record.
void ReadPageShapeOld(Codec& c, ShapeItem& s)
{
    c.Pad(2).F32(s.X1, s.Y1, s.X2, s.Y2).I16(s.LineStyle, s.Kind).I32(s.Color);
    Require(c, Finite(s.X1, s.Y1, s.X2, s.Y2));
}

/// The blocks that a layout pads over hold settings and results that the present version has no use for.
class OldWorkReader {
public:
    explicit OldWorkReader(const QByteArray& bytes) : m_in(bytes) {}

    OldWork ReadWorkFileK3()
    {
        const int scans = CountAt(82, 1, MaxScans);
        const int arrays = ArrayCountAt(110);
        // Must be the last of the three counts read, as the folder list is found from the position
        // behind it.
        const int folderCount = CountAt(204, 1, MaxFolders);
        m_in.Pad(4);
        const QStringList folders = Folders(folderCount, 7, 256);
        Wavelength();
        // Scans runs first, being part of the argument, so the records are read before the counts
        // behind them are skipped. With 3000 points and an undo copy these are 4 * 2 * 3000 =
        // 24000 bytes.
        m_in.Pad(4 * arrays * Scans(scans, folders, {52, 12, 114}));

        const int cards = CountAfter(124, MaxOverlays);
        m_in.Pad(330);
        Cards(cards, 224);

        const int backgroundPoints = CountAfter(20, MaxBackgroundPoints);
        const int peaks = CountAfter(72 + 28 * backgroundPoints, MaxPeaks);
        const int paints = CountAfter(0, MaxPaints);
        m_in.Pad(34);
        Peaks(peaks, ReadPeakRecK3);
        // The inner call goes first: it passes over the paints, 44 bytes each, and reads the count
        // of the 22-byte records that are then skipped. Two paints put that count 138 bytes ahead.
        m_in.Pad(468 + 22 * CountAfter(50 + 44 * paints));
        m_in.Pad(528 + 108 * CountAfter(0));

        PageAnnotationsRec& page = m_work.Annotations;
        // The page lists have no empty record in this layout, hence Items and not PageItems.
        Items(page.TextLabels, CountAfter(0, MaxPageItems), ReadPageTextK3);
        for (auto* shapes : {&page.LineItems, &page.RectangleItems, &page.EllipseItems})
            Items(*shapes, CountAfter(0, MaxPageItems), ReadPageShapeOld);
        return m_work;
    }

    OldWork ReadWorkFileZ4()
    {
        const int scans = CountAt(2, 1, MaxScans);
        const int arrays = ArrayCountAt(10);
        ColorsAt(118);
        // The position is taken after ColorsAt has read the tables, so the 246 bytes count from
        // their end.
        const QStringList folders = Folders(CountAt(m_in.Position() + 246, 1, MaxFolders));
        Wavelength();
        SkipCounts(scans, arrays, Scans(scans, folders, {60, 64, 100}));

        const int cards = CountAfter(8, MaxOverlays);
        const int lines = CountAfter(2);
        const int hits = CountAfter(0);
        m_in.Pad(162);
        Cards(cards, 224);
        m_in.Pad(192 * hits + 20 * (lines + 1));

        const int backgroundPoints = CountAfter(10, MaxBackgroundPoints);
        const int peaks = CountAfter(44, MaxPeaks);
        const int paints = CountAfter(0, MaxPaints);
        m_in.Pad(64 + 28 * (backgroundPoints + 1)).Pad(38); // each list begins with an empty record
        Peaks(peaks, ReadPeakRecZ4);
        m_in.Pad(44);
        Items(m_work.Paints, paints, ReadPaint<std::int16_t>);

        const int reflections = CountAfter(6);
        const int profiles = CountAfter(54);
        // Passes the reflections and profiles, each list with one record more than its count, to
        // reach a further count, that of 196-byte records.
        m_in.Pad(108 + 196 * CountAfter(136 + 26 * (reflections + 1) + 100 * (profiles + 1) + 380));

        PageAnnotationsRec& page = m_work.Annotations;
        PageItems(page.NumberTags, 12, Xfer);
        for (auto* shapes : {&page.LineItems, &page.RectangleItems, &page.EllipseItems})
            PageItems(*shapes, 26, ReadPageShapeOld);
        PageItems(page.TextLabels, 0, Xfer);
        Notes();
        return m_work;
    }

    OldWork ReadWorkFileG5()
    {
        const int scans = CountAt(2, 1, MaxScans);
        const int arrays = ArrayCountAt(10);
        ColorsAt(142);
        Mark(202);
        const QStringList folders = Folders(CountAt(m_in.Position() + 2, 1, MaxFolders));
        Mark();
        // Kept in a variable because a mark stands between the scan records and the counts, which
        // are skipped by this number.
        const int points = Scans(scans, folders, {592, 64, 80});
        Mark();
        SkipCounts(scans, arrays, points);
        Mark();

        const int cards = CountAfter(10, MaxOverlays);
        const int lines = CountAfter(2);
        m_in.Pad(192);
        Cards(cards, 284);
        Mark(20 * (lines + 1));

        const int backgroundPoints = CountAfter(10, MaxBackgroundPoints);
        const int peaks = CountAfter(44, MaxPeaks);
        const int paints = CountAfter(0, MaxPaints);
        m_in.Pad(76 + 32 * (backgroundPoints + 1)).Pad(40);
        Peaks(peaks, ReadPeakRecG5);
        m_in.Pad(48);
        Items(m_work.Paints, paints, ReadPaint<std::int32_t>);
        Mark();

        const int reflections = CountAfter(6);
        const int profiles = CountAfter(58);
        m_in.Pad(1148 + 28 * (reflections + 1)).Pad(100);
        // Only this layout yields fit profiles; the other two skip theirs or have none read.
        Items(m_work.Profiles, profiles, Xfer);
        for (const int skipped : {0, 292, 174})
            Mark(skipped);

        PageAnnotationsRec& page = m_work.Annotations;
        PageItems(page.NumberTags, 12, Xfer);
        Mark();
        for (auto* shapes : {&page.LineItems, &page.RectangleItems, &page.EllipseItems}) {
            PageItems(*shapes, 28, Xfer);
            Mark();
        }
        PageItems(page.TextLabels, 0, Xfer);
        Mark();
        Notes();
        return m_work;
    }

private:
    // The identity wrapper keeps the reader out of template deduction: T comes from the list
    // alone, and an overloaded name such as Xfer can then be resolved to the function for that T.
    template <class T>
    using ItemReader = std::type_identity_t<void (*)(Codec&, T&)>;

    // Seeks to an absolute position and leaves the reader just behind the two bytes of the count.
    // The limits keep a damaged count from driving the skips and loops that follow.
    int CountAt(qint64 position, int least, int most)
    {
        const int count = m_in.Seek(position).Read<std::int16_t>();
        Require(m_in, count >= least && count <= most);
        return count;
    }

    int CountAfter(int skipped, int most = AnyCount) { return CountAt(m_in.Position() + skipped, 0, most); }

    /// The counts of the current pattern, and perhaps their undo copy.
    int ArrayCountAt(qint64 position) { return m_in.Seek(position).Read<std::int16_t>() != 0 ? 2 : 1; }

    // The tag must stand exactly here, so a skip of the wrong length shows up at the next mark and
    // not as false values later.
    void Mark(int skipped = 0) { m_in.Pad(skipped).Tag("G5"); }

    void ColorsAt(qint64 position)
    {
        DisplayColorSet& colors = m_work.Colors.emplace();
        m_in.Seek(position).U32(colors.Palette.Entries, colors.Scans.Entries, colors.Overlays.Entries);
    }

    // Each folder is two skipped bytes, a 16-bit length and the text of that length.
    QStringList Folders(int count, int shortest = 0, int longest = AnyCount)
    {
        QStringList folders;
        while (count-- > 0)
            folders << ForwardSlashes(FolderPart(m_in.ReadText(CountAt(m_in.Position() + 2, shortest, longest))));
        return folders;
    }

    void Wavelength()
    {
        m_in.F32(m_work.Wavelength);
        // A value that is not a number fails both comparisons, and is refused too.
        Require(m_in, m_work.Wavelength >= 0.1F && m_work.Wavelength <= 99);
    }

    /// Returns the number of points of the first scan.
    int Scans(int count, const QStringList& folders, ScanRecordLayout layout)
    {
        int firstPoints = 0;
        for (int scan = 1; scan <= count; ++scan) {
            const int folder = m_in.Pad(2).Read<std::int16_t>();
            // Read unsigned, so that scans of more than 32767 points keep their number.
            const int points = m_in.Pad(2).Read<std::uint16_t>();
            const QString name = CheckFileName(m_in.Pad(layout.Before).ReadText(layout.NameWidth));
            m_in.Pad(layout.After);
            if (scan == 1)
                firstPoints = points;
            // Folder numbers start at 1. A scan without a usable folder or name still adds an
            // empty entry, as leaving it out would shift the later scans against the peaks' tags.
            const bool named = folder >= 1 && folder <= folders.size() && !name.isEmpty();
            m_work.ScanFiles << (named ? folders[folder - 1] + name : QString());
        }
        return firstPoints;
    }

    void SkipCounts(int scans, int arrays, int points)
    {
        // Each array has one entry more than there are points: 3000 points in two arrays take 4 *
        // 2 * 3001 = 24008 bytes.
        m_in.Pad(4 * arrays * (points + 1));
        if (scans > 1)
            m_in.Pad(4 * (qsizetype(m_in.Read<std::uint32_t>()) + 1));
    }

    void Cards(int count, int unusedBytes)
    {
        while (count-- > 0) {
            CardId id;
            m_in.I16(id.Set, id.Number).Pad(unusedBytes);
            // Entries without a positive set and number are dropped, so the list can end up
            // shorter than `count`.
            if (id.Set > 0 && id.Number > 0)
                m_work.Cards.push_back(id);
        }
    }

    template <class T>
    void Items(NumberedList<T>& list, int count, ItemReader<T> read)
    {
        m_in.Items(list, count, [&](T& item) { read(m_in, item); });
    }

    void Peaks(int count, ItemReader<PeakRec> read)
    {
        Items(m_work.Peaks, count, read);
        for (const PeakRec& peak : m_work.Peaks)
            Require(m_in, Finite(peak.TwoTheta, peak.FWHM) && peak.Tag >= 0);
    }

    /// A count and, unless it is 0, an empty record and the items.
    template <class T>
    void PageItems(NumberedList<T>& list, int emptyRecordBytes, ItemReader<T> read)
    {
        const int count = CountAfter(0, MaxPageItems);
        // Three shapes of 26 bytes take 2 + 26 + 78 = 106 bytes with their count, an empty list
        // only the 2 of the count.
        m_in.Pad(count > 0 ? emptyRecordBytes : 0);
        Items(list, count, read);
    }

    void Notes()
    {
        PatternNotesRec& notes = m_work.Notes.emplace();
        m_in.Text16(notes.Private).Text16(notes.Printed);
    }

    // Its position carries over from one step to the next, so a reader serves for one pass over
    // one file.
    Codec m_in;
    OldWork m_work;
};

} // namespace

OldWork DecodeOldWork(WorkVersion version, const QByteArray& bytes)
{
    OldWorkReader reader(bytes);
    if (version == WorkVersion::K3)
        return reader.ReadWorkFileK3();
    // Any version other than K3 and Z4 is read as G5, so the caller has to rule out the rest.
    return version == WorkVersion::Z4 ? reader.ReadWorkFileZ4() : reader.ReadWorkFileG5();
}

} // namespace kelo

/*
 * Builds and reads the list of a database's minerals. The writer collects a record and a line of
 * text for each mineral card, and WriteTo hands them to the IndexWriter as the companions "mid"
 * and "who". It must run before IndexWriter::Finish, which removes companions that were not given.
 */
#include "engine/refdb/index/mineralindex.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/refdb/strings.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/textfile.h"

namespace kelo {
namespace {

constexpr int SoundexLength = 4;
constexpr int NameColumn = 8; // of a .who line, after the card's number

// Serves reading and writing alike, so both keep the same layout.
void XferMinerals(Codec& c, std::vector<MineralRec>& minerals)
{
    c.Tag("U6").Counted<std::int32_t>(minerals, [&](MineralRec& mineral) {
        c.I32(mineral.Group).I16(mineral.Id.Set, mineral.Id.Number);
        c.Text(mineral.Name, MineralRec::NameLength).Text(mineral.Soundex, SoundexLength);
    });
}

} // namespace

// "Quartz" gives Q632 and "Schorl" S640, where the c is dropped because it sounds like the S. A
// name without letters from A to Z gives 0000.
QString SoundexCode(const QString& name)
{
    // For A to Z. A vowel (0) parts two letters of one sound; H and W (-) do not.
    constexpr std::string_view sounds = "0123012-02245501262301-202";
    QString code;
    char previous = 0;
    for (const QChar letter : name.toUpper()) {
        if (letter < u'A' || letter > u'Z')
            continue;
        const char sound = sounds[letter.unicode() - 'A'];
        if (code.isEmpty())
            code += letter;
        else if (sound > '0' && sound != previous)
            code += QChar(sound);
        // The first letter's sound is remembered too, though the letter itself is what the code
        // shows.
        if (sound != '-')
            previous = sound;
    }
    return code.leftJustified(SoundexLength, u'0', true);
}

std::vector<MineralRec> ReadMineralIndex(const QString& path)
{
    std::vector<MineralRec> minerals;
    Codec in(ReadBytes(path));
    XferMinerals(in, minerals);
    return minerals;
}

void MineralIndexWriter::Add(const ReferencePattern& pattern)
{
    // Group 0 means that the card is no mineral; the others are stored less 1, from 0.
    if (pattern.MineralGroup == 0)
        return;
    m_minerals.push_back(
        {pattern.MineralGroup - 1, pattern.Id, pattern.Name, SoundexCode(ShortPhaseName(pattern.Name))});
    m_lines << FormatPDFNum(pattern.Id) + ' ' + pattern.Name + " | " + pattern.Formula +
                   (pattern.Id.IsDeleted() ? "*" : "");
}

void MineralIndexWriter::WriteTo(IndexWriter& database) const
{
    if (m_minerals.empty())
        return;
    Codec out;
    // The codec function takes a changeable list, hence the copy in this const method.
    auto minerals = m_minerals;
    XferMinerals(out, minerals);
    database.AddCompanion("mid", out.Bytes());

    QStringList lines = m_lines;
    // Sorts by what follows the card number, so each line must have at least 8 characters. Equal
    // ones stay in the order added.
    std::ranges::stable_sort(lines, [](QStringView a, QStringView b) {
        return a.sliced(NameColumn).compare(b.sliced(NameColumn), Qt::CaseInsensitive) < 0;
    });
    // Comes after the sort, so that the heading stays on top.
    lines.prepend(GetResText(Str::KeloPrefix) + GetResText(Str::LocalNames));
    database.AddCompanion("who", EncodeText(JoinLines(lines)));
}

} // namespace kelo

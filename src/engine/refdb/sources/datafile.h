#pragma once

// The PDF data file and the crystal-data file, and the ".idx" file that says where in them each card lies.

#include "engine/refdb/sources/sourcecard.h"

#include <QFile>

namespace kelo {

class Progress;

enum class DataFileKind { Powder, Crystal };

/// "kelo6." or "crystal.", and the suffix.
QString IndexBaseName(DataFileKind kind, const QString& suffix);

/// Where the records of one card lie.
struct CardExtent {
    int Key = 0;
    int Length = 0; // bytes
    qint64 Offset = 0;
};

class DataFile : public CardSupply {
public:
    /// Goes through the file once to find its cards, unless `progress` is stopped. Throws Error.
    DataFile(const QString& path, DataFileKind kind, Progress& progress);

    int Count() const override;
    SourceCard Read(int card) override;
    QStringList Codens() const override;

    /// The contents of the .idx file: the data file's path as a line of text, the tag, and every CardExtent.
    QByteArray Directory() const;

private:
    void FindCards(Progress& progress);

    QFile m_file;
    DataFileKind m_kind;
    std::vector<CardExtent> m_cards;
};

/// The records of a card, from the data file that was indexed. A missing or changed file is reported.
std::optional<QStringList> ReadCardRecord(const CardId& id);

/// Whether the data file that the card's kind of number stands for has been indexed, and is there.
bool HasDataFile(const CardId& id);

inline const QString CodenFileName = QStringLiteral("codens.dat");          // the journals
inline const QString MineralClassFileName = QStringLiteral("Minerals.def"); // the mineral groups

/// The path of such a file: in the index folder, unless it is only found beside the data file (by default the PDF's).
QString ReferenceDataFile(const QString& name, const QString& dataFile = {});
/// One for each journal, with its CODEN and name; none without that file.
QStringList ReadJournalRecords(const QString& dataFile = {});

} // namespace kelo

#pragma once

// A card of a data file is a run of 80-character records. Columns 73 to 78 of each hold its set and number, and
// column 80 says what kind of record it is.

#include "engine/refdb/sources/sourcecard.h"
#include "platform/convert.h"
#include "platform/numberparse.h"

#include <QStringList>

#include <type_traits>

namespace kelo {

constexpr int RecordLength = 80;

/// One record, read by columns that count from 1.
class CardRecord {
public:
    explicit CardRecord(QStringView text) : m_text(text) {}

    char Kind() const { return m_text.size() < RecordLength ? '\0' : m_text[RecordLength - 1].toLatin1(); }
    QStringView View(int first, int last) const { return m_text.mid(first - 1, last - first + 1).trimmed(); }
    QString Text(int first, int last) const { return View(first, last).toString(); }
    float Number(int first, int last) const { return ToFloat(Val(View(first, last))); }
    int Whole(int first, int last) const { return ValInt(View(first, last)); }

private:
    QStringView m_text;
};

/// A field that a later record of the card may fill, where an earlier one left it empty or 0.
template <class T>
void FillIfEmpty(T& field, const std::type_identity_t<T>& value)
{
    if (field == T())
        field = value;
}

/// CardId::Key of the card that a record belongs to; 0 when it has no valid number.
int KeyOfRecord(QByteArrayView record);

/// The lines of the card's "I" records, in their order.
std::vector<LineRec> ParseCardLines(const QStringList& records);

/// Throws Error for a value out of all range.
SourceCard ParseCardRecords(const QStringList& records, CardId id);

} // namespace kelo

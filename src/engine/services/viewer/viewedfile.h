#pragma once

// A file as the viewer shows it: one part at a time, as text whose lines end in "\n".

#include <QString>

#include <optional>

namespace kelo {

/// A stretch of the shown text.
struct TextHit {
    qsizetype Start = 0;
    qsizetype Length = 0;

    bool operator==(const TextHit&) const = default;
};

/// All functions that read the file throw Error.
class ViewedFile {
public:
    virtual ~ViewedFile() = default;

    const QString& Path() const { return m_path; }
    const QString& Text() const { return m_text; }
    qint64 FileLength() const { return m_length; }
    /// The offset of the first byte that is shown.
    qint64 BlockStart() const { return m_start; }
    /// Whether it is too long to be held whole, and so to be changed.
    virtual bool BigFile() const = 0;
    /// Whether all of it is shown.
    bool Fits() const { return m_start == 0 && !HasMore(); }
    bool HasMore() const { return m_end < m_length; }

    /// The next and the previous part. Together the parts leave no byte out.
    void PageDown();
    void PageUp();
    /// From the first part to the last one, and from any other to the first.
    void JumpToOtherEnd();

    /// The next occurrence of `what` from a position of the text on, which it brings into view. `shown` is the text as
    /// the user may have edited it. ESC ends the search.
    virtual std::optional<TextHit> Find(const QString& what, Qt::CaseSensitivity sensitivity, const QString& shown,
                                        qsizetype from) = 0;

    /// What the file is to hold, given the text as the user has edited it.
    virtual QByteArray BytesToSave(const QString& shown) const = 0;

    /// "(partial file)", "(complete file)" or nothing.
    virtual QString ExtentNote() const = 0;
    /// For a big file "<BOF>", "<EOF>", or for instance "@12.38% = 40250 / 325000".
    QString PositionNote() const;

protected:
    explicit ViewedFile(const QString& path);

    /// Makes m_text of the bytes from `start` on, and sets m_start and m_end.
    virtual void ShowFrom(qint64 start) = 0;
    virtual qint64 NextStart() const { return m_end; }
    /// Where a part may start that reaches `end`.
    virtual qint64 StartBefore(qint64 end) const = 0;
    virtual QByteArray Read(qint64 offset, qint64 count) const;

    struct ByteHit {
        qint64 Offset = 0;
        qint64 Length = 0;
    };
    /// The first occurrence, in either encoding, that starts at `from` or later and ends after `endsAfter`.
    std::optional<ByteHit> FindBytes(const QString& what, Qt::CaseSensitivity sensitivity, qint64 from,
                                     qint64 endsAfter = 0) const;

    QString m_path;
    qint64 m_length;
    qint64 m_start = 0;
    qint64 m_end = 0;
    QString m_text;
};

} // namespace kelo

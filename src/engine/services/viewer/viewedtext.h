#pragma once

#include "engine/services/viewer/viewedfile.h"

namespace kelo {

/// A text file. A big one is shown in blocks, which begin with a line where they can.
class ViewedText final : public ViewedFile {
public:
    static constexpr qint64 BlockSize = 32200;

    explicit ViewedText(const QString& path);

    bool BigFile() const override { return m_length > BlockSize; }
    std::optional<TextHit> Find(const QString& what, Qt::CaseSensitivity sensitivity, const QString& shown,
                                qsizetype from) override;
    /// In the encoding and with the line ends that the file has.
    QByteArray BytesToSave(const QString& shown) const override;
    QString ExtentNote() const override;

    /// Whether its first CR LF has a further CR or LF beside it.
    bool HasAbnormalLineBreaks() const;
    /// The lines that end before the shown block.
    int LinesBefore() const;

private:
    void ShowFrom(qint64 start) override;
    qint64 NextStart() const override;
    qint64 StartBefore(qint64 end) const override;
    /// The first line start among the `reach` bytes after `offset`; without one, `offset`.
    qint64 LineStartAfter(qint64 offset, qint64 reach) const;

    QByteArray m_block;
};

/// The text with "\n" for each CR LF and each lone CR.
QString WithLineFeeds(QString text);

/// The end of an error log for a mail: its error lines without their time stamps, and at most 300 characters.
QString ErrorLogSummary(const QString& log);

} // namespace kelo

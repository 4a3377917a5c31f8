#pragma once

#include "engine/services/viewer/viewedfile.h"

#include <vector>

namespace kelo {

enum class ByteView {
    Hex,     ///< A dump with addresses and a column of characters.
    Wrapped, ///< The printable bytes, in lines of the wrap width.
};

constexpr int NarrowestWrap = 8;
constexpr int WidestWrap = 512;

/// A binary file. Unless it is big it is held in memory, where bytes can be replaced.
class ViewedBytes final : public ViewedFile {
public:
    ViewedBytes(const QString& path, int wrapWidth);

    ByteView View() const { return m_view; }
    void SetView(ByteView view, int wrapWidth);

    bool BigFile() const override { return m_big; }
    /// Turns to the wrapped view.
    std::optional<TextHit> Find(const QString& what, Qt::CaseSensitivity sensitivity, const QString& shown,
                                qsizetype from) override;
    QByteArray BytesToSave(const QString&) const override { return m_bytes; }
    QString ExtentNote() const override;

    /// Replaces each occurrence from left to right, until ESC is pressed. Returns how many it has replaced.
    int ReplaceAll(const QByteArray& bytes, const QByteArray& replacement);

    /// The values that begin at the byte which the hex dump shows at a position of its text, as in
    /// "@1> C=77, I=23117, L=..., S=..., D=...". Empty where it shows no byte. Past the end of the file, bytes count as
    /// 0.
    QString ByteInfo(qsizetype position) const;

private:
    void ShowFrom(qint64 start) override;
    qint64 StartBefore(qint64 end) const override;
    QByteArray Read(qint64 offset, qint64 count) const override;

    qint64 BlockSize() const;
    int AddrDigits() const;
    void BuildHexView();
    void BuildWrapView();

    bool m_big;
    QByteArray m_bytes;
    ByteView m_view = ByteView::Hex;
    int m_wrapWidth;
    std::vector<qsizetype> m_positions; ///< In the wrapped view, where each shown byte stands in the text.
};

/// In capitals, with zeros in front up to `digits`.
QString xHex(qint64 value, int digits);

} // namespace kelo

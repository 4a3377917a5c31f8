#pragma once

// Colours the parts of XML text: tags, attribute names, their values, comments and CDATA sections.

#include <QColor>
#include <QRegularExpression>
#include <QSyntaxHighlighter>

namespace kelo {

/// Whether a ground is dark, so that what is drawn on it takes lighter colours.
inline bool IsDarkGround(const QColor& ground)
{
    constexpr int LeastLightLightness = 128;
    return ground.lightness() < LeastLightLightness;
}

class XmlHighlighter : public QSyntaxHighlighter {
public:
    /// `dark` when the text stands on a dark ground, which takes lighter colours.
    XmlHighlighter(QTextDocument* document, bool dark);

protected:
    void highlightBlock(const QString& text) override;

private:
    struct Rule {
        QRegularExpression Pattern;
        QTextCharFormat Format;
    };
    std::vector<Rule> m_rules;
};

} // namespace kelo

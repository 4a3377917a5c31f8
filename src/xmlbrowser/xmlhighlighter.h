#pragma once

// Colours the parts of XML text: tags, attribute names, their values, comments and CDATA sections.

#include <QRegularExpression>
#include <QSyntaxHighlighter>

namespace kelo {

class XmlHighlighter : public QSyntaxHighlighter {
public:
    explicit XmlHighlighter(QTextDocument* document);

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

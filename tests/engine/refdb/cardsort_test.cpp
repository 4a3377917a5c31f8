#include "engine/refdb/cardsort.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace kelo {
namespace {

using namespace Qt::StringLiterals;

QString Order(const NumberedList<CardEntry>& list, QString CardEntry::*field)
{
    QStringList texts;
    for (const CardEntry& card : list)
        texts << card.*field + u':' + QString::number(card.Fom);
    return texts.join(u' ');
}

TEST(SortHitList, NamesAndFormulasSortInTheAlphabetOfTheUsersLanguageAndKeepTheirRows)
{
    NumberedList<CardEntry> list;
    const std::pair<const char16_t*, const char16_t*> cards[]{{u"Zircon", u"ZrSiO4"},
                                                              {u"Ékanite", u"ThCa2K(Si8O20)"},
                                                              {u"epidote", u"Ca2Al2FeSi3O13H"},
                                                              {u"Åkermanite", u"Ca2MgSi2O7"},
                                                              {u"albite", u"NaAlSi3O8"}};
    int fom = 10;
    for (const auto& [name, formula] : cards)
        list.Add({.Name = QString::fromUtf16(name), .Formula = QString::fromUtf16(formula), .Fom = fom++});

    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    SortHitList(list, SortBy::Name, TieMode::Fom);
    const QString byName = Order(list, &CardEntry::Name);
    SortHitList(list, -SortBy::Name, TieMode::Fom);
    const QString byNameDown = Order(list, &CardEntry::Name);
    SortHitList(list, SortBy::Formula, TieMode::Fom);
    const QString byFormula = Order(list, &CardEntry::Formula);
    QLocale::setDefault(before);

    EXPECT_EQ(byName, u"Åkermanite:13 albite:14 Ékanite:11 epidote:12 Zircon:10"_s);
    EXPECT_EQ(byNameDown, u"Zircon:10 epidote:12 Ékanite:11 albite:14 Åkermanite:13"_s);
    EXPECT_EQ(byFormula, u"Ca2Al2FeSi3O13H:12 Ca2MgSi2O7:13 NaAlSi3O8:14 ThCa2K(Si8O20):11 ZrSiO4:10"_s);
}

} // namespace
} // namespace kelo

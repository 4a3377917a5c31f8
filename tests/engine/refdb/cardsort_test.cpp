/*
 * Sorts small lists of cards with SortHitList and compares the order that results with one written
 * out by hand. The sign of the key gives the direction, and the tie mode says what decides between
 * cards of equal value. SortHitList works on the list in place, so a second call starts from the
 * order that the first one left, and two of the tests sort one list several times. The order is
 * read back through the card numbers, or through texts that pair a field with the card's figure of
 * merit.
 */
#include "engine/refdb/cardsort.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace kelo {
namespace {

using namespace Qt::StringLiterals;

// Tags each text with the figure of merit of the same card, as in "Zircon:10". If a sort moved the
// names but not the rest of the row, the tags would no longer fit.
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
    // The figures run from 10 for Zircon to 14 for albite in the order of adding, so each one
    // identifies its row.
    int fom = 10;
    for (const auto& [name, formula] : cards)
        list.Add({.Name = QString::fromUtf16(name), .Formula = QString::fromUtf16(formula), .Fom = fom++});

    // The default locale belongs to the whole process. It is put back before the results are
    // checked, as tests that run later would otherwise sort in French.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    SortHitList(list, SortBy::Name, TieMode::Fom);
    const QString byName = Order(list, &CardEntry::Name);
    SortHitList(list, -SortBy::Name, TieMode::Fom);
    const QString byNameDown = Order(list, &CardEntry::Name);
    SortHitList(list, SortBy::Formula, TieMode::Fom);
    const QString byFormula = Order(list, &CardEntry::Formula);
    QLocale::setDefault(before);

    // By character code the order would be Zircon, albite, epidote, Åkermanite, Ékanite: capitals
    // stand before small letters there, and accented letters after both.
    EXPECT_EQ(byName, u"Åkermanite:13 albite:14 Ékanite:11 epidote:12 Zircon:10"_s);
    EXPECT_EQ(byNameDown, u"Zircon:10 epidote:12 Ékanite:11 albite:14 Åkermanite:13"_s);
    EXPECT_EQ(byFormula, u"Ca2Al2FeSi3O13H:12 Ca2MgSi2O7:13 NaAlSi3O8:14 ThCa2K(Si8O20):11 ZrSiO4:10"_s);
}

TEST(SortHitList, CardsWithoutAFigureOfMeritFollowTheScoredOnes)
{
    // Card number and figure of merit in tenths; 0 is none.
    const std::pair<int, int> cards[]{{101, 120}, {102, 0}, {103, 45}, {104, 0}, {105, 300}};
    struct Case {
        int Key;
        TieMode Tie;
        std::vector<int> Numbers;
    };
    // Cards 102 and 104 have no figure and stay last in both directions; only their order between
    // themselves changes with key and tie mode. The scored ones rise as 45, 120, 300, which is
    // 103, 101, 105. A smaller figure is the better one, so "best first" in the last case is also
    // 103, 101, 105.
    const Case cases[]{
        {SortBy::Fom, TieMode::Fom, {103, 101, 105, 104, 102}},
        {SortBy::Fom, TieMode::Number, {103, 101, 105, 104, 102}},
        {-SortBy::Fom, TieMode::Fom, {105, 101, 103, 102, 104}},
        {-SortBy::Fom, TieMode::Number, {105, 101, 103, 102, 104}},
        {SortBy::MostLikely, TieMode::Fom, {103, 101, 105, 102, 104}},
        {SortBy::MostLikely, TieMode::Number, {103, 101, 105, 104, 102}},
        // Equal densities: the ties go by the figure of merit, best first.
        {SortBy::Density, TieMode::Fom, {103, 101, 105, 102, 104}},
    };
    for (const Case& c : cases) {
        NumberedList<CardEntry> list;
        for (const auto& [number, fom] : cards)
            list.Add({.Id = {.Set = 1, .Number = number}, .Fom = fom});
        SortHitList(list, c.Key, c.Tie);
        std::vector<int> numbers;
        for (const CardEntry& card : list)
            numbers.push_back(card.Id.Number);
        EXPECT_EQ(numbers, c.Numbers) << "key " << c.Key << ", tie " << int(c.Tie);
    }
}

TEST(SortHitList, CardsOfEqualValueKeepTheirOrderHoweverOftenTheColumnIsClicked)
{
    // Four cards of one name, density and figure of merit, and one other.
    NumberedList<CardEntry> list;
    for (const int number : {7, 31, 12, 5, 20}) {
        CardEntry card{.Id = {.Set = 46, .Number = number}, .Name = number == 20 ? "Calcite" : "Quartz", .Fom = 30};
        card.Summary.Density = number == 20 ? 2.71F : 2.65F;
        list.Add(card);
    }
    const auto numbers = [&] {
        std::vector<int> shown;
        for (const CardEntry& card : list)
            shown.push_back(card.Id.Number);
        return shown;
    };
    // This sort sets the order that the later ones must keep among equals. Without card 20 it is
    // 31, 12, 7, 5.
    SortHitList(list, SortBy::Fom, TieMode::Fom);
    EXPECT_EQ(numbers(), (std::vector{31, 20, 12, 7, 5})) << "one figure of merit: by falling card number";
    for (const int key : {int(SortBy::Name), int(SortBy::Density)}) {
        // Up, down and up again must give the first order again. The falling sort may not simply
        // reverse the rising one, or the four Quartz cards would come out as 5, 7, 12, 31.
        SortHitList(list, key, TieMode::Fom);
        const std::vector<int> up = numbers();
        SortHitList(list, -key, TieMode::Fom);
        const std::vector<int> down = numbers();
        SortHitList(list, key, TieMode::Fom);
        EXPECT_EQ(numbers(), up) << "key " << key;
        // Calcite comes before Quartz by name but is the denser of the two, so card 20 leads the
        // rising names and ends the rising densities.
        const std::vector<int> expectedUp =
            key == SortBy::Name ? std::vector{20, 31, 12, 7, 5} : std::vector{31, 12, 7, 5, 20};
        const std::vector<int> expectedDown =
            key == SortBy::Name ? std::vector{31, 12, 7, 5, 20} : std::vector{20, 31, 12, 7, 5};
        EXPECT_EQ(up, expectedUp) << "key " << key;
        EXPECT_EQ(down, expectedDown) << "key " << key;
    }
}

TEST(SortHitList, CardsWithoutTheColumnsFigureFollowTheOthersEitherWayRound)
{
    // Densities by card number; a density that is not a number, as a user file may hold, is no figure to rank by.
    const std::pair<int, float> cards[]{{1, 2.65F}, {2, NAN}, {3, 5.2F}, {4, -NAN}, {5, 2.71F}};
    for (const int key : {int(SortBy::Density), -int(SortBy::Density)}) {
        NumberedList<CardEntry> list;
        for (const auto& [number, density] : cards) {
            CardEntry card{.Id = {.Set = 5, .Number = number}, .Fom = 40};
            card.Summary.Density = density;
            list.Add(card);
        }
        SortHitList(list, key, TieMode::Fom);
        std::vector<int> numbers;
        for (const CardEntry& card : list)
            numbers.push_back(card.Id.Number);
        // The figures 2.65, 2.71 and 5.2 give 1, 5, 3 upwards and 3, 5, 1 downwards. Cards 2 and 4
        // follow in the order of adding both times.
        EXPECT_EQ(numbers, key > 0 ? (std::vector{1, 5, 3, 2, 4}) : (std::vector{3, 5, 1, 2, 4})) << "key " << key;
    }
}

} // namespace
} // namespace kelo

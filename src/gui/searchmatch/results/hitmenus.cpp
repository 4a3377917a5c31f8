/*
 * Builds the entries of the pop-up menus and ties them to the commands that they run. The handlers
 * and conditions look up the selected hit when they are called, not when the menu is filled.
 * Entries that choose a likeness or a database store it in the session first and then call
 * FindSimilar, which reads both. Those handlers keep a reference to the session, so it must
 * outlive the menus.
 */
#include "gui/searchmatch/results/hitmenus.h"

#include "engine/core/folders.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/databasetexts.h"
#include "engine/refdb/userfiles/userentries.h"
#include "engine/searchmatch/hits/hitfilters.h"
#include "engine/searchmatch/hits/selection.h"
#include "gui/kit/controls/choices.h"
#include "gui/refdb/similar/similaritems.h"
#include "gui/searchmatch/results/strings.h"
#include "platform/files.h"

namespace kelo {
namespace {

// The condition is false without a selected hit, so the test can take a reference and need not
// check for null.
Predicate HitIs(std::function<bool(const CardEntry&)> test)
{
    return [test = std::move(test)] { return SelectedHit() && test(*SelectedHit()); };
}

// Menus read a single & as the mark of a shortcut letter. "A & B" becomes "A && B" and is shown as
// it was written.
QString Literal(QString text)
{
    return text.replace('&', "&&");
}

void FillUserFileMenu(Menu& menu)
{
    // The numbers of databases run up to and including RefDBCount(). Only entries that are added
    // advance item: if databases 2 and 5 qualify, they become entries 0 and 1.
    for (int db = 0, item = 0; db <= RefDBCount(); ++db) {
        if (IsLocalPDF(db))
            menu.Add(Indexed("sList", item++), Literal(DBDescription(DbDetail::Plain, db)),
                     [db] { AddCardToUserFile(CurrentUserDB = db, *SelectedHit()); })
                .CheckedIf([db] { return CurrentUserDB == db; });
    }
}

} // namespace

void FillFilterMenu(Menu& menu)
{
    int index = 0;
    const auto add = [&](const QString& caption, Handler trim) {
        menu.Add(Indexed("Filters", ++index), caption, trim);
    };
    const auto separate = [&] {
        ++index;
        menu.AddSeparator();
    };
    add(Str::Chemistry, TrimByChemistry);
    add(Str::Stoichiometry, TrimByStoichiometry);
    add(Str::UnitCellData, TrimByCell);
    add(Str::TrimColor, TrimByCategory);
    add(Str::Miscellaneous, TrimByCardData);
    separate();
    add(Str::HitsOfSameChemistry, TrimSameChemistry);
    add(Str::HitsOfSameName, TrimSameName);
    separate();
    add(Str::TrimUncommon, [] { TrimByClass(KeptClasses::CommonAndIntermediate); });
    add(Str::TrimToCommon, [] { TrimByClass(KeptClasses::Common); });
    add(Str::TrimToLight, [] { TrimByPreset(ElementSet::Light); });
    add(Str::TrimToCommonElements, [] { TrimByPreset(ElementSet::Common); });
    // A first file named "a&b" gets the caption "&1  a&&b", so that its number is the shortcut.
    // The handler copies the name because the list of files is gone when the entry is chosen.
    for (int number = 0; const QString& name : ListFiles(UserFolder, "*.cff"))
        add('&' + QString::number(++number) + "  " + Literal(name), [name] { TrimByFilterFile(name); });
}

void FillSimilarMenu(Menu& menu, MatchSession& session)
{
    // This entry serves as a heading: it has no handler and can't be enabled.
    menu.Add("FindBar(0)", Str::SimilarPhases, {}).EnabledIf([] { return false; });
    menu.AddSeparator();
    AddSimilarityItems(menu, [&](Similarity kind, ResText caption) {
        const auto find = [&session, kind] {
            session.FindKind = kind;
            session.FindSimilar();
        };
        menu.Add(Indexed("FindISO", static_cast<int>(kind)), caption, find)
            .CheckedIf([&session, kind] { return session.FindKind == kind; })
            .EnabledIf(HitIs([kind](const CardEntry& hit) { return CanFindSimilar(hit, kind); }));
    });
    menu.AddSeparator();
    menu.Add("MinGroup", Str::MineralGroup, [] { ShowSimilarResult(FindGroupOfMineral(*SelectedHit())); })
        .EnabledIf(HitIs(InMineralGroup));
}

void FillDatabaseMenu(Menu& menu, MatchSession& session)
{
    // Being disabled without a selected hit also protects the entries of the submenu, which
    // dereference SelectedHit() unchecked.
    FillUserFileMenu(menu.AddMenu("Add2User", Str::AddToUserfile).EnabledIf(HitIs([](const CardEntry& hit) {
        return !InUserSets(hit.Id.Set);
    })));
    menu.AddSeparator();
    for (int item = 0; const DbChoice& choice : FillDBList(DbOffer::WithLines)) {
        const auto find = [&session, db = choice.Db] {
            session.FindDb = db;
            session.FindSimilar();
        };
        // Choices with a negative number get no entry and use up no index.
        if (choice.Db >= 0)
            menu.Add(Indexed("fList", item++), Literal(choice.Text), find).CheckedIf([&session, db = choice.Db] {
                return session.FindDb == db;
            });
    }
}

} // namespace kelo

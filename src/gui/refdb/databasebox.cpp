/*
 * Builds a drop-down list that shows positions but reads and writes database numbers. Its
 * callbacks share one Offered, which fills its choices again whenever the databases change.
 */
#include "gui/refdb/databasebox.h"

#include <memory>

namespace kelo {
namespace {

// The subscription captures this, so the object must stay at one address; DatabaseBox therefore
// holds it through a shared pointer.
struct Offered {
    explicit Offered(DbOffer offer)
        : Choices(FillDBList(offer)), Following(Changed::Databases, [this, offer] { Choices = FillDBList(offer); })
    {
    }

    QStringList Texts() const
    {
        QStringList texts;
        std::ranges::transform(Choices, std::back_inserter(texts), &DbChoice::Text);
        return texts;
    }

    // Needs at least one choice in the list; a negative number in the first one means that there
    // is no database to pick.
    bool Any() const { return Choices.front().Db >= 0; }

    int PositionOf(int db) const
    {
        // Without a database the search is for the first choice's own number, which gives position
        // 0, so its text shows in the disabled box.
        const auto found = std::ranges::find(Choices, Any() ? db : Choices.front().Db, &DbChoice::Db);
        return found == Choices.end() ? -1 : int(found - Choices.begin());
    }

    std::vector<DbChoice> Choices;
    Subscription Following;
};

} // namespace

ComboBox& DatabaseBox(const QString& name, DbOffer offer, const Bound<int>& db)
{
    const auto offered = std::make_shared<Offered>(offer);
    const auto texts = [offered] { return offered->Texts(); };
    const Bound<int> position([offered, db] { return offered->PositionOf(db.Get()); },
                              [offered, db](int picked) { db.Set(offered->Choices.at(picked).Db); });
    // As wide as the longest description, which ends in the kind of database.
    return Choice(name, texts, position).EnabledIf([offered] { return offered->Any(); });
}

} // namespace kelo

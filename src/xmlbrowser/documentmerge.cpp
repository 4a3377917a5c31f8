// A save into a file that another writer changed since it was read: what the other writer added, removed or changed,
// where the browser left it as it was read, goes into the document first, so that the save does not undo it.

#include "platform/files.h"
#include "xmlbrowser/document.h"

#include <QMultiHash>

namespace kelo {
namespace {

using Place = std::list<XmlNode>::iterator;

/// Beyond this many comparisons, two lists of children are matched by name alone where they differ.
constexpr qsizetype MostComparisons = qsizetype(4) << 20;

struct Content {
    std::vector<Place> Places; ///< the children, without the white space between them
    QStringList Keys;          ///< the markup of each, without its layout
};

Content ContentOf(XmlNode& node)
{
    Content content;
    for (auto child = node.Children.begin(); child != node.Children.end(); ++child) {
        if (child->Name == XmlNode::SpaceName)
            continue;
        content.Places.push_back(child);
        content.Keys.push_back(Markup(*child, XmlLayout::Dropped));
    }
    return content;
}

/// For each child of `from`, the index of the child of `to` that stands for it, or -1 where `to` has none: the longest
/// run of equal children in their order, then, between two of those, the children of the same name in their order.
std::vector<qsizetype> Pair(const Content& from, const Content& to)
{
    const qsizetype n = from.Keys.size();
    const qsizetype m = to.Keys.size();
    std::vector<qsizetype> pairs(n, -1);
    qsizetype head = 0;
    while (head < n && head < m && from.Keys[head] == to.Keys[head]) {
        pairs[head] = head;
        ++head;
    }
    qsizetype tail = 0;
    while (tail < n - head && tail < m - head && from.Keys[n - 1 - tail] == to.Keys[m - 1 - tail]) {
        pairs[n - 1 - tail] = m - 1 - tail;
        ++tail;
    }
    const qsizetype rows = n - head - tail;
    const qsizetype columns = m - head - tail;
    if (rows > 0 && columns > 0 && rows * columns <= MostComparisons) {
        // The length of the longest common run of the rest from each pair of places on.
        std::vector<int> run((rows + 1) * (columns + 1), 0);
        const auto at = [columns](qsizetype i, qsizetype j) { return i * (columns + 1) + j; };
        for (qsizetype i = rows - 1; i >= 0; --i) {
            for (qsizetype j = columns - 1; j >= 0; --j) {
                run[at(i, j)] = from.Keys[head + i] == to.Keys[head + j]
                                    ? run[at(i + 1, j + 1)] + 1
                                    : std::max(run[at(i + 1, j)], run[at(i, j + 1)]);
            }
        }
        for (qsizetype i = 0, j = 0; i < rows && j < columns;) {
            if (from.Keys[head + i] == to.Keys[head + j]) {
                pairs[head + i] = head + j;
                ++i;
                ++j;
            } else if (run[at(i + 1, j)] >= run[at(i, j + 1)]) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    // Between two equal children: a child changed on either side keeps its name.
    std::vector<bool> taken(m, false);
    std::vector<qsizetype> bound(n, m); // the child of `to` that the next equal child stands for
    for (qsizetype i = n - 1, limit = m; i >= 0; --i) {
        bound[i] = limit;
        if (pairs[i] >= 0) {
            taken[pairs[i]] = true;
            limit = pairs[i];
        }
    }
    qsizetype next = 0; // the first child of `to` in the stretch not yet looked at
    for (qsizetype i = 0; i < n; ++i) {
        if (pairs[i] >= 0) {
            next = pairs[i] + 1;
            continue;
        }
        for (qsizetype j = next; j < bound[i]; ++j) {
            if (!taken[j] && to.Places[j]->Name == from.Places[i]->Name) {
                pairs[i] = j;
                taken[j] = true;
                next = j + 1;
                break;
            }
        }
    }
    // A child moved on one side: the same content elsewhere.
    QMultiHash<QString, qsizetype> left;
    for (qsizetype j = 0; j < m; ++j) {
        if (!taken[j])
            left.insert(to.Keys[j], j);
    }
    for (qsizetype i = 0; i < n && !left.isEmpty(); ++i) {
        if (pairs[i] >= 0)
            continue;
        if (const auto same = left.find(from.Keys[i]); same != left.end()) {
            pairs[i] = same.value();
            left.erase(same);
        }
    }
    return pairs;
}

/// Whether the other writer's child holds what the child read did, as far as a writer that reads only the content
/// keeps it: one that joins CDATA sections to the text and drops processing instructions changed nothing.
bool SameContent(const QString& read, const QString& now)
{
    if (read == now)
        return true;
    try {
        return Markup(ParseXml(read.toUtf8(), XmlKeep::Content), XmlLayout::Dropped) == now;
    } catch (const Error&) {
        return false;
    }
}

bool SameAttributes(const XmlNode& one, const XmlNode& other)
{
    return std::ranges::equal(one.Attributes, other.Attributes, [](const XmlAttribute& a, const XmlAttribute& b) {
        return a.Name == b.Name && a.Value == b.Value;
    });
}

void Merge(XmlNode& ours, XmlNode& base, XmlNode& theirs)
{
    if (ours.Text == base.Text && SameAttributes(ours, base)) {
        ours.Text = theirs.Text;
        ours.Attributes = theirs.Attributes;
    }
    const Content was = ContentOf(base);
    const Content now = ContentOf(theirs);
    const Content kept = ContentOf(ours);
    const std::vector<qsizetype> toTheirs = Pair(was, now);
    const std::vector<qsizetype> toOurs = Pair(was, kept);
    std::vector<qsizetype> fromTheirs(now.Places.size(), -1);
    for (qsizetype i = 0; i < qsizetype(toTheirs.size()); ++i) {
        if (toTheirs[i] >= 0)
            fromTheirs[toTheirs[i]] = i;
    }
    // What the other writer added goes before the next child that it and this document both have, or at the end.
    for (qsizetype j = 0; j < qsizetype(now.Places.size()); ++j) {
        if (fromTheirs[j] >= 0)
            continue;
        Place place = ours.Children.end();
        for (qsizetype k = j + 1; k < qsizetype(now.Places.size()); ++k) {
            if (fromTheirs[k] >= 0 && toOurs[fromTheirs[k]] >= 0) {
                place = kept.Places[toOurs[fromTheirs[k]]];
                break;
            }
        }
        InsertLaidOut(ours, place, *now.Places[j]);
    }
    // What it removed or changed, where this document keeps it as it was read; a child changed on both sides is
    // merged in turn, one removed here stays removed.
    for (qsizetype i = 0; i < qsizetype(was.Places.size()); ++i) {
        if (toOurs[i] < 0)
            continue;
        const Place mine = kept.Places[toOurs[i]];
        const bool unchanged = kept.Keys[toOurs[i]] == was.Keys[i];
        if (toTheirs[i] < 0) {
            if (unchanged)
                EraseLaidOut(ours, mine);
        } else if (!SameContent(was.Keys[i], now.Keys[toTheirs[i]])) {
            if (unchanged)
                *mine = *now.Places[toTheirs[i]];
            else
                Merge(*mine, *was.Places[i], *now.Places[toTheirs[i]]);
        }
    }
}

} // namespace

bool MergeChangesSince(XmlNode& root, QByteArray& read, const QString& path)
{
    if (read.isNull() || !FileExists(path))
        return false;
    QByteArray current;
    XmlNode base;
    XmlNode theirs;
    try {
        current = ReadBytes(path);
        if (current == read)
            return false;
        base = ParseXml(read, XmlKeep::Everything);
        theirs = ParseXml(current, XmlKeep::Everything);
    } catch (const Error&) {
        return false; // a file that is no document now is replaced, as any other
    }
    if (theirs.Name != base.Name || root.Name != base.Name)
        return false;
    Merge(root, base, theirs);
    read = current;
    return true;
}

bool HoldsNode(const XmlNode& root, const XmlNode* node)
{
    return &root == node ||
           std::ranges::any_of(root.Children, [node](const XmlNode& child) { return HoldsNode(child, node); });
}

} // namespace kelo

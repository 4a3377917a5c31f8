#pragma once

// What a function of its key alone gave, kept for the next ask of the same key.

#include <QHash>

namespace kelo {

/// What `make` gave for each key, kept for up to `Most` keys and then begun again. For a function of its key alone that
/// is asked for the same keys over and over; each thread keeps its own (thread_local where it is used).
template <class Key, class Value, qsizetype Most = 4096>
class KeptResults {
public:
    template <class Make>
    Value Of(const Key& key, Make&& make)
    {
        if (const auto found = m_kept.constFind(key); found != m_kept.cend())
            return *found;
        if (m_kept.size() >= Most)
            m_kept.clear();
        return *m_kept.insert(key, make());
    }

private:
    QHash<Key, Value> m_kept;
};

} // namespace kelo

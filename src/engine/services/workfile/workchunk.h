// The chunks of a work file. A folder whose data belongs to the user's work adds a chunk of its own:
//
//     const WorkChunk chunk{"CELL", [](WorkCodec& c) { c.F32(c.Use(Cell).Lengths); }};
//
// A later version may append fields to a chunk, and reads them only `if (!c.Reading() || !c.AtEnd())`. A chunk that
// came later is read from a file written before it as an empty one, so that such a file gives what it gave then and
// not what the work in hand holds.
#pragma once

#include "platform/codec.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace kelo {

class WorkCodec : public Codec {
public:
    using Codec::Codec;

    /// What a layout is to transfer in place of the program-wide variable `live`: the variable itself when
    /// writing, and when reading a copy, which replaces it once the whole file has proved sound.
    /// A variable belongs to one chunk, and is used once in it.
    template <class T>
    T& Use(T& live)
    {
        if (!Reading())
            return live;
        const auto copy = std::make_shared<T>(live);
        m_commits.push_back([&live, copy] { live = std::move(*copy); });
        return *copy;
    }

    void Commit()
    {
        for (const auto& commit : std::exchange(m_commits, {}))
            commit();
    }

private:
    std::vector<std::function<void()>> m_commits;
};

struct WorkChunk {
    using Layout = void (*)(WorkCodec&);
    static constexpr int TagBytes = 4;

    enum class Since { TheFormat, Later };

    WorkChunk(const char (&tag)[TagBytes + 1], Layout layout, Since since = Since::TheFormat)
    {
        All()[tag] = layout;
        if (since == Since::Later)
            Later().insert(tag);
    }

    /// By tag.
    static std::map<QByteArray, Layout>& All();
    /// Those that files written before them lack.
    static std::set<QByteArray>& Later();
};

} // namespace kelo

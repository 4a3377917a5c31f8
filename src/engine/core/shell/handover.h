#pragma once

// One running copy to a profile: a second start hands its files to the first, over a local socket that only the user
// can reach.

#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;

namespace kelo {

bool AnotherCopyRuns();

/// Brings the running copy to the front and has it open `files`. Returns whether they were sent.
bool HandOver(const QStringList& files);

/// Makes this the running copy for as long as it lives, unless another one is. Copies that start at the same moment
/// look for a running copy and begin to listen one after the other, so that one of them becomes the running copy and
/// the others find it.
class HandOverListener {
public:
    explicit HandOverListener(std::function<void(const QStringList& files)> receive);
    ~HandOverListener();

    /// Whether this is the running copy, which later starts reach.
    bool Listening() const;

private:
    void Accept();

    std::function<void(const QStringList&)> m_receive;
    std::unique_ptr<QLocalServer> m_server;
};

/// Called between the look for a running copy and the start of listening, so that a test can hold the program there.
inline void (*HandOverStepWatcher)() = nullptr;

} // namespace kelo

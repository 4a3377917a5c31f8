#pragma once

#include <QList>
#include <QObject>

class QLabel;

namespace kelo {

class LabelField;
class LevelHandle;
class ToolPane;

/// The small controls that lie on the main window's zoom pane: the tool's hint, the tags of the reference overlays,
/// the handles of the zero lines, and the locks.
class PlotFittings : public QObject {
public:
    explicit PlotFittings(ToolPane& pane);

    /// Shows and places them as the data, the tool and the pane's size have it.
    void Follow();

private:
    /// Answers its height, or 0 when there is no hint.
    int ShowToolHint();
    void ShowTagHits(int top);
    void ShowLocks();
    LabelField& TagLabel(int index);

    ToolPane& m_pane;
    LabelField& m_hint;
    QList<LabelField*> m_tags;
    QList<LevelHandle*> m_handles;
    QLabel& m_angleLock;
    QLabel& m_intensityLock;
};

} // namespace kelo

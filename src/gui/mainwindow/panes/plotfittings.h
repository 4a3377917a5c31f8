#pragma once

#include <QList>
#include <QObject>
#include <QRect>

#include <vector>

class QWidget;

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
    /// The editing toolbar covers this part of the pane, so the hint and the tags make way.
    void KeepClear(const QRect& covered);
    /// The parts of the pane that the hint and the tags cover, for the plot's labels to keep clear of.
    std::vector<QRect> Covering() const;

private:
    /// Moves a label to `place`, or else next to the editing toolbar. Answers where the next line begins.
    int Place(QWidget& label, QPoint place) const;
    /// Answers where the next line begins.
    int ShowToolHint();
    void ShowTagHits(int top);
    void PlaceLocks();
    LabelField& TagLabel(int index);

    ToolPane& m_pane;
    QRect m_covered;
    std::vector<QRect> m_covering; // when the plot last made way for them
    LabelField& m_hint;
    QList<LabelField*> m_tags;
    QList<LevelHandle*> m_handles;
    QWidget& m_angleLock;
    QWidget& m_intensityLock;
};

} // namespace kelo

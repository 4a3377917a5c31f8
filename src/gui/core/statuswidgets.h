#pragma once

// The status line and the progress gauge, for any window to embed. They follow engine/core/status.h and progress.h by
// themselves.

#include "engine/core/changes.h"

#include <QLabel>
#include <QProgressBar>

#include <functional>

class QToolButton;

namespace kelo {

/// The status text, named "Ready". It takes whatever width it is given.
class StatusLabel : public QLabel {
public:
    enum class Shows {
        Everything,
        Mirror, ///< Not the read-outs that follow the mouse in the main window.
    };

    explicit StatusLabel(Shows shows = Shows::Mirror);

    /// The text as the line shows it: a text too long for it is cut at its end, so that what it says stays readable
    /// from its start; the tip holds it whole.
    QString Shown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Follow();
    QRect TextRoom() const;
    void TipWhenCut();

    Shows m_shows;
    Subscription m_subscription{Changed::Status | Changed::Appearance, [this] { Follow(); }};
};

/// What a click on the gauge stops besides the operation that runs.
enum class GaugeStops {
    Operation,
    AlsoTaskMacro, ///< the macro goes no further than the step that runs
};

/// The bar of a running operation, named "Gauge"; hidden while none runs. A click on it asks the operation to stop.
class GaugeBar : public QProgressBar {
public:
    explicit GaugeBar(QWidget* parent, GaugeStops stops = GaugeStops::Operation);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Follow();

    GaugeStops m_stops;
    Subscription m_subscription{Changed::Status, [this] { Follow(); }};
};

/// The whole panel, named "GaugeBox": the text, the estimate "GaugePC", the gauge, and "ArrowDown", which drops down
/// the history "cList", as does a right click. A double click explores the output folder. While its window is
/// minimised, that shows the status as its title.
class StatusBox : public QFrame {
public:
    explicit StatusBox(GaugeStops stops = GaugeStops::Operation);

    /// What a click on the status line does, where it does more than show earlier messages.
    StatusBox& OnClick(std::function<void()> click)
    {
        m_click = std::move(click);
        return *this;
    }

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Follow();
    void MirrorInTitle();
    void DropHistory();

    QLabel* m_estimate;
    QToolButton* m_arrow;
    std::function<void()> m_click;
    bool m_doubleClicked = false; ///< The release that ends a double click is no click of its own.
    bool m_wasRunning = false;
    bool m_titleTaken = false;
    Subscription m_subscription{Changed::Status, [this] { Follow(); }};
};

} // namespace kelo

#pragma once

#include "gui/kit/windows/window.h"

#include <QImage>

#include <future>

namespace kelo {

class BannerLine;

/// The banner that shows the steps of the start-up, and the about box. ShowWindow opens the latter.
class xBanner : public Window {
public:
    enum class Role { Start, About };

    explicit xBanner(Role role);

    /// Shows the number of a start-up step, after the name of the last step that has one.
    void InitStatus(int step);

private:
    BannerLine& AddLine(const QString& name, const QString& text, Qt::Alignment alignment);
    void AddAboutBehaviour(BannerLine& title);
    void ShowCredits();

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    BannerLine* m_status;
    BannerLine* m_mail;
    BannerLine* m_credit;
    QString m_stepName;
    bool m_gestureBegun = false;
    double m_scale = 1;                 // a font larger than the usual 9 points makes the whole picture larger
    QImage m_picture;                   // what lies under the texts, drawn for the window's size and scale
    std::future<QImage> m_firstPicture; // drawn while the window is being made and shown
};

} // namespace kelo

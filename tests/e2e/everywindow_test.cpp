#include "e2e/startwith.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/filters/fourier.h"
#include "engine/processing/peaks/paints.h"
#include "platform/files.h"
#include "platform/places.h"
#include "support/gui/driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace kelo {
namespace {

/// That of a small laptop, less its panels.
constexpr QSize SmallestScreen{1280, 720};

void ExpectLegible(const Window& window)
{
    for (const auto* button : window.findChildren<QAbstractButton*>()) {
        // The steps of a scale of radio buttons need no words.
        if (!button->isVisible() || button->objectName().startsWith("qt_") || button->inherits("QRadioButton") ||
            button->inherits("QTableCornerButton"))
            continue;
        const QString caption = button->text() + button->toolTip() + button->accessibleName();
        EXPECT_FALSE(caption.isEmpty() && button->icon().isNull()) << button->objectName() << " is blank";
        // One that ignores its own size shortens its text on purpose.
        if (button->icon().isNull() && button->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored) {
            EXPECT_GE(button->width(), button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width())
                << button->objectName() << " is clipped";
        }
    }
}

void Inspect(const Window& window)
{
    SCOPED_TRACE(window.windowTitle().toStdString());
    const int topic = window.HelpTopic();
    EXPECT_TRUE(topic == 0 || FileExists(ShippedFile(QString("help/%1.md").arg(topic)))) << "no help page " << topic;
    EXPECT_EQ(window.minimumSizeHint().boundedTo(SmallestScreen), window.minimumSizeHint());

    const QString name = QString::number(int(window.Id())).rightJustified(2, '0') + '-' +
                         window.windowTitle().remove(QRegularExpression("\\W")).left(24);
    auto* tabs = window.findChild<QTabWidget*>();
    for (int page = 0; page < (tabs ? tabs->count() : 1); ++page) {
        if (tabs && !tabs->isTabVisible(page))
            continue;
        if (tabs)
            tabs->setCurrentIndex(page);
        Shoot(tabs ? name + '-' + QString::number(page + 1) : name);
        ExpectLegible(window);
    }
}

/// Answers each modal window after looking at it.
void InspectEachModal(QTimer& modal)
{
    modal.callOnTimeout([] {
        if (auto* window = dynamic_cast<Window*>(QApplication::activeModalWidget())) {
            Inspect(*window);
            window->reject();
        }
    });
    modal.start(10);
}

TEST(EveryWindow, HasItsHelpAndShowsItsTextsWhole)
{
    QTimer modal;
    InspectEachModal(modal);

    for (int number = 0; number < int(WindowId::None); ++number) {
        const auto id = WindowId(number);
        if (!HasWindow(id))
            continue;
        StartWith(Work::Analyses);
        ShowWindow(id);
        if (const Window* window = FindWindow(id))
            Inspect(*window);
    }
}

TEST(EveryWindow, ThatAStepOpensShowsItsTextsWhole)
{
    QTimer modal;
    InspectEachModal(modal);

    const std::pair<WindowId, std::function<void()>> steps[] = {
        {WindowId::xFFT, [] { FFTZoomRange(FFTSpace::Theta); }},
        {WindowId::xArea,
         [] {
             EXPECT_TRUE(MakePaint({27.8F, 28.8F}) && MakePaint({46.6F, 47.5F}));
             ShowWindow(WindowId::xArea);
         }},
        {WindowId::xCSRM,
         [] {
             AutoCalibrate();
             ShowWindow(WindowId::xCSRM);
         }},
    };
    for (const auto& [id, step] : steps) {
        StartWith(Work::Analyses);
        step();
        const Window* window = FindWindow(id);
        ASSERT_NE(window, nullptr) << int(id);
        Inspect(*window);
    }
}

} // namespace
} // namespace kelo

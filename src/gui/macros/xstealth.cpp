// All that is seen of a batch run: one line with its latest status text.

#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/surface/twips.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"

#include <QLayout>
#include <QScreen>

namespace kelo {
namespace {

constexpr int NarrowestWindow = 3900; // twips
constexpr int BatchHelpTopic = 212;

class xStealth : public ToolWindow {
public:
    xStealth() : ToolWindow(WindowId::xStealth, {}, NoPlace)
    {
        setWindowFlags(Qt::SplashScreen);
        setAttribute(Qt::WA_ShowWithoutActivating);
        Ready->setObjectName("Ready");
        Ready->setTextFormat(Qt::PlainText);
        Ready->setFrameShape(QFrame::StyledPanel);
        Ready->setAlignment(Qt::AlignCenter);
        Ready->setMargin(fontMetrics().height() / 2);
        Ready->setMinimumWidth(ToInt(ToPixels(NarrowestWindow)));
        SetLayout(Row{Ready}, 0);
        SetHelpTopic(BatchHelpTopic);
        On(Changed::Status, [this] { Message(StatusLine().Mirrored); });
    }

protected:
    void Loaded() override { CenterOnScreen(); }

private:
    void Message(const QString& text)
    {
        if (text.isEmpty())
            return;
        Ready->setText(text);
        CenterOnScreen();
        repaint(); // The work that the text announces may not let events run for a while.
    }

    /// A little above the middle of the screen, or of its part that has the shape 4:3.
    void CenterOnScreen()
    {
        layout()->activate();
        QRect area = screen()->geometry();
        area.setWidth(std::min(area.width(), area.height() * 4 / 3));
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) * 2 / 5);
    }

    QLabel* Ready = new QLabel;
};

const Registration registration{[] { RegisterWindow<xStealth>(WindowId::xStealth); }};

} // namespace
} // namespace kelo

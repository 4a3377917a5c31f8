/*
 * Lets the user set both ends of OpenOptions.DateRange on two calendars side by side. A newly
 * selected day goes straight into the range, so closing the dialog has nothing left to store. The
 * registration ties the window's id to its class, and PickDateRange shows the window by that id.
 */
#include "gui/explorer/folders/datepicker.h"

#include "engine/core/datetext.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/openoptions.h"
#include "gui/explorer/folders/strings.h"
#include "gui/kit/windows/window.h"

#include <QCalendarWidget>

namespace kelo {
namespace {

constexpr int DatePickerPlace = 87;

class xDate : public Dialog {
public:
    xDate();

private:
    QCalendarWidget& Calendar(int end);
};

xDate::xDate() : Dialog(WindowId::xDate, Str::DatePickerTitle, DatePickerPlace)
{
    const auto label = [](int end) {
        // The text is built from the range at each call, so a refresh shows the new day.
        return [end] {
            return GetResText(end == 0 ? Str::StartingDate : Str::EndingDate) + ": " +
                   DateText(OpenOptions.DateRange[std::size_t(end)].startOfDay());
        };
    };
    SetLayout(Column{
        Row{Column{Label("Labels(0)", label(0)), &Calendar(0)}, Column{Label("Labels(1)", label(1)), &Calendar(1)}},
        Row{Stretch{}, CloseButton(), HelpButton()},
    });
    ShowStatus(Status::Plain, QString());
}

QCalendarWidget& xDate::Calendar(int end)
{
    QDate& day = OpenOptions.DateRange.at(std::size_t(end));
    // An end without a valid day becomes today in the range itself, even if the user then picks
    // nothing.
    if (!day.isValid())
        day = QDate::currentDate();
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QString("cView(%1)").arg(end));
    calendar->setSelectedDate(day);
    calendar->setGridVisible(true);
    // Connected after the first day is set, so that setting it triggers no refresh during
    // construction.
    QObject::connect(calendar, &QCalendarWidget::selectionChanged, calendar, [this, calendar, &day] {
        day = calendar->selectedDate();
        RefreshControls(this);
    });
    return *calendar;
}

const Registration registration{[] { RegisterWindow<xDate>(WindowId::xDate); }};

} // namespace

void PickDateRange()
{
    ShowWindow(WindowId::xDate);
}

} // namespace kelo

// The reports, for the menus and for the folders below this one.

#include "engine/core/commands/fitting.h"
#include "engine/core/commands/listreports.h"
#include "engine/core/commands/printing.h"
#include "engine/core/registration.h"
#include "engine/reports/calibrationreport.h"
#include "engine/reports/comparisonreport.h"
#include "engine/reports/fitreport.h"
#include "engine/reports/paintreport.h"
#include "engine/reports/peakidreports.h"
#include "engine/reports/peakreport.h"

namespace kelo {
namespace {

// Binds each command to the report function that carries it out, so that a caller needs the
// command alone and not the report's header.
const Registration registration{[] {
    Command::SavePID.Handle(SavePID);
    Command::SaveRSRM.Handle(SaveRSRM);
    Command::PrintPeakList.Handle(PrintPeakList);
    Command::PrintLineShifts.Handle(PrintLineShifts);
    Command::PrintPeakIDReport.Handle(PrintPeakIDReport);
    Command::PrintPeakCompare.Handle(PrintPeakCompare);
    Command::PrintPeakMeasure.Handle(PrintPeakMeasure);
    Command::PrintCellRefine.Handle(PrintCellRefine);
    // The fit report needs a lambda because its printer is set up first: the && prints the list
    // only after SetUpReportPrinter succeeded, and otherwise the command returns false with
    // nothing printed.
    Command::PrintFitReport.Handle(
        [](const Table* list, bool setUpFirst) { return SetUpReportPrinter(setUpFirst) && PrintFitReport(list); });
}};

} // namespace
} // namespace kelo

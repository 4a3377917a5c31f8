#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// Messages and the input box
constexpr ResText AutoDismissOff{422, "Auto-Dismiss [OFF]"};
constexpr ResText AutoDismissOn{423, "Auto-Dismiss [ON]"};
constexpr ResText ClosesByItself{86143, "Closes by itself in %1 s: %2"};
constexpr ResText AnsweredByItself{49180, "Closed by itself, answered %1:"};
constexpr ResText MovePointerTip{424, "Move Mouse Pointer to Last Button"};
constexpr ResText AtCursorTip{425, "Display Message at Cursor Location"};
constexpr ResText All{580, "&All"};
constexpr ResText DialogWillBeClosed{878, "Dialog [%1] will be closed?"};

// The status panel
constexpr ResText OutputFolderTip{409, "Output Folder <%1> DblClick to Explore"};
constexpr ResText ClickToStop{40076, "Click to Stop"};
constexpr ResText EarlierMessages{40077, "Earlier Messages (Ctrl+C=Copy List)"};

// Printing a window
constexpr ResText NoInstalledPrinter{152, "No Installed Printer"};
constexpr ResText DialogPrinted{879, "Dialog [%1] printed!"};

// Help
constexpr ResText HelpTitle{40078, "Kelo Help"};
constexpr ResText SearchHelp{40079, "Search"};
constexpr ResText GoBack{40080, "&Back"};

// The banner
constexpr ResText Initializing{30260, "Initializing..."};
constexpr ResText BannerTitle{30270, "XRD Pattern Processing, Identification && Quantification"};
constexpr ResText Copyright{30271, "Copyright © %1 QLV"};
constexpr ResText BannerLongTitle{30272, "XRD Pattern Processing, Identification && Quantification with Kelo®6"};
constexpr ResText Slogan{30273, "From the measured pattern to its phases."};
constexpr ResText Contact{30274, "To reach QLV, click the address below."};
constexpr ResText ThankYou{30275, "Thank you for using Kelo; your comment, suggestion, and criticism are always welcome!"};
constexpr ResText UsageTip{31011, "Usage of Kelo in Days:Hours:Minutes (Runs)"};
constexpr ResText FeedbackSubject{31018, "Feedback"};
constexpr ResText Credits{40081, "With thanks to all who measure patterns, solve structures and share them"};
constexpr ResText StepSettings{40082, "Program Settings"};
constexpr ResText StepRecentFiles{40083, "Recent Files"};
constexpr ResText StepMainWindow{40084, "Main Window"};
constexpr ResText StepPrinter{40085, "Default Printer"};
constexpr ResText StepPdfData{40086, "PDF Data"};

// The start-up
constexpr ResText AlreadyRunning{30106, "KELO Already Running - Start Another Copy?"};
constexpr ResText CantFind{30146, "Can't Find [%1]"};

} // namespace kelo::Str

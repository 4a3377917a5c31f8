/*
 * Names the texts that the core code shows, each a number with its English words. A "%1" is the
 * place for a value, which callers fill in with functions such as ResTextSub. Other headers put
 * their texts into the same namespace, so a name given to two constants would clash wherever both
 * headers are included.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// Messages and questions
constexpr ResText Abort{943, "&Abort"};
// In a Qt caption the "&" makes the next letter the shortcut, here "R". Abort, Retry and Ignore
// have different letters, which a changed text should keep.
constexpr ResText Retry{944, "&Retry"};
constexpr ResText Ignore{945, "&Ignore"};
constexpr ResText ResetAllSettings{557, "Reset All Settings to Defaults?"};
constexpr ResText DeleteProceed{30145, "Delete %1 - Proceed?"};
constexpr ResText OverwriteExisting{30154, "Overwrite Existing File [%1]"};
constexpr ResText CtrlSuppressesPrompt{30156, "Tip: you can suppress prompting by holding down the Ctrl key."};
constexpr ResText TurnOffScreenSaver{30170, "You should turn off the screen saver during this operation."};
constexpr ResText TurnOffMonitor{30171, "You can turn off the monitor if desired."};
constexpr ResText MinimizeToSpeedUp{30172, "You can also minimize Kelo to speed up the calculation."};
constexpr ResText ShutDownAfterwards{31013, "Do you want to shut down the computer after this operation is finished?"};
// AskShutdown puts this question only when ShutDownAfterwards was not agreed to, so at most one of
// the two is granted.
constexpr ResText LogOffAfterwards{31014, "Do you want to log off the computer after this operation is finished?"};

// Files and folders
constexpr ResText FreeSpace{1037, "Free Space = "};
constexpr ResText MissingFile{3134, "Missing File [%1]"};
constexpr ResText CantFind{30146, "Can't Find [%1]"};
constexpr ResText Release{30263, "Release"};
constexpr ResText GeneralUser{30264, "General"};
constexpr ResText UnableToCreateUserFolder{30265, "Unable to Create User Folder [%1]"};
constexpr ResText FileIsEmpty{40008, "File is Empty!"};
constexpr ResText EnterFileNameToSave{40009, "Enter File Name to Save"};
constexpr ResText SelectFileToRead{40010, "Select a File to Read or Browse"};
constexpr ResText SelectFolder{40011, "Select a Folder"};

// Status line and gauge
constexpr ResText CopyToClipboard{161, "Copy to Clipboard"};
constexpr ResText ListCopied{606, "List Copied to Clipboard"};
// IdleHint shows this alone on a single screen, and adds MoveToOtherMonitors from two screens on.
constexpr ResText PressF1ForHelp{592, "Press F1 for Help"};
constexpr ResText MoveToOtherMonitors{817, "Alt+Ctrl+Arrows: Move to Other Monitors"};
constexpr ResText PressSpacebarToResume{2120, "Pause - Press Spacebar to Resume..."};
constexpr ResText LoadingPdfData{30002, "Loading PDF Data"};
// WorkingText joins this to Working with nothing between, so it needs its leading blank: "Working
// (ESC to Stop)".
constexpr ResText EscToStop{30006, " (ESC to Stop)"};
// Has no dots of its own: ShowBusy adds the "...", and ShowStatus takes a text that ends so for a
// busy one.
constexpr ResText Working{30009, "Working"};

// Captions
constexpr ResText Printing{608, "Printing"};
constexpr ResText Height{1661, "Height"};
constexpr ResText Area{1662, "Area"};
constexpr ResText DefaultSearchMatch{4008, "Default Search_Match"};
constexpr ResText EraseWhat{30420, "Erase %1?"};

// Errors
constexpr ResText Oops{30001, "Oops: "};
constexpr ResText LowResources{30238, "Low System Resources?"};
constexpr ResText NotAllowedToSave{30239, "You are not allowed to save in that folder!"};
constexpr ResText ExceptionMet{31006, "You have encountered an exception that could cause Kelo to misbehave."};
constexpr ResText ShouldRestart{31007, "You should close and restart Kelo before continuing with your work."};
constexpr ResText BrowseErrorLog{31008, "Would you like to browse Kelo's error log for tech-support?"};
constexpr ResText PleaseSendLog{31009, "Please fax or e-mail this log file to QLV for tech-support."};
constexpr ResText UnableToWriteErrorLog{31010, "Unable to Write Error Log to Kelo's Program Folder!"};
constexpr ResText OutOfMemory{40012, "Out of memory"};
constexpr ResText SwapJournalRefused{41335, "A journal of an unfinished save that is not the program's own was left as it is [%1]"};

} // namespace kelo::Str

/*
 * Holds the browser's texts as constants that pair a number with an English wording, so that code
 * names a text instead of repeating it. Marks such as %1 are filled in when a text is used, as
 * ConfirmDelete does with DeleteProceed through ResTextSub. Being constexpr at namespace level,
 * the constants can be included by several sources without clashing at link time.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText BrowserTitle{59079, "QLV XML File Browser"};
// Three outcomes, so that a document without a checksum is not reported as one whose checksum is
// wrong.
constexpr ResText CrcMissing{59080, "QLV-CRC (Checksum) Missing"};
constexpr ResText CrcPassed{59081, "QLV-CRC (Checksum) Passed"};
constexpr ResText CrcFailed{59082, "QLV-CRC (Checksum) Failed"};
constexpr ResText TooManyTags{59083, "Too Many Tags in XML File!"};
// Takes two values, the tags shown and then the total; a rewording must keep each mark with its
// meaning.
constexpr ResText TreeStopped{88682, "Reading of the Tree Stopped: %1 of %2 Tags Shown"};
// Takes three values: the number after # is the second, and the line break belongs to the text.
constexpr ResText ParsingFailure{59184, "XML Parsing Failure: %1\nAt Line #%2: %3"};
// The blank at the end separates this from the message that follows it.
constexpr ResText Oops{30001, "Oops: "};
constexpr ResText Reading{40059, "Reading [%1]"};
constexpr ResText SaveModified{59084, "Save the Modified XML Document?"};
constexpr ResText DataCopied{809, "Data Copied to Clipboard"};
constexpr ResText ListCopied{606, "List Copied to Clipboard"};
constexpr ResText ImageCopied{40361, "Image Copied to Clipboard"};
constexpr ResText InvalidClipboard{821, "Invalid Clipboard Content!"};
constexpr ResText TagsTrimmed{59085, "%1 Empty Tag(s) Eliminated."};
constexpr ResText TagsIn{59086, "%1 Tag(s) in %2"};
// The two blanks at the end are part of the text.
constexpr ResText DocumentStatus{59087, "%1 Tags in %2 File  "};
constexpr ResText EndOfSearch{59088, "End of Node Tree Search!"};
constexpr ResText NoAngleBrackets{59089, "Character '<' and '>' Not Allowed in Node Value"};
constexpr ResText UnableToRename{73921, "Unable to Rename: %1"};
constexpr ResText InvalidTagName{73922, "Not a Valid Tag Name [%1]"};
constexpr ResText SiblingsOnly{73923, "Node shuffling is allowed only for sibling nodes!"};
// The blank at the start is needed because ScanGraph::ShowCursor appends this straight to the
// read-out, as in "Y=300 (Right-Drag".
constexpr ResText PanHint{73924, " (Right-Drag to Pan, Right-Click to Unzoom)"};
constexpr ResText NewTagName{59090, "Please Enter New Tag Name (Space, '<', '>' not Allowed)"};
constexpr ResText SelectInsertFile{59091, "Select a file to insert as an XML tag"};
constexpr ResText LargeImage{59092, "Note: this image file is quite large (%1) for the XML file.\nYou should consider other file types or use less colors in the image."};
// ConfirmDelete puts the label of what is to be deleted in place of %1.
constexpr ResText DeleteProceed{30145, "Delete %1 - Proceed?"};
constexpr ResText CantFind{30146, "Can't Find [%1]"};
constexpr ResText UnableToSave{30133, "Unable to Save - %1"};
constexpr ResText NotAllowedToSave{30239, "You are not allowed to save in that folder!"};
constexpr ResText EnterNameToSave{30147, "Enter File Name to Save"};
constexpr ResText SelectFileToRead{40010, "Select a File to Read or Browse"};
constexpr ResText XmlDocumentFiles{59093, "XML Document Files"};
constexpr ResText AllImageFiles{59094, "All Image Files"};
// These four begin with the pattern and a colon, unlike the "Name (*.a)" form that ChooseFile
// builds, so they do not fit a Qt file dialog as they stand.
constexpr ResText ExplorerType57{5758, "*.wmf: Windows Metafiles"};
constexpr ResText ExplorerType58{5759, "*.bmp: Bitmap Image Files"};
constexpr ResText ExplorerType59{5760, "*.jpg: JPEG Image Files"};
constexpr ResText ExplorerType60{5761, "*.gif: GIF Image Files"};
constexpr ResText AllFiles{40075, "All Files"};
// The second sentence is a promise to the user, which code that opened the written file would
// break.
constexpr ResText WriteToTempFolder{78508, "Write [%1] into a Private Temporary Folder? The File Is Not Opened."};
constexpr ResText FileSaved{59096, "File Saved [%1]"};
constexpr ResText NotBase64{88681, "Not a Valid base64 Content [%1]"};

constexpr ResText OpenTip{59097, "Select Another XML File"};
constexpr ResText SaveTip{59098, "Save Content to XML File"};
constexpr ResText CopyTip{59099, "Copy Current View to Clipboard"};
// Keys named in these tips are plain words; a key that is bound differently must be changed here
// as well.
constexpr ResText StepTip{73927, "Select Next(F5) or Previous(F6) Node"};
constexpr ResText FindTextTip{73928, "Enter Text or <Tag Name> to Find"};
constexpr ResText FindTip{59100, "Find Text or Tag in XML Document (F3=Find Next)"};
constexpr ResText ViewFileTip{59101, "View Original File in Web Browser"};
constexpr ResText ExpandTip{59102, "Expand or Collapse All Subnodes of Selected Node"};
constexpr ResText DeleteTip{59103, "Delete the Selected Node or Tag"};
constexpr ResText AttributesTip{59104, "Show or Hide List of Attributes"};
constexpr ResText NoteTip{59105, "View/Edit Document Note"};
constexpr ResText CloseTip{435, "Close This Dialog"};
// In Qt an ampersand marks the next letter as the shortcut and is not shown, so a literal one has
// to be doubled.
constexpr ResText Help{955, "&Help"};
constexpr ResText ValueTip{59106, "Enter New Node Value if Desired"};

// The four view tips name the same key, F4, so a change to it touches all of them.
constexpr ResText GraphViewTip{59107, "Select Data View (F4)"};
constexpr ResText ListViewTip{59108, "Select List View (F4)"};
constexpr ResText TextViewTip{59109, "Select Text View (F4)"};
constexpr ResText AtomViewTip{59634, "Select Atom View (F4)"};
constexpr ResText WordTip{59635, "Open Wordpad Program"};

constexpr ResText CutItem{59110, "&Cut"};
constexpr ResText Copy{908, "&Copy"};
constexpr ResText PasteButton{48202, "&Paste"};
constexpr ResText Rename{926, "&Rename"};
// The dots follow the custom that a menu item which asks for more, such as a file, ends with them.
constexpr ResText AddFileItem{59111, "Add &File..."};
constexpr ResText AddImageItem{59112, "Add &Image..."};
constexpr ResText ExpandItem{59113, "&Expand"};
constexpr ResText CollapseItem{59114, "&Collapse"};
constexpr ResText TrimItem{59115, "&Trim Tags"};
// The view items are marked with G, L, T and A; a new one needs a letter of its own to be picked
// directly.
constexpr ResText ViewGraphItem{59116, "View &Graph"};
constexpr ResText ViewListItem{59117, "View &List"};
constexpr ResText ViewTextItem{59118, "View &Text"};
constexpr ResText ViewAtomsItem{59636, "View &Atoms"};

} // namespace kelo::Str

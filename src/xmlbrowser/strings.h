#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText BrowserTitle{0, "QLV XML File Browser"};
constexpr ResText CrcMissing{0, "QLV-CRC (Checksum) Missing"};
constexpr ResText CrcPassed{0, "QLV-CRC (Checksum) Passed"};
constexpr ResText CrcFailed{0, "QLV-CRC (Checksum) Failed"};
constexpr ResText TooManyTags{0, "Too Many Tags in XML File!"};
constexpr ResText Oops{0, "Oops: "};
constexpr ResText Reading{0, "Reading [%1]"};
constexpr ResText SaveModified{0, "Save the Modified XML Document?"};
constexpr ResText DataCopied{0, "Data Copied to Clipboard"};
constexpr ResText ListCopied{0, "List Copied to Clipboard"};
constexpr ResText ImageCopied{0, "Image Copied to Clipboard"};
constexpr ResText InvalidClipboard{0, "Invalid Clipboard Content!"};
constexpr ResText TagsTrimmed{0, "%1 Empty Tag(s) Eliminated."};
constexpr ResText TagsIn{0, "%1 Tag(s) in %2"};
constexpr ResText DocumentStatus{0, "%1 Tags in %2 File  "};
constexpr ResText EndOfSearch{0, "End of Node Tree Search!"};
constexpr ResText NoAngleBrackets{0, "Character '<' and '>' Not Allowed in Node Value"};
constexpr ResText NewTagName{0, "Please Enter New Tag Name (Space, '<', '>' not Allowed)"};
constexpr ResText SelectInsertFile{0, "Select a file to insert as an XML tag"};
constexpr ResText LargeImage{0, "Note: this image file is quite large (%1) for the XML file.\nYou should consider other file types or use less colors in the image."};
constexpr ResText CantFind{0, "Can't Find [%1]"};
constexpr ResText UnableToSave{0, "Unable to Save - %1"};
constexpr ResText EnterNameToSave{0, "Enter File Name to Save"};
constexpr ResText SelectFileToRead{0, "Select a File to Read or Browse"};
constexpr ResText XmlDocumentFiles{0, "XML Document Files"};
constexpr ResText AllImageFiles{0, "All Image Files"};
constexpr ResText AllFiles{0, "All Files"};
constexpr ResText SelectExportFolder{0, "Select the Folder for [%1]"};
constexpr ResText FileSaved{0, "File Saved [%1]"};

constexpr ResText OpenTip{0, "Select Another XML File"};
constexpr ResText SaveTip{0, "Save Content to XML File"};
constexpr ResText CopyTip{0, "Copy Current View to Clipboard"};
constexpr ResText FindTip{0, "Find Text or Tag in XML Document (F3=Find Next)"};
constexpr ResText ViewFileTip{0, "View Original File in Web Browser"};
constexpr ResText ExpandTip{0, "Expand or Collapse All Subnodes of Selected Node"};
constexpr ResText DeleteTip{0, "Delete the Selected Node or Tag"};
constexpr ResText AttributesTip{0, "Show or Hide List of Attributes"};
constexpr ResText NoteTip{0, "View/Edit Document Note"};
constexpr ResText CloseTip{0, "Close This Dialog"};
constexpr ResText ValueTip{0, "Enter New Node Value if Desired"};

constexpr ResText GraphViewTip{0, "Select Data View (F4)"};
constexpr ResText ListViewTip{0, "Select List View (F4)"};
constexpr ResText TextViewTip{0, "Select Text View (F4)"};

constexpr ResText CutItem{0, "&Cut"};
constexpr ResText Copy{0, "&Copy"};
constexpr ResText PasteButton{0, "&Paste"};
constexpr ResText Rename{0, "&Rename"};
constexpr ResText AddFileItem{0, "Add &File..."};
constexpr ResText AddImageItem{0, "Add &Image..."};
constexpr ResText ExpandItem{0, "&Expand"};
constexpr ResText CollapseItem{0, "&Collapse"};
constexpr ResText TrimItem{0, "&Trim Tags"};
constexpr ResText ViewGraphItem{0, "View &Graph"};
constexpr ResText ViewListItem{0, "View &List"};
constexpr ResText ViewTextItem{0, "View &Text"};

} // namespace kelo::Str

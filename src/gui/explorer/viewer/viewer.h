#pragma once

#include "engine/core/viewfile.h"
#include "engine/services/viewer/viewedbytes.h"
#include "gui/explorer/viewer/viewedit.h"
#include "gui/kit/windows/window.h"

#include <memory>

namespace kelo {

/// The viewer of text files, binary files, logs and the clipboard. Others open it through engine/core/viewfile.h.
class xView : public Dialog {
public:
    /// Without a file it shows the clipboard.
    xView(ViewRequest request, std::unique_ptr<ViewedFile> file);

private:
    enum class BottomPanel { None, Find, Replace };

    Item ButtonRow();
    Item BinaryViewChoice();
    Item FindPanel();
    Item ReplacePanel();
    void AddKeys();

    ViewedBytes* Bytes() const { return dynamic_cast<ViewedBytes*>(m_file.get()); }
    bool IsSample() const;
    bool SetsUpDefinition() const { return IsSample() && m_request.Kind == ViewKind::AsciiSetup; }
    SampleMark Mark() const;
    QString BaseCaption() const;
    QString Caption() const;

    void ShowText();
    void Turn(void (ViewedFile::*page)());
    void SetByteView(ByteView view, int wrapWidth);
    void Toggle(BottomPanel panel, const QString& firstField);
    void FindFromStart();
    void FindText(qsizetype from);
    bool CanReplace() const;
    void ReplaceAll();
    void DropSetupMenu();

    void Print(bool setUpFirst);
    void SaveClipboard();
    void EraseLog();
    bool SaveEdited();

    void Loaded() override;
    bool QueryUnload(bool accepted) override;

    ViewRequest m_request;
    std::unique_ptr<ViewedFile> m_file;
    ViewEdit* m_edit = new ViewEdit;
    int m_linesBefore = 0; // Of a sample: the lines before the shown block.
    bool m_bytesChanged = false;
    BottomPanel m_panel = BottomPanel::None;
    QString m_findWhat;
    bool m_caseSensitive = true;
    std::array<QString, 2> m_replace; // Hex digits: the bytes to find, and their replacement.
};

} // namespace kelo

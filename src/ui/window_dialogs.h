#pragma once

#include "workspace/workspace_host.h"

#include <QStringList>

class QWidget;

namespace corvid {

// The questions and modal dialogs of the IDE, over the main window.
class TWindowDialogs : public TUserDialogs {
public:
    explicit TWindowDialogs(QWidget& parent);

    std::optional<std::string> AskPassword(const std::string& caption) override;
    TAnswer AskYesNoCancel(const std::string& caption, const std::string& text) override;
    bool AskYesNo(const std::string& caption, const std::string& text, TAnswer byDefault) override;
    std::optional<std::string> AskSaveAsName(const std::string& initialName) override;
    std::optional<std::vector<std::string>>
    AskOpenNames(const std::string& initialDirectory) override;
    std::optional<std::string> AskQuickOpenName() override;
    void ShowBufferList(TBufferListDialog& dialog) override;
    void ShowFileInformation(TFileInformation& information) override;
    void ShowError(const std::string& caption, const std::string& text) override;
    void ShowWarning(const std::string& caption, const std::string& text) override;

private:
    QWidget& Parent;
    QStringList QuickOpenHistory; // most recent first, for as long as the window lives
};

} // namespace corvid

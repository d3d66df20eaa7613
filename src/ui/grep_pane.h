#pragma once

#include <QListWidget>

namespace corvid {

class TCommandRouter;
class TFindInFilesForm;

// The "Grep" pane: the lines of the searches in files, each with the icon of its kind. A double
// click (or Enter) on a result line shows the match in the editor.
class TGrepPane : public QListWidget {
    Q_OBJECT

public:
    // A result followed runs through the router, which reports what goes wrong.
    TGrepPane(TFindInFilesForm& form, TCommandRouter& router, QWidget* parent);

    // Refills from the form's pane lines.
    void Refresh();
    // The selected lines, one a line, to the clipboard.
    void Copy();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TFindInFilesForm& Form;
    TCommandRouter& Router;

    void Follow(int row);
};

} // namespace corvid

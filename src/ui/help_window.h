#pragma once

#include <QTextDocument>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvid {

// Corvid's own window for the user guide, corvidhelp.htm: the page in a rich-text viewer, the
// guide's chapters and sections as contents, find (Ctrl+F, then Next and Previous, "Not found"
// when the text is nowhere), Back and Forward, and "Open in Browser", which hands the page to
// the desktop and says in this window when no browser could be started. Reading the guide
// needs no browser at all. Escape closes the window.
class THelpWindow : public QWidget {
    Q_OBJECT

public:
    // guidePaths: where the guide is looked for, in order.
    THelpWindow(std::vector<std::string> guidePaths, QWidget* parent);

    // Shows the window at an anchor of the guide ("" for the top) and brings it to the front.
    // The guide is looked for until it is found; a missing one is reported in the window with
    // every path it was looked for at.
    void ShowGuide(const QString& anchor);

    static constexpr const char* GuideName = "corvidhelp.htm";

private:
    std::vector<std::string> GuidePaths;
    QPushButton* BackButton;
    QPushButton* ForwardButton;
    QLineEdit* FindEdit;
    QLabel* FindStatus;
    QPushButton* OpenInBrowserButton;
    QTreeWidget* Contents;
    QTextBrowser* Page;
    QLabel* BrowserStatus;
    QString GuideFile; // empty until found

    bool LoadGuide();
    void ShowMissingGuide();
    void FillContents();
    void GoTo(const QString& anchor);
    void ContentsClicked(QTreeWidgetItem* item);
    void Find(QTextDocument::FindFlags direction);
    void OpenInBrowser();
};

} // namespace corvid

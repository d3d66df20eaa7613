/*
 * Shows an HTML user guide in a QTextBrowser, together with a tree of its contents, a find bar,
 * Back and Forward buttons, and a way to hand the page to xdg-open. The guide's path is found
 * lazily. ShowGuide calls LoadGuide, which searches GuidePaths and caches the first hit in
 * GuideFile. Until then, Open in Browser does nothing, and a failed search shows a page that lists
 * the places tried. FillContents reads the heading blocks of the loaded document to build the
 * tree; each item keeps its heading's anchor, which GoTo turns into a URL fragment.
 */
#include "ui/help_window.h"

#include "platform/data_paths.h"
#include "ui/qt_conversions.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace corvid {

namespace {

// The item data role under which each contents entry keeps its anchor, read back by
// ContentsClicked.
constexpr int AnchorRole = Qt::UserRole;

// The anchor a block starts with: the id of a heading.
QString AnchorOf(const QTextBlock& block) {
    // Walks the block's fragments in order and returns the first anchor name found; an empty
    // result means the block has no anchor, and FillContents then skips it.
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QStringList names = fragment.fragment().charFormat().anchorNames();
        if (!names.isEmpty())
            return names.front();
    }
    return {};
}

QPushButton* NewButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

THelpWindow::THelpWindow(std::vector<std::string> guidePaths, QWidget* parent)
    : QWidget(parent, Qt::Window), GuidePaths(std::move(guidePaths)),
      BackButton(NewButton("&Back", "Back", this)),
      ForwardButton(NewButton("&Forward", "Forward", this)), FindEdit(new QLineEdit(this)),
      FindStatus(new QLabel(this)),
      OpenInBrowserButton(NewButton("Open in &Browser", "OpenInBrowser", this)),
      Contents(new QTreeWidget(this)), Page(new QTextBrowser(this)),
      BrowserStatus(new QLabel(this)) {
    setObjectName("HelpWindow");
    setWindowTitle("Corvid Help");
    resize(960, 700);
    FindEdit->setObjectName("HelpFind");
    FindEdit->setAccessibleName("Find");
    FindEdit->setPlaceholderText("Find (Ctrl+F)");
    FindStatus->setObjectName("HelpFindStatus");
    // Reserving the width of "Not found", plus a few pixels, keeps the bar from shifting when Find
    // sets or clears that text.
    FindStatus->setMinimumWidth(FindStatus->fontMetrics().horizontalAdvance("Not found") + 8);
    Contents->setObjectName("HelpContents");
    Contents->setAccessibleName("Contents");
    Contents->setHeaderHidden(true);
    Page->setObjectName("HelpPage");
    Page->setAccessibleName("User guide");
    // Links inside the guide then move the browser itself, which records the history that Back and
    // Forward follow.
    Page->setOpenLinks(true);
    BrowserStatus->setObjectName("HelpBrowserStatus");
    BrowserStatus->setWordWrap(true);
    BrowserStatus->hide();
    auto* findPrevious = NewButton("&Previous", "FindPrevious", this);
    auto* findNext = NewButton("&Next", "FindNext", this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(BackButton);
    bar->addWidget(ForwardButton);
    bar->addSpacing(12);
    bar->addWidget(FindEdit, 2);
    bar->addWidget(findPrevious);
    bar->addWidget(findNext);
    bar->addWidget(FindStatus);
    bar->addStretch(1);
    bar->addWidget(OpenInBrowserButton);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(Contents);
    split->addWidget(Page);
    split->setStretchFactor(1, 3);
    split->setSizes({260, 700});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    layout->addWidget(BrowserStatus);

    // Both buttons start disabled; backwardAvailable and forwardAvailable enable them only once
    // the history has somewhere to go.
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
    connect(Page, &QTextBrowser::backwardAvailable, BackButton, &QWidget::setEnabled);
    connect(Page, &QTextBrowser::forwardAvailable, ForwardButton, &QWidget::setEnabled);
    connect(BackButton, &QPushButton::clicked, Page, &QTextBrowser::backward);
    connect(ForwardButton, &QPushButton::clicked, Page, &QTextBrowser::forward);
    connect(Contents, &QTreeWidget::itemClicked, this, &THelpWindow::ContentsClicked);
    connect(Contents, &QTreeWidget::itemActivated, this, &THelpWindow::ContentsClicked);
    // Return and Next search forward, with no flags; Previous passes FindBackward.
    connect(FindEdit, &QLineEdit::returnPressed, this, [this] { Find({}); });
    // textEdited fires only on the user's edits, so changing the text removes a stale "Not found".
    connect(FindEdit, &QLineEdit::textEdited, FindStatus, &QLabel::clear);
    connect(findNext, &QPushButton::clicked, this, [this] { Find({}); });
    connect(findPrevious, &QPushButton::clicked, this,
            [this] { Find(QTextDocument::FindBackward); });
    connect(OpenInBrowserButton, &QPushButton::clicked, this, &THelpWindow::OpenInBrowser);
    // The shortcuts use QShortcut's default window context, so they act while this window is
    // active.
    const auto shortcut = [this](const QKeySequence& keys, auto action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence::Find, [this] {
        FindEdit->setFocus();
        FindEdit->selectAll();
    });
    shortcut(QKeySequence::FindNext, [this] { Find({}); });
    shortcut(QKeySequence::FindPrevious, [this] { Find(QTextDocument::FindBackward); });
    shortcut(QKeySequence(Qt::Key_Escape), [this] { close(); });
}

void THelpWindow::ShowGuide(const QString& anchor) {
    // The window is shown even when the guide is missing, so that the page naming the places it
    // was looked for is seen.
    if (LoadGuide())
        GoTo(anchor);
    show();
    raise();
    activateWindow();
    Page->setFocus();
}

bool THelpWindow::LoadGuide() {
    // A guide once found is kept; a missing one is searched for again on each call, so a guide
    // installed later is picked up.
    if (!GuideFile.isEmpty())
        return true;
    const std::optional<std::string> found = FirstExistingFile(GuidePaths);
    if (!found) {
        ShowMissingGuide();
        return false;
    }
    GuideFile = FromFileName(*found);
    Page->setSource(QUrl::fromLocalFile(GuideFile));
    Page->clearHistory();
    // FillContents reads the document that setSource has just loaded, so it must come after it.
    FillContents();
    OpenInBrowserButton->setEnabled(true);
    return true;
}

void THelpWindow::ShowMissingGuide() {
    QString places;
    for (const std::string& candidate : GuidePaths)
        places += "<li><code>" + FromFileName(candidate).toHtmlEscaped() + "</code></li>";
    Page->setHtml(QString("<h2>The user guide is missing</h2><p>Corvid looked for its user "
                          "guide, <code>%1</code>, at these places and found it at none:</p>"
                          "<ul>%2</ul><p>Reinstalling Corvid brings it back; a copy in the "
                          "first place is used before the others.</p>")
                      .arg(GuideName, places));
    Contents->clear();
    OpenInBrowserButton->setEnabled(false);
}

// The chapters (h2) with their sections (h3) below them, as the page's headings give them.
void THelpWindow::FillContents() {
    Contents->clear();
    QTreeWidgetItem* chapter = nullptr;
    for (QTextBlock block = Page->document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        const QString anchor = AnchorOf(block);
        // Only h2 and h3 headings that carry an anchor become entries, and the heading anchored
        // "contents" is left out.
        if ((level != 2 && level != 3) || anchor.isEmpty() || anchor == "contents")
            continue;
        // An h3 before any h2 has no chapter and is dropped; later h3 headings go under the latest
        // h2. For h3, h2 A, h3 x, h2 B, the tree is A with x below it, then B.
        if (level == 3 && !chapter)
            continue;
        auto* item = level == 2 ? new QTreeWidgetItem(Contents) : new QTreeWidgetItem(chapter);
        item->setText(0, block.text().simplified());
        item->setToolTip(0, item->text(0));
        item->setData(0, AnchorRole, anchor);
        if (level == 2)
            chapter = item;
    }
}

void THelpWindow::GoTo(const QString& anchor) {
    // For an anchor "install", the place is the guide's file URL with the fragment "install"; an
    // empty anchor means the top of the page.
    QUrl place = QUrl::fromLocalFile(GuideFile);
    if (!anchor.isEmpty())
        place.setFragment(anchor);
    // setSource is called only for a different URL, which adds a history step; the URL already
    // shown is only scrolled to its anchor, and with an empty anchor nothing happens.
    if (Page->source() != place)
        Page->setSource(place);
    else if (!anchor.isEmpty())
        Page->scrollToAnchor(anchor);
}

void THelpWindow::ContentsClicked(QTreeWidgetItem* item) {
    if (item)
        GoTo(item->data(0, AnchorRole).toString());
}

// From the current match on, round the end of the page to its other end; a text that is
// nowhere leaves the page where it was.
void THelpWindow::Find(QTextDocument::FindFlags direction) {
    const QString text = FindEdit->text();
    if (text.isEmpty())
        return;
    FindStatus->clear();
    // find searches from the current cursor, and on success selects the match and scrolls to it.
    if (Page->find(text, direction))
        return;
    // A failed search from the cursor may only mean that no match lies beyond it; searching the
    // whole document tells that apart from text that is absent, which leaves the cursor where it
    // was.
    if (Page->document()->find(text).isNull()) {
        FindStatus->setText("Not found");
        return;
    }
    // The cursor moves to the start for a forward search, or to the end for a backward one, and
    // the search is repeated: searching forward past the last match comes back to the first.
    QTextCursor wrapped(Page->document());
    wrapped.movePosition(direction & QTextDocument::FindBackward ? QTextCursor::End
                                                                 : QTextCursor::Start);
    Page->setTextCursor(wrapped);
    Page->find(text, direction);
}

// The desktop opens the page with xdg-open; when it cannot (no xdg-open, no browser set for
// web pages), the reason is said here, where the user is looking.
void THelpWindow::OpenInBrowser() {
    if (GuideFile.isEmpty())
        return;
    const QUrl page = QUrl::fromLocalFile(GuideFile);
    // The process is a child of the window, and each handler that ends an attempt schedules its
    // deletion.
    auto* opener = new QProcess(this);
    const auto report = [this](const QString& text) {
        BrowserStatus->setText(text);
        BrowserStatus->show();
    };
    connect(opener, &QProcess::errorOccurred, this, [opener, report](QProcess::ProcessError error) {
        // Only a failure to start is reported here; other errors, such as a crash, are followed by
        // finished, which reports them.
        if (error != QProcess::FailedToStart)
            return;
        report("No browser could be started: the desktop's opener, xdg-open, is not installed "
               "(" +
               opener->errorString() + "). The guide stays readable here.");
        opener->deleteLater();
    });
    connect(opener, &QProcess::finished, this,
            [opener, report](int exitCode, QProcess::ExitStatus status) {
                // Whatever xdg-open wrote to standard error is appended to the report when it ends
                // abnormally or with a non-zero status.
                const QString said =
                    QString::fromLocal8Bit(opener->readAllStandardError()).trimmed();
                if (status != QProcess::NormalExit || exitCode != 0)
                    report("No browser could be started: xdg-open ended with status " +
                           QString::number(exitCode) + (said.isEmpty() ? "" : ": " + said) +
                           ". The guide stays readable here.");
                else
                    report("The guide was handed to the desktop's browser.");
                opener->deleteLater();
            });
    // A report from an earlier attempt stays hidden until this attempt reports.
    BrowserStatus->hide();
    opener->start("xdg-open", {page.toString()});
}

} // namespace corvid

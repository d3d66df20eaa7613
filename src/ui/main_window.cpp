/*
 * Implements the main window. It holds the editor under a tab strip of buffers, with dock panes,
 * status panels and menus around them, and it passes itself, its dialogs and its printing into the
 * host the TWorkspace model is built with. The constructor's order matters: the editor and dialogs
 * exist before the workspace is made from them, and the workspace exists before the panes, menus
 * and subscriptions that read it. The destructor works the other way, stopping timers and
 * subscriptions and deleting the views before resetting the model. Model events reach the window
 * through subscriptions, while editor signals reach the model through ConnectEditor's connections
 * and two single-shot timers.
 */
#include "ui/main_window.h"

#include "editor/text_editor.h"
#include "platform/data_paths.h"
#include "platform/shared_library.h"
#include "ui/command_menus.h"
#include "ui/debug_panes.h"
#include "ui/dock_panes.h"
#include "ui/editor_widget.h"
#include "ui/options_dialog.h"
#include "ui/output_panes.h"
#include "ui/printing.h"
#include "ui/qt_conversions.h"
#include "ui/run_window.h"
#include "ui/shell_pane.h"
#include "ui/status_panel.h"
#include "ui/symbol_panes.h"
#include "ui/window_dialogs.h"
#include "workspace/configuration_store.h"
#include "workspace/docking_layout.h"
#include "workspace/window_title.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QKeyEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

namespace corvid {

namespace {

// The editor font, in Qt's own text form, kept with the window's other settings.
constexpr std::string_view EditorFontKey = "Configuration\\Editor\\Font";

} // namespace

TMainWindow::TMainWindow()
    : EditorWidget(new TEditorWidget(this)), Tabs(new QTabBar(this)), Docks(new TDockPanes(*this)),
      Dialogs(std::make_unique<TWindowDialogs>(*this)),
      Printing(std::make_unique<TPrinting>(*this)) {
    setObjectName("MainWindow");
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks |
                   QMainWindow::AllowNestedDocks);
    // The bottom corners go to the side dock areas, so left and right panes run the full height
    // beside the bottom ones.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);

    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Tabs->setObjectName("BufferTabs");
    Tabs->setExpanding(false);
    Tabs->setUsesScrollButtons(true);
    Tabs->setDocumentMode(true);
    layout->addWidget(Tabs);
    layout->addWidget(EditorWidget, 1);
    setCentralWidget(centre);

    BuildStatusBar();
    // The caret's character cell in screen coordinates: x and y come from the engine's column and
    // row positions, the size is one character wide and one line high, and the cell is moved by
    // the editor's global origin.
    Dialogs->CaretArea = [this] {
        const TTextEditor& engine = EditorWidget->Engine();
        const QRect cell(engine.ColumnX(engine.CaretColumn()), engine.RowY(engine.CaretLine()),
                         engine.Geometry().CharWidth, engine.Geometry().LineHeight);
        return cell.translated(EditorWidget->mapToGlobal(QPoint(0, 0)));
    };
    Dialogs->EditorArea = [this] {
        return EditorWidget->rect().translated(EditorWidget->mapToGlobal(QPoint(0, 0)));
    };
    // The workspace is built from the editor's engine and from this window, its dialogs and
    // printing, so all of these must exist first; OpenFilter is set afterwards because it reads
    // Model.
    Model = std::make_unique<TWorkspace>(
        EditorWidget->Engine(), TWorkspaceHost{WindowThread, *this, *Dialogs, *Printing, *this});
    Dialogs->OpenFilter = [this] { return Model->Languages().OpenFilter(); };
    // The tab strip works on the buffers from now until the window is torn down.
    Tabs->installEventFilter(this);
    // The devices' windows are tool windows of this one, from their first showing on.
    Model->Target().HostWindow = winId();
    Model->LoadPlugins(SharedLibrariesIn(PluginDirectories()));
    // The quick help file is optional; without it, no quick help is loaded.
    if (const auto help = FindDataFile("hc11.qhp"))
        Model->LoadQuickHelp(*help);
    // The panes are built before anything that uses them: FollowModel and ConnectEditor refer to
    // the message, listing and browser panes, and the configuration applies the editor font to the
    // panes.
    BuildPaneContents();
    BuildMenus();
    RegisterPanes();
    FollowModel();
    ConnectEditor();
    LoadDefaultConfiguration();
    Refresh();
    EditorWidget->setFocus();
}

// Views go before the documents they show: the panes and the editor first, so that no signal
// of a view reaches a model that is already gone; then the workspace, in its own order.
TMainWindow::~TMainWindow() {
    // The tab filter and the timers go first, so no tab click and no pending timeout reaches the
    // workspace during teardown.
    Tabs->removeEventFilter(this);
    AutoAssembleTimer.stop();
    BrowserScanTimer.stop();
    Subscriptions.clear();
    MessageShownSubscription.Reset();
    CommandRanSubscription.Reset();
    EditorWidget->disconnect(this);
    // These are deleted here, while Model still exists; left to QObject, they would go only after
    // the members, Model among them, were destroyed.
    delete OptionsDialog;
    delete RunWindow;
    delete ShellPane; // its `edit` opens files in the workspace
    delete MessagePane;
    delete ListingPane;
    delete QuickHelpPane;
    delete CommPane;
    delete DebugPane;
    delete BrowserPane;
    delete SymbolPane;
    delete PortTimer;
    delete EditorWidget;
    // Nulling the editor and then resetting Model lets keyPressEvent, closeEvent and changeEvent
    // see that the window is being torn down.
    EditorWidget = nullptr;
    Model.reset();
}

// ---- status line -------------------------------------------------------------------------

void TMainWindow::BuildStatusBar() {
    MessageStatusInfo = new TStatusPanel(this);
    QuickHelpStatus = new TStatusPanel(this);
    InsertStatusInfo = new TStatusPanel(this);
    CursorPositionStatusInfo = new TStatusPanel(this);
    SelectionModeStatusInfo = new TStatusPanel(this);
    // The message and quick help panels share the stretching left part at 3 to 4; the permanent
    // panels stay at the right edge.
    statusBar()->addWidget(MessageStatusInfo, 3);
    statusBar()->addWidget(QuickHelpStatus, 4);
    statusBar()->addPermanentWidget(InsertStatusInfo);
    statusBar()->addPermanentWidget(CursorPositionStatusInfo);
    statusBar()->addPermanentWidget(SelectionModeStatusInfo);
    CursorPositionStatusInfo->setMinimumWidth(80);
    CursorPositionStatusInfo->setObjectName("CursorPosition");
    SelectionModeStatusInfo->setObjectName("SelectionMode");
    connect(InsertStatusInfo, &TStatusPanel::Clicked, this, [this] {
        TTextEditor& engine = EditorWidget->Engine();
        engine.SetOverwrite(!engine.Overwrite());
    });
    connect(SelectionModeStatusInfo, &TStatusPanel::Clicked, this, [this] {
        TTextEditor& engine = EditorWidget->Engine();
        // The click flips between stream and block selection and refreshes the panel and the menu
        // checks at once.
        engine.SetSelectionMode(engine.SelectionMode() == smStream ? smBlock : smStream);
        UpdateSelectionModePanels();
    });
    connect(CursorPositionStatusInfo, &TStatusPanel::Clicked, this,
            [this] { Model->Commands().Run("Search.GotoLineNumber"); });
}

void TMainWindow::ShowStatus(const std::string& text) {
    const QString shown = FromBytes(text);
    // Unchanged text is skipped; repaint paints the panel at once instead of waiting for the event
    // loop to schedule it.
    if (MessageStatusInfo->text() == shown)
        return;
    MessageStatusInfo->setText(shown);
    MessageStatusInfo->repaint();
}

QString TMainWindow::StatusText() const {
    return MessageStatusInfo->text();
}

QString TMainWindow::QuickHelpText() const {
    return QuickHelpStatus->text();
}

void TMainWindow::UpdateCaretPanels() {
    const TTextEditor& engine = EditorWidget->Engine();
    CursorPositionStatusInfo->setText(
        QString("%1:%2").arg(engine.CaretLine() + 1).arg(engine.CaretColumn() + 1));
    InsertStatusInfo->setText(engine.Overwrite() ? "Overwrite" : "Insert");
}

void TMainWindow::UpdateSelectionModePanels() {
    const bool block = EditorWidget->Engine().SelectionMode() == smBlock;
    SelectionModeStatusInfo->setText(block ? "Block" : "Stream");
    if (Menus)
        Menus->RefreshChecks();
}

// ---- title and tabs ----------------------------------------------------------------------

void TMainWindow::Refresh() {
    RefreshTabs();
    RefreshTitle();
    UpdateCaretPanels();
    EditorWidget->update();
}

void TMainWindow::RefreshTitle() {
    const TTextEditorFile& buffer = Model->Buffers().CurrentBuffer();
    const QString title = FromBytes(
        MainWindowTitle(Model->ProjectPath(), TBufferList::DisplayName(buffer), buffer.Modified()));
    if (windowTitle() != title)
        setWindowTitle(title);
}

void TMainWindow::RefreshTabs() {
    const TBufferList& buffers = Model->Buffers();
    // Surplus tabs are removed from the end, so 5 tabs for 3 buffers loses tabs 4 and 3; each
    // remaining index is then added, or renamed only if its text differs.
    while (Tabs->count() > buffers.Count())
        Tabs->removeTab(Tabs->count() - 1);
    for (int index = 0; index < buffers.Count(); ++index) {
        const QString text = FromFileName(TBufferList::ShortName(buffers.Buffer(index)));
        if (index >= Tabs->count())
            Tabs->addTab(text);
        if (Tabs->tabText(index) != text)
            Tabs->setTabText(index, text);
        Tabs->setTabToolTip(index, FromFileName(TBufferList::DisplayName(buffers.Buffer(index))));
        // Marked buffers are shown in red; an invalid QColor restores the default text colour.
        Tabs->setTabTextColor(index, buffers.IsMarked(index) ? QColor(200, 0, 0) : QColor());
    }
    Tabs->setCurrentIndex(buffers.CurrentIndex());
}

// The tab strip: a click selects, Ctrl+click marks for the multi-buffer commands, and a
// press on one tab released over another moves the targets there.
bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Tabs)
        return QMainWindow::eventFilter(watched, event);
    TBufferList& buffers = Model->Buffers();
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int tab = Tabs->tabAt(mouse->position().toPoint());
        // A press that is not on a tab goes on to the tab bar.
        if (tab < 0)
            return false;
        // Ctrl+left click toggles the buffer's mark without selecting it.
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier)) {
            buffers.SetMarked(tab, !buffers.IsMarked(tab));
            RefreshTabs();
            return true;
        }
        // Only a left press is remembered as the start of a move. The press is consumed, so the
        // tab bar never changes its current tab itself; the selection is made in the buffer list,
        // under Guarded.
        PressedTab = mouse->button() == Qt::LeftButton ? tab : -1;
        Model->Commands().Guarded([&] { buffers.Select(tab); });
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int tab = Tabs->tabAt(mouse->position().toPoint());
        // The targets move only on a left release over a tab other than the pressed one; a release
        // on the same tab, or off the tabs, just ends the press.
        if (mouse->button() == Qt::LeftButton && PressedTab >= 0 && tab >= 0 && tab != PressedTab)
            Model->Commands().Guarded([&] { buffers.MoveTargetsTo(tab); });
        PressedTab = -1;
        return true;
    }
    return false;
}

// ---- the model and the editor ------------------------------------------------------------

void TMainWindow::FollowModel() {
    TWorkspace& model = *Model;
    // Every subscription is kept, in Subscriptions or a named member, so the destructor can end
    // them before the panes they call are deleted.
    Subscriptions.push_back(model.Buffers().Changed.Subscribe([this] { Refresh(); }));
    Subscriptions.push_back(
        model.Messages().MessagesChanged.Subscribe([this] { MessagePane->Refresh(); }));
    Subscriptions.push_back(
        model.Messages().MakeOutputChanged.Subscribe([this] { ListingPane->Refresh(); }));
    MessageShownSubscription = model.Messages().MessageShown.Subscribe(
        [this](int index) { MessagePane->ShowSelected(index); });
    CommandRanSubscription =
        model.Commands().Ran.Subscribe([this](std::string_view) { UpdateSelectionModePanels(); });
}

void TMainWindow::ConnectEditor() {
    // On each caret move, the panels, quick help and browser pane follow, and the model is told
    // whether an automatic assembly is still pending.
    connect(EditorWidget, &TEditorWidget::CaretMoved, this, [this] {
        UpdateCaretPanels();
        ShowQuickHelp();
        BrowserPane->FollowCaret();
        Model->CaretMoved(AutoAssembleTimer.isActive());
    });
    // A burst of edits (a replace over the whole file, a paste) assembles once, after it.
    AutoAssembleTimer.setSingleShot(true);
    // A zero-interval single shot fires once control returns to the event loop; the many
    // TextChanged signals of one operation restart the same timer, so assembly runs once.
    AutoAssembleTimer.setInterval(0);
    connect(&AutoAssembleTimer, &QTimer::timeout, this, [this] { Model->TextChanged(); });
    // The Browser pane scans the text again once a burst of typing has paused, not at every key.
    constexpr int BrowserScanDelayMs = 300;
    BrowserScanTimer.setSingleShot(true);
    BrowserScanTimer.setInterval(BrowserScanDelayMs);
    connect(&BrowserScanTimer, &QTimer::timeout, this, [this] { Model->Browser().TextChanged(); });
    connect(EditorWidget, &TEditorWidget::TextChanged, this, [this] {
        // Each change restarts the browser timer, so the scan runs only after 300 ms with no
        // change; assembly is queued only while AutoAssemble is on.
        BrowserScanTimer.start();
        if (Model->Assembler().AutoAssemble)
            AutoAssembleTimer.start();
    });
    connect(EditorWidget, &TEditorWidget::OverwriteChanged, this, &TMainWindow::UpdateCaretPanels);
    connect(EditorWidget, &TEditorWidget::ModifiedChanged, this, &TMainWindow::RefreshTitle);
    connect(EditorWidget, &TEditorWidget::DoubleClicked, this, [this] { Model->DoubleClicked(); });
    UpdateCaretPanels();
    UpdateSelectionModePanels();
}

// ---- configuration -----------------------------------------------------------------------

void TMainWindow::LoadDefaultConfiguration() {
    if (const auto file = FindDataFile("default.cfg")) {
        // When default.cfg exists, loading it is all that is done here; no templates are loaded
        // and no window settings are applied.
        Model->LoadDefaultConfiguration(*file);
        return;
    }
    // A first start takes Corvid's own code templates; from then on default.cfg keeps them.
    if (const auto templates = FindDataFile("templates.txt"))
        Model->LoadTemplateFile(*templates);
    // Without default.cfg, the window settings come from the store as it stands.
    ApplyWindowSettings(Model->Store());
}

void TMainWindow::StoreWindowSettings(TConfigurationStore& store) {
    Docks->Capture().Write(store);
    // The font is stored in QFont's text form, which ApplyWindowSettings parses back.
    store.SetString(EditorFontKey, EditorWidget->EditorFont().toString().toStdString());
}

void TMainWindow::ApplyWindowSettings(TConfigurationStore& store) {
    // The window opens maximized: a first start gives the bottom panes a quarter of it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 800;
    // The default height of the bottom panes is a quarter of the available height, so a 1000-pixel
    // screen gives 250, and 800 is assumed when there is no screen; values in the store then
    // override these defaults.
    TDockingLayout layout = TDockingLayout::Defaults(screenHeight / 4);
    layout.Read(store);
    Docks->Apply(layout);
    // The current font's text is the fallback, so a missing key applies the current font again,
    // and text that fromString cannot parse leaves the font unchanged.
    const std::string current = EditorWidget->EditorFont().toString().toStdString();
    QFont font;
    if (font.fromString(QString::fromStdString(store.GetString(EditorFontKey, current))))
        ApplyEditorFont(font);
}

// Every pane that shows code keeps to the editor's font.
void TMainWindow::ApplyEditorFont(const QFont& font) {
    EditorWidget->SetEditorFont(font);
    MessagePane->setFont(font);
    ListingPane->setFont(font);
    QuickHelpPane->SetCodeFont(font);
    CommPane->setFont(font);
    DebugPane->setFont(font);
    SymbolPane->Viewer().SetEditorFont(font);
}

// ---- TWorkspaceView ----------------------------------------------------------------------

void TMainWindow::FocusEditor() {
    EditorWidget->setFocus();
}

bool TMainWindow::EditorHasFocus() const {
    return EditorWidget->hasFocus();
}

void TMainWindow::ShowPane(const std::string& name, bool takeFocus) {
    QDockWidget* pane = Docks->Pane(name);
    // A pane name that is not known is ignored.
    if (!pane)
        return;
    Docks->ShowPane(pane);
    if (takeFocus && pane->widget())
        pane->widget()->setFocus();
}

void TMainWindow::Repeat(int milliseconds, std::function<bool()> step) {
    auto* timer = new QTimer(this);
    timer->setInterval(milliseconds);
    // The step runs at each interval until it returns false; the timer then stops and deletes
    // itself, so a step that returns true twice and then false runs three times.
    connect(timer, &QTimer::timeout, this, [timer, step = std::move(step)] {
        if (!step()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void TMainWindow::SetClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(FromBytes(text));
}

bool TMainWindow::RunSimulation(TSimulatorTarget& simulator, int32_t stopAddress,
                                const std::function<void()>& refreshed) {
    // The run window is made on first use and kept for later runs.
    if (!RunWindow)
        RunWindow = new TRunWindow(WindowThread, this);
    return RunWindow->Run(simulator, stopAddress, refreshed);
}

// ---- window events -----------------------------------------------------------------------

void TMainWindow::OpenCommandLine(const QStringList& arguments) {
    std::vector<std::string> names;
    // Each argument is converted to a file name before the model opens the list.
    for (const QString& argument : arguments)
        names.push_back(ToFileName(argument));
    Model->OpenCommandLine(names);
}

// Events that reach the window while it is torn down find no workspace and no editor. While
// the window is disabled (a run goes on) it cannot be closed, as it could not be used.
void TMainWindow::closeEvent(QCloseEvent* event) {
    // A disabled window refuses to close, a window without a workspace closes, and otherwise the
    // workspace's CloseForExit decides.
    if (!isEnabled())
        event->ignore();
    else if (!Model || Model->CloseForExit())
        event->accept();
    else
        event->ignore();
}

// A character typed while no control has the focus is meant for the text.
void TMainWindow::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Keys with Ctrl or Alt, keys with no text, and keys whose first character is not printable
    // get the default handling.
    if (!EditorWidget || !plain || event->text().isEmpty() || !event->text().at(0).isPrint()) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    EditorWidget->setFocus();
    // The same event is then sent to the editor after it takes the focus, so the typed character
    // is not lost.
    QCoreApplication::sendEvent(EditorWidget, event);
}

void TMainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Only gaining activation calls WindowActivated, and it runs under Guarded.
    if (Model && event->type() == QEvent::ActivationChange && isActiveWindow())
        Model->Commands().Guarded([this] { Model->Buffers().WindowActivated(); });
}

} // namespace corvid

/*
 * Builds and runs the modal Options dialog over a form object that holds the settings, code
 * templates and key values between the dialog's widgets and the stores named in the targets. The
 * constructor builds every page, and the Build* methods keep the widgets they create in members
 * that later methods read and write. Exec asks the form for the settings, shows them with
 * ShowSettings, fills the template list and the key tree, and runs the dialog. OK runs accept,
 * which copies the widgets back with ReadSettings and hands the settings and the shown template's
 * fields to Form.Accept before writing the editor options. The FillingTemplates flag is shared by
 * the template methods: it silences SelectTemplate while the list is changed from code.
 */
#include "ui/options_dialog.h"

#include "editor/text_editor.h"
#include "ui/qt_conversions.h"
#include "workspace/command_table.h"
#include "workspace/search_path.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace corvid {

namespace {

// Caption of the font button; ShowSettings and ChooseFont draw it in the chosen font, so the
// caption shows that font.
constexpr const char* FontSample = "This is a sample of the font";
// Each key tree item keeps the address of its TKeyNode under this role as a quintptr; AddKeyItems
// stores it and NodeOf reads it back.
constexpr int KeyNodeRole = Qt::UserRole;

// Constructs the widget from the forwarded arguments and gives it an object name. It starts with
// no parent and gets one when it is placed in a layout or tab page.
template <typename Widget, typename... Arguments>
Widget* Named(const char* objectName, Arguments&&... arguments) {
    auto* widget = new Widget(std::forward<Arguments>(arguments)...);
    widget->setObjectName(objectName);
    return widget;
}

// Qt clamps a value set outside [minimum, maximum]. For example, a stored TabSize of 40 shows as
// 32 and is read back as 32 by ReadSettings.
QSpinBox* SpinBox(const char* objectName, int minimum, int maximum) {
    auto* box = Named<QSpinBox>(objectName);
    box->setRange(minimum, maximum);
    return box;
}

// A fixed 40×20 button with no text. ShowSwatches paints its background in a setting's colour, and
// a click opens the colour dialog for that colour.
QPushButton* Swatch(const char* objectName) {
    auto* swatch = Named<QPushButton>(objectName);
    swatch->setFixedSize(40, 20);
    return swatch;
}

// A page that explains what Corvid does on its own, where other editors have settings.
QWidget* NotePage(const char* objectName, const char* text) {
    auto* page = Named<QWidget>(objectName);
    auto* layout = new QVBoxLayout(page);
    auto* note = new QLabel(text);
    note->setWordWrap(true);
    layout->addWidget(note);
    // The stretch takes the leftover height, so the note stays at the top of the page.
    layout->addStretch();
    return page;
}

// '&' marks the mnemonic letter in menu texts. Every '&' is removed, so "&Edit/&Find" becomes
// "Edit/Find".
QString WithoutAmpersands(std::string_view text) {
    QString plain = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return plain.remove('&');
}

// Every command with its keys, as a reference: where each one sits and what to press.
QWidget* HotKeysPage() {
    auto* page = Named<QWidget>("HotKeysPage");
    auto* list = Named<QTreeWidget>("HotKeysList");
    list->setAccessibleName("Keys");
    list->setColumnCount(3);
    list->setHeaderLabels({"Menu", "Command", "Keys"});
    list->setRootIsDecorated(false);
    // Only command rows that have a primary shortcut are listed, one line each. The alternate
    // shortcut is appended after ", ".
    for (const TCommandRow& row : CommandTable()) {
        if (row.Kind != TCommandKind::Command || row.Shortcut.empty())
            continue;
        QString keys =
            QString::fromUtf8(row.Shortcut.data(), static_cast<qsizetype>(row.Shortcut.size()));
        if (!row.AlternateShortcut.empty())
            keys += ", " + QString::fromUtf8(row.AlternateShortcut.data(),
                                             static_cast<qsizetype>(row.AlternateShortcut.size()));
        // Path separators become " > " (for example "Edit > Find"). A scope other than Window gets
        // a suffix: Editor gives "(in the editor)" and every other scope gives "(in the pane)".
        QString menu = WithoutAmpersands(row.MenuPath).replace('/', " > ");
        if (row.Scope != TCommandScope::Window)
            menu += row.Scope == TCommandScope::Editor ? " (in the editor)" : " (in the pane)";
        // Passing the list as parent adds the item at the end and makes the list its owner.
        new QTreeWidgetItem(list, {menu, WithoutAmpersands(row.Caption), keys});
    }
    // Only the first two columns are fitted to their text; the keys column takes the remaining
    // width.
    list->resizeColumnToContents(0);
    list->resizeColumnToContents(1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(list);
    return page;
}

// QFormLayout makes a label from the caption and sets the edit as its buddy, so a '&' in the
// caption gives the field a mnemonic.
QLineEdit* AddField(QFormLayout& form, const char* caption, const char* objectName) {
    auto* edit = Named<QLineEdit>(objectName);
    form.addRow(caption, edit);
    return edit;
}

// Splits the memo text on '\n' and keeps empty parts. An empty memo gives one empty line, and a
// trailing newline gives a trailing empty line, so MemoText joins the result back to the same
// text.
std::vector<std::string> MemoLines(const QPlainTextEdit& memo) {
    std::vector<std::string> lines;
    for (const QString& line : memo.toPlainText().split(QLatin1Char('\n')))
        lines.push_back(ToBytes(line));
    return lines;
}

QString MemoText(const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines)
        text << FromBytes(line);
    return text.join(QLatin1Char('\n'));
}

// A null item gives a null node. Otherwise the address is the one AddKeyItems stored, which points
// into the tree Form.KeyTree() returned.
const TKeyNode* NodeOf(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<const TKeyNode*>(item->data(0, KeyNodeRole).value<quintptr>())
                : nullptr;
}

// Walks the node tree depth first and adds one item per child, in the order of Children, each item
// under the item of its parent node.
void AddKeyItems(QTreeWidgetItem& parent, const TKeyNode& node) {
    for (const auto& child : node.Children) {
        auto* item = new QTreeWidgetItem(&parent, QStringList(FromBytes(child->Text)));
        item->setData(0, KeyNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(child.get())));
        AddKeyItems(*item, *child);
    }
}

} // namespace

TOptionsDialog::TOptionsDialog(const TOptionsTargets& targets, QWidget* parent)
    : QDialog(parent), Targets(targets), Form(targets.Store, targets.Shell, targets.Templates) {
    setObjectName("OptionsDialog");
    setWindowTitle("Options");

    // The tab order here is the order of the pages in the dialog. The Build* calls also create the
    // member widgets that Exec and accept use later.
    auto* pages = Named<QTabWidget>("Pages");
    pages->addTab(BuildEditorPage(), "Editor");
    pages->addTab(BuildProjectPage(), "Project");
    pages->addTab(BuildTemplatesPage(), "Templates");
    pages->addTab(BuildKeysPage(), "Keys");
    pages->addTab(HotKeysPage(), "Hot Keys");
    pages->addTab(NotePage("LanguagePage",
                           "A file's language follows its name: .asm files are 68HC11 "
                           "assembly, .c, .cpp, .h and .hpp files C++, .pas files Pascal; every "
                           "other file is plain text. The language decides the colours, the "
                           "comments of code templates and which labels become project "
                           "symbols."),
                  "Language");
    pages->addTab(NotePage("BackupsPage",
                           "Saving writes the new file in full beside the old one and only then "
                           "puts it in the old one's place, keeping its permissions: a save that "
                           "fails (a full disk, a missing directory) leaves the old file as it "
                           "was. No backup copies are kept beside your files."),
                  "Backups");
    pages->addTab(NotePage("ToolsPage",
                           "Run > Assemble (F7) assembles the current file with Corvid's own "
                           "assembler. Obsolete > Assemble runs the build script compile.sh on "
                           "the current file instead and turns its output into messages. A "
                           "compile.sh of your own in Corvid's settings directory (Help > Info "
                           "names it) takes the place of the one Corvid ships."),
                  "Tools");

    // The tick only takes effect through accept, which copies it to Form.SaveAsDefault; Exec
    // clears it on every opening.
    DefaultBox = Named<QCheckBox>("Default", "Default");
    auto* buttons =
        Named<QDialogButtonBox>("Buttons", QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // accepted runs the overridden accept, which stores the settings before closing. rejected only
    // closes the dialog and drops the edits.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DefaultBox);
    bottom->addStretch();
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(bottom);
}

// ---- pages -------------------------------------------------------------------------------

QWidget* TOptionsDialog::BuildEditorPage() {
    // Every widget created here is kept in a member: ShowSettings fills it from Settings and
    // ReadSettings copies it back.
    SmartTabs = Named<QCheckBox>("SmartTabs", "Smart Tabs");
    UndoAfterSave = Named<QCheckBox>("UndoAfterSave", "Undo After Save");
    RemoveTrailingBlanks = Named<QCheckBox>("RemoveTrailingBlanks", "Remove Trailing Blanks");
    AutoIndent = Named<QCheckBox>("AutoIndent", "Auto Indent");
    PersistentBlocks = Named<QCheckBox>("PersistentBlocks", "Persistent Blocks");
    PersistentBlocks->setToolTip("Ticked, a selection stays when the caret moves away from it.");
    OverwriteBlocks = Named<QCheckBox>("OverwriteBlocks", "Overwrite Blocks");
    OverwriteBlocks->setToolTip("Ticked, with Persistent Blocks unticked, typing replaces the "
                                "selection, and Del and Backspace delete it.");
    TabSize = SpinBox("TabSize", 1, 32);
    DoubleClickLine = Named<QCheckBox>("DoubleClickLine", "Double Click Line");
    ScrollThreshold = Named<QCheckBox>("ScrollThreshold", "Scroll Threshold");
    // Both threshold values allow 0 to 999 and are kept whether or not Scroll Threshold is ticked.
    ScrollThresholdLine = SpinBox("ScrollThresholdLine", 0, 999);
    ScrollThresholdColumn = SpinBox("ScrollThresholdColumn", 0, 999);
    AutoCheckFileDateTime = Named<QCheckBox>("AutoCheckFileDateTime", "Auto Check File Date/Time");
    AutosaveDesktop = Named<QCheckBox>("AutosaveDesktop", "Autosave Desktop");
    SaveSettingsOnExit = Named<QCheckBox>("SaveSettingsOnExit", "Save Settings On Exit");
    SaveSettingsOnExit->setToolTip("Every exit keeps the target, the devices, the font and the "
                                   "panes for the next start, as OK with Default ticked does");
    FontButton = Named<QPushButton>("FontButton", FontSample);
    connect(FontButton, &QPushButton::clicked, this, &TOptionsDialog::ChooseFont);

    auto* tabSize = new QFormLayout;
    tabSize->addRow("Tab Size", TabSize);
    auto* threshold = new QFormLayout;
    threshold->addRow(ScrollThreshold);
    threshold->addRow("Line", ScrollThresholdLine);
    threshold->addRow("Column", ScrollThresholdColumn);
    auto* left = new QVBoxLayout;
    for (QWidget* box : {SmartTabs, UndoAfterSave, RemoveTrailingBlanks, AutoIndent,
                         PersistentBlocks, OverwriteBlocks})
        left->addWidget(box);
    left->addLayout(tabSize);
    left->addWidget(DoubleClickLine);
    left->addLayout(threshold);
    left->addWidget(AutoCheckFileDateTime);
    left->addStretch();

    auto* desktop = Named<QGroupBox>("DesktopGroup", "Desktop");
    auto* desktopLayout = new QVBoxLayout(desktop);
    desktopLayout->addWidget(AutosaveDesktop);
    desktopLayout->addWidget(SaveSettingsOnExit);
    auto* font = Named<QGroupBox>("FontGroup", "Font");
    (new QVBoxLayout(font))->addWidget(FontButton);
    auto* right = new QVBoxLayout;
    // Builds the display group here, which creates the LeftMargin, end-of-file and modified-lines
    // widgets and their swatches.
    right->addWidget(BuildDisplayGroup());
    right->addWidget(desktop);
    right->addWidget(font);
    right->addStretch();

    auto* page = Named<QWidget>("EditorPage");
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addLayout(right);
    return page;
}

// The swatch buttons edit the colours in Settings directly through ChooseColour. The colours are
// not held in any widget, so ReadSettings leaves them as they were.
QWidget* TOptionsDialog::BuildDisplayGroup() {
    LeftMargin = Named<QCheckBox>("LeftMargin", "Left Margin (Gutter)");
    VisibleEndOfFile = Named<QCheckBox>("VisibleEndOfFile", "Visible End of File");
    VisibleEndOfFileColor = Swatch("VisibleEndOfFileColor");
    ShowModifiedLines = Named<QCheckBox>("ShowModifiedLines", "Show Modified Lines");
    ShowModifiedLinesColor = Swatch("ShowModifiedLinesColor");
    connect(VisibleEndOfFileColor, &QPushButton::clicked, this,
            [this] { ChooseColour(Settings.VisibleEndOfFileColor); });
    connect(ShowModifiedLinesColor, &QPushButton::clicked, this,
            [this] { ChooseColour(Settings.ShowModifiedLinesColor); });

    auto* display = Named<QGroupBox>("DisplayGroup", "Display");
    auto* layout = new QGridLayout(display);
    layout->addWidget(LeftMargin, 0, 0);
    layout->addWidget(VisibleEndOfFile, 1, 0);
    layout->addWidget(VisibleEndOfFileColor, 1, 1);
    layout->addWidget(ShowModifiedLines, 2, 0);
    layout->addWidget(ShowModifiedLinesColor, 2, 1);
    return display;
}

QWidget* TOptionsDialog::BuildProjectPage() {
    auto* page = Named<QWidget>("ProjectPage");
    auto* form = new QFormLayout(page);
    SearchPath = AddField(*form, "Search Path", "SearchPath");
    auto* help = new QLabel(
        "The directories where Quick Open and the Messages pane look for a file that is not "
        "open, in turn. The file name is put directly after each directory, so write every "
        "directory with its final \"/\" and end it with \";\". A relative directory counts from "
        "the directory Corvid was started in.\n"
        "Example: /home/student/hc11/include/;./lib/;",
        page);
    help->setWordWrap(true);
    form->addRow(help);
    // Filled by the lambda below whenever the path text changes.
    auto* advice = Named<QLabel>("SearchPathAdvice");
    advice->setWordWrap(true);
    form->addRow(advice);
    // textChanged also fires when ShowSettings sets the text from code, so the advice matches the
    // stored path as soon as the dialog opens. Each string from SearchPathAdvice becomes one line
    // of the label, and an empty result clears it.
    connect(SearchPath, &QLineEdit::textChanged, advice, [advice](const QString& text) {
        QStringList lines;
        for (const std::string& line : SearchPathAdvice(ToFileName(text)))
            lines << FromBytes(line);
        advice->setText(lines.join('\n'));
    });
    return page;
}

QWidget* TOptionsDialog::BuildTemplatesPage() {
    TemplateList = Named<QListWidget>("TemplateList");
    // Row changes from clicks go to SelectTemplate. Changes made from code are guarded with
    // FillingTemplates.
    connect(TemplateList, &QListWidget::currentRowChanged, this, &TOptionsDialog::SelectTemplate);

    auto* fields = new QFormLayout;
    ShortcutName = AddField(*fields, "&Shortcut Name", "ShortcutName");
    Description = AddField(*fields, "&Description", "Description");
    Files = AddField(*fields, "&Files", "Files");
    ParameterName = AddField(*fields, "Parameter Name", "ParameterName");
    DefaultParameter = AddField(*fields, "Default Parameter", "DefaultParameter");
    MacroReplacement = Named<QCheckBox>("MacroReplacement", "Macro Replacement");
    fields->addRow(MacroReplacement);
    TemplateText = Named<QPlainTextEdit>("TemplateText");
    // No wrapping, so each visible line of the memo is one line of the template as MemoLines
    // splits it.
    TemplateText->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* memoCaption = new QLabel("Te&mplate");
    // The buddy makes Alt+M move focus to the template memo.
    memoCaption->setBuddy(TemplateText);

    auto* text = Named<QGroupBox>("TextGroup", "&Text");
    auto* textLayout = new QVBoxLayout(text);
    textLayout->addLayout(fields);
    textLayout->addWidget(memoCaption);
    // A stretch factor of 1 gives the memo all the spare height of the group.
    textLayout->addWidget(TemplateText, 1);

    auto* newButton = Named<QPushButton>("NewTemplate", "&New");
    DeleteButton = Named<QPushButton>("DeleteTemplate", "De&lete");
    connect(newButton, &QPushButton::clicked, this, &TOptionsDialog::NewTemplate);
    connect(DeleteButton, &QPushButton::clicked, this, &TOptionsDialog::DeleteTemplate);
    auto* left = new QVBoxLayout;
    left->addWidget(TemplateList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(DeleteButton);
    left->addLayout(buttons);

    auto* page = Named<QWidget>("TemplatesPage");
    auto* layout = new QHBoxLayout(page);
    // Stretch factors 1 and 2 give the list one third of the page width and the fields two thirds.
    layout->addLayout(left, 1);
    layout->addWidget(text, 2);
    return page;
}

QWidget* TOptionsDialog::BuildKeysPage() {
    KeyTree = Named<QTreeWidget>("KeyTree");
    KeyTree->setHeaderHidden(true);
    // currentItemChanged passes the new current item first, so SelectKey receives that item, or
    // null when there is none.
    connect(KeyTree, &QTreeWidget::currentItemChanged, this, &TOptionsDialog::SelectKey);
    KeyValue = Named<QLineEdit>("KeyValue");
    // Only what the user types is written: showing a value must not mark the store changed.
    connect(KeyValue, &QLineEdit::textEdited, this,
            [this](const QString& text) { Form.SetKeyValue(ToBytes(text)); });

    auto* page = Named<QWidget>("KeysPage");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(KeyTree, 1);
    auto* value = new QFormLayout;
    value->addRow("Key Value", KeyValue);
    layout->addLayout(value);
    return page;
}

// ---- opening and OK ----------------------------------------------------------------------

TOptionsOutcome TOptionsDialog::Exec(const QFont& editorFont) {
    // Settings come from the form, based on the editor's current options. ShowSettings needs both
    // Settings and ChosenFont, so both are set before it runs.
    Settings = Form.Open(Targets.Editor.Options());
    ChosenFont = editorFont;
    // Saving as the default is asked for each time: a tick left from a cancelled visit goes.
    DefaultBox->setChecked(false);
    ShowSettings();
    FillTemplateList();
    FillKeyTree();
    // Cancel returns a default outcome, and ChosenFont and the edited fields are not passed on.
    // SaveDefault was never set in that case, because only accept writes it.
    if (exec() != QDialog::Accepted)
        return {};
    // std::exchange returns the value accept stored and resets it to false, so the next visit
    // starts without a save request.
    return TOptionsOutcome{true, std::exchange(SaveDefault, false), ChosenFont};
}

// The order matters. ReadSettings must fill Settings, and SaveAsDefault must be set, before
// Form.Accept reads them. Form.Accept writes into a copy of the editor's current options, which
// are then applied to the editor. QDialog::accept comes last and ends exec with Accepted.
void TOptionsDialog::accept() {
    ReadSettings();
    Form.SaveAsDefault = DefaultBox->isChecked();
    TTextEditorOptions options = Targets.Editor.Options();
    // PageFields hands over the shown template's unsaved field edits. Without them, edits to the
    // template shown at OK would be lost. The returned flag becomes SaveDefault for Exec.
    SaveDefault = Form.Accept(Settings, options, PageFields());
    Targets.Editor.SetOptions(options);
    QDialog::accept();
}

void TOptionsDialog::ShowSettings() {
    SmartTabs->setChecked(Settings.SmartTabs);
    UndoAfterSave->setChecked(Settings.UndoAfterSave);
    RemoveTrailingBlanks->setChecked(Settings.RemoveTrailingBlanks);
    AutoIndent->setChecked(Settings.AutoIndent);
    PersistentBlocks->setChecked(Settings.PersistentBlocks);
    OverwriteBlocks->setChecked(Settings.OverwriteBlocks);
    TabSize->setValue(Settings.TabSize);
    DoubleClickLine->setChecked(Settings.DoubleClickLine);
    ScrollThreshold->setChecked(Settings.ScrollThreshold);
    ScrollThresholdLine->setValue(Settings.ScrollThresholdLine);
    ScrollThresholdColumn->setValue(Settings.ScrollThresholdColumn);
    AutoCheckFileDateTime->setChecked(Settings.AutoCheckFileDateTime);
    LeftMargin->setChecked(Settings.LeftMargin);
    VisibleEndOfFile->setChecked(Settings.VisibleEndOfFile);
    ShowModifiedLines->setChecked(Settings.ShowModifiedLines);
    AutosaveDesktop->setChecked(Settings.AutosaveDesktop);
    SaveSettingsOnExit->setChecked(Settings.SaveSettingsOnExit);
    SearchPath->setText(FromFileName(Settings.SearchPath));
    ShowSwatches();
    FontButton->setFont(ChosenFont);
    // The sample text is set to black in the button's own palette, whatever the style's button
    // text colour is.
    QPalette black = FontButton->palette();
    black.setColor(QPalette::ButtonText, Qt::black);
    FontButton->setPalette(black);
}

// Copies every widget-backed field into Settings. The two colours are left alone, because
// ChooseColour has already written them there.
void TOptionsDialog::ReadSettings() {
    Settings.SmartTabs = SmartTabs->isChecked();
    Settings.UndoAfterSave = UndoAfterSave->isChecked();
    Settings.RemoveTrailingBlanks = RemoveTrailingBlanks->isChecked();
    Settings.AutoIndent = AutoIndent->isChecked();
    Settings.PersistentBlocks = PersistentBlocks->isChecked();
    Settings.OverwriteBlocks = OverwriteBlocks->isChecked();
    Settings.TabSize = TabSize->value();
    Settings.DoubleClickLine = DoubleClickLine->isChecked();
    Settings.ScrollThreshold = ScrollThreshold->isChecked();
    Settings.ScrollThresholdLine = ScrollThresholdLine->value();
    Settings.ScrollThresholdColumn = ScrollThresholdColumn->value();
    Settings.AutoCheckFileDateTime = AutoCheckFileDateTime->isChecked();
    Settings.LeftMargin = LeftMargin->isChecked();
    Settings.VisibleEndOfFile = VisibleEndOfFile->isChecked();
    Settings.ShowModifiedLines = ShowModifiedLines->isChecked();
    Settings.AutosaveDesktop = AutosaveDesktop->isChecked();
    Settings.SaveSettingsOnExit = SaveSettingsOnExit->isChecked();
    Settings.SearchPath = ToFileName(SearchPath->text());
}

// ---- colours and font --------------------------------------------------------------------

void TOptionsDialog::ShowSwatches() {
    // Each swatch gets a style sheet filled with the colour's name from QColor::name and a thin
    // black border. The colour is converted with the dialog's palette.
    const auto paint = [this](QPushButton& swatch, TColor colour) {
        swatch.setStyleSheet(QString("background-color: %1; border: 1px solid black")
                                 .arg(ToQColor(colour, palette()).name()));
    };
    paint(*VisibleEndOfFileColor, Settings.VisibleEndOfFileColor);
    paint(*ShowModifiedLinesColor, Settings.ShowModifiedLinesColor);
}

void TOptionsDialog::ChooseColour(TColor& colour) {
    // Cancelling the colour dialog returns an invalid colour, which leaves the setting and the
    // swatch unchanged.
    const QColor chosen = QColorDialog::getColor(ToQColor(colour, palette()), this, QString(),
                                                 QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return;
    colour = FromQColor(chosen);
    ShowSwatches();
}

// chosen stays false when the dialog is cancelled. A chosen font only reaches the caller through
// Exec's outcome, and only if the dialog ends with OK.
void TOptionsDialog::ChooseFont() {
    bool chosen = false;
    // Columns, the caret and block selections need every character equally wide.
    const QFont font =
        QFontDialog::getFont(&chosen, ChosenFont, this, QString(),
                             QFontDialog::DontUseNativeDialog | QFontDialog::MonospacedFonts);
    if (!chosen)
        return;
    ChosenFont = font;
    FontButton->setFont(ChosenFont);
}

// ---- templates ---------------------------------------------------------------------------

void TOptionsDialog::FillTemplateList() {
    // Clearing and refilling the list can emit currentRowChanged. The flag stops SelectTemplate
    // from then passing the page's fields to the form while the list is rebuilt.
    FillingTemplates = true;
    TemplateList->clear();
    for (const TTextEditorTemplate* codeTemplate : Form.WorkingTemplates())
        TemplateList->addItem(FromBytes(codeTemplate->Description));
    // Row -1 leaves nothing selected. ShowFields({}) then empties the fields and enables them
    // according to Form.ShownTemplate.
    TemplateList->setCurrentRow(-1);
    FillingTemplates = false;
    ShowFields({});
}

// A snapshot of the template fields as they stand on the page. It is passed to the form on each
// switch, new template and OK, so the shown template's edits are stored there.
TTemplateFields TOptionsDialog::PageFields() const {
    return TTemplateFields{ToBytes(ShortcutName->text()),
                           ToBytes(Description->text()),
                           ToBytes(Files->text()),
                           ToBytes(ParameterName->text()),
                           ToBytes(DefaultParameter->text()),
                           MacroReplacement->isChecked(),
                           MemoLines(*TemplateText)};
}

// The fields take input only while a template is shown: with none, the text would go nowhere.
void TOptionsDialog::ShowFields(const TTemplateFields& fields) {
    ShortcutName->setText(FromBytes(fields.ShortcutName));
    Description->setText(FromBytes(fields.Description));
    Files->setText(FromBytes(fields.Files));
    ParameterName->setText(FromBytes(fields.ParameterName));
    DefaultParameter->setText(FromBytes(fields.DefaultParameter));
    MacroReplacement->setChecked(fields.MacroReplacement);
    TemplateText->setPlainText(MemoText(fields.Lines));
    // The fields are enabled only when the form reports a shown template index of 0 or more. For
    // -1 they are all disabled, including Delete.
    const bool shown = Form.ShownTemplate() >= 0;
    for (QWidget* field : std::initializer_list<QWidget*>{
             ShortcutName, Description, Files, ParameterName, DefaultParameter, MacroReplacement,
             TemplateText, DeleteButton})
        field->setEnabled(shown);
}

// An index of -1 means no template was shown and nothing is updated. Otherwise the row's text is
// refreshed from the stored Description, so an edited description shows in the list after moving
// away.
void TOptionsDialog::RefreshTemplateItem(int index) {
    if (index >= 0)
        TemplateList->item(index)->setText(FromBytes(Form.WorkingTemplates()[index]->Description));
}

void TOptionsDialog::SelectTemplate(int row) {
    // Row -1 comes from clearing or from deselecting and is ignored, which leaves the form's shown
    // template unchanged.
    if (FillingTemplates || row < 0)
        return;
    // The index is taken before Form.SelectTemplate, because that call changes ShownTemplate and
    // the previously shown row still needs its text refreshed.
    const int before = Form.ShownTemplate();
    const TTemplateFields fields = Form.SelectTemplate(row, PageFields());
    RefreshTemplateItem(before);
    ShowFields(fields);
}

void TOptionsDialog::NewTemplate() {
    const int before = Form.ShownTemplate();
    const TTemplateFields fields = Form.NewTemplate(PageFields());
    RefreshTemplateItem(before);
    // Without the guard, setCurrentRow would call SelectTemplate with PageFields, which still hold
    // the previous template's fields, and those would be written over the new template.
    FillingTemplates = true;
    TemplateList->addItem(FromBytes(fields.Description));
    // The new row is placed at the form's shown index, which assumes the list rows follow the
    // order of Form.WorkingTemplates.
    TemplateList->setCurrentRow(Form.ShownTemplate());
    FillingTemplates = false;
    ShowFields(fields);
}

void TOptionsDialog::DeleteTemplate() {
    const int shown = Form.ShownTemplate();
    // With no template shown there is nothing to delete, which also matches Delete being disabled.
    if (shown < 0)
        return;
    Form.DeleteTemplate();
    FillingTemplates = true;
    // takeItem removes the row at the deleted template's index and gives up ownership of it, so
    // the item is deleted here. The guard keeps the resulting row change away from SelectTemplate.
    delete TemplateList->takeItem(shown);
    TemplateList->setCurrentRow(-1);
    FillingTemplates = false;
    ShowFields({});
}

// ---- keys --------------------------------------------------------------------------------

void TOptionsDialog::FillKeyTree() {
    // The tree is rebuilt from the form's key tree each time the dialog opens. SelectKey(nullptr)
    // then clears the value field and disables it until an item is chosen.
    KeyTree->clear();
    AddKeyItems(*KeyTree->invisibleRootItem(), Form.KeyTree());
    SelectKey(nullptr);
}

void TOptionsDialog::SelectKey(QTreeWidgetItem* item) {
    const TKeyNode* node = NodeOf(item);
    // setText does not emit textEdited, so showing a value here does not call Form.SetKeyValue.
    KeyValue->setText(FromBytes(Form.SelectKey(node)));
    // Only nodes with an entry accept a value. A null node, or one without an entry, leaves the
    // field disabled.
    KeyValue->setEnabled(node && node->HasEntry);
}

} // namespace corvid
